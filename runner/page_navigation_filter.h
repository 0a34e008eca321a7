#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class MethodChannel;
}

namespace quorvine::runner {

//! Sends "back" and "forward" on the page-navigation channel for the
//! window's history keys: Alt+Left and Alt+Right, and the keyboard's own
//! Back and Forward keys. Installed on the application; the keys it turns
//! into commands go no further, so each press is one step. The console takes
//! Ctrl (Command) with "[" and "]" and the mouse's back and forward buttons
//! itself.
class PageNavigationFilter : public QObject
{
    Q_OBJECT

public:
    PageNavigationFilter(foundation::MethodChannel &channel, QObject *parent = nullptr);

    //! The command for a key press, or none.
    static std::optional<QString> commandForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    foundation::MethodChannel &_channel;
};

} // namespace quorvine::runner
