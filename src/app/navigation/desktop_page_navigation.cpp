/*
 * Turns key presses, mouse side buttons and channel commands into single back or forward steps.
 * All three end in `navigate`, which picks the one target a step acts on. Key and mouse input
 * arrives through a filter on the whole application and is deferred by a turn of the event loop,
 * while a command steps at once if the focus is inside the navigator. Nothing has an effect before
 * `wrapNavigator` has run or after the navigator is deleted, since `inside` and `navigate` both
 * refuse without one.
 */
#include "app/navigation/desktop_page_navigation.h"

#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/method_channel.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace quorvine::app {

DesktopPageNavigation::DesktopPageNavigation(Traversal traversal, QObject *parent)
    : QObject(parent)
    , _traversal(std::move(traversal))
{
}

DesktopPageNavigation::~DesktopPageNavigation()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

foundation::RootNavigator *DesktopPageNavigation::wrapNavigator(foundation::RootNavigator *navigator)
{
    _navigator = navigator;
    // Input reaches the focused or pressed control first, anywhere inside
    // the navigator; the application sees it before that control does.
    if (QCoreApplication *application = QCoreApplication::instance()) {
        // Qt runs the filter installed last first, so wrapping again moves this one to the front,
        // still registered once.
        application->removeEventFilter(this);
        application->installEventFilter(this);
    }
    return navigator;
}

void DesktopPageNavigation::installCommandHandler(foundation::MethodChannel &channel)
{
    // The handler holds a weak pointer and its own copy of the name, so it relies on neither this
    // object nor the reference staying alive.
    const QPointer<DesktopPageNavigation> self(this);
    const QString name = channel.name();
    channel.setMethodCallHandler([self, name](QString method, QVariant) { return handleCommand(self, name, method); });
}

QCoro::Task<QVariant> DesktopPageNavigation::handleCommand(QPointer<DesktopPageNavigation> self, QString channel,
                                                           QString method)
{
    const bool back = method == QLatin1String("back");
    // Checked before `self`, so an unknown method is refused even once the object is gone. Thrown
    // inside a coroutine, it reaches whoever awaits the task.
    if (!back && method != QLatin1String("forward"))
        throw foundation::ChannelNotImplemented(channel, method);
    if (self)
        self->commandFromFocus(!back);
    co_return QVariant();
}

void DesktopPageNavigation::commandFromFocus(bool forward)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !inside(focus))
        return;
    navigate(forward);
}

bool DesktopPageNavigation::inside(const QObject *object) const
{
    // The application filter also sees objects that are not widgets, so this test must come before
    // the cast.
    if (!_navigator || !object || !object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    // `isAncestorOf` is false across windows: a child that is a window of its own does not count
    // as inside.
    return widget == _navigator || _navigator->isAncestorOf(widget);
}

bool DesktopPageNavigation::dialogOnTop() const
{
    // Pages may hold navigators of their own whose dialogs stand above them.
    QList<foundation::RootNavigator *> navigators{_navigator.data()};
    navigators += _navigator->findChildren<foundation::RootNavigator *>();
    for (const foundation::RootNavigator *navigator : navigators) {
        // A hidden nested navigator may keep a dialog open without blocking steps on the visible
        // page.
        if (navigator != _navigator && !navigator->isVisible())
            continue;
        const foundation::NavigatorRoute *top = navigator->topRoute();
        if (top && top->isDialog())
            return true;
    }
    return false;
}

bool DesktopPageNavigation::navigate(bool forward)
{
    if (!_navigator || dialogOnTop())
        return false;
    if (foundation::AnchoredPopup *popup = foundation::AnchoredPopup::topmostIn(_navigator)) {
        // Forward leaves an open popup alone and does not reach the history behind it.
        if (forward)
            return false;
        popup->dismiss();
        return true;
    }
    foundation::NavigatorRoute *top = _navigator->topRoute();
    if (!top) {
        if (!_traversal)
            return false;
        _traversal(forward);
        // True means the callback ran, not that it found a step to take.
        return true;
    }
    if (forward)
        return false;
    return _navigator->popRoute(top);
}

std::optional<bool> DesktopPageNavigation::stepForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // With Shift also held the modifiers differ from plain Control, so there is no step; the
    // keypad flag is ignored.
    if (autoRepeat || (modifiers & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return std::nullopt;
    if (key == Qt::Key_BracketLeft)
        return false;
    if (key == Qt::Key_BracketRight)
        return true;
    return std::nullopt;
}

std::optional<bool> DesktopPageNavigation::stepForMouse(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // `buttons` includes the one just pressed: back pressed while left is held gives both, hence
    // no step.
    if (button == Qt::BackButton && buttons == Qt::BackButton)
        return false;
    if (button == Qt::ForwardButton && buttons == Qt::ForwardButton)
        return true;
    return std::nullopt;
}

// `navigate` looks at the dialogs, popups and routes when the timer fires, not when the input
// came. Destroying this object cancels a pending step.
void DesktopPageNavigation::deferStep(bool forward)
{
    // The step may close the page that holds the receiver of the event that
    // is still being delivered; it runs once that delivery is over.
    QTimer::singleShot(0, this, [this, forward] { navigate(forward); });
}

bool DesktopPageNavigation::eventFilter(QObject *watched, QEvent *event)
{
    // A press handed on to a parent is no longer spontaneous, so each press
    // counts once; events the program sends itself are not the operator's.
    if (!event->spontaneous() || !inside(watched))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const std::optional<bool> step = stepForKey(key->key(), key->modifiers(), key->isAutoRepeat());
        // Tests for presence, not direction: a step back is an engaged optional holding false.
        if (!step)
            return false;
        deferStep(*step);
        // Consumed even if the deferred step then does nothing, for instance under a dialog.
        return true;
    }
    case QEvent::MouseButtonPress:
    // Qt reports the second of two quick presses as a double click; without this case it would be
    // lost.
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->source() != Qt::MouseEventNotSynthesized)
            return false;
        if (mouse->pointingDevice() && mouse->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
            return false;
        if (const std::optional<bool> step = stepForMouse(mouse->button(), mouse->buttons()))
            deferStep(*step);
        return false;
    }
    default:
        return false;
    }
}

} // namespace quorvine::app
