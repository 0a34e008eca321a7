/*
 * Drives the change-password dialog with simulated clicks and keys over a signed-in session, and
 * checks where each outcome appears. DialogScreen joins the session fixture to a window with a
 * navigator and a toast recorder; a test signs in, routes the PUT reply if it expects one, opens
 * the dialog, fills it and confirms. Local mistakes and a rejected current password belong under a
 * field, other failures in a toast, and success ends the session and closes the dialog. Signing in
 * must come first, because it also clears the recorded requests that later checks count.
 */
#include "session_fixture.h"

#include "app/login/change_password_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace session_testing;
using quorvine::foundation::AppButton;
using quorvine::foundation::AppTextField;
using quorvine::foundation::AppToastHost;
using quorvine::foundation::DialogActionButton;
using quorvine::foundation::RootNavigator;
using quorvine::testing::byKey;
using quorvine::testing::visibleByKey;

namespace {

// These keys find the fields and also serve as test data, naming the field that should carry the
// error.
const QString currentKey = QStringLiteral("current-password");
const QString newKey = QStringLiteral("new-password");
const QString confirmKey = QStringLiteral("confirm-new-password");

//! A signed-in session and the dialog opened over a page of the root navigator.
class DialogScreen
{
public:
    DialogScreen()
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(window.get());
        layout->addWidget(navigator);
        home = new QWidget;
        navigator->setHome(home);
        // Toasts are recorded as type and message joined by a colon, such as "error:服务异常", so one
        // comparison covers both.
        host = new AppToastHost(window.get());
        QObject::connect(host, &AppToastHost::toastShown, host,
                         [this](const QString &message, const QString &type) { toasts.append(type + ':' + message); });
        // The window has to be shown because dialog() finds visible widgets only, and activated so
        // that keyboard focus works inside it.
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    ~DialogScreen()
    {
        // Destroys the widgets while the session and the toast list still exist. Left to member
        // destruction, the list would go before the window, although the toast handler appends to
        // it.
        window.reset();
    }

    void signIn()
    {
        fixture.restoreSignedIn();
    }

    void open()
    {
        // The task is detached rather than awaited, so the test can go on to operate the dialog.
        // The wait below covers a dialog that is not visible at once.
        quorvine::foundation::detach(quorvine::app::showChangePasswordDialog(home, *fixture.session), "dialog");
        QTRY_VERIFY(dialog());
    }

    // Null when no dialog is visible, which is how the tests recognise a closed one. The field and
    // button lookups start from this widget, so they need an open dialog.
    QWidget *dialog() const { return visibleByKey<QWidget>(window.get(), QStringLiteral("change-password-dialog")); }
    //! In the dialog on screen: a closed one may linger until it is deleted.
    AppTextField *field(const QString &key) const { return byKey<AppTextField>(dialog(), key); }
    DialogActionButton *confirm() const
    {
        return byKey<DialogActionButton>(dialog(), QStringLiteral("dialog-confirm"));
    }

    void type(const QString &key, const QString &text)
    {
        QLineEdit *edit = field(key)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        // The click may place the cursor anywhere in existing text; moving it to the end without
        // selecting makes the typing append.
        edit->end(false);
        QTest::keyClicks(edit, text);
    }

    void fill(const QString &current, const QString &next, const QString &repeated)
    {
        // An empty string still clicks its field but types nothing. The confirmation comes last
        // and keeps the focus.
        type(currentKey, current);
        type(newKey, next);
        type(confirmKey, repeated);
    }

    std::optional<QString> errorUnder(const QString &key) const { return field(key)->shownError(); }

    // Declared before the window so that the session outlives the dialog, which works on a
    // reference to it.
    SessionFixture fixture;
    std::unique_ptr<QWidget> window;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    AppToastHost *host = nullptr;
    QStringList toasts;
};

} // namespace

class ChangePasswordDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void localRulesShowUnderTheirFieldAndSendNothing_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("error");

        // The rows break one rule at a time, so the error can be tied to a single field.
        QTest::newRow("no current password") << "" << "newsecret2" << "newsecret2" << currentKey << "请输入密码";
        // One character is below the minimum of two, and repeating it keeps the confirmation free
        // of an error. The hyphen in "old-secret" would break the same rule, yet no error is
        // expected there: the current password is not held to it.
        QTest::newRow("new password breaks the rule")
            << "old-secret" << "a" << "a" << newKey << "密码须为 2～32 位字母或数字";
        QTest::newRow("no confirmation") << "old-secret" << "newsecret2" << "" << confirmKey << "请再次输入新密码";
        QTest::newRow("other confirmation")
            << "old-secret" << "newsecret2" << "newsecret3" << confirmKey << "两次输入的新密码不一致";
    }

    void localRulesShowUnderTheirFieldAndSendNothing()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, repeated);
        QFETCH(QString, field);
        QFETCH(QString, error);
        DialogScreen screen;
        screen.signIn();
        screen.open();
        screen.fill(current, next, repeated);
        // Enter in the confirmation saves, like the button.
        QTest::keyClick(screen.field(confirmKey)->lineEdit(), Qt::Key_Return);
        // Lets events run, so that a request or toast sent by mistake would be seen by the checks
        // below.
        QTest::qWait(20);

        QCOMPARE(screen.errorUnder(field), std::optional<QString>(error));
        // The other two fields must stay without an error, so one mistake is reported in one
        // place.
        for (const QString &other : {currentKey, newKey, confirmKey}) {
            if (other != field)
                QCOMPARE(screen.errorUnder(other), std::nullopt);
        }
        QCOMPARE(screen.fixture.sent(passwordPath), 0);
        QCOMPARE(screen.toasts, QStringList());
        QVERIFY(screen.dialog());
    }

    void aRejectedCurrentPasswordShowsUnderItsField()
    {
        DialogScreen screen;
        screen.signIn();
        screen.fixture.service.on("PUT", passwordPath,
                                  FakeService::failure(400, 20014, QStringLiteral("当前密码不正确")));
        screen.open();
        screen.fill(QStringLiteral("old-secret"), QStringLiteral("newsecret2"), QStringLiteral("newsecret2"));
        QTest::mouseClick(screen.confirm(), Qt::LeftButton);
        // The verdict comes back with the service's reply, so it has to be awaited, unlike the
        // local rules.
        QTRY_COMPARE(screen.errorUnder(currentKey), std::optional<QString>(QStringLiteral("当前密码不正确")));
        QTest::qWait(20);
        QCOMPARE(screen.toasts, QStringList());
        QVERIFY(screen.dialog());
        // A wrong current password is an input error and must not sign the operator out.
        QVERIFY(screen.fixture.session->authenticated());
        const auto sent = screen.fixture.service.requests();
        QCOMPARE(sent.size(), 1);
        // The body holds two values; the confirmation is compared in the dialog and never sent.
        QVERIFY(sent.at(0).json() == Json::object({{"current_password", "old-secret"}, {"password", "newsecret2"}}));

        // Typing in the field takes the service's verdict away.
        QTest::keyClick(screen.field(currentKey)->lineEdit(), Qt::Key_Backspace);
        // Checked without waiting: the error must go with the keystroke itself. The session's copy
        // has to go too, or it could be shown again.
        QCOMPARE(screen.errorUnder(currentKey), std::nullopt);
        QCOMPARE(screen.fixture.session->passwordChangeError(), std::nullopt);
    }

    void anEarlierErrorIsGoneInAFreshDialog()
    {
        DialogScreen screen;
        screen.signIn();
        screen.fixture.service.on("PUT", passwordPath,
                                  FakeService::failure(400, 20014, QStringLiteral("当前密码不正确")));
        screen.open();
        screen.fill(QStringLiteral("old-secret"), QStringLiteral("newsecret2"), QStringLiteral("newsecret2"));
        QTest::mouseClick(screen.confirm(), Qt::LeftButton);
        QTRY_VERIFY(screen.errorUnder(currentKey).has_value());
        // Closes the dialog with the error still showing, so nothing has been typed to clear it.
        QVERIFY(quorvine::foundation::closeAppDialog(screen.dialog()));
        QTRY_VERIFY(!screen.dialog());

        screen.open();
        // The session outlives the dialog and holds the error, so a new dialog would show the old
        // verdict if it were not reset.
        QCOMPARE(screen.errorUnder(currentKey), std::nullopt);
        QCOMPARE(screen.fixture.session->passwordChangeError(), std::nullopt);
    }

    void anyOtherFailureIsToastedAndKeepsTheInput()
    {
        DialogScreen screen;
        screen.signIn();
        // The 150 ms delay keeps the request running long enough for the busy state to be
        // observed.
        screen.fixture.service.on("PUT", passwordPath,
                                  FakeService::failure(500, 50000, QStringLiteral("服务异常")).delayed(150));
        screen.open();
        screen.fill(QStringLiteral("old-secret"), QStringLiteral("newsecret2"), QStringLiteral("newsecret2"));
        QTest::mouseClick(screen.confirm(), Qt::LeftButton);

        // While the request runs the fields are disabled and the button is busy.
        QTRY_VERIFY(screen.fixture.session->busy());
        QVERIFY(screen.confirm()->busy());
        for (const QString &key : {currentKey, newKey, confirmKey})
            QVERIFY(!screen.field(key)->isEnabled());

        QTRY_COMPARE(screen.toasts, QStringList({QStringLiteral("error:服务异常")}));
        QVERIFY(screen.dialog());
        // Not awaited, so the dialog must be usable again by the time the toast is seen.
        QVERIFY(!screen.confirm()->busy());
        for (const QString &key : {currentKey, newKey, confirmKey})
            QVERIFY(screen.field(key)->isEnabled());
        // The typed passwords survive the failure, so the operator can try again without entering
        // them anew.
        QCOMPARE(screen.field(currentKey)->text(), QStringLiteral("old-secret"));
        QCOMPARE(screen.field(confirmKey)->text(), QStringLiteral("newsecret2"));
        QCOMPARE(screen.errorUnder(currentKey), std::nullopt);
    }

    void aChangedPasswordEndsTheSessionAndClosesTheDialog()
    {
        DialogScreen screen;
        screen.signIn();
        screen.fixture.service.on("PUT", passwordPath, FakeService::envelope());
        screen.open();
        screen.fill(QStringLiteral("old-secret"), QStringLiteral("newsecret2"), QStringLiteral("newsecret2"));
        QTest::mouseClick(screen.confirm(), Qt::LeftButton);
        QTRY_VERIFY(!screen.dialog());
        // Closing must leave nothing above the home page in the navigator.
        QVERIFY(screen.navigator->homeIsCurrent());
        QVERIFY(!screen.fixture.session->authenticated());
        QCOMPARE(screen.fixture.session->message(), std::optional<QString>(QStringLiteral("密码已修改，请使用新密码重新登录")));
        QCOMPARE(screen.fixture.sent(passwordPath), 1);
        // The stored session must be gone by the time the dialog is, or a later restore could pick
        // it up again.
        QVERIFY(!screen.fixture.hasStoredSession());
    }
};

// Real widgets need a QApplication, which this main creates.
QTEST_MAIN(ChangePasswordDialogTest)
#include "tst_change_password_dialog.moc"
