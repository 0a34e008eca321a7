/*
 * Loads one picture through the cache and shows it, moving between statuses that decide which
 * child widget is visible. setUrls() resets the try count and calls start(), which launches the
 * coroutine load(); its result ends in setStatus(Loaded) or in failed(), which schedules the next
 * start(). Because several loads can overlap, each takes a number from _generation, and a result
 * whose number is no longer current is dropped. Resizing can ask for a sharper copy without
 * leaving the Loaded status.
 */
#include "foundation/components/media/retrying_network_image.h"

#include "foundation/async/task.h"
#include "foundation/network/safe_download_url.h"

#include <QPainter>
#include <QTimer>

namespace quorvine::foundation {

RetryingNetworkImage::RetryingNetworkImage(QWidget *parent, ImageCache *cache, Scheduler *scheduler)
    : QWidget(parent)
    , _cache(cache ? cache : &ImageCache::shared())
    , _scheduler(scheduler ? scheduler : &Scheduler::system())
{
    setObjectName(QStringLiteral("retrying-network-image"));
}

RetryingNetworkImage::~RetryingNetworkImage()
{
    _retry.cancel();
}

void RetryingNetworkImage::setUrls(const QString &url, const QString &fallbackUrl)
{
    // Repeating the same addresses keeps the present picture, retry or failure. The first call
    // goes through whatever the addresses are, because the status is still Empty.
    if (url == _url && fallbackUrl == _fallbackUrl && _status != Status::Empty)
        return;
    _url = url;
    _fallbackUrl = fallbackUrl;
    // A retry left pending would raise _attempt and restart in the middle of the new sequence.
    _retry.cancel();
    _attempt = 0;
    start();
}

void RetryingNetworkImage::setFit(Fit fit)
{
    _fit = fit;
    update();
}

void RetryingNetworkImage::setPlaceholder(QWidget *placeholder)
{
    delete _placeholder;
    _placeholder = placeholder;
    if (placeholder)
        placeholder->setParent(this);
    syncChildren();
}

void RetryingNetworkImage::setErrorWidget(QWidget *error)
{
    delete _error;
    _error = error;
    if (error)
        error->setParent(this);
    syncChildren();
}

void RetryingNetworkImage::setPaintsImage(bool paints)
{
    _paints = paints;
    update();
}

QString RetryingNetworkImage::currentAddress() const
{
    return _attempt > 0 && !_fallbackUrl.isEmpty() ? _fallbackUrl : _url;
}

void RetryingNetworkImage::start()
{
    // Raising the number makes load() discard the result of any earlier request that is still
    // under way.
    const quint64 generation = ++_generation;
    _image = QImage();
    // Gives up the hold on the previous picture's cache entry, so failed() may evict that address
    // later.
    _keepAlive.reset();
    const QString address = currentAddress();
    if (!_cache || !safeDownloadUrl(address)) {
        setStatus(Status::Failed);
        return;
    }
    setStatus(Status::Loading);
    _pixelSize = pixelSize();
    detach(load(address, _pixelSize, generation, false), "network image");
}

QSize RetryingNetworkImage::pixelSize() const
{
    // Device pixels: 40 x 40 at a ratio of 1.5 asks for 60 x 60. An empty widget gives an empty
    // size.
    return size().isEmpty() ? QSize() : (QSizeF(size()) * devicePixelRatioF()).toSize();
}

// A widget not laid out yet asks for the picture at its default size; once it
// grows past what was decoded, the picture is decoded again to cover it, and
// the smaller one stays on screen until then.
void RetryingNetworkImage::reloadIfGrown()
{
    const QSize wanted = pixelSize();
    if (wanted.isEmpty() || _pixelSize.isEmpty()
        || (wanted.width() <= _pixelSize.width() && wanted.height() <= _pixelSize.height()))
        return;
    // The smaller request is superseded through the generation number, and the try count stays as
    // it is. Waiting and Failed need nothing here, since the next start() measures the widget
    // again.
    if (_status == Status::Loading) {
        start();
        return;
    }
    if (_status != Status::Loaded || (_image.width() >= wanted.width() && _image.height() >= wanted.height()))
        return;
    // start() is bypassed on purpose: it would clear _image and go back to Loading, which brings
    // the placeholder up over a usable picture.
    const quint64 generation = ++_generation;
    _pixelSize = wanted;
    detach(load(currentAddress(), wanted, generation, true), "network image");
}

// The parameters are taken by value because the coroutine goes on after its caller's arguments are
// gone.
QCoro::Task<> RetryingNetworkImage::load(QString address, QSize pixelSize, quint64 generation, bool sharper)
{
    const QPointer<RetryingNetworkImage> self(this);
    const QPointer<ImageCache> cache = _cache;
    QImage image = co_await cache->load(address, pixelSize);
    // The widget may have been destroyed during the wait, so self has to be tested before the
    // member _generation is read.
    if (!self || generation != _generation)
        co_return;
    if (image.isNull()) {
        // The picture already shown stays when only a sharper copy failed.
        if (!sharper)
            failed(address);
        co_return;
    }
    if (_cache)
        _keepAlive = _cache->keepAlive(ImageCacheKey{address, pixelSize});
    _image = std::move(image);
    // The status is already Loaded here, so setStatus() emits no signal and the owner would not
    // hear of the new picture.
    if (sharper && !_paints && parentWidget())
        parentWidget()->update(); // the owner paints the picture itself
    setStatus(Status::Loaded);
}

void RetryingNetworkImage::failed(const QString &address)
{
    if (_attempt >= 2) {
        setStatus(Status::Failed);
        return;
    }
    setStatus(Status::Waiting);
    if (_retry.active())
        return;
    // Right after this failure: forget any cached copy of the failed address
    // so the next try really fetches it again, unless another widget shows it.
    QTimer::singleShot(0, this, [this, address] {
        // The address is compared again because setUrls() may have run in between. _attempt rises
        // only when the retry fires, so until then the failed address is still the current one.
        if (currentAddress() == address && _cache && !_cache->isKeptAlive(address))
            _cache->evict(address);
    });
    const auto pause = std::chrono::milliseconds((_attempt + 1) * 500);
    _retry = _scheduler->singleShot(pause, this, [this] {
        // Clearing the handle before start() leaves no old call for the active() check in failed()
        // to find, which would stop the next retry from being scheduled.
        _retry = ScheduledCall();
        ++_attempt;
        start();
    });
}

void RetryingNetworkImage::setStatus(Status status)
{
    // A sharper copy arrives as Loaded on Loaded: it needs a repaint, but listeners are not told
    // of a change.
    if (status == _status) {
        update();
        return;
    }
    _status = status;
    syncChildren();
    update();
    emit statusChanged();
}

void RetryingNetworkImage::syncChildren()
{
    const bool waiting = _status == Status::Loading || _status == Status::Waiting;
    if (_placeholder) {
        _placeholder->setGeometry(rect());
        _placeholder->setVisible(waiting);
    }
    if (_error) {
        _error->setGeometry(rect());
        _error->setVisible(_status == Status::Failed);
    }
}

void RetryingNetworkImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncChildren();
    reloadIfGrown();
}

void RetryingNetworkImage::drawFitted(QPainter &painter, const QImage &image, const QRectF &box, Fit fit)
{
    if (image.isNull() || box.isEmpty())
        return;
    // A 200 x 100 image in a 100 x 100 box is drawn at 200 x 100 for Cover, losing 50 on the left
    // and right, at 100 x 50 for Contain, and at 100 x 100 for Fill.
    QSizeF drawn = image.size();
    switch (fit) {
    case Fit::Cover:
        drawn.scale(box.size(), Qt::KeepAspectRatioByExpanding);
        break;
    case Fit::Contain:
        drawn.scale(box.size(), Qt::KeepAspectRatio);
        break;
    case Fit::Fill:
        drawn = box.size();
        break;
    }
    const QRectF target(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.save();
    // Intersecting keeps a clip the caller has already set on the painter.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void RetryingNetworkImage::paintEvent(QPaintEvent *)
{
    if (!_paints || _status != Status::Loaded)
        return;
    QPainter painter(this);
    drawFitted(painter, _image, rect(), _fit);
}

} // namespace quorvine::foundation
