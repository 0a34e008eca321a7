// The login screen in its three bodies and the form's stages, and the
// change-password dialog in its states, each over a session driven against
// a local fake service.

#include "gallery_registry.h"

#include "app/login/change_password_dialog.h"
#include "app/login/login_view.h"
#include "app/session_fixture.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace session_testing;
using quorvine::app::LoginView;
using quorvine::foundation::AppButton;
using quorvine::foundation::AppTextField;
using quorvine::foundation::AppToastHost;
using quorvine::foundation::RootNavigator;
using quorvine::testing::byKey;

namespace {

// Lives as a child of the sample's window, so the session ends with it.
class GallerySession : public QObject
{
public:
    explicit GallerySession(QObject *parent)
        : QObject(parent)
        , fixture(std::make_unique<SessionFixture>(SessionFixture::Options{false, 150ms}))
    {
    }

    // Held by pointer, so the fixture keeps one address and the raw pointer handed out in Window
    // stays valid until the sample's window is deleted.
    std::unique_ptr<SessionFixture> fixture;
};

// Owns nothing: the navigator and the session are children of the window, so the last two pointers
// are good only as long as the window lives.
struct Window
{
    QWidget *window;
    RootNavigator *navigator;
    SessionFixture *fixture;
};

Window window(QSize size)
{
    auto *window = new QWidget;
    window->setFixedSize(size);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new RootNavigator(window);
    layout->addWidget(navigator);
    new AppToastHost(window);
    // Made last on purpose: children are deleted in the order they were added, so the navigator
    // and the views in it go before the session they refer to.
    auto *session = new GallerySession(window);
    return {window, navigator, session->fixture.get()};
}

// Gives every wait of this page the same label and the same limit of 3000 ms.
void settle(const std::function<bool()> &done)
{
    quorvine::testing::settleSample(done, "a login state", 3000);
}

// A key that is not found is passed over silently, so a renamed field shows up as an empty field
// in the sample and not as an error.
void typeInto(QWidget *root, const QString &key, const QString &text)
{
    if (auto *editor = byKey<QLineEdit>(root, key))
        editor->setText(text);
}

//! The login screen after `drive` has run against the fixture.
QWidget *loginSample(const std::function<void(SessionFixture &, QWidget &)> &drive = {})
{
    Window sample = window(QSize(900, 720));
    auto *view = new LoginView(*sample.fixture->session);
    // Set as home before the drive runs, because the drive finds its fields by key in the finished
    // view. Without a drive the screen stays at its first stage.
    sample.navigator->setHome(view);
    if (drive)
        drive(*sample.fixture, *view);
    return sample.window;
}

// Takes the form past its first stage. The answer picks the next one: lookupData(true, true) leads
// to sign-in, (true, false) to activation and (false, false) to the missing account.
void lookUp(SessionFixture &fixture, QWidget &view, const QString &account, const Json &answer)
{
    fixture.service.on("POST", lookupPath, FakeService::envelope(answer));
    typeInto(&view, QStringLiteral("login-phone"), account);
    // Emitting returnPressed stands in for the Enter key and starts the lookup through the view's
    // own wiring, so the form moves on as it would for a user.
    if (auto *editor = byKey<QLineEdit>(&view, QStringLiteral("login-phone")))
        emit editor->returnPressed();
    SessionFixture *f = &fixture;
    // The next stage's fields are filled right after this returns, so the lookup has to be over
    // first.
    settle([f] { return !f->session->lookingUpAccount(); });
}

// Fits only requests that come to an end. With a route that never answers, busy would stay set and
// the wait would use up its whole limit.
void submit(SessionFixture &fixture, QWidget &view)
{
    if (auto *button = byKey<AppButton>(&view, QStringLiteral("login-submit")))
        button->click();
    SessionFixture *f = &fixture;
    settle([f] { return !f->session->busy(); });
}

// A known account whose password the service refuses with `code`.
void signInRefused(SessionFixture &fixture, QWidget &view, int code, const QString &message)
{
    // The lookup comes first because the password belongs to the stage after it; typed earlier, it
    // could be dropped without notice by typeInto.
    lookUp(fixture, view, QStringLiteral("zhouxq"), lookupData(true, true));
    typeInto(&view, QStringLiteral("login-password"), QStringLiteral("secret1"));
    // The HTTP status is 400 for both samples that use this, so only the code and the message tell
    // a wrong password from another refusal.
    fixture.service.on("POST", loginPath, FakeService::failure(400, code, message));
    submit(fixture, view);
}

QWidget *dialogSample(const std::function<void(SessionFixture &, QWidget &)> &drive = {})
{
    Window sample = window(QSize(640, 520));
    SessionFixture &fixture = *sample.fixture;
    fixture.storeSession();
    fixture.routeAccess();
    // The stored session and the access routes are set first, then the restore runs to its end, so
    // the dialog opens over a session that is already restored.
    quorvine::testing::runTask(fixture.session->restore());
    auto *home = new QWidget;
    sample.navigator->setHome(home);
    // The dialog's task lasts until the dialog is closed, so it is detached; waiting for it here
    // would never reach the drive below.
    quorvine::foundation::detach(quorvine::app::showChangePasswordDialog(home, *fixture.session), "gallery dialog");
    // Looked up straight after the call, without running events in between, so this relies on the
    // dialog being created before its task first suspends. If it is not found, the drive is
    // skipped.
    QWidget *dialog = byKey<QWidget>(sample.navigator, QStringLiteral("change-password-dialog"));
    if (drive && dialog)
        drive(fixture, *dialog);
    return sample.window;
}

// Unlike typeInto, this takes the key of an AppTextField and goes through it to the line edit
// inside, since the dialog's fields carry their keys on the outer widget.
void typeField(QWidget &root, const QString &key, const QString &text)
{
    if (auto *field = byKey<AppTextField>(&root, key))
        field->lineEdit()->setText(text);
}

} // namespace

