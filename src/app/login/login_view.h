#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

class QVBoxLayout;

namespace quorvine::foundation {
class AppSpinner;
class ErrorToastListener;
} // namespace quorvine::foundation

namespace quorvine::app {

class LoginInput;
class LoginLogo;
class LoginSubmitButton;
class SessionViewModel;

//! The screen shown while no operator is signed in: the restore indicator
//! while the stored session is restored, the offline notice while the
//! service cannot be reached, and otherwise the sign-in form, which grows
//! from the account field to the sign-in or activation form once the lookup
//! knows the account. Everything but the typed text comes from the session;
//! outcomes are told with toasts, so the screen must sit below an
//! `AppToastHost`.
//!
//! The widgets are built once and updated in place on every notification,
//! so focus, caret and typed text survive them.
class LoginView : public QWidget
{
    Q_OBJECT

public:
    //! The session must outlive the screen.
    explicit LoginView(SessionViewModel &session, QWidget *parent = nullptr);
    ~LoginView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    //! `body`, made by `build` and added to the bodies the first time it is asked for.
    QWidget *made(QWidget *&body, QWidget *(LoginView::*build)());
    QWidget *buildOfflineBody();
    QWidget *buildRestoreBody();
    QWidget *buildForm();
    //! The rows below the account, made the first time an account is found:
    //! most starts show only the account field until then.
    void makeCredentialRows();
    void showBody(QWidget *body);
    void sync();

    void onSessionChanged();
    void onAccountChanged();
    void finishAccount();
    void dropTypedAhead();
    void focusAccountAfterFailure();
    void focusAccountSoon();
    void focusConfirmation();
    void focusPassword();
    void startLookup();
    QCoro::Task<> lookup();
    void startSubmit();
    QCoro::Task<> submit();
    void retryOffline();
    void showSessionNotice();
    //! A failure text of the sign-in that came from the service, not from a
    //! local password rule.
    std::optional<QString> remoteLoginError() const;

    //! The logo's box in this screen's coordinates.
    QRect logoBox() const;
    bool accountExists() const;
    QString trimmedAccount() const;
    //! Takes the keyboard focus off whatever field of the screen holds it.
    void removeFocus();
    void toastError(const QString &message);
    void toastInfo(const QString &message);
    void dismissToast();

    QPointer<SessionViewModel> _session;
    foundation::ErrorToastListener *_restoreErrors = nullptr;

    QScrollArea *_scroll = nullptr;
    LoginLogo *_logo = nullptr;
    QStackedWidget *_bodies = nullptr;
    QWidget *_offlineBody = nullptr;
    QWidget *_restoreBody = nullptr;
    QWidget *_form = nullptr;
    LoginSubmitButton *_refresh = nullptr;

    LoginInput *_account = nullptr;
    QWidget *_lookupRow = nullptr;
    QVBoxLayout *_formLayout = nullptr;
    QWidget *_phoneRow = nullptr;
    LoginInput *_phone = nullptr;
    QWidget *_passwordRow = nullptr;
    LoginInput *_password = nullptr;
    QWidget *_confirmRow = nullptr;
    LoginInput *_confirm = nullptr;
    QWidget *_submitRow = nullptr;
    LoginSubmitButton *_submit = nullptr;

    //! Where the glow was painted last, to be repainted when the logo moves.
    QRect _paintedGlow;
    bool _wasRestoring = false;
    bool _advanceAfterLookup = false;
    //! What the operator typed after leaving the account field, while its
    //! lookup ran: it belongs to the password field that follows.
    QString _typedAhead;
    bool _submitTypedAhead = false;
    QString _lastAccount;
    //! The sign-in takes the focus off the fields; the account field left
    //! this way starts no lookup.
    bool _leavingForSubmit = false;
    bool _ending = false;
};

} // namespace quorvine::app
