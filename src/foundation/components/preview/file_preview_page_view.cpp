/*
 * Shows one page as a stack of three children: loading text, failure view and zoomable image. The
 * show methods drive it, and setState keeps the visible child and the reported state in step.
 * Images are fetched if needed and decoded by a coroutine that outlives the call. A generation
 * counter, raised by each show method, lets a late result notice that it has been overtaken and
 * drop itself.
 */
#include "foundation/components/preview/file_preview_page_view.h"

#include "foundation/async/background.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/preview/preview_zoom_view.h"
#include "foundation/network/file_downloader.h"
#include "foundation/network/image_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

QLabel *whiteLabel(const QString &text, const QString &key, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

// Reads the picture's size through an image reader first, then decodes at a size worked out from
// it. A 4000x3000 picture in a 1000x1000 box is decoded at 1000x750.
QImage decodePreviewImage(const QByteArray &bytes, QSize box)
{
    QSize source;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            return {};
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        source = reader.size();
    }
    // The decoder covers the box it is given; a box of the fitted size with
    // the picture's own aspect ratio makes that exactly the fit.
    QSize fitted;
    // When the picture already fits, or either size is unknown, the fitted size stays invalid and
    // no reduction is asked for. The lower bound of 1 matters for extreme shapes: 10000x1 fitted
    // into 100x100 would otherwise have a height of 0.
    if (source.isValid() && !source.isEmpty() && box.isValid() && !box.isEmpty()
        && (source.width() > box.width() || source.height() > box.height()))
        fitted = source.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return decodeImage(bytes, fitted);
}

FilePreviewPageView::FilePreviewPageView(QString accessibleName, FileDownloader *downloader, QWidget *parent)
    : QWidget(parent)
    , _name(std::move(accessibleName))
    , _downloader(downloader)
    , _stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("file-preview-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stack);

    _loading = whiteLabel(QStringLiteral("正在加载…"), QStringLiteral("file-preview-loading"), _stack);
    _stack->addWidget(_loading);

    _failure = new QWidget(_stack);
    auto *failureLayout = new QVBoxLayout(_failure);
    failureLayout->addStretch();
    _failureText = whiteLabel(QString(), QStringLiteral("file-preview-failure"), _failure);
    failureLayout->addWidget(_failureText);
    _reload = AppButton::textButton(QStringLiteral("重新加载凭证"), QStringLiteral("default"), _failure);
    _reload->setObjectName(QStringLiteral("file-preview-reload"));
    // The button just emits the signal; this view stays in the failure state until its user calls
    // one of the show methods.
    _reload->setOnPressed([this] { emit reloadRequested(); });
    failureLayout->addSpacing(8);
    failureLayout->addWidget(_reload, 0, Qt::AlignHCenter);
    failureLayout->addStretch();
    _stack->addWidget(_failure);

    _zoom = new PreviewZoomView(maximumZoom, _stack);
    _zoom->setObjectName(QStringLiteral("file-preview-image"));
    _zoom->setAccessibleName(_name);
    _stack->addWidget(_zoom);
    _stack->setCurrentWidget(_loading);
}

// The signal goes out last because contentSize reads the state and the image, so callers must have
// set the image before coming here.
void FilePreviewPageView::setState(State state)
{
    _state = state;
    switch (state) {
    case State::Loading:
        _stack->setCurrentWidget(_loading);
        break;
    case State::Failure:
        _stack->setCurrentWidget(_failure);
        break;
    case State::Image:
        _stack->setCurrentWidget(_zoom);
        break;
    }
    emit contentSizeChanged();
}

void FilePreviewPageView::showLoading()
{
    // Raising the generation makes a decode still in flight discard its result instead of
    // replacing this state.
    ++_generation;
    _image = QImage();
    _zoom->setImage(QImage());
    setState(State::Loading);
}

void FilePreviewPageView::showFailure(const QString &message)
{
    ++_generation;
    _image = QImage();
    _zoom->setImage(QImage());
    _failureText->setText(message);
    setState(State::Failure);
}

// The coroutine receives its own generation number, so of several quick calls just the latest one
// may show its picture.
void FilePreviewPageView::showImage(ImageSource source, QSize decodeBox)
{
    const int generation = ++_generation;
    _image = QImage();
    setState(State::Loading);
    detach(decode(generation, std::move(source), decodeBox), "file preview page decoding");
}

QCoro::Task<> FilePreviewPageView::decode(int generation, ImageSource source, QSize box)
{
    // The widget can be destroyed while the coroutine is suspended. After each wait this pointer
    // must be tested before any member, including the generation, is read.
    const QPointer<FilePreviewPageView> self(this);
    QByteArray bytes = source.bytes();
    if (source.isUrl()) {
        if (!_downloader) {
            showFailure(QStringLiteral("凭证加载失败"));
            co_return;
        }
        try {
            auto fetching = _downloader->download(source.url());
            bytes = co_await std::move(fetching);
        } catch (...) {
            // A failed download becomes empty bytes and goes on to the decoder, so it ends in the
            // same failure view as an undecodable picture.
            bytes.clear();
        }
        if (!self || generation != _generation)
            co_return;
    }
    // The worker gets its own bytes and box and no pointer to the widget, so it can finish after
    // the widget is gone.
    auto decoding = runInBackground([bytes = std::move(bytes), box] { return decodePreviewImage(bytes, box); });
    QImage image = co_await std::move(decoding);
    if (!self || generation != _generation)
        co_return;
    if (image.isNull()) {
        showFailure(QStringLiteral("凭证加载失败"));
        co_return;
    }
    _image = image;
    _zoom->setImage(std::move(image));
    setState(State::Image);
}

// Small pictures are enlarged in the layout even though decoding never enlarges them: 100x50
// within 400x400 takes 400x200.
QSizeF FilePreviewPageView::contentSize(const QSizeF &maximum) const
{
    if (_state != State::Image || _image.isNull())
        return maximum;
    return QSizeF(_image.size()).scaled(maximum, Qt::KeepAspectRatio);
}

} // namespace quorvine::foundation