QUORVINE_GALLERY_PAGE(login)
{
    page.add(QStringLiteral("login-view"), QStringLiteral("account"), [] { return loginSample(); });
    page.add(QStringLiteral("login-view"), QStringLiteral("restoring"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &) {
            fixture.storeSession();
            // Keeps the restore open for as long as the sample is shown. That is also why the
            // restore is detached: run to its end, it would wait for a reply that never comes.
            fixture.service.on("GET", contextPath, FakeReply::never());
            quorvine::foundation::detach(fixture.session->restore(), "gallery restore");
            SessionFixture *f = &fixture;
            // Waits for the state to begin, where the waits in lookUp and submit are for a state
            // to end.
            settle([f] { return f->session->restoring(); });
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("offline"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            fixture.service.on("POST", lookupPath, FakeReply::never());
            // Only fills in the field; the lookup is then started on the session itself and not
            // through the view. lookUp does not fit here because it sets an answer, and this
            // sample needs the service to stay silent.
            typeInto(&view, QStringLiteral("login-phone"), QStringLiteral("zhouxq"));
            quorvine::testing::runTask(fixture.session->lookupAccount(QStringLiteral("zhouxq")));
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("account-missing"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            lookUp(fixture, view, QStringLiteral("nobody"), lookupData(false, false));
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("sign-in"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            lookUp(fixture, view, QStringLiteral("zhouxq"), lookupData(true, true));
            typeInto(&view, QStringLiteral("login-password"), QStringLiteral("secret1"));
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("signing-in"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            lookUp(fixture, view, QStringLiteral("zhouxq"), lookupData(true, true));
            typeInto(&view, QStringLiteral("login-password"), QStringLiteral("secret1"));
            // Set after the lookup, which has a route of its own and must still be answered for
            // the form to reach the password.
            fixture.service.on("POST", loginPath, FakeReply::never());
            // Clicked directly and not through submit, which waits for the session to stop being
            // busy; here busy is the state to be shown.
            if (auto *button = byKey<AppButton>(&view, QStringLiteral("login-submit")))
                button->click();
            SessionFixture *f = &fixture;
            settle([f] { return f->session->busy(); });
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("wrong-password"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            // Same steps as the service-error sample below; the code 20003 here and 20010 there
            // make the difference.
            signInRefused(fixture, view, 20003, QStringLiteral("密码错误"));
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("service-error"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            signInRefused(fixture, view, 20010, QStringLiteral("账号已停用"));
        });
    });
    page.add(QStringLiteral("login-view"), QStringLiteral("activation"), [] {
        return loginSample([](SessionFixture &fixture, QWidget &view) {
            lookUp(fixture, view, QStringLiteral("newcomer"), lookupData(true, false));
            // The number has 7 digits, where a mainland Chinese mobile number has 11. The two
            // passwords match, so the phone is the odd entry in this form.
            typeInto(&view, QStringLiteral("login-setup-phone"), QStringLiteral("1380000"));
            typeInto(&view, QStringLiteral("login-password"), QStringLiteral("secret1"));
            typeInto(&view, QStringLiteral("login-confirm-password"), QStringLiteral("secret1"));
            submit(fixture, view);
        });
    });

    page.add(QStringLiteral("change-password-dialog"), QStringLiteral("rest"), [] { return dialogSample(); });
    page.add(QStringLiteral("change-password-dialog"), QStringLiteral("invalid"), [] {
        return dialogSample([](SessionFixture &, QWidget &dialog) {
            typeField(dialog, QStringLiteral("current-password"), QStringLiteral("old-secret"));
            // The new password and its repetition differ, x against y. No reply is set for the PUT
            // and nothing is waited for, so the sample shows what the click alone brings up.
            typeField(dialog, QStringLiteral("new-password"), QStringLiteral("x"));
            typeField(dialog, QStringLiteral("confirm-new-password"), QStringLiteral("y"));
            if (auto *button = byKey<AppButton>(&dialog, QStringLiteral("dialog-confirm")))
                button->click();
        });
    });
    page.add(QStringLiteral("change-password-dialog"), QStringLiteral("wrong-current"), [] {
        return dialogSample([](SessionFixture &fixture, QWidget &dialog) {
            // Set before the click, so the request finds the refusal waiting for it.
            fixture.service.on("PUT", passwordPath,
                               FakeService::failure(400, 20014, QStringLiteral("当前密码不正确")));
            typeField(dialog, QStringLiteral("current-password"), QStringLiteral("old-secret"));
            typeField(dialog, QStringLiteral("new-password"), QStringLiteral("newsecret2"));
            typeField(dialog, QStringLiteral("confirm-new-password"), QStringLiteral("newsecret2"));
            if (auto *button = byKey<AppButton>(&dialog, QStringLiteral("dialog-confirm")))
                button->click();
            SessionFixture *f = &fixture;
            // Waits for the refusal's code and not for busy to end, because busy is also false
            // before the request starts and could end the wait too early.
            settle([f] { return f->session->passwordChangeCode().has_value(); });
        });
    });
    page.add(QStringLiteral("change-password-dialog"), QStringLiteral("saving"), [] {
        return dialogSample([](SessionFixture &fixture, QWidget &dialog) {
            // Without a reply the session stays busy, which holds the dialog in its saving state.
            fixture.service.on("PUT", passwordPath, FakeReply::never());
            typeField(dialog, QStringLiteral("current-password"), QStringLiteral("old-secret"));
            typeField(dialog, QStringLiteral("new-password"), QStringLiteral("newsecret2"));
            typeField(dialog, QStringLiteral("confirm-new-password"), QStringLiteral("newsecret2"));
            if (auto *button = byKey<AppButton>(&dialog, QStringLiteral("dialog-confirm")))
                button->click();
            SessionFixture *f = &fixture;
            // Returns as soon as the request is under way; the entries are valid and match, so the
            // click gets as far as sending it.
            settle([f] { return f->session->busy(); });
        });
    });
}
