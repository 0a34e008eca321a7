/*
 * Builds the row of preview tiles for an analysis and the zoom dialog behind them.
 * aiAvatarPreviews walks a fixed table, looks up an image of each entry's kind in the detail and
 * hands the addresses to a tile. A tile with an address shows a retrying image, and a left click
 * or a key press passes the full address on to showAiImageViewer. The viewer does not reuse the
 * tile's picture but loads the address through the shared image cache. Loading and showing run as
 * detached coroutines, so a widget may be gone when one of them resumes.
 */
#include "analytics/ui/ai/ai_avatar_previews.h"

#include "analytics/ui/ai/ai_skeleton_block.h"
#include "analytics/ui/ai/orvik_ai_missing_image.h"
#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/preview/preview_zoom_view.h"
#include "foundation/network/image_cache.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>

namespace quorvine::analytics {

using foundation::RetryingNetworkImage;

namespace {

constexpr qreal maximumZoom = 6;
// Also sets the height of the viewer's picture area, which is 48 less: 800 - 48 = 752.
constexpr int viewerWidth = 800;

// One entry of the preview row. `kind` is compared with the kind of the detail's images, and
// `overlay` is a bare file name that overlayPath completes; nullopt leaves the picture uncovered.
struct PreviewSpec
{
    QString label;
    QString kind;
    std::optional<QString> overlay;
};

const QList<PreviewSpec> &previewSpecs()
{
    // The order here is the order on screen and the number in the tiles' object names. The last
    // two entries share the kind ORIGINAL with the first, so they show the same picture and differ
    // by their overlay.
    static const QList<PreviewSpec> specs = {
        {QStringLiteral("原头像"), QStringLiteral("ORIGINAL"), std::nullopt},
        {QStringLiteral("四象标记图"), QStringLiteral("FOUR_SYMBOLS_MARKED"), std::nullopt},
        {QStringLiteral("九宫标记图"), QStringLiteral("NINE_PALACES_MARKED"), std::nullopt},
        {QStringLiteral("四象效果图"), QStringLiteral("ORIGINAL"), QStringLiteral("avatar_morvane_four_symbols_overlay.png")},
        {QStringLiteral("九宫效果图"), QStringLiteral("ORIGINAL"), QStringLiteral("avatar_morvane_nine_palaces_overlay.png")},
    };
    return specs;
}

QString overlayPath(const QString &name)
{
    return QStringLiteral(":/assets/images/analytics/") + name;
}

//! The full picture in the viewer: the skeleton while it loads, the missing
//! picture when it cannot be had.
class ViewerBody final : public QWidget
{
public:
    // The pages must be added in this order, because load() selects them by number: 0 is the
    // skeleton, 1 the zoom view, 2 the missing picture. The load starts last, since a coroutine
    // can run on inside this call and needs _stack and _zoom to be set.
    explicit ViewerBody(QString url)
    {
        setObjectName(QStringLiteral("ai-image-viewer-body"));
        _stack = new QStackedLayout(this);
        _stack->addWidget(new AiSkeletonBlock(1.0, viewerWidth - 48));
        _zoom = new foundation::PreviewZoomView(maximumZoom);
        _zoom->setObjectName(QStringLiteral("ai-image-viewer-zoom"));
        _stack->addWidget(_zoom);
        _stack->addWidget(new OrvikAiMissingImage);
        setFixedHeight(viewerWidth - 48);
        foundation::detach(load(std::move(url)), "ai image viewer");
    }

private:
    QCoro::Task<> load(QString url)
    {
        // The dialog can be closed while the picture loads. After the await no member may be
        // touched until this pointer has been checked.
        const QPointer<ViewerBody> self(this);
        QImage image;
        // A failed load is not reported: `image` just stays null and ends on the missing picture,
        // as an empty result does.
        try {
            auto loading = foundation::ImageCache::shared().load(std::move(url), QSize());
            image = co_await std::move(loading);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (image.isNull()) {
            _stack->setCurrentIndex(2);
            co_return;
        }
        _zoom->setImage(std::move(image));
        _stack->setCurrentIndex(1);
    }

    QStackedLayout *_stack;
    foundation::PreviewZoomView *_zoom;
};

//! One of our overlay drawings stretched over a preview.
class OverlayDrawing final : public QWidget
{
public:
    OverlayDrawing(const QString &path, QWidget *parent)
        : QWidget(parent)
        , _picture(path)
    {
        // The drawing covers the whole tile, so clicks have to pass through it to reach the tile's
        // own handler.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool loaded() const { return !_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The drawing is scaled to the widget's rectangle without keeping its proportions. A null
        // picture paints nothing.
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), _picture);
    }

private:
    QImage _picture;
};

} // namespace

