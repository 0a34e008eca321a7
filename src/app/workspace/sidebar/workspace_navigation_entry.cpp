/*
 * Draws one group button by hand from its menu, its selection and the light or dark setting. The
 * getters for colours, icon and label work these out on demand and paintEvent() asks them afresh,
 * so a setter mostly stores its value and requests a repaint. The shadow is different: it is an
 * effect object with its own state, which restyle() has to bring into line. The checked state
 * follows setSelected() and not the click, because nextCheckState() does nothing.
 */
#include "app/workspace/sidebar/workspace_navigation_entry.h"

#include "foundation/components/media/module_icon.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/svg_picture.h"
#include "foundation/ui/theme.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

namespace {

constexpr int sideMargin = 10;
constexpr int glyphSide = 20;
constexpr int iconGap = 10;
constexpr qreal cornerRadius = 5;

const QColor ink = QColor::fromRgba(0xFF222222);
const QColor darkSurface = QColor::fromRgba(0xFF444444);

} // namespace

WorkspaceNavigationEntry::WorkspaceNavigationEntry(const foundation::WorkspaceMenu &menu, QWidget *parent)
    : QAbstractButton(parent)
    , _menu(menu)
    , _shadow(new QGraphicsDropShadowEffect(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint when the mouse enters or leaves, which the hover tint in paintEvent()
    // relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(entryHeight);
    setGraphicsEffect(_shadow);
    // Comes after the shadow is created, since setMenu() ends in restyle(), which uses it.
    setMenu(menu);
}

void WorkspaceNavigationEntry::setMenu(const foundation::WorkspaceMenu &menu)
{
    _menu = menu;
    setObjectName(QStringLiteral("menu-") + menu.code);
    setText(menu.label);
    setAccessibleName(menu.label);
    restyle();
}

void WorkspaceNavigationEntry::setSelected(bool selected)
{
    _selected = selected;
    setChecked(selected);
    restyle();
}

void WorkspaceNavigationEntry::setLight(bool light)
{
    _light = light;
    restyle();
}

void WorkspaceNavigationEntry::setReservesBadgeGap(bool reserve)
{
    _badgeGap = reserve;
    update();
}

QColor WorkspaceNavigationEntry::foregroundColor() const
{
    // Selection outranks the dark setting: a selected entry is dark on white either way, and white
    // on grey is left to unselected entries in the dark.
    return _light || _selected ? ink : QColor(Qt::white);
}

QColor WorkspaceNavigationEntry::backgroundColor() const
{
    return _light || _selected ? QColor(Qt::white) : darkSurface;
}

std::optional<QColor> WorkspaceNavigationEntry::bottomEdgeColor() const
{
    if (!_selected || !_menu.color)
        return std::nullopt;
    return _menu.color;
}

QRect WorkspaceNavigationEntry::labelRect() const
{
    // The label starts at 10 + 20 + 10 = 40. In an entry 200 wide it ends at 190, or at 162 with
    // the badge gap, so it is 150 or 122 wide. An entry too narrow for it gets a width of 0, not a
    // negative one.
    const int left = sideMargin + glyphSide + iconGap;
    const int right = width() - sideMargin - (_badgeGap ? badgeGap : 0);
    return QRect(left, 0, qMax(0, right - left), height());
}

QString WorkspaceNavigationEntry::iconAsset() const
{
    if (!_menu.iconKey)
        return {};
    const QString variant = _selected ? QStringLiteral("selected")
                            : _light  ? QStringLiteral("light")
                                      : QStringLiteral("dark");
    return foundation::ModuleIcon::assetPath(*_menu.iconKey, variant);
}

QFont WorkspaceNavigationEntry::labelFont() const
{
    QFont font = this->font();
    font.setPixelSize(14);
    // The spacing widens the text, so sizeHint() has to measure with this same font; a plain one
    // would give too small a width.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    return font;
}

QSize WorkspaceNavigationEntry::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const int label = qCeil(metrics.horizontalAdvance(_menu.label));
    return {sideMargin * 2 + glyphSide + iconGap + label + (_badgeGap ? badgeGap : 0), entryHeight};
}

QSize WorkspaceNavigationEntry::minimumSizeHint() const
{
    // Margins and icon without the label: an entry squeezed below its hint elides the text.
    return {sideMargin * 2 + glyphSide, entryHeight};
}

void WorkspaceNavigationEntry::restyle()
{
    // Checked before the light setting, as in the colours. Both branches that enable the shadow
    // set its colour, offset and blur together, because the effect keeps the values of the
    // previous state.
    if (_selected) {
        _shadow->setEnabled(true);
        _shadow->setColor(QColor::fromRgba(0x33785C90));
        _shadow->setOffset(0, 1);
        _shadow->setBlurRadius(5);
    } else if (_light) {
        _shadow->setEnabled(false);
    } else {
        _shadow->setEnabled(true);
        _shadow->setColor(QColor::fromRgba(0x80000000));
        _shadow->setOffset(0, 1);
        _shadow->setBlurRadius(2);
    }
    update();
}

void WorkspaceNavigationEntry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first fill, so background, icon and label fade alike.
    painter.setOpacity(paintOpacity());
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, backgroundColor());
    // A black veil, stronger while pressed than while hovered; the painter's opacity applies to it
    // too, so on an unselected entry it has half the strength.
    if (underMouse() || isDown())
        painter.fillPath(shape, QColor(0, 0, 0, isDown() ? 24 : 12));
    if (const std::optional<QColor> edge = bottomEdgeColor()) {
        painter.save();
        // The clip keeps the strip inside the rounded corners. QRectF::bottom() is top plus
        // height, so in an entry 40 high the strip runs from 39 to 40.
        painter.setClipPath(shape);
        painter.fillRect(QRectF(box.left(), box.bottom() - 1, box.width(), 1), *edge);
        painter.restore();
    }
    if (hasFocus()) {
        painter.setPen(QPen(foundation::withOpacity(foregroundColor(), 0.4), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    }

    const QColor foreground = foregroundColor();
    const QRectF iconBox(sideMargin, (height() - glyphSide) / 2.0, glyphSide, glyphSide);
    const QString asset = iconAsset();
    if (!asset.isEmpty()) {
        const foundation::SvgPicture picture(asset);
        if (picture.isValid())
            picture.render(painter, iconBox);
    } else {
        foundation::MaterialIcons::paint(painter, iconBox, _menu.icon.value_or(foundation::glyphs::widgets),
                                         foreground, glyphSide);
    }
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const QRect label = labelRect();
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(_menu.label, Qt::ElideRight, label.width()));
}

} // namespace quorvine::app
