#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class AppTextField;
class DialogActionButton;
class FormScope;
} // namespace quorvine::foundation

namespace quorvine::app {

class SessionViewModel;

//! Lets the signed-in operator change the own password. The three fields
//! are checked locally first; the service's rejection of the current
//! password (code 20014) shows under that field, any other failure as an
//! error toast. A successful change ends the session, which closes the
//! dialog with every other route. Open it with `showChangePasswordDialog`.
class ChangePasswordDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 wrongCurrentPasswordCode = 20014;

    //! The session must outlive the dialog.
    explicit ChangePasswordDialog(SessionViewModel &session, QWidget *parent = nullptr);
    ~ChangePasswordDialog() override;

private:
    void sync();
    void startSave();
    QCoro::Task<> save();
    bool isCurrentRoute() const;

    QPointer<SessionViewModel> _session;
    foundation::FormScope *_form = nullptr;
    foundation::AppTextField *_current = nullptr;
    foundation::AppTextField *_new = nullptr;
    foundation::AppTextField *_confirm = nullptr;
    foundation::DialogActionButton *_submit = nullptr;
};

//! Opens the dialog on the root navigator at `context`; completes when it
//! has closed.
QCoro::Task<> showChangePasswordDialog(QWidget *context, SessionViewModel &session);

} // namespace quorvine::app
