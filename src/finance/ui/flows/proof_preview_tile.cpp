/*
 * Shows the first page of one proof as a thumbnail and opens the viewer on a click. A load fetches
 * the page, decodes it through an image cache and ends in the shown or the failed state; every
 * change of state goes through setState, which also swaps the loading or failure view lying over
 * the tile. Loads may overlap or outlive the tile, so each one checks after every wait that the
 * tile exists and that no newer load has started. The hover zoom applies to compact tiles and
 * affects painting only.
 */
#include "finance/ui/flows/proof_preview_tile.h"

#include "finance/ui/flows/preview_loading.h"
#include "finance/ui/flows/preview_retry.h"
#include "foundation/async/task.h"
#include "foundation/failure_message.h"
#include "foundation/network/image_cache.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

using namespace quorvine::foundation;

namespace quorvine::finance {

// Starts loading by itself. The animation is created before the first setState, which can reach it
// through setZoom.
ProofPreviewTile::ProofPreviewTile(ProofPosition position, std::function<QString()> downloadTitle,
                                   QList<FilePreviewItem> items, qsizetype initial, bool compact,
                                   ProofViewerSettings viewer, QWidget *parent)
    : QWidget(parent)
    , _position(std::move(position))
    , _downloadTitle(std::move(downloadTitle))
    , _items(std::move(items))
    , _initial(initial)
    , _compact(compact)
    , _viewer(std::move(viewer))
{
    setAttribute(Qt::WA_Hover);
    _zoomAnimation = new QVariantAnimation(this);
    _zoomAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_zoomAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _zoom = value.toReal();
        update();
    });
    setState(State::Loading);
    detach(load(false), "proof thumbnail");
}

// Replaces what the viewer will open without reloading the thumbnail; a later retry uses the new
// list and position.
void ProofPreviewTile::setGallery(QList<FilePreviewItem> items, qsizetype initial)
{
    _items = std::move(items);
    _initial = initial;
}

// Differs from the first load only in asking the loader for a refresh.
void ProofPreviewTile::retry()
{
    detach(load(true), "proof thumbnail");
}

QCoro::Task<> ProofPreviewTile::load(bool refresh)
{
    const QPointer<ProofPreviewTile> self(this);
    // Marks this load as the newest. If load 1 is still waiting when a retry starts load 2, load 1
    // finds 2 on resuming and leaves without touching the tile.
    const int generation = ++_generation;
    setState(State::Loading);
    // Covers a position outside the list as well as an item without a loader, such as a local file
    // that is not an image.
    if (_initial < 0 || _initial >= _items.size() || !_items.at(_initial).load) {
        setState(State::Failed, QStringLiteral("凭证图片加载失败"));
        co_return;
    }
    // Copied because setGallery may replace the list while the load is waiting.
    const FilePreviewLoad loader = _items.at(_initial).load;
    FilePreviewPage page;
    try {
        auto pending = loader(1, true, refresh);
        page = co_await std::move(pending);
    } catch (const std::exception &failure) {
        // The pointer has to be tested first: reading _generation needs a living tile.
        if (!self || generation != _generation)
            co_return;
        setState(State::Failed, failureMessage(failure));
        co_return;
    }
    if (!self || generation != _generation)
        co_return;
    // The cache answers a null picture for every failure: where it came from
    // tells the message.
    const bool fromBytes = !page.image.isUrl();
    // The viewer settings may supply their own cache; otherwise the shared one is used.
    ImageCache &images = _viewer.images ? *_viewer.images : ImageCache::shared();
    auto decoding = images.load(page.image, QSize(decodeWidth, 1));
    QImage image = co_await std::move(decoding);
    if (!self || generation != _generation)
        co_return;
    if (image.isNull()) {
        setState(State::Failed,
                 fromBytes ? QStringLiteral("凭证图像解码失败") : QStringLiteral("凭证图片加载失败"));
        co_return;
    }
    // Stored before the change of state, so that the shown state always has its picture.
    _image = std::move(image);
    setState(State::Shown);
}

