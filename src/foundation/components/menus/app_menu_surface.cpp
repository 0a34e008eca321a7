/*
 * Paints a rounded menu panel around one content widget, with the border in a separate widget
 * stacked above that content. The layout gives the content the full panel, while resizeEvent sizes
 * the outline by hand and cuts the content to the rounded shape. Whatever adds or replaces a child
 * must leave the outline on top. The style is looked up at each paint, so a change of appearance
 * needs no more than a repaint.
 */
#include "foundation/components/menus/app_menu_surface.h"

#include "foundation/components/menus/app_menu_style.h"
#include "foundation/ui/workspace_appearance.h"

#include <QChildEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quorvine::foundation {

namespace {

// The outline sits above the content, as the panel's border covers it.
class MenuOutline final : public QWidget
{
public:
    explicit MenuOutline(QWidget *panel)
        : QWidget(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const MenuShape shape = AppMenuStyle::of(this).shape();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the widget: width 1 gives an inset of 0.5 and a radius of 9.5.
        const qreal inset = shape.borderWidth / 2;
        painter.setPen(QPen(shape.borderColor, shape.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), shape.cornerRadius - inset,
                                shape.cornerRadius - inset);
    }
};

} // namespace

AppMenuSurface::AppMenuSurface(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-menu-surface"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _outline = new MenuOutline(this);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(AppMenuStyle::shadow());
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    setGraphicsEffect(shadow);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
}

void AppMenuSurface::setChild(QWidget *child)
{
    // Setting the same child again must stop here, since the next step deletes the current one. A
    // null child empties the panel.
    if (_child == child)
        return;
    delete _child;
    _child = child;
    if (child) {
        child->setParent(this);
        layout()->addWidget(child);
        child->show();
    }
    _outline->raise();
}

void AppMenuSurface::paintEvent(QPaintEvent *)
{
    const AppMenuStyle style = AppMenuStyle::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    const qreal radius = style.shape().cornerRadius;
    outline.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(outline, style.menuBackground());
}

void AppMenuSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _outline->setGeometry(rect());
    // Content is clipped to the rounded outline.
    const qreal radius = AppMenuStyle::of(this).shape().cornerRadius;
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), radius, radius);
    // The outline is in panel coordinates and a mask in the child's own, hence the shift by the
    // child's position.
    if (_child)
        _child->setMask(QRegion(outline.toFillPolygon().toPolygon()).translated(-_child->pos()));
    _outline->raise();
}

void AppMenuSurface::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // The constructor creates the outline as a child, so this already runs before _outline is
    // assigned.
    if (event->added() && _outline)
        _outline->raise();
}

void AppMenuSurface::restyle()
{
    update();
    if (_outline)
        _outline->update();
}

} // namespace quorvine::foundation
