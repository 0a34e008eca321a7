#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

namespace quorvine::foundation {
class MethodChannel;
class RootNavigator;
} // namespace quorvine::foundation

namespace quorvine::app {

//! Back and forward as history steps, from Ctrl + "[" and "]" (Command on
//! macOS), the mouse's back and forward buttons and the runner's "back" and
//! "forward" commands. On a pushed page back closes it; on the home both
//! walk the traversal callback; with a dialog on top nothing happens; an open
//! popup is closed by back.
class DesktopPageNavigation final : public QObject
{
    Q_OBJECT

public:
    //! Walks the home's own history; `forward` false is a step back.
    using Traversal = std::function<void(bool forward)>;

    explicit DesktopPageNavigation(Traversal traversal = {}, QObject *parent = nullptr);
    ~DesktopPageNavigation() override;

    void setTraversal(Traversal traversal) { _traversal = std::move(traversal); }

    //! Takes the keyboard shortcuts and the mouse buttons inside `navigator`
    //! (which it answers, unchanged). The shortcuts are consumed; the mouse
    //! buttons are only observed.
    foundation::RootNavigator *wrapNavigator(foundation::RootNavigator *navigator);
    //! Answers the runner's commands on `channel`, starting from the control
    //! that has the keyboard focus (nothing without one). Once this object is
    //! gone the handler still answers, and does nothing.
    void installCommandHandler(foundation::MethodChannel &channel);

    //! One step; answers whether it did anything.
    bool navigate(bool forward);

    //! Forward (true) or back (false) for a key press, or none: exactly the
    //! Control (Command) modifier, no repeat.
    static std::optional<bool> stepForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    //! For a press of `button` while exactly that one is held, or none.
    static std::optional<bool> stepForMouse(Qt::MouseButton button, Qt::MouseButtons buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<QVariant> handleCommand(QPointer<DesktopPageNavigation> self, QString channel, QString method);
    void commandFromFocus(bool forward);
    void deferStep(bool forward);
    bool dialogOnTop() const;
    bool inside(const QObject *object) const;

    Traversal _traversal;
    QPointer<foundation::RootNavigator> _navigator;
};

} // namespace quorvine::app
