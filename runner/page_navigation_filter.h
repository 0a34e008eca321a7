#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class MethodChannel;
}

namespace quorvine::runner {

//! Sends "back" and "forward" on the page-navigation channel for the mouse's
//! back and forward buttons (pressed alone) and the platform's history
//! shortcuts: Command+[ and Command+] on macOS, Alt+Left and Alt+Right
//! elsewhere, and the keyboard's own Back and Forward keys. Installed on the
//! application; the events it turns into commands go no further, so the
//! console sees each step once, through the channel.
class PageNavigationFilter : public QObject
{
    Q_OBJECT

public:
    PageNavigationFilter(foundation::MethodChannel &channel, QObject *parent = nullptr);

    //! The command for a key press, or none. `macShortcuts` chooses the
    //! Command+bracket pair; Qt reports Command as the Control modifier there.
    static std::optional<QString> commandForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                                bool macShortcuts);
    //! The command for a press of `button` while `buttons` are held, or none.
    static std::optional<QString> commandForMouse(Qt::MouseButton button, Qt::MouseButtons buttons);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    foundation::MethodChannel &_channel;
};

} // namespace quorvine::runner
