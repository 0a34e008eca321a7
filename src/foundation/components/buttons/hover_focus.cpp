/*
 * An event filter, owned by the widget it watches, that moves the keyboard focus there when the
 * pointer enters.
 */
#include "foundation/components/buttons/hover_focus.h"

#include <QEvent>
#include <QWidget>

namespace quorvine::foundation {

HoverFocus::HoverFocus(QObject *parent)
    : QObject(parent)
{
}

void HoverFocus::install(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(new HoverFocus(widget));
}

bool HoverFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->isEnabled() && widget->isVisible())
            widget->setFocus(Qt::MouseFocusReason);
    }
    // The event is passed on, so the widget still does its own hover handling.
    return false;
}

} // namespace quorvine::foundation
