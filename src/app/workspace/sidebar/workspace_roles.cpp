/*
 * Lays the roles out as child labels in a wrapping flow and pins the scroll area's height to what
 * that flow needs at the viewport's width. New roles rebuild the labels, then recolour and refit
 * them. A width change only refits, and an appearance change only recolours. The size hints use
 * the same capped height as fitHeight(), so the surrounding layout and the fixed height agree.
 */
#include "app/workspace/sidebar/workspace_roles.h"

#include "app/workspace/sidebar/workspace_role_label.h"
#include "foundation/ui/creation_tracking.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace quorvine::app {

WorkspaceRoles::WorkspaceRoles(QWidget *parent)
    : QScrollArea(parent)
    , _content(new QWidget)
    , _flow(new foundation::FlowLayout(_content, 6, 6))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    _flow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
    setWidget(_content);
    // After setWidget, which turns the fill on: the panel shows the sidebar through.
    _content->setAutoFillBackground(false);
    foundation::WorkspaceAppearance::watch(this, [this] { recolor(); });
}

void WorkspaceRoles::setRoles(const QList<authorization::SidebarRole> &roles)
{
    // An equal list keeps the current labels; any other list deletes them, and with them the
    // widgets behind pointers taken earlier from labels().
    if (roles == _roles)
        return;
    _roles = roles;
    qDeleteAll(_labels);
    _labels.clear();
    for (const authorization::SidebarRole &role : roles) {
        auto *label = foundation::track(new WorkspaceRoleLabel(role, _content));
        _flow->addWidget(label);
        // Shown now, not later from the layout, so the height fits at once.
        label->show();
        _labels.append(label);
    }
    // New labels start with their own default colours, so the current look has to be applied to
    // them here.
    recolor();
    fitHeight();
}

void WorkspaceRoles::recolor()
{
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    const QColor foreground = light ? QColor::fromRgba(0xFF666666) : foundation::withOpacity(Qt::white, 0.5);
    const QColor background = light ? QColor(Qt::white) : foundation::withOpacity(Qt::white, 0.1);
    for (WorkspaceRoleLabel *label : std::as_const(_labels))
        label->setColors(foreground, background);
}

int WorkspaceRoles::contentHeight(int width) const
{
    if (_labels.isEmpty())
        return 0;
    // The width is kept at 1 or more, as a viewport that has not been laid out may have none.
    return _flow->heightForWidth(qMax(1, width));
}

void WorkspaceRoles::fitHeight()
{
    const int wanted = contentHeight(viewport()->width());
    // A wanted height of 102 is used as it is; 138 becomes 120 and the rest scrolls.
    const int height = qMin(maximumPanelHeight, wanted);
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

QSize WorkspaceRoles::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), qMin(maximumPanelHeight, contentHeight(viewport()->width()))};
}

QSize WorkspaceRoles::minimumSizeHint() const
{
    return {0, qMin(maximumPanelHeight, contentHeight(viewport()->width()))};
}

void WorkspaceRoles::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Wrapping depends on the width alone. Height changes, including those fitHeight() causes,
    // need no second fit.
    if (event->size().width() != event->oldSize().width())
        fitHeight();
}

} // namespace quorvine::app
