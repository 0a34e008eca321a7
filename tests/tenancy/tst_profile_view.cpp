/*
 * Drives the profile form as a user would, with key presses, clicks and focus moves, and checks
 * the widgets, the toasts and the requests that reach a fake service. Each test makes its own
 * ProfileScreen, which joins a window, a fixture, the view model and the view. Canned answers and
 * the picked file must be set before the step that uses them. Typing goes through the view into
 * the model, and the service's answers come back into the fields. An answer can replace a field's
 * widget, so fields are looked up by key again afterwards.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/ui/workspace_appearance.h"
#include "support/task_runner.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/profile_view_model.h"
#include "tenancy/profile_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/profile/profile_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

struct ProfileScreen
{
    explicit ProfileScreen(std::optional<bool> light = std::nullopt)
    {
        // Made before the view, so the view is built in this brightness and a later setLight is a
        // real change. Without a value, appearance stays null, so only a test that passes one may
        // use it.
        if (light)
            appearance = new WorkspaceAppearance(window.home, *light);
        fixture.answer("GET", profilePath, profileJson());
        // The answer to a save carries another nickname than the answer to the load, so a test can
        // tell that the field took the service's value and did not just keep what was typed.
        fixture.answer("PATCH", profilePath, profileJson(QStringLiteral("小李")));
        fixture.answer("POST", QStringLiteral("/me/avatar"), profileJson());
        // The pick callback holds a copy of the shared pointer, not of the file, so a test can
        // assign *picked later and the next pick sees it. While the optional is empty, a pick
        // counts as cancelled.
        model = new ProfileViewModel(
            std::make_shared<RemoteProfileRepository>(fixture.client), [file = picked]() { return pickFrom(file); }, startingProfile(), {});
        view = new ProfileView(model, [count = passwordPresses] { ++*count; },
                               QStringLiteral("assets/images/avatar-male.png"), window.home);
        view->resize(800, 600);
        view->show();
    }

    ~ProfileScreen()
    {
        // The view is deleted before the model it was given. Both go by hand here, while window
        // and fixture, being members, are still alive until this body ends.
        model->dispose();
        delete view;
        delete model;
    }

    void load()
    {
        runTask(model->initialize());
        // Drops the load's own request from the record, so tests count only what they cause
        // afterwards.
        fixture.service.takeRequests();
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        // Null means that no such widget is visible, and saveShown rests on that. The tests use
        // most other lookups without a null check, so the widget has to be on screen at that
        // point.
        return visibleByKey<T>(window.root.get(), key);
    }

    QLineEdit *line(const char *key) const { return find<QLineEdit>(QString::fromLatin1(key)); }
    AppTextField *field(const char *key) const { return find<AppTextField>(QString::fromLatin1(key)); }
    bool saveShown() const { return find(QStringLiteral("profile-save")) != nullptr; }

    TenancyWindow window;
    TenancyFixture fixture;
    std::shared_ptr<std::optional<PickedFile>> picked = std::make_shared<std::optional<PickedFile>>();
    std::shared_ptr<int> passwordPresses = std::make_shared<int>(0);
    WorkspaceAppearance *appearance = nullptr;
    ProfileViewModel *model = nullptr;
    ProfileView *view = nullptr;
};

} // namespace

class TestProfileView : public QObject
{
    Q_OBJECT

private slots:
    void saveButtonFollowsChanges();
    void phoneAndEmailWaitForTheLoad();
    // Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two
    // must be renamed together.
    void enterKeys_data();
    void enterKeys();
    void onlyChangedFieldsAreMadeAnew();
    void tabFollowsTheFormAfterARebuild_data();
    void tabFollowsTheFormAfterARebuild();
    void errorsShowUnderTheirFields();
    void everythingWaitsWhileBusy();
    void avatarChangeIsConfirmed();
    void detailFollowsTheWorkspace_data();
    void detailFollowsTheWorkspace();
    void anEmojiAtTheLimitIsKeptWholeOrNotAtAll_data();
    void anEmojiAtTheLimitIsKeptWholeOrNotAtAll();
    void aLongerNicknameFromTheServiceShowsWhole();
};

void TestProfileView::saveButtonFollowsChanges()
{
    ProfileScreen screen;
    screen.load();
    QVERIFY(!screen.saveShown());
    // The loaded nickname 李四 is two characters long, hence 2 of 32.
    QCOMPARE(screen.find<QLabel>(QStringLiteral("profile-nickname-count"))->text(), QStringLiteral("(2/32)"));
    QLineEdit *nickname = screen.line("profile-nickname");
    nickname->setFocus();
    nickname->end(false);
    QTest::keyClick(nickname, Qt::Key_Space);
    // Blanks do not count as a change, but the counter counts them.
    QVERIFY(!screen.saveShown());
    QCOMPARE(screen.find<QLabel>(QStringLiteral("profile-nickname-count"))->text(), QStringLiteral("(3/32)"));
    // With the x the trimmed text differs from the loaded nickname and the save button appears.
    // Taking the x away leaves 李四 and a blank, which is no change again.
    QTest::keyClicks(nickname, QStringLiteral("x"));
    QVERIFY(screen.saveShown());
    QTest::keyClick(nickname, Qt::Key_Backspace);
    QVERIFY(!screen.saveShown());

    QTest::mouseClick(screen.find(QStringLiteral("profile-change-password")), Qt::LeftButton);
    QCOMPARE(*screen.passwordPresses, 1);
}

void TestProfileView::phoneAndEmailWaitForTheLoad()
{
    ProfileScreen screen;
    // Replaces the answer registered by ProfileScreen, so the first load fails.
    screen.fixture.answer("GET", profilePath, FakeService::failure(500, 500, "服务暂不可用"));
    QVERIFY(screen.line("profile-nickname")->isEnabled());
    QVERIFY(!screen.line("profile-phone")->isEnabled());
    QVERIFY(!screen.line("profile-email")->isEnabled());
    // A failed load leaves phone and e-mail locked and reports itself in a toast. initialize can
    // be run again, and the fields open once a load succeeds.
    runTask(screen.model->initialize());
    QVERIFY(!screen.line("profile-phone")->isEnabled());
    QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("error")), QStringList{"服务暂不可用"});

    screen.fixture.answer("GET", profilePath, profileJson());
    runTask(screen.model->initialize());
    QVERIFY(screen.line("profile-phone")->isEnabled());
    QVERIFY(screen.line("profile-email")->isEnabled());
    QCOMPARE(screen.line("profile-email")->text(), QStringLiteral("li@example.com"));
    QCOMPARE(screen.field("profile-email")->options().autocorrect, false);
    QCOMPARE(screen.field("profile-nickname")->options().autocorrect, true);
}

void TestProfileView::enterKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nickname with a change") << "profile-nickname" << true << true;
    QTest::newRow("e-mail with a change") << "profile-email" << true << true;
    QTest::newRow("e-mail without a change") << "profile-email" << false << false;
    // Enter in the phone field saves nothing even after a change; it moves the focus to the e-mail
    // field, which is checked at the end of the test.
    QTest::newRow("phone moves on") << "profile-phone" << true << false;
}

void TestProfileView::enterKeys()
{
    QFETCH(QString, field);
    QFETCH(bool, change);
    QFETCH(bool, saved);
    ProfileScreen screen;
    screen.load();
    QLineEdit *line = screen.find<QLineEdit>(field);
    line->setFocus();
    // One more x leaves the nickname and the e-mail valid, so the field checks do not stop the
    // save.
    if (change)
        QTest::keyClicks(line, field == QStringLiteral("profile-phone") ? QStringLiteral("1") : QStringLiteral("x"));
    QTest::keyClick(line, Qt::Key_Return);
    if (saved) {
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{"个人资料已保存"});
        const QList<RecordedRequest> sent = screen.fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("PATCH"));
        // The fields show what the service answered.
        QTRY_COMPARE(screen.line("profile-nickname")->text(), QStringLiteral("小李"));
        // The canned answer to the save changes only the nickname, so in the e-mail row the typed
        // x must be gone again.
        QCOMPARE(screen.line("profile-email")->text(), QStringLiteral("li@example.com"));
        QVERIFY(!screen.saveShown());
    } else {
        // Nothing should happen here, so there is no condition to wait for. The 50 ms let the
        // event loop run, giving a request sent by mistake time to show up.
        QTest::qWait(50);
        QCOMPARE(screen.fixture.service.requests().size(), 0);
        QVERIFY(screen.window.toastTexts(QStringLiteral("success")).isEmpty());
    }
    if (field == QStringLiteral("profile-phone"))
        QCOMPARE(QApplication::focusWidget(), screen.line("profile-email"));
}

void TestProfileView::onlyChangedFieldsAreMadeAnew()
{
    ProfileScreen screen;
    screen.load();
    QLineEdit *nickname = screen.line("profile-nickname");
    QLineEdit *phone = screen.line("profile-phone");
    QLineEdit *email = screen.line("profile-email");
    QTest::keyClicks(nickname, QStringLiteral("y"));
    // The avatar upload answers a new phone: only the phone field is made anew,
    // and the unsaved nickname keeps its field, text and undo.
    screen.fixture.answer("POST", QStringLiteral("/me/avatar"),
                          profileJson(QStringLiteral("李四"), QStringLiteral("13700137000")));
    *screen.picked = PickedFile{QStringLiteral("me.png"), QByteArray(10, 'p')};
    QVERIFY(runTask(screen.model->changeAvatar()));
    // Compares pointers and not just texts, because undo steps and caret live in the QLineEdit
    // object and would be lost with a new one.
    QCOMPARE(screen.line("profile-nickname"), nickname);
    QCOMPARE(nickname->text(), QStringLiteral("李四y"));
    QVERIFY(nickname->isUndoAvailable());
    QCOMPARE(screen.line("profile-email"), email);
    // The old pointer is only compared, not followed, since the widget it named has been replaced.
    QVERIFY(screen.line("profile-phone") != phone);
    QCOMPARE(screen.line("profile-phone")->text(), QStringLiteral("13700137000"));
}

void TestProfileView::tabFollowsTheFormAfterARebuild_data()
{
    QTest::addColumn<bool>("phoneMadeAnew");
    QTest::newRow("as loaded") << false;
    QTest::newRow("phone made anew") << true;
}

void TestProfileView::tabFollowsTheFormAfterARebuild()
{
    QFETCH(bool, phoneMadeAnew);
    ProfileScreen screen;
    // Controls the window made after the screen, as the workspace does: a
    // field made anew must not fall in behind them.
    auto *later = new QLineEdit(screen.window.home);
    later->setObjectName(QStringLiteral("made-later"));
    later->show();
    // QApplication::focusWidget() gives a widget only while its window is active, and the Tab loop
    // below depends on it.
    QApplication::setActiveWindow(screen.window.home->window());
    screen.load();
    // The unsaved change brings up the save button, the last stop expected below.
    QTest::keyClicks(screen.line("profile-nickname"), QStringLiteral("y"));
    if (phoneMadeAnew) {
        QLineEdit *phone = screen.line("profile-phone");
        screen.fixture.answer("POST", QStringLiteral("/me/avatar"),
                              profileJson(QStringLiteral("李四"), QStringLiteral("13700137000")));
        *screen.picked = PickedFile{QStringLiteral("me.png"), QByteArray(10, 'p')};
        QVERIFY(runTask(screen.model->changeAvatar()));
        QVERIFY(screen.line("profile-phone") != phone);
    }
    QVERIFY(screen.saveShown());

    // Starts one control before the nickname, so five Tab presses have to reach the five expected
    // names in order.
    screen.find(QStringLiteral("profile-avatar"))->setFocus(Qt::TabFocusReason);
    const QStringList expected{QStringLiteral("profile-nickname"), QStringLiteral("profile-phone"),
                               QStringLiteral("profile-email"), QStringLiteral("profile-change-password"),
                               QStringLiteral("profile-save")};
    QStringList reached;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each press goes to whatever has the focus at that moment. Collecting all the names
        // before comparing shows the whole path when one stop is wrong; a phone field put at the
        // end of the chain, for instance, would let the e-mail field come second.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(reached, expected);

    // Enter in the phone field goes on to the e-mail field.
    screen.line("profile-phone")->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(screen.line("profile-phone"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.line("profile-email"));
}

void TestProfileView::errorsShowUnderTheirFields()
{
    ProfileScreen screen;
    screen.load();
    screen.line("profile-nickname")->clear();
    // The model is given the empty nickname directly, so the test does not depend on whether a
    // clear() made from code counts as an edit.
    screen.model->setNickname(QString());
    QTest::keyClicks(screen.line("profile-email"), QStringLiteral("@@"));
    QTest::mouseClick(screen.find(QStringLiteral("profile-save")), Qt::LeftButton);
    // Both errors have to show after one click: a save checks the other fields even when the first
    // is bad, and then stops before sending anything.
    QTRY_COMPARE(screen.field("profile-nickname")->shownError(), std::optional<QString>("昵称须为 1～32 个字符"));
    QCOMPARE(screen.field("profile-email")->shownError(), std::optional<QString>("请输入有效的邮箱"));
    QCOMPARE(screen.fixture.service.requests().size(), 0);
    QTest::keyClicks(screen.line("profile-nickname"), QStringLiteral("Li"));
    // Typing clears the error of its own field only; the e-mail keeps its error until it is edited
    // itself.
    QVERIFY(!screen.field("profile-nickname")->shownError());
    QVERIFY(screen.field("profile-email")->shownError());
}

void TestProfileView::everythingWaitsWhileBusy()
{
    ProfileScreen screen;
    screen.load();
    // An answer that never comes holds the save open, so the busy state lasts for all the checks
    // below. The model is then disposed with the save still running.
    screen.fixture.answer("PATCH", profilePath, FakeReply::never());
    QTest::keyClicks(screen.line("profile-nickname"), QStringLiteral("z"));
    QTest::mouseClick(screen.find(QStringLiteral("profile-save")), Qt::LeftButton);
    QTRY_VERIFY(screen.model->busy());
    for (const char *key : {"profile-nickname", "profile-phone", "profile-email"})
        QVERIFY2(!screen.line(key)->isEnabled(), key);
    QVERIFY(!screen.find(QStringLiteral("profile-avatar"))->isEnabled());
    QVERIFY(!screen.find(QStringLiteral("profile-change-password"))->isEnabled());
    QVERIFY(!screen.find(QStringLiteral("profile-save"))->isEnabled());
}

void TestProfileView::avatarChangeIsConfirmed()
{
    ProfileScreen screen;
    screen.load();
    auto *avatar = screen.find<AppButton>(QStringLiteral("profile-avatar"));
    QCOMPARE(avatar->toolTip(), QStringLiteral("更换头像"));
    // A cancelled pick says nothing.
    QTest::mouseClick(avatar, Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(screen.window.toasts.isEmpty());
    *screen.picked = PickedFile{QStringLiteral("me.png"), QByteArray(10, 'p')};
    QTest::mouseClick(avatar, Qt::LeftButton);
    QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{"头像已更新"});
    *screen.picked = PickedFile{QStringLiteral("big.png"), QByteArray(5242881, 'p')};
    // 5242881 is 5 × 1024 × 1024 + 1, one byte over 5 MB, so this file is refused with an error
    // toast.
    QTest::mouseClick(avatar, Qt::LeftButton);
    QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("error")),
                 QStringList{"请选择不超过 5 MB 的 JPG 或 PNG 图片"});
}

void TestProfileView::detailFollowsTheWorkspace_data()
{
    QTest::addColumn<bool>("light");
    QTest::addColumn<QColor>("colour");
    QColor white(Qt::white);
    white.setAlphaF(0.6f);
    // fromRgba keeps the alpha in the top byte, here 0x80, or 128 of 255. The QColor constructor
    // that takes a QRgb would ignore it and give an opaque colour.
    QTest::newRow("light") << true << QColor::fromRgba(0x80222222);
    QTest::newRow("dark") << false << white;
}

void TestProfileView::detailFollowsTheWorkspace()
{
    QFETCH(bool, light);
    QFETCH(QColor, colour);
    // Made in the other brightness: the label follows the change.
    ProfileScreen screen(!light);
    screen.appearance->setLight(light);
    auto *count = screen.find<QLabel>(QStringLiteral("profile-nickname-count"));
    // rgba() compares 8 bits a channel, so the alpha of 0.6 in the dark row counts as 153. The
    // check is retried because the label may take up the change only when the event loop runs.
    QTRY_COMPARE(count->palette().color(QPalette::WindowText).rgba(), colour.rgba());
}

QTEST_MAIN(TestProfileView)
#include "tst_profile_view.moc"

void TestProfileView::anEmojiAtTheLimitIsKeptWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("kept");
    const QString emoji = QStringLiteral("😀");
    // The emoji takes two UTF-16 units and the limit of 32 counts units. After 31 letters only one
    // unit is free, so the emoji is dropped whole; after 30 it fits exactly. Keeping half of it
    // would leave a lone surrogate in the nickname.
    QTest::newRow("one unit left") << 31 << QString(31, QChar('a'));
    QTest::newRow("two units left") << 30 << QString(30, QChar('a')) + emoji;
}

void TestProfileView::anEmojiAtTheLimitIsKeptWholeOrNotAtAll()
{
    QFETCH(int, before);
    QFETCH(QString, kept);
    ProfileScreen screen;
    screen.load();
    QLineEdit *nickname = screen.line("profile-nickname");
    nickname->setFocus();
    // With everything selected, the first letter typed replaces the loaded nickname, so the count
    // starts from zero.
    nickname->selectAll();
    QTest::keyClicks(nickname, QString(before, QChar('a')));
    // keyClicks works through its text one QChar at a time and cannot type a surrogate pair. Here
    // both halves arrive in a single key press, as one piece of input.
    QTest::sendKeyEvent(QTest::Click, nickname, Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
    QCOMPARE(nickname->text(), kept);
    QCOMPARE(screen.model->nickname(), kept);
    QCOMPARE(screen.find<QLabel>(QStringLiteral("profile-nickname-count"))->text(),
             QStringLiteral("(%1/32)").arg(kept.size()));
    QTest::mouseClick(screen.find(QStringLiteral("profile-save")), Qt::LeftButton);
    // The click only starts the save, so the test waits for the request to arrive before reading
    // its body.
    QVERIFY(screen.fixture.service.waitForRequests(1));
    // Compared byte for byte: the nickname goes out as UTF-8, and the unchanged phone and e-mail
    // are not in the body at all.
    const QByteArray expected = R"({"nickname":")" + kept.toUtf8() + R"("})";
    QCOMPARE(screen.fixture.service.requests().first().body, expected);
}

void TestProfileView::aLongerNicknameFromTheServiceShowsWhole()
{
    const QString longer = QString(33, QChar('n'));
    ProfileScreen screen;
    screen.fixture.answer("GET", profilePath, profileJson(longer));
    screen.load();
    QLineEdit *nickname = screen.line("profile-nickname");
    // The limit holds back typing, not what the service sends, so all 33 characters show and the
    // counter stands above its own limit.
    QCOMPARE(nickname->text(), longer);
    QCOMPARE(screen.find<QLabel>(QStringLiteral("profile-nickname-count"))->text(), QStringLiteral("(33/32)"));
    // Typing elsewhere leaves the nickname's text, and so its caret, alone.
    nickname->setCursorPosition(5);
    QLineEdit *phone = screen.line("profile-phone");
    phone->setFocus();
    phone->end(false);
    QTest::keyClick(phone, Qt::Key_Backspace);
    // Setting a line edit's text moves its caret to the end, so a caret still at 5 shows that the
    // change of phone did not write the nickname again.
    QCOMPARE(nickname->cursorPosition(), 5);
    // Typing into the longer text changes nothing; deleting takes one character away.
    nickname->setFocus();
    nickname->end(false);
    QTest::keyClicks(nickname, QStringLiteral("x"));
    QCOMPARE(nickname->text(), longer);
    QTest::keyClick(nickname, Qt::Key_Backspace);
    // A deletion is accepted although the text was over the limit, and the model follows it from
    // 33 characters down to 32.
    QCOMPARE(screen.model->nickname(), QString(32, QChar('n')));
}
