/*
 * Draws the picture button, the icon tiles and the text tiles of the icon chooser, and passes an
 * icon tile's mouse input on to its selector. An icon tile decides nothing about clicks or drags:
 * it reports left press, move and release in global coordinates, and a right press by id. The
 * picture, number, mask and lifted state are set on the tile from outside through its setters.
 * Mask and lifted state depend on each other, since a lifted tile paints nothing and keeps its
 * mask hidden.
 */
#include "finance/ui/categories/icon_tile.h"

#include "finance/ui/categories/delete_icon_mask.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/flow_icon.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::finance {

using namespace foundation;

IconAnchor::IconAnchor(int size, QWidget *parent)
    : QAbstractButton(parent)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void IconAnchor::paintEvent(QPaintEvent *)
{
    // Nothing is painted at rest. Hover or keyboard focus brings the wash, and holding the button
    // down doubles its opacity.
    if (!underMouse() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = AppPalette::forAppearance(this);
    QColor wash = theme.colors.onSurface;
    wash.setAlphaF(isDown() ? 0.12 : 0.06);
    // The corners scale with the button: a width of 40 gives a radius of 6.
    const qreal radius = width() * 0.15;
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

IconTile::IconTile(IconSelector *selector, DomainId id, const QString &url, ImageCache *images, QWidget *parent)
    : FlowIcon(IconSelector::tileSide, url, std::nullopt, images, parent)
    , _selector(selector)
    , _id(std::move(id))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

DeleteIconMask *IconTile::mask() const
{
    return _mask;
}

void IconTile::setPicture(const QString &url, const std::optional<QByteArray> &bytes)
{
    // Bytes are not compared, so a call that carries them always sets the source again. A call
    // without bytes is skipped only if the url is the same and the last picture did not come from
    // bytes; otherwise an uploaded picture would stay when the url should replace it.
    if (this->url() == url && !bytes && !_pictureBytes)
        return;
    _pictureBytes = bytes.has_value();
    setSource(url, bytes);
}

void IconTile::setPosition(int position)
{
    if (_position == position)
        return;
    _position = position;
    setAccessibleName(QStringLiteral("图标 ") + QString::number(position));
}

void IconTile::showMask(bool busy, std::function<void()> onDelete)
{
    // A mask that is already up keeps the callback it was built with; only its busy state follows
    // later calls.
    if (!_mask) {
        _mask = new DeleteIconMask(IconSelector::tileSide, busy, std::move(onDelete), this);
        // A child added to a visible parent stays hidden until shown. During a drag it must stay
        // hidden, and setLifted(false) reveals it later.
        _mask->setVisible(!_lifted);
    } else {
        _mask->setBusy(busy);
    }
}

void IconTile::hideMask()
{
    if (_mask) {
        _mask->hide();
        // Deferred deletion lets this run from within the mask's own handlers. Clearing the
        // pointer at once makes the next showMask build a new mask.
        _mask->deleteLater();
        _mask = nullptr;
    }
}

void IconTile::setLifted(bool lifted)
{
    _lifted = lifted;
    if (_mask)
        _mask->setVisible(!lifted);
    update();
}

bool IconTile::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return FlowIcon::event(event);
}

void IconTile::paintEvent(QPaintEvent *event)
{
    // The lifted tile is blank but not hidden, so it still receives the moves and the release of
    // the press that began on it.
    if (_lifted)
        return;
    FlowIcon::paintEvent(event);
    if (!underMouse())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor wash = AppPalette::forAppearance(this).colors.onSurface;
    wash.setAlphaF(0.08);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
}

void IconTile::mousePressEvent(QMouseEvent *event)
{
    // Accepted even without a selector, so the press does not travel on to the parent widgets.
    event->accept();
    if (!_selector)
        return;
    if (event->button() == Qt::LeftButton)
        _selector->tilePressed(this, event->globalPosition());
    else if (event->button() == Qt::RightButton)
        _selector->toggleMark(_id);
}

void IconTile::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // A move event has no single causing button, so the held buttons are tested here, while press
    // and release test button().
    if (_selector && (event->buttons() & Qt::LeftButton))
        _selector->tileMoved(event->globalPosition());
}

void IconTile::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (_selector && event->button() == Qt::LeftButton)
        _selector->tileReleased(event->globalPosition());
}

void IconTile::contextMenuEvent(QContextMenuEvent *event)
{
    // The right press has marked the tile already.
    event->accept();
}

TextTile::TextTile(char32_t glyph, const QString &label, bool outlined, QWidget *parent)
    : QAbstractButton(parent)
    , _glyph(glyph)
    , _outlined(outlined)
{
    setText(label);
    setFixedSize(IconSelector::tileSide, IconSelector::tileSide);
    setCursor(Qt::PointingHandCursor);
}

void TextTile::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TextTile::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TextTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = AppPalette::forAppearance(this);
    // The half-pixel inset centres the 1 px outline on whole pixels: a 64 px tile gives a box from
    // 0.5 to 63.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (_hovered && isEnabled()) {
        QColor wash = theme.colors.onSurface;
        wash.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(wash);
        painter.drawRoundedRect(box, 10, 10);
    }
    if (_outlined) {
        painter.setPen(QPen(theme.colors.outlineVariant, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
    }
    QColor ink = theme.colors.onSurfaceVariant;
    if (!isEnabled())
        ink.setAlphaF(0.38);
    // The 24 px glyph is centred across the 64 px tile, (64 − 24) / 2 = 20, and spans 10 to 34
    // vertically; the label follows from 38 to 56 in the same ink, so both fade when disabled.
    MaterialIcons::paint(painter, QRectF(20, 10, 24, 24), _glyph, ink, 24);
    QFont font = theme.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(0, 38, width(), 18), Qt::AlignCenter, text());
}

} // namespace quorvine::finance
