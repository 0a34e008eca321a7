// Gallery page of the administrator password dialog, opened on a navigator
// as the screens open it, in the states an operator passes through.

#include "gallery_registry.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

struct DialogState
{
    const char *name;
    const char *digits;
    int windowWidth;
    bool pressConfirm;
};

// "submitting" is the instant the operator presses "确认" on a full entry:
// the dialog has no busy state of its own, it closes with the digits.
const DialogState dialogStates[] = {
    {"empty", "", 640, false},
    {"partly-filled", "123", 640, false},
    {"full", "123456", 640, false},
    {"submitting", "123456", 640, true},
    {"compact-partly-filled", "12", 460, false},
};

QWidget *dialogOnNavigator(const DialogState &state)
{
    auto *navigator = new RootNavigator;
    navigator->setFixedSize(state.windowWidth, 360);
    auto *home = new QWidget;
    auto *layout = new QVBoxLayout(home);
    layout->addWidget(new QLabel(QStringLiteral("工作台内容")));
    layout->addStretch(1);
    navigator->setHome(home);
    detach(showAdminPasswordDialog(home), "gallery admin password");

    auto *dialog = navigator->findChild<AdminPasswordDialog *>(QStringLiteral("admin-password-dialog"));
    if (!dialog)
        return navigator;
    dialog->field()->setText(QString::fromLatin1(state.digits));
    if (state.pressConfirm)
        dialog->submitButton()->setForcedStates({.hovered = true, .pressed = true});
    // The active box shows only while the field has the keyboard focus, which
    // needs an active window.
    const QPointer<AdminPasswordDialog> guard(dialog);
    QTimer::singleShot(0, navigator, [guard] {
        if (!guard)
            return;
        QApplication::setActiveWindow(guard->window());
        guard->field()->setFocus(Qt::OtherFocusReason);
        guard->update();
    });
    return navigator;
}

} // namespace

QUORVINE_GALLERY_PAGE(admin_password)
{
    for (const DialogState &state : dialogStates) {
        page.add(QStringLiteral("admin-password-dialog"), QString::fromLatin1(state.name),
                 [state] { return dialogOnNavigator(state); });
    }
}
