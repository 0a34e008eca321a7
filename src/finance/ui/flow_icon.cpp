/*
 * Paints a square picture with rounded corners, or a receipt placeholder while there is none. A
 * new source goes through setSource to reload, which clears the old picture and starts a detached
 * coroutine; this decodes or loads the image, stores it, repaints and emits loaded(). Each reload
 * takes a new generation number, and a result that comes back under an older number is dropped.
 * The fitted picture is kept per icon, while placeholders are shared through QPixmapCache.
 */
#include "finance/ui/flow_icon.h"

#include "finance/data/finance_flow_summary.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/ui/finance_glyphs.h"
#include "foundation/async/task.h"
#include "foundation/network/image_cache.h"
#include "foundation/network/image_decoding.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/workspace_appearance.h"

#include <QPainter>
#include <QPixmapCache>
#include <QPainterPath>

#include <cmath>

namespace quorvine::finance {

using namespace foundation;

FlowIcon::FlowIcon(qreal size, QString url, std::optional<QByteArray> bytes, ImageCache *images, QWidget *parent)
    : QWidget(parent)
    , _size(size)
    , _images(images)
{
    // A fractional size is rounded up for the widget, while drawing keeps the exact value: 23.5 is
    // drawn inside a 24-pixel square.
    const int side = int(std::ceil(size));
    setFixedSize(side, side);
    WorkspaceAppearance::watch(this, [this] { update(); });
    setSource(std::move(url), std::move(bytes));
}

FlowIcon::~FlowIcon() = default;

QString FlowIcon::recordUrl(const FinanceFlowSummary &summary, const FinanceIconCatalog *catalog)
{
    if (catalog && summary.iconAssetId) {
        const std::optional<QString> known = catalog->url(*summary.iconAssetId);
        // A catalog entry with an empty address counts as unknown, so the flow's own address still
        // gets its chance.
        if (known && !known->isEmpty())
            return *known;
    }
    return summary.iconUrl;
}

FlowIcon *FlowIcon::record(const FinanceFlowSummary &summary, const FinanceIconCatalog *catalog, qreal size,
                           ImageCache *images, QWidget *parent)
{
    return new FlowIcon(size, recordUrl(summary, catalog), std::nullopt, images, parent);
}

int FlowIcon::cachePixels(const QWidget *context)
{
    const qreal ratio = context ? context->devicePixelRatioF() : 1.0;
    // Does not depend on the icon's size, so icons of different sizes on one screen ask for the
    // same decoded size. A ratio of 1.25 gives 80, and no context gives 64.
    return int(std::ceil(ratio * 64));
}

int FlowIcon::placeholderGlyphSize() const
{
    return int(std::round(_size * 0.55));
}

QSize FlowIcon::sizeHint() const
{
    const int side = int(std::ceil(_size));
    return {side, side};
}

void FlowIcon::setSource(QString url, std::optional<QByteArray> bytes)
{
    _url = std::move(url);
    _bytes = std::move(bytes);
    reload();
}

void FlowIcon::reload()
{
    // Raised even when the new source is empty, or a load still running could bring the previous
    // picture back.
    const quint64 generation = ++_generation;
    _image = QImage();
    update();
    // With nothing to load, the signal is emitted at once. During construction no receiver can be
    // connected yet, so callers should check showsPlaceholder() instead of waiting for it.
    if (!_bytes && _url.isEmpty()) {
        emit loaded();
        return;
    }
    detach(loadInto(QPointer<FlowIcon>(this), generation), "flow icon load");
}

// The widget may be destroyed during the wait, so what is needed from it is read before, and
// `self` is tested before any use after.
QCoro::Task<> FlowIcon::loadInto(QPointer<FlowIcon> self, quint64 generation)
{
    const int pixels = cachePixels(self);
    const QSize pixelSize(pixels, pixels);
    // Stays null when there is an address but no cache, which leaves the placeholder showing.
    QImage image;
    QPointer<ImageCache> images = self->_images;
    if (images) {
        // Addresses go only through the cache: https only, no token, capped.
        auto loading = self->_bytes ? images->load(ImageSource::fromBytes(*self->_bytes), pixelSize)
                                    : images->load(self->_url, pixelSize);
        image = co_await std::move(loading);
    } else if (self->_bytes) {
        image = decodeImage(*self->_bytes, pixelSize);
    }
    // A dropped load emits nothing, because the reload that replaced it reports for itself.
    if (!self || generation != self->_generation)
        co_return;
    self->_image = std::move(image);
    self->update();
    // Emitted last, so receivers see the new picture and nothing here touches the widget after
    // their code has run.
    emit self->loaded();
}

void FlowIcon::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const int pixels = int(std::ceil(_size * ratio));
    QPixmap drawn;
    if (_image.isNull()) {
        // Every placeholder of one size and theme looks the same: drawn once.
        const Theme &theme = AppPalette::forAppearance(this);
        const QColor fill = theme.colors.surfaceContainerHighest.isValid() ? theme.colors.surfaceContainerHighest
                                                                           : theme.colors.surface;
        const QColor glyph = theme.colors.onSurfaceVariant.isValid() ? theme.colors.onSurfaceVariant
                                                                     : theme.colors.onSurface;
        // The key holds size, pixel ratio and both colours, which is all that changes the drawing.
        // A new theme therefore gets its own entry, and old ones need no clearing.
        const QString key = QStringLiteral("finance-flow-icon-placeholder:") + QString::number(_size) + QLatin1Char('@') + QString::number(ratio) + QLatin1Char('/')
            + QString::number(fill.rgba()) + QLatin1Char('/') + QString::number(glyph.rgba());
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap(pixels, pixels);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            clipped(painter);
            const QRectF square(0, 0, _size, _size);
            painter.fillRect(square, fill);
            MaterialIcons::paint(painter, square, glyphs::receiptLong, glyph, placeholderGlyphSize());
            QPixmapCache::insert(key, drawn);
        }
    } else {
        // Redrawn when the picture changes or the widget moves to a screen with another pixel
        // ratio. The icon's size is set once in the constructor, so it needs no check.
        if (_drawn.isNull() || _drawnKey != _image.cacheKey() || _drawn.devicePixelRatio() != ratio) {
            _drawn = QPixmap(pixels, pixels);
            _drawn.setDevicePixelRatio(ratio);
            _drawn.fill(Qt::transparent);
            QPainter painter(&_drawn);
            clipped(painter);
            // Covers the square, cropped about the centre.
            const QRectF square(0, 0, _size, _size);
            const QSizeF source = _image.size();
            // The larger ratio makes the picture cover the square: 200x100 in a 40 square has
            // ratios 0.2 and 0.4, is drawn at 80x40, and loses 20 on the left and right.
            const qreal scale = std::max(square.width() / source.width(), square.height() / source.height());
            const QSizeF shown = source * scale;
            const QRectF target(square.center().x() - shown.width() / 2, square.center().y() - shown.height() / 2,
                                shown.width(), shown.height());
            painter.drawImage(target, _image);
            _drawnKey = _image.cacheKey();
        }
        drawn = _drawn;
    }
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), drawn);
}

// Works in logical units, since the pixmaps carry their pixel ratio. An icon of 40 gets corners of
// radius 6.
void FlowIcon::clipped(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, _size, _size), cornerRadius(), cornerRadius());
    painter.setClipPath(clip);
}

} // namespace quorvine::finance
