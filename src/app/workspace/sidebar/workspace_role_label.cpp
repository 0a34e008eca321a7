/*
 * Sizes and paints one role as a rounded, coloured label with an optional icon and a text cut to
 * fit. The icon is looked up by role name at construction, and having one changes the room left
 * for the text. extraWidth() holds that sum for the size hints, labelWidth() and shownText(), so
 * they agree. The tooltip and the painting both go by shownText().
 */
#include "app/workspace/sidebar/workspace_role_label.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/ui/svg_picture.h"
#include "foundation/ui/ui_metrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::app {

QString WorkspaceRoleLabel::iconAsset(const QString &roleName)
{
    // Built on the first call and then shared. The name has to match a key exactly; another name
    // yields a null string.
    static const QHash<QString, QString> icons{
        {QStringLiteral("黄金伙伴"), QStringLiteral(":/assets/images/sidebar/role-gold-partner.svg")},
        {QStringLiteral("合伙人"), QStringLiteral(":/assets/images/sidebar/role-partner.svg")},
        {QStringLiteral("伙伴"), QStringLiteral(":/assets/images/sidebar/role-companion.svg")},
        {QStringLiteral("投资人"), QStringLiteral(":/assets/images/sidebar/role-investor.svg")},
        {QStringLiteral("协作者"), QStringLiteral(":/assets/images/sidebar/role-collaborator.svg")},
    };
    return icons.value(roleName);
}

int WorkspaceRoleLabel::extraWidth(bool hasIcon)
{
    return 2 * padding + (hasIcon ? iconSize + iconGap : 0);
}

int WorkspaceRoleLabel::labelWidth(qreal naturalWidth, bool hasIcon, int maximum)
{
    // If the extra is 40 and the maximum 100, the text may take 60: one 45.2 wide gives 40 + 46 =
    // 86, one 90 wide gives 100. A maximum below the extra still returns the extra.
    const int extra = extraWidth(hasIcon);
    const qreal available = qMax(0, maximum - extra);
    return extra + qCeil(qMin(naturalWidth, available));
}

WorkspaceRoleLabel::WorkspaceRoleLabel(const authorization::SidebarRole &role, QWidget *parent)
    : QWidget(parent)
    , _role(role)
    , _icon(iconAsset(role.roleName))
{
    setObjectName(QStringLiteral("sidebar-role-") + role.id.toString());
    setAccessibleName(role.roleName);
    setFixedHeight(labelHeight);
    // Maximum makes the size hint the upper limit: the label may shrink and elide but does not
    // stretch into spare room.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void WorkspaceRoleLabel::setColors(const QColor &foreground, const QColor &background)
{
    _foreground = foreground;
    _background = background;
    update();
}

QFont WorkspaceRoleLabel::textFont() const
{
    QFont font = this->font();
    // Qt refuses pixel sizes of 0 or less, hence the floor of 1. A text scale of 1.25 gives 17.5,
    // rounded to 18.
    font.setPixelSize(qMax(1, qRound(14 * foundation::UiMetrics::instance().textScale())));
    return font;
}

qreal WorkspaceRoleLabel::naturalWidth() const
{
    return QFontMetricsF(textFont()).horizontalAdvance(_role.roleName);
}

QString WorkspaceRoleLabel::shownText() const
{
    const qreal available = qMax(0, width() - extraWidth(hasIcon()));
    if (naturalWidth() <= available + 0.5)
        return _role.roleName;
    return QFontMetricsF(textFont()).elidedText(_role.roleName, Qt::ElideRight, available);
}

QSize WorkspaceRoleLabel::sizeHint() const
{
    return {extraWidth(hasIcon()) + qCeil(naturalWidth()), labelHeight};
}

QSize WorkspaceRoleLabel::minimumSizeHint() const
{
    return {extraWidth(hasIcon()), labelHeight};
}

void WorkspaceRoleLabel::resizeEvent(QResizeEvent *)
{
    setToolTip(shownText() != _role.roleName ? foundation::escapedToolTip(_role.roleName) : QString());
}

void WorkspaceRoleLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(shape, _background);
    qreal x = padding;
    if (hasIcon()) {
        const qreal ratio = devicePixelRatioF();
        // Allocated in device pixels and then given the ratio, so the drawing below stays in
        // logical units and the icon is sharp on dense screens.
        QImage tinted(QSize(iconSize, iconSize) * ratio, QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(ratio);
        // A new QImage has undefined pixels; without clearing, stray alpha would be tinted as
        // well.
        tinted.fill(Qt::transparent);
        {
            QPainter icon(&tinted);
            foundation::SvgPicture(_icon).render(icon, QRectF(0, 0, iconSize, iconSize));
            // SourceIn lays the foreground colour only where the icon has left alpha, turning it
            // into a one-colour shape.
            icon.setCompositionMode(QPainter::CompositionMode_SourceIn);
            icon.fillRect(QRectF(0, 0, iconSize, iconSize), _foreground);
        }
        painter.drawImage(QPointF(x, (height() - iconSize) / 2.0), tinted);
        x += iconSize + iconGap;
    }
    painter.setFont(textFont());
    painter.setPen(_foreground);
    // With x now past any icon, this is the same width that shownText() cuts the text to.
    const QRectF textBox(x, 0, qMax<qreal>(0, width() - padding - x), height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace quorvine::app