// Deletes the old overlay on the spot, so this must not run inside a signal or callback of that
// overlay.
void ProofPreviewTile::setState(State state, QString failure)
{
    _state = state;
    _failure = std::move(failure);
    delete _overlay;
    _overlay = nullptr;
    if (state == State::Loading) {
        _overlay = new PreviewLoading(this);
        setAccessibleName(QStringLiteral("正在加载凭证"));
    } else if (state == State::Failed) {
        const QPointer<ProofPreviewTile> self(this);
        // The retry replaces the view holding its button: run it after the press.
        _overlay = new PreviewRetry(_failure, [self] {
            if (self)
                QMetaObject::invokeMethod(self, [self] { if (self) self->retry(); }, Qt::QueuedConnection);
        }, _compact, this);
        setAccessibleName(_failure);
    } else {
        setAccessibleName(_position.label());
    }
    if (state != State::Shown) {
        // Drops the old picture and any zoom, so a retry does not start from a stale or enlarged
        // tile.
        _image = QImage();
        setZoom(1.0);
    }
    setCursor(state == State::Shown ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (_overlay) {
        // No layout manages the overlay; it is placed here and again in resizeEvent.
        _overlay->setGeometry(contentRect());
        _overlay->show();
    }
    update();
}

QRect ProofPreviewTile::contentRect() const
{
    return rect();
}

void ProofPreviewTile::resizeEvent(QResizeEvent *)
{
    if (_overlay)
        _overlay->setGeometry(contentRect());
}

void ProofPreviewTile::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!qFuzzyCompare(_zoom, 1.0)) {
        // Moving the origin to the centre and back makes the scaling grow evenly. At 1.06 a tile
        // 100 wide paints about 106, and the 3 pixels over on each side are clipped by the widget.
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(_zoom, _zoom);
        painter.translate(-centre);
    }
    // Inset by half a pixel so that the outline, one pixel wide, falls on whole pixels inside the
    // widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, 8, 8);
    painter.fillPath(shape, theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                                           : theme.colors.surface);
    if (_state == State::Shown && !_image.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        // Fits the whole picture without cropping: 400 x 200 in a frame of 100 x 100 becomes 100 x
        // 50, centred, with the background showing above and below.
        const QSizeF fitted = QSizeF(_image.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, _image);
        painter.restore();
    }
    // Drawn last so that the outline lies over the picture's edge.
    painter.setPen(QPen(theme.colors.outlineVariant, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void ProofPreviewTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile cancels the click.
    if (_state == State::Shown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openViewer();
    QWidget::mouseReleaseEvent(event);
}

void ProofPreviewTile::openViewer()
{
    FilePreviewOptions options;
    options.save = _viewer.save;
    // The title is asked for at opening, so it reflects the flow as it is then; without a callback
    // the option stays unset rather than empty.
    options.downloadTitle = _downloadTitle ? std::optional<QString>(_downloadTitle()) : std::nullopt;
    options.initialDownloadStem = _position.stem();
    options.key = QStringLiteral("finance-proof-viewer");
    options.imageDownloads = _viewer.imageDownloads;
    detach(showFilePreview(this, _items, _initial, std::move(options)), "proof viewer");
}

void ProofPreviewTile::enterEvent(QEnterEvent *event)
{
    // Checked only on entering: a picture that arrives while the pointer is already inside does
    // not zoom until the next entry.
    if (_compact && _state == State::Shown)
        setZoom(1.06);
    QWidget::enterEvent(event);
}

void ProofPreviewTile::leaveEvent(QEvent *event)
{
    if (_compact)
        setZoom(1.0);
    QWidget::leaveEvent(event);
}

void ProofPreviewTile::setZoom(qreal target)
{
    // Compares with the target, not the current zoom, so asking again for the same value does not
    // restart a running animation.
    if (qFuzzyCompare(_zoomTarget, target))
        return;
    _zoomTarget = target;
    _zoomAnimation->stop();
    const auto duration = UiMetrics::animation(std::chrono::milliseconds(150));
    // With no animation time the zoom jumps straight to its target.
    if (duration.count() <= 0) {
        _zoom = target;
        update();
        return;
    }
    _zoomAnimation->setDuration(static_cast<int>(duration.count()));
    // Starts from the zoom now on screen: leaving when it has reached 1.03 runs from 1.03 back to
    // 1.0 without a jump.
    _zoomAnimation->setStartValue(_zoom);
    _zoomAnimation->setEndValue(target);
    _zoomAnimation->start();
}

} // namespace quorvine::finance