AiPreviewTile::AiPreviewTile(QString label, std::optional<QString> url, std::optional<QString> thumbnailUrl,
                             std::optional<QString> overlay, QWidget *parent)
    : QWidget(parent)
    , _label(std::move(label))
    , _url(std::move(url))
    , _overlay(std::move(overlay))
{
    setFixedSize(tileSize, tileSize);
    setToolTip(foundation::escapedToolTip(_label));
    setAccessibleName(_label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without an address the constructor ends here: _image stays null, an overlay is not drawn,
    // and the tile gets neither the hand cursor nor keyboard focus.
    if (!tappable()) {
        layout->addWidget(new OrvikAiMissingImage);
        return;
    }
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _image = new RetryingNetworkImage;
    _image->setFit(RetryingNetworkImage::Fit::Cover);
    _image->setPlaceholder(new AiSkeletonBlock(1.0, tileSize));
    _image->setErrorWidget(new OrvikAiMissingImage);
    // An empty thumbnail address counts as none; the full picture is then the only address tried.
    if (thumbnailUrl && !thumbnailUrl->isEmpty())
        _image->setUrls(*thumbnailUrl, *_url);
    else
        _image->setUrls(*_url);
    _image->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(_image);
    if (_overlay) {
        // Laid over the picture only once it has arrived.
        auto *drawing = new OverlayDrawing(overlayPath(*_overlay), this);
        drawing->setObjectName(QStringLiteral("ai-preview-overlay"));
        // The drawing is not in the layout and is placed by hand once. That is enough because the
        // tile's size was fixed above and does not change.
        drawing->setGeometry(rect());
        drawing->raise();
        const auto follow = [drawing, image = _image] {
            drawing->setVisible(image->status() == RetryingNetworkImage::Status::Loaded);
        };
        connect(_image, &RetryingNetworkImage::statusChanged, drawing, follow);
        // The signal tells only of later changes, so the present status is applied once by hand.
        // Without this call the drawing would show over the skeleton.
        follow();
    }
}

void AiPreviewTile::openOriginal()
{
    // The mouse handler calls this for a tile without a picture too, so the check belongs here.
    if (!tappable())
        return;
    foundation::detach(showAiImageViewer(this, _label, url()), "ai image viewer");
}

void AiPreviewTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the tile counts, so a press that is dragged off it opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openOriginal();
    QWidget::mouseReleaseEvent(event);
}

void AiPreviewTile::keyPressEvent(QKeyEvent *event)
{
    // These keys stop here. The base class would ignore the event and let it travel on to the
    // parent widget.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openOriginal();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget *aiAvatarPreviews(const OrvikAiAvatarDetail &detail)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("ai-avatar-previews"));
    auto *tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(16);
    int index = 0;
    for (const PreviewSpec &spec : previewSpecs()) {
        // The first image of the kind wins. A kind the detail lacks gives no address, and its tile
        // shows the missing picture.
        const auto found = std::find_if(detail.images.begin(), detail.images.end(),
                                        [&](const OrvikAiImage &image) { return image.kind == spec.kind; });
        std::optional<QString> url = found != detail.images.end() ? found->url : std::nullopt;
        // The three ORIGINAL tiles fall back to the avatar's own address when the image is absent
        // or has no address. The thumbnail has no such fallback.
        if (spec.kind == QLatin1String("ORIGINAL") && (!url || url->isEmpty()))
            url = detail.avatar.avatarUrl;
        const std::optional<QString> thumbnail = found != detail.images.end() ? found->thumbnailUrl : std::nullopt;
        auto *tile = new AiPreviewTile(spec.label, url, thumbnail, spec.overlay);
        tile->setObjectName(QStringLiteral("ai-avatar-preview-%1").arg(index++));
        tiles->addWidget(tile);
    }
    tiles->addStretch();
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 150 + 14 = 164 px: the extra leaves room below the tiles for the horizontal scroll bar.
    area->setFixedHeight(AiPreviewTile::tileSize + 14);
    area->setWidget(row);
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches the background fill on for the widget it takes.
    row->setAutoFillBackground(false);
    return area;
}

// The strings are taken by value because the coroutine may outlive the caller's own. It ends when
// the dialog's task does.
QCoro::Task<> showAiImageViewer(QWidget *context, QString label, QString url)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ai-image-viewer"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The header's callback holds the content weakly, so a call after the content is gone does
    // nothing.
    const QPointer<QWidget> guard(content);
    auto *title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    column->addWidget(new foundation::AppDialogHeader(title, [guard] {
        if (guard)
            foundation::closeAppDialog(guard);
    }));
    column->addWidget(new ViewerBody(std::move(url)));
    auto *surface = new foundation::AppAlertDialog(nullptr, content, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    surface->setFixedWidth(viewerWidth);
    foundation::AppDialogSettings settings;
    settings.key = QStringLiteral("ai-image-viewer-route");
    auto shown = foundation::showAppDialog(context, surface, std::move(settings));
    co_await std::move(shown);
}

} // namespace quorvine::analytics
