#include "app/login/login_view.h"

#include "app/console_logging.h"
#include "app/login/login_appearance.h"
#include "app/login/login_input.h"
#include "app/login/login_logo.h"
#include "app/login/login_submit_button.h"
#include "app/session/session_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/validation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::app {

using foundation::AppSpinner;
using foundation::AppTextStyle;
using foundation::AppToast;

namespace {

constexpr int logoGap = 50;
constexpr int fieldGap = 30;
constexpr int buttonGap = 50;

QLabel *whiteText(const QString &text, const QString &key, qreal size, std::optional<int> weight, qreal opacity,
                  QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignCenter);
    AppTextStyle style;
    style.family = LoginAppearance::theme().fontFamily;
    style.familyFallback = foundation::consoleFontFamilies();
    style.size = size;
    style.weight = weight;
    label->setFont(style.font(label->font()));
    QPalette palette = label->palette();
    QColor color(Qt::white);
    color.setAlphaF(float(opacity));
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The application style sheet must not repaint the label's text.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }")
                             .arg(color.name(QColor::HexArgb)));
    return label;
}

AppSpinner *whiteSpinner(QWidget *parent)
{
    auto *spinner = new AppSpinner(parent);
    spinner->setColor(Qt::white);
    spinner->setStrokeWidth(2);
    spinner->setDiameter(18);
    return spinner;
}

//! The widget `make(row)` makes in a row, below a gap of `gap`, shown and
//! hidden as one. Made in the row rather than moved into it: a widget moved
//! under another parent is styled a second time, with all it holds.
template<typename Make>
QWidget *gapped(int gap, QWidget *parent, Make &&make)
{
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, gap, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(make(row), 0, Qt::AlignHCenter);
    return row;
}

} // namespace

LoginView::LoginView(SessionViewModel &session, QWidget *parent)
    : QWidget(parent)
    , _session(&session)
{
    setObjectName(QStringLiteral("login-view"));
    setAttribute(Qt::WA_OpaquePaintEvent);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("login-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A click beside the fields must leave no focus behind: the scroll area
    // would otherwise take it from the account field on every press, and
    // that field's lookup would run before the control pressed acts.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea#login-scroll { background: transparent; border: none; }"));
    _scroll->viewport()->setAutoFillBackground(false);
    // Made in place: a widget moved under another parent once made is
    // polished a second time, with all it holds.
    auto *column = new QWidget(_scroll->viewport());
    column->setObjectName(QStringLiteral("login-column"));
    column->setAutoFillBackground(false);
    column->setStyleSheet(QStringLiteral("QWidget#login-column { background: transparent; }"));
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 24, 0, 24);
    columnLayout->setSpacing(0);
    columnLayout->addStretch(1);
    _logo = new LoginLogo(column);
    columnLayout->addWidget(_logo, 0, Qt::AlignHCenter);
    columnLayout->addSpacing(logoGap);
    _bodies = new QStackedWidget(column);
    _bodies->setObjectName(QStringLiteral("login-body"));
    // The offline and restore bodies are made the first time they are shown:
    // most starts show neither, and every widget made is styled before the
    // first frame, shown or not.
    _form = buildForm();
    _bodies->addWidget(_form);
    columnLayout->addWidget(_bodies, 0, Qt::AlignHCenter);
    columnLayout->addStretch(1);
    _scroll->setWidget(column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_scroll);
    // The logo's glow is painted here, behind the scrolled column, and
    // reaches far past the logo's box: whenever the logo moves (a scroll, a
    // body of another height, a resize) both its old and its new glow are
    // repainted, which Qt's repaint of the moved box alone would not do.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    _logo->installEventFilter(this);

    // A failed restore is told once no automatic retry is pending.
    _restoreErrors = new foundation::ErrorToastListener(this, &session, [this]() -> std::optional<QString> {
        if (!_session || _session->restoreRetryScheduled())
            return std::nullopt;
        return _session->restoreError();
    });

    _wasRestoring = session.restoring();
    connect(&session, &foundation::ChangeNotifier::changed, this, [this] { onSessionChanged(); });
    showSessionNotice();
    sync();
}

LoginView::~LoginView()
{
    _ending = true;
    _logo->removeEventFilter(this);
    if (_account && _account->editor())
        _account->editor()->removeEventFilter(this);
}

