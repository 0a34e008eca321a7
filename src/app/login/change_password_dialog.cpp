/*
 * Builds a form of three password fields as dialog content and runs the change through the
 * session. Changes the session announces arrive in sync(), which locks the fields while it is busy
 * and puts a rejected current password under its field. The submit button and the last field both
 * lead to startSave(), which launches save() as a detached coroutine. That validates the form,
 * awaits the session's answer, then closes the dialog or reports the failure. The dialog can
 * vanish during the wait, so save() checks what is left before it goes on.
 */
#include "app/login/change_password_dialog.h"

#include "app/console_logging.h"
#include "app/session/session_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/validation.h"

#include <QApplication>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::app {

using foundation::AppTextField;
using foundation::AppTextFieldOptions;
using foundation::TextInputAction;

namespace {

constexpr int contentWidth = 420;

AppTextFieldOptions passwordField(const QString &label, TextInputAction action)
{
    AppTextFieldOptions options;
    options.obscureText = true;
    options.maxLines = 1;
    options.textInputAction = action;
    options.decoration.labelText = label;
    return options;
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(SessionViewModel &session, QWidget *parent)
    : QWidget(parent)
    , _session(&session)
{
    setObjectName(QStringLiteral("change-password-dialog"));
    // No error of an earlier attempt shows in a fresh dialog.
    session.clearPasswordChangeError(false);

    auto *header = new foundation::AppDialogHeader(QStringLiteral("修改密码"), [this] { foundation::closeAppDialog(this); });

    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("change-password-form"));
    _form = new foundation::FormScope(fields);
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    AppTextFieldOptions current = passwordField(QStringLiteral("当前密码"), TextInputAction::Next);
    current.validator = [](const QString &text) { return foundation::loginPasswordError(text); };
    // The stored error was about the text as it was sent, so an edit withdraws it.
    current.onChanged = [this](const QString &) {
        if (_session)
            _session->clearPasswordChangeError();
    };
    // The service's verdict goes as soon as the operator turns to the field.
    current.onClearError = [this] {
        if (_session)
            _session->clearPasswordChangeError();
    };
    _current = new AppTextField(std::move(current), fields);
    _current->setObjectName(QStringLiteral("current-password"));

    AppTextFieldOptions next = passwordField(QStringLiteral("新密码"), TextInputAction::Next);
    // The new password goes through passwordError(), the current one through loginPasswordError().
    // Keep the two apart: an existing password need only pass the login check.
    next.validator = [](const QString &text) { return foundation::passwordError(text); };
    _new = new AppTextField(std::move(next), fields);
    _new->setObjectName(QStringLiteral("new-password"));

    AppTextFieldOptions confirm = passwordField(QStringLiteral("确认新密码"), TextInputAction::Done);
    // Reads _new when the check runs, not when the lambda is made, so it compares with the text of
    // that moment. Empty is tested first: with both fields empty the texts are equal, and the
    // comparison alone would accept the confirmation.
    confirm.validator = [this](const QString &text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("请再次输入新密码");
        if (text != _new->text())
            return QStringLiteral("两次输入的新密码不一致");
        return std::nullopt;
    };
    confirm.onSubmitted = [this](const QString &) { startSave(); };
    _confirm = new AppTextField(std::move(confirm), fields);
    _confirm->setObjectName(QStringLiteral("confirm-new-password"));

    for (AppTextField *field : {_current, _new, _confirm}) {
        column->addWidget(field);
        // Registered now, not only once shown, so the form checks all three
        // whenever it is asked.
        _form->add(field, [field] { return field->validate(); });
    }

    fields->setFixedWidth(contentWidth);

    const QList<QWidget *> actions = foundation::dialogActions([this] { startSave(); }, session.busy());
    // The submit button is taken to be the first action. An empty list or a widget of another type
    // leaves _submit null, which is why sync() tests it.
    _submit = qobject_cast<foundation::DialogActionButton *>(actions.value(0));

    auto *dialog = new foundation::AppAlertDialog(header, fields, actions, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog);

    // With the dialog as context object, the connection ends when the dialog is destroyed.
    connect(&session, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    // The session may already be busy, and no signal comes for a state that is already there, so
    // the first pass is made by hand.
    sync();
}

ChangePasswordDialog::~ChangePasswordDialog() = default;

void ChangePasswordDialog::sync()
{
    if (!_session)
        return;
    const bool busy = _session->busy();
    for (AppTextField *field : {_current, _new, _confirm}) {
        // Equal values mean the field is in the wrong state: enabled while busy (true and true) or
        // disabled while idle (false and false). Fields that are already right are left alone,
        // since this runs on every change of the session.
        if (field->isEnabled() == busy)
            field->setFieldEnabled(!busy);
    }
    const bool rejected = _session->passwordChangeCode() == wrongCurrentPasswordCode;
    // With any other code the field gets no text, so the message of an earlier rejection does not
    // stay.
    _current->setErrorText(rejected ? _session->passwordChangeError() : std::nullopt);
    if (_submit)
        _submit->setBusy(busy);
}

// The button and field callbacks cannot await, so the coroutine is detached here and save() has to
// look after its own lifetime.
void ChangePasswordDialog::startSave()
{
    foundation::detach(save(), "password change");
}

QCoro::Task<> ChangePasswordDialog::save()
{
    // Lives in the coroutine's frame, not in the dialog, so it can still be read after the dialog
    // is deleted, and is null then.
    const QPointer<ChangePasswordDialog> self(this);
    // A second submit while a change is running ends here, so the dialog does not send two at
    // once.
    if (!_session || _session->busy())
        co_return;
    QWidget *focused = QApplication::focusWidget();
    // Only focus inside this dialog is cleared; a widget elsewhere keeps it.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
    if (!_form->validate())
        co_return;

    auto changing = _session->changePassword(_current->text(), _new->text());
    const bool changed = co_await std::move(changing);
    // The order counts: self comes first, because _session and isCurrentRoute() belong to a dialog
    // that may be gone. A dialog that is closed or no longer the current route gets neither the
    // close call nor a toast.
    if (!self || !_session || !isCurrentRoute())
        co_return;
    if (changed) {
        foundation::closeAppDialog(this);
        co_return;
    }
    const std::optional<QString> failure = _session->passwordChangeError();
    // A rejected current password already shows under its field.
    if (_session->passwordChangeCode() == wrongCurrentPasswordCode && failure)
        co_return;
    if (!failure)
        co_return;
    // The attempt is over by now, so a toast that cannot be shown is logged and does not end the
    // detached task with an exception.
    try {
        foundation::AppToast::error(this, *failure);
    } catch (const std::exception &error) {
        qCWarning(lcConsole) << "password change toast not shown:" << error.what();
    }
}

// A dialog without an enclosing route, with an inactive one or with a route that has no navigator
// counts as not current, so save() does nothing more for it.
bool ChangePasswordDialog::isCurrentRoute() const
{
    foundation::NavigatorRoute *route = foundation::NavigatorRoute::enclosing(this);
    if (!route || !route->isActive())
        return false;
    foundation::RootNavigator *navigator = route->navigator();
    return navigator && navigator->isCurrent(route);
}

QCoro::Task<> showChangePasswordDialog(QWidget *context, SessionViewModel &session)
{
    auto *dialog = new ChangePasswordDialog(session);
    foundation::AppDialogSettings settings;
    settings.key = QStringLiteral("change-password-dialog-route");
    auto showing = foundation::showAppDialog(context, dialog, std::move(settings));
    co_await std::move(showing);
}

} // namespace quorvine::app