QWidget *LoginView::made(QWidget *&body, QWidget *(LoginView::*build)())
{
    if (!body) {
        body = (this->*build)();
        _bodies->addWidget(body);
    }
    return body;
}

QWidget *LoginView::buildOfflineBody()
{
    auto *body = new QWidget(_bodies);
    body->setObjectName(QStringLiteral("login-offline-body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(whiteText(QStringLiteral("网络未连接"), QStringLiteral("login-offline-title"), 16, 500, 1.0, body),
                      0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(whiteText(QStringLiteral("请检查你的网络设置后刷新"), QStringLiteral("login-offline-message"), 14,
                                std::nullopt, 0.3, body),
                      0, Qt::AlignHCenter);
    layout->addSpacing(buttonGap);
    _refresh = new LoginSubmitButton(QStringLiteral("login-offline-refresh"), QStringLiteral("刷新"), body);
    layout->addWidget(_refresh, 0, Qt::AlignHCenter);
    return body;
}

QWidget *LoginView::buildRestoreBody()
{
    auto *body = new QWidget(_bodies);
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *row = new QWidget(body);
    row->setObjectName(QStringLiteral("session-restore-loading"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(whiteSpinner(row), 0, Qt::AlignVCenter);
    layout->addWidget(whiteText(QStringLiteral("正在恢复登录…"), QStringLiteral("session-restore-text"), 14,
                                std::nullopt, 1.0, row),
                      0, Qt::AlignVCenter);
    outer->addWidget(row, 0, Qt::AlignHCenter);
    return body;
}

QWidget *LoginView::buildForm()
{
    auto *form = new QWidget(_bodies);
    form->setObjectName(QStringLiteral("login-form"));
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto clearErrors = [this] {
        if (_session)
            _session->clearLoginError();
    };

    LoginInputOptions account;
    account.key = QStringLiteral("login-phone");
    account.hintText = QStringLiteral("请输入用户名或手机号");
    account.onChanged = clearErrors;
    account.onSubmit = [this] { finishAccount(); };
    _account = new LoginInput(std::move(account), form);
    layout->addWidget(_account, 0, Qt::AlignHCenter);

    _lookupRow = gapped(16, form, [](QWidget *row) {
        AppSpinner *spinner = whiteSpinner(row);
        spinner->setObjectName(QStringLiteral("login-lookup-indicator"));
        return spinner;
    });
    layout->addWidget(_lookupRow, 0, Qt::AlignHCenter);

    connect(_account->editor(), &QLineEdit::textChanged, this, [this] { onAccountChanged(); });
    _account->editor()->installEventFilter(this);
    _formLayout = layout;
    return form;
}

void LoginView::makeCredentialRows()
{
    if (_passwordRow)
        return;
    QWidget *form = _form;
    QVBoxLayout *layout = _formLayout;
    const auto clearErrors = [this] {
        if (_session)
            _session->clearLoginError();
    };

    LoginInputOptions phone;
    phone.key = QStringLiteral("login-setup-phone");
    phone.hintText = QStringLiteral("请设置手机号");
    phone.keyboardType = foundation::InputKind::Phone;
    phone.onChanged = clearErrors;
    phone.onSubmit = [this] { focusPassword(); };
    _phoneRow = gapped(fieldGap, form, [&](QWidget *row) {
        return _phone = new LoginInput(std::move(phone), row);
    });
    layout->addWidget(_phoneRow, 0, Qt::AlignHCenter);

    LoginInputOptions password;
    password.key = QStringLiteral("login-password");
    password.hintText = QStringLiteral("请输入密码");
    password.obscured = true;
    password.onChanged = clearErrors;
    password.onSubmit = [this] {
        if (_session && _session->needsActivation())
            focusConfirmation();
        else
            startSubmit();
    };
    _passwordRow = gapped(fieldGap, form, [&](QWidget *row) {
        return _password = new LoginInput(std::move(password), row);
    });
    layout->addWidget(_passwordRow, 0, Qt::AlignHCenter);

    LoginInputOptions confirm;
    confirm.key = QStringLiteral("login-confirm-password");
    confirm.hintText = QStringLiteral("请再次输入密码");
    confirm.obscured = true;
    confirm.onSubmit = [this] { startSubmit(); };
    _confirmRow = gapped(fieldGap, form, [&](QWidget *row) {
        return _confirm = new LoginInput(std::move(confirm), row);
    });
    layout->addWidget(_confirmRow, 0, Qt::AlignHCenter);

    _submitRow = gapped(buttonGap, form, [this](QWidget *row) {
        return _submit = new LoginSubmitButton(QStringLiteral("login-submit"), QStringLiteral("登录"), row);
    });
    layout->addWidget(_submitRow, 0, Qt::AlignHCenter);

    // The submit button's enabled state follows these three texts.
    for (LoginInput *input : {_phone, _password, _confirm})
        connect(input->editor(), &QLineEdit::textChanged, this, [this] { sync(); });
    // Made after the rest of the window: Tab goes on from the account field
    // as the rows stand, not to the end of the window's order.
    QWidget::setTabOrder(_account->editor(), _phone->editor());
    QWidget::setTabOrder(_phone->editor(), _password->editor());
    QWidget::setTabOrder(_password->editor(), _confirm->editor());
    QWidget::setTabOrder(_confirm->editor(), _submit);
}

void LoginView::showBody(QWidget *body)
{
    if (_bodies->currentWidget() == body)
        return;
    // Only the shown body counts for the size, so the column stays centred.
    for (int i = 0; i < _bodies->count(); ++i) {
        QWidget *page = _bodies->widget(i);
        page->setSizePolicy(page == body ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                         : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    }
    _bodies->setCurrentWidget(body);
    _bodies->updateGeometry();
    if (body == _form)
        focusAccountSoon();
}

void LoginView::focusAccountSoon()
{
    // Whenever the account form appears (the first start, the end of a
    // restore, the way back from the offline notice) typing goes straight
    // into the account field. After the frame that shows it: a hidden field
    // takes no focus.
    QTimer::singleShot(0, this, [this] {
        if (_ending || !_session || _bodies->currentWidget() != _form || !_account->inputEnabled())
            return;
        QWidget *focused = QApplication::focusWidget();
        if (focused && isAncestorOf(focused))
            return;
        _account->editor()->setFocus(Qt::OtherFocusReason);
    });
}

void LoginView::sync()
{
    if (!_session || _ending)
        return;
    const SessionViewModel &session = *_session;
    const bool busy = session.busy();
    if (session.offline())
        showBody(made(_offlineBody, &LoginView::buildOfflineBody));
    else if (session.restoring())
        showBody(made(_restoreBody, &LoginView::buildRestoreBody));
    else
        showBody(_form);

    if (_refresh && busy)
        _refresh->setOnPressed({});
    else if (_refresh)
        _refresh->setOnPressed([this] { retryOffline(); });

    const QColor white = LoginAppearance::theme().inputFillColor;
    _account->setInputEnabled(!busy);
    _account->setErrorText(session.accountMissing() ? std::nullopt : session.accountError());
    _account->setFillColor(session.accountMissing() ? LoginAppearance::fieldTint() : white);
    _lookupRow->setVisible(session.lookingUpAccount());

    const bool exists = accountExists();
    if (exists)
        makeCredentialRows();
    if (!_passwordRow)
        return;
    const bool activation = exists && session.needsActivation();
    _phoneRow->setVisible(activation);
    _phone->setInputEnabled(!busy);
    _phone->setErrorText(session.activationPhoneError());

    _passwordRow->setVisible(exists);
    _password->setInputEnabled(!busy);
    const bool toastedInstead =
        session.credentialRejected() || session.loginNotice().has_value() || session.loginRequestError().has_value();
    _password->setErrorText(toastedInstead ? std::nullopt : session.message());
    _password->setFillColor(session.credentialRejected() ? LoginAppearance::fieldTint() : white);

    _confirmRow->setVisible(activation);
    _confirm->setInputEnabled(!busy);

    _submitRow->setVisible(exists);
    _submit->setLabel(busy ? QStringLiteral("登录中…") : QStringLiteral("登录"));
    const bool filled = !_password->text().isEmpty()
        && (!session.needsActivation() || (!_phone->text().trimmed().isEmpty() && !_confirm->text().isEmpty()));
    const bool enabled = !busy && filled;
    if (!enabled)
        _submit->setOnPressed({});
    else
        _submit->setOnPressed([this] { startSubmit(); });
}

void LoginView::onSessionChanged()
{
    if (!_session || _ending)
        return;
    const bool restoring = _session->restoring();
    if (_wasRestoring && !restoring)
        showSessionNotice();
    _wasRestoring = restoring;
    sync();
}

void LoginView::onAccountChanged()
{
    if (!_session || _ending)
        return;
    const QString account = trimmedAccount();
    if (account == _lastAccount)
        return;
    _lastAccount = account;
    _advanceAfterLookup = false;
    dropTypedAhead();
    if (_passwordRow) {
        _phone->setText(QString());
        _password->setText(QString());
        _confirm->setText(QString());
    }
    _session->updateLoginAccount(account);
}

void LoginView::finishAccount()
{
    _advanceAfterLookup = true;
    dropTypedAhead();
    QLineEdit *editor = _account->editor();
    // The screen itself holds the focus while the lookup runs, so that keys
    // typed meanwhile are kept for the password field instead of going
    // nowhere; leaving the field starts the lookup in its focus handler.
    if (editor->hasFocus())
        setFocus(Qt::OtherFocusReason);
    else
        startLookup();
}

void LoginView::keyPressEvent(QKeyEvent *event)
{
    if (!_advanceAfterLookup || !hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const QString text = event->text();
    if (event->key() == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        _typedAhead.chop(1);
        _submitTypedAhead = false;
    } else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        _submitTypedAhead = !_typedAhead.isEmpty();
    } else if (modifiers == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint()) {
        _typedAhead += text;
        _submitTypedAhead = false;
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void LoginView::dropTypedAhead()
{
    _typedAhead.clear();
    _submitTypedAhead = false;
}

void LoginView::focusPassword()
{
    makeCredentialRows();
    QLineEdit *editor = _password->editor();
    editor->setFocus(Qt::OtherFocusReason);
    if (_typedAhead.isEmpty())
        return;
    const bool submit = _submitTypedAhead;
    editor->insert(_typedAhead);
    dropTypedAhead();
    if (submit && _session && !_session->needsActivation())
        startSubmit();
}

void LoginView::focusAccountAfterFailure()
{
    // The account stays to be corrected: its field shows the cursor again,
    // once the lookup's end has enabled it.
    QTimer::singleShot(0, this, [this] {
        if (_ending || !_session || _bodies->currentWidget() != _form || !_account->inputEnabled())
            return;
        QWidget *focused = QApplication::focusWidget();
        if (focused && focused != this && isAncestorOf(focused))
            return;
        _account->editor()->setFocus(Qt::OtherFocusReason);
    });
}

void LoginView::focusConfirmation()
{
    makeCredentialRows();
    _confirm->editor()->setFocus(Qt::OtherFocusReason);
}

void LoginView::startLookup()
{
    foundation::detach(lookup(), "login account lookup");
}

QCoro::Task<> LoginView::lookup()
{
    const QPointer<LoginView> self(this);
    if (!_session)
        co_return;
    const QString account = trimmedAccount();
    auto running = _session->lookupAccount(account);
    co_await std::move(running);
    if (!self || !_session || _ending || trimmedAccount() != account)
        co_return;

    const SessionViewModel &session = *_session;
    if (session.offline())
        dismissToast();
    else if (session.accountMissing())
        toastError(QStringLiteral("用户名不存在"));
    else if (const std::optional<QString> failure = session.loginRequestError())
        toastError(*failure);

    if (!_advanceAfterLookup || session.lookingUpAccount())
        co_return;
    if (!accountExists()) {
        _advanceAfterLookup = false;
        dropTypedAhead();
        focusAccountAfterFailure();
        co_return;
    }
    // After the frame in which the password field appeared.
    QTimer::singleShot(0, this, [this, account] {
        if (!_session || _ending || !_advanceAfterLookup || trimmedAccount() != account || !accountExists()
            || _session->busy())
            return;
        _advanceAfterLookup = false;
        focusPassword();
    });
}

void LoginView::startSubmit()
{
    foundation::detach(submit(), "login sign-in");
}

QCoro::Task<> LoginView::submit()
{
    const QPointer<LoginView> self(this);
    if (!_session || _session->busy() || !accountExists())
        co_return;
    makeCredentialRows();
    // The account is known to exist, so leaving its field here would look
    // nothing up; it would only toast the previous attempt's failure again,
    // before the sign-in below clears it.
    _leavingForSubmit = true;
    removeFocus();
    if (!self)
        co_return;
    _leavingForSubmit = false;
    if (!_session)
        co_return;
    const QString account = trimmedAccount();
    const QString password = _password->text();
    if (_session->needsActivation()) {
        auto activating = _session->activateAccount(account, _phone->text(), password, _confirm->text());
        co_await std::move(activating);
    } else {
        auto signingIn = _session->signIn(account, password);
        co_await std::move(signingIn);
    }
    if (!self || !_session || _ending || trimmedAccount() != account)
        co_return;

    const SessionViewModel &session = *_session;
    if (session.authenticated()) {
        dismissToast();
        // The root replaces the screen; nothing of the password stays behind.
        _password->setText(QString());
        _confirm->setText(QString());
    } else if (session.offline()) {
        dismissToast();
    } else if (session.credentialRejected()) {
        toastError(QStringLiteral("密码错误"));
    } else if (session.loginNotice()) {
        showSessionNotice();
    } else if (const std::optional<QString> failure = session.loginRequestError()) {
        toastError(*failure);
    } else if (const std::optional<QString> failure = remoteLoginError()) {
        toastError(*failure);
    }
}

void LoginView::retryOffline()
{
    if (!_session || _session->busy())
        return;
    if (!_session->restoreRetryable()) {
        if (accountExists()) {
            startSubmit();
            return;
        }
        if (!trimmedAccount().isEmpty()) {
            startLookup();
            return;
        }
    }
    foundation::detach(_session->recheckNetwork(), "login network probe");
}

void LoginView::showSessionNotice()
{
    if (!_session)
        return;
    const std::optional<QString> message = _session->message();
    if (!message)
        return;
    QTimer::singleShot(0, this, [this, text = *message] {
        if (!_session || _ending)
            return;
        if (!_session->loginNotice() && _session->loginRequestError())
            toastError(text);
        else
            toastInfo(text);
    });
}

std::optional<QString> LoginView::remoteLoginError() const
{
    if (!_session)
        return std::nullopt;
    const std::optional<QString> &message = _session->message();
    if (!message)
        return std::nullopt;
    const QString password = _password ? _password->text() : QString();
    if (*message == foundation::loginPasswordError(password) || *message == foundation::passwordError(password))
        return std::nullopt;
    return message;
}

bool LoginView::accountExists() const
{
    return _session && _session->accountLookup() && _session->accountLookup()->exists;
}

QString LoginView::trimmedAccount() const
{
    return _account->text().trimmed();
}

void LoginView::removeFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void LoginView::toastError(const QString &message)
{
    try {
        AppToast::error(this, message);
    } catch (const std::exception &failure) {
        qCWarning(lcConsole) << "login toast not shown:" << failure.what();
    }
}

void LoginView::toastInfo(const QString &message)
{
    try {
        AppToast::info(this, message);
    } catch (const std::exception &failure) {
        qCWarning(lcConsole) << "login toast not shown:" << failure.what();
    }
}

void LoginView::dismissToast()
{
    AppToast::dismiss(this);
}

void LoginView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = QRectF(rect());
    painter.fillRect(area, LoginAppearance::background(area));
    const QRect logo = logoBox();
    _paintedGlow = LoginLogo::glowArea(logo);
    LoginLogo::paintGlow(painter, QRectF(logo));
}

QRect LoginView::logoBox() const
{
    return QRect(_logo->mapTo(this, QPoint(0, 0)), _logo->size());
}

void LoginView::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere outside the controls takes the focus off the fields;
    // leaving the account field this way looks the account up.
    removeFocus();
    event->accept();
}

bool LoginView::eventFilter(QObject *watched, QEvent *event)
{
    if (!_ending && watched == _logo && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        // A move of the column's content moves the logo inside the column,
        // which itself stays put: the old glow, as last painted, and the new
        // one are repainted here.
        update(_paintedGlow.united(LoginLogo::glowArea(logoBox())));
    }
    if (!_ending && _account && watched == _account->editor() && event->type() == QEvent::KeyPress) {
        // Before the lookup the account field is the only control that takes
        // the focus, so Tab would stay in it and the password typed next
        // would land there in clear text. Tab and Backtab leave it as Enter
        // does: the lookup runs and the password field follows.
        const int key = static_cast<QKeyEvent *>(event)->key();
        const Qt::KeyboardModifiers modifiers =
            static_cast<QKeyEvent *>(event)->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && modifiers == Qt::NoModifier) {
            finishAccount();
            return true;
        }
    }
    if (!_ending && _account && watched == _account->editor() && event->type() == QEvent::FocusOut) {
        // Only the operator leaving the field counts, not the window losing
        // activation or a popup taking the keyboard for a moment.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !_leavingForSubmit)
            startLookup();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvine::app
