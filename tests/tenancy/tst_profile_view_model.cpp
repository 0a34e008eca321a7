/*
 * Checks the profile's view model without any widgets: which drafts count as changes, what a save
 * or an upload sends, and how answers and errors come back. Each test builds a ProfileWorld, whose
 * model reaches a fake service through the remote repository. The usual path is to load, set
 * drafts, run save or changeAvatar with runTask, and then compare the recorded requests with the
 * model's state. The load comes first because phone and e-mail drafts do not count before it.
 */
#include "support/task_runner.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/profile_view_model.h"
#include "tenancy/profile_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

struct ProfileWorld
{
    explicit ProfileWorld(SelfProfile start = startingProfile())
    {
        fixture.answer("GET", profilePath, profileJson());
        fixture.answer("PATCH", profilePath, profileJson());
        fixture.answer("POST", QStringLiteral("/me/avatar"), profileJson());
        // Both callbacks hold copies of shared pointers, so they work on the same picked file and
        // the same accepted list that the test sees. Each profile the model reports is appended,
        // which makes accepted->last() the newest.
        model = std::make_unique<ProfileViewModel>(
            std::make_shared<RemoteProfileRepository>(fixture.client), [file = picked]() { return pickFrom(file); }, std::move(start),
            [accepted = accepted](const SelfProfile &profile) { accepted->append(profile); });
    }

    ~ProfileWorld() { model->dispose(); }

    void load()
    {
        runTask(model->initialize());
        QVERIFY(model->loaded());
        // Leaves the record empty, so a later count of 0 or 1 is about the test's own step and not
        // about the load.
        fixture.service.takeRequests();
    }

    TenancyFixture fixture;
    std::shared_ptr<std::optional<PickedFile>> picked = std::make_shared<std::optional<PickedFile>>();
    std::shared_ptr<QList<SelfProfile>> accepted = std::make_shared<QList<SelfProfile>>();
    // Declared last and so destroyed first, while the fixture whose client its repository was
    // given still exists.
    std::unique_ptr<ProfileViewModel> model;
};

} // namespace

class TestProfileViewModel : public QObject
{
    Q_OBJECT

private slots:
    void startsFromTheSnapshotProfile();
    void phoneAndEmailCountOnlyOnceLoaded();
    void loadKeepsEditedDrafts();
    void saveSendsOnlyChangedKeys_data();
    void saveSendsOnlyChangedKeys();
    void invalidFieldsSendNothing_data();
    void invalidFieldsSendNothing();
    void editingClearsTheFieldError();
    void avatarUploadKeepsDrafts();
    void avatarChecks_data();
    void avatarChecks();
    void anotherIdentityIsRefused();
    void oneOperationAtATime();
};

void TestProfileViewModel::startsFromTheSnapshotProfile()
{
    ProfileWorld world;
    QCOMPARE(world.model->nickname(), QStringLiteral("李四"));
    QCOMPARE(world.model->phone(), QStringLiteral("13900139000"));
    // Nickname and phone are there from the start profile, but the e-mail stays blank until the
    // load brings it.
    QCOMPARE(world.model->email(), QString());
    QVERIFY(!world.model->loaded());
    QVERIFY(!world.model->hasChanges());

    runTask(world.model->initialize());
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).method + ' ' + sent.at(0).target, QByteArray("GET /api/me/profile"));
    QVERIFY(world.model->loaded());
    QCOMPARE(world.model->email(), QStringLiteral("li@example.com"));
    // One load reports one profile to the owner, with the e-mail that the start profile lacked.
    QCOMPARE(world.accepted->size(), 1);
    QCOMPARE(world.accepted->at(0).email, std::optional<QString>("li@example.com"));
}

void TestProfileViewModel::phoneAndEmailCountOnlyOnceLoaded()
{
    ProfileWorld world;
    world.model->setPhone(QStringLiteral("13800138000"));
    world.model->setEmail(QStringLiteral("new@example.com"));
    // Both drafts were set, yet neither counts before a load, so save finds nothing to send and
    // returns false without a request.
    QVERIFY(!world.model->hasChanges());
    QVERIFY(!runTask(world.model->save()));
    QCOMPARE(world.fixture.service.requests().size(), 0);

    // The nickname counts even before a load, but it is compared without the blanks around it, so
    // this is still 李四.
    world.model->setNickname(QStringLiteral("  李四 "));
    QVERIFY(!world.model->nicknameChanged());
    world.model->setNickname(QStringLiteral("李四四"));
    QVERIFY(world.model->hasChanges());
}

void TestProfileViewModel::loadKeepsEditedDrafts()
{
    ProfileWorld world;
    world.model->setNickname(QStringLiteral("小李"));
    runTask(world.model->initialize());
    QCOMPARE(world.model->nickname(), QStringLiteral("小李"));
    QCOMPARE(world.model->phone(), QStringLiteral("13900139000"));
    QCOMPARE(world.model->email(), QStringLiteral("li@example.com"));
    QVERIFY(world.model->nicknameChanged());
    QVERIFY(!world.model->phoneChanged());
}

void TestProfileViewModel::saveSendsOnlyChangedKeys_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("nickname alone") << " 小李 " << "13900139000" << "li@example.com"
                                    << QByteArray(R"({"nickname":"小李"})");
    // Blanks alone trim to nothing, and an emptied phone is sent as an empty string. Leaving the
    // key out would mean no change.
    QTest::newRow("a cleared phone") << "李四" << "  " << "li@example.com" << QByteArray(R"({"phone":""})");
    // The body is compared as bytes, so the order of the keys is fixed too: nickname, phone,
    // e-mail.
    QTest::newRow("all three in order") << "小李" << "13800138000 " << " x@y.cn"
                                        << QByteArray(R"({"nickname":"小李","phone":"13800138000","email":"x@y.cn"})");
    QTest::newRow("a cleared e-mail") << "李四" << "13900139000" << "" << QByteArray(R"({"email":""})");
    // 16 emoji of two UTF-16 units each make 32, exactly the longest nickname allowed.
    const QString emoji = QStringLiteral("😀").repeated(16);
    QTest::newRow("16 emoji are 32 units") << emoji << "13900139000" << "li@example.com"
                                           << QByteArray(R"({"nickname":")") + emoji.toUtf8() + QByteArray(R"("})");
}

void TestProfileViewModel::saveSendsOnlyChangedKeys()
{
    QFETCH(QString, nickname);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QByteArray, body);
    ProfileWorld world;
    world.load();
    // The answer's nickname matches no row's input, and it has neither phone nor e-mail. The
    // checks after the save can therefore pass only if the drafts follow the answer and not what
    // was sent.
    world.fixture.answer("PATCH", profilePath, profileJson(QStringLiteral("已保存"), std::nullopt, std::nullopt));
    world.model->setNickname(nickname);
    world.model->setPhone(phone);
    world.model->setEmail(email);

    QVERIFY(runTask(world.model->save()));
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).method + ' ' + sent.at(0).target, QByteArray("PATCH /api/me/profile"));
    QCOMPARE(sent.at(0).body, body);
    // Every draft takes the saved value.
    QCOMPARE(world.model->nickname(), QStringLiteral("已保存"));
    // A value missing from the answer becomes an empty draft, and that does not count as a change.
    QCOMPARE(world.model->phone(), QString());
    QCOMPARE(world.model->email(), QString());
    QVERIFY(!world.model->hasChanges());
    QCOMPARE(world.accepted->last().nickname, QStringLiteral("已保存"));
}

void TestProfileViewModel::invalidFieldsSendNothing_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("nicknameError");
    QTest::addColumn<bool>("phoneError");
    QTest::addColumn<QString>("emailError");

    const QString nick = QStringLiteral("昵称须为 1～32 个字符");
    const QString mail = QStringLiteral("请输入有效的邮箱");
    QTest::newRow("blank nickname") << "   " << "13900139000" << "li@example.com" << nick << false << "";
    QTest::newRow("33 characters") << QString(33, QChar('a')) << "13900139000" << "li@example.com" << nick << false
                                   << "";
    // Just 17 characters to the eye, but 17 × 2 = 34 units, over the limit of 32.
    QTest::newRow("17 emoji are 34 units") << QStringLiteral("😀").repeated(17)
                                           << "13900139000" << "li@example.com" << nick << false << "";
    const QString unpaired = QStringLiteral("昵称含有无法识别的字符");
    // 31 letters and one high surrogate make 32 units. The length is allowed, so only the missing
    // second half can cause the error.
    QTest::newRow("half a pair at the end") << QString(31, QChar('a')) + QChar(0xD83D) << "13900139000"
                                            << "li@example.com" << unpaired << false << "";
    // The low surrogate stands between two ordinary characters, so a look at the last character
    // alone would miss it.
    QTest::newRow("a lone low surrogate") << QStringLiteral("李") + QChar(0xDE00) + QStringLiteral("四")
                                          << "13900139000" << "li@example.com" << unpaired << false << "";
    // 121 letters and the 8 characters of @abc.com make 129. The address is otherwise well formed,
    // so its length alone has to fail it.
    QTest::newRow("129-character e-mail") << "李四" << "13900139000" << QString(121, QChar('a')) + "@abc.com"
                                          << "" << false << mail;
    // The wide space sits inside the address, where trimming the ends cannot remove it.
    QTest::newRow("full-width space in e-mail") << "李四" << "13900139000" << QStringLiteral("li\u3000x@example.com")
                                                << "" << false << mail;
    QTest::newRow("no domain dot") << "李四" << "13900139000" << "li@example" << "" << false << mail;
    // Two bad fields at once: each must report its own error, and the good nickname none.
    QTest::newRow("bad phone and e-mail") << "李四" << "12345" << "@x.cn" << "" << true << mail;
}

void TestProfileViewModel::invalidFieldsSendNothing()
{
    QFETCH(QString, nickname);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, nicknameError);
    QFETCH(bool, phoneError);
    QFETCH(QString, emailError);
    ProfileWorld world;
    world.load();
    world.model->setNickname(nickname);
    world.model->setPhone(phone);
    world.model->setEmail(email);
    QVERIFY(!runTask(world.model->save()));
    QCOMPARE(world.fixture.service.requests().size(), 0);
    // value_or turns a missing error into an empty string, which is how the rows write "no error".
    QCOMPARE(world.model->nicknameError().value_or(QString()), nicknameError);
    QCOMPARE(world.model->phoneError().has_value(), phoneError);
    QCOMPARE(world.model->emailError().value_or(QString()), emailError);
    // A field error is not a failed operation: error() stays empty, and the model is free for the
    // next save.
    QVERIFY(!world.model->error());
    QVERIFY(!world.model->busy());
}

void TestProfileViewModel::editingClearsTheFieldError()
{
    ProfileWorld world;
    world.load();
    world.model->setNickname(QString());
    world.model->setEmail(QStringLiteral("bad"));
    QVERIFY(!runTask(world.model->save()));
    QVERIFY(world.model->nicknameError() && world.model->emailError());
    // Setting a draft clears the error of that field alone. The e-mail's error stays until
    // clearEmailError takes it away with no new draft being set.
    world.model->setNickname(QStringLiteral("x"));
    QVERIFY(!world.model->nicknameError());
    QVERIFY(world.model->emailError());
    world.model->clearEmailError();
    QVERIFY(!world.model->emailError());
}

void TestProfileViewModel::avatarUploadKeepsDrafts()
{
    ProfileWorld world;
    world.load();
    world.model->setNickname(QStringLiteral("未保存"));
    world.fixture.answer("POST", QStringLiteral("/me/avatar"),
                         profileJson(QStringLiteral("李四"), QStringLiteral("13700137000"), QStringLiteral("n@e.cn")));
    *world.picked = PickedFile{QStringLiteral("me.png"), QByteArray(100, 'p')};
    QVERIFY(runTask(world.model->changeAvatar()));
    // An upload answers with a whole profile. The unsaved nickname is kept, while phone and
    // e-mail, which have no edits, take the new values.
    QCOMPARE(world.model->nickname(), QStringLiteral("未保存"));
    QCOMPARE(world.model->phone(), QStringLiteral("13700137000"));
    QCOMPARE(world.model->email(), QStringLiteral("n@e.cn"));
    QCOMPARE(world.accepted->last().phone, std::optional<QString>("13700137000"));
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    QCOMPARE(sent.size(), 1);
    // The answer is registered for /me/avatar, but the request goes out with /api in front.
    QCOMPARE(sent.at(0).target, QByteArray("/api/me/avatar"));
}

void TestProfileViewModel::avatarChecks_data()
{
    QTest::addColumn<bool>("pick");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("uploaded");
    QTest::addColumn<QString>("error");

    const QString tooLarge = QStringLiteral("请选择不超过 5 MB 的 JPG 或 PNG 图片");
    // With pick false the optional stays empty, so the size is not used. A cancelled pick returns
    // false like a refused file, but sets no error.
    QTest::newRow("cancelled") << false << qsizetype(0) << false << "";
    // A file with no bytes is refused with the same message as one that is too large.
    QTest::newRow("empty file") << true << qsizetype(0) << false << tooLarge;
    QTest::newRow("one byte over") << true << qsizetype(5242881) << false << tooLarge;
    // 5 × 1024 × 1024 = 5242880, and the limit itself is still allowed; the row above is one byte
    // more.
    QTest::newRow("exactly 5 MB") << true << qsizetype(5242880) << true << "";
}

void TestProfileViewModel::avatarChecks()
{
    QFETCH(bool, pick);
    QFETCH(qsizetype, size);
    QFETCH(bool, uploaded);
    QFETCH(QString, error);
    ProfileWorld world;
    world.load();
    if (pick)
        *world.picked = PickedFile{QStringLiteral("a.jpg"), QByteArray(size, 'j')};
    QCOMPARE(runTask(world.model->changeAvatar()), uploaded);
    // The size is checked before anything is sent, so a refused file causes no request.
    QCOMPARE(world.fixture.service.requests().size(), uploaded ? 1 : 0);
    QCOMPARE(world.model->error().value_or(QString()), error);
    QVERIFY(!world.model->busy());
}

void TestProfileViewModel::anotherIdentityIsRefused()
{
    ProfileWorld world;
    // The last argument gives the answer another identity than the start profile has. The model
    // then refuses the whole answer: it stays unloaded, keeps its nickname, sets an error and
    // reports nothing to the owner.
    world.fixture.answer("GET", profilePath, profileJson(QStringLiteral("别人"), std::nullopt, std::nullopt, "8"));
    runTask(world.model->initialize());
    QVERIFY(!world.model->loaded());
    QCOMPARE(world.model->nickname(), QStringLiteral("李四"));
    QCOMPARE(world.model->error(), std::optional<QString>("请联系管理员"));
    QVERIFY(world.accepted->isEmpty());
}

void TestProfileViewModel::oneOperationAtATime()
{
    ProfileWorld world;
    world.load();
    world.fixture.answer("PATCH", profilePath, FakeReply::never());
    world.model->setNickname(QStringLiteral("小李"));
    // Started without waiting for its end, because its answer never comes. The model is already
    // busy when save() returns, and first holds the task for the rest of the test.
    auto first = world.model->save();
    QVERIFY(world.model->busy());
    // While one operation runs, a second save or an upload is refused with false and is not queued
    // for later.
    QVERIFY(!runTask(world.model->save()));
    QVERIFY(!runTask(world.model->changeAvatar()));
    // Waits until the first save has reached the service. The count of 1 then shows that the two
    // refused calls sent nothing.
    QVERIFY(world.fixture.service.waitForRequests(1));
    QCOMPARE(world.fixture.service.takeRequests().size(), 1);
    // Disposed while the save runs: setters and operations do nothing.
    world.model->dispose();
    world.model->setNickname(QStringLiteral("再改"));
    QCOMPARE(world.model->nickname(), QStringLiteral("小李"));
    QVERIFY(!runTask(world.model->save()));
}

QTEST_MAIN(TestProfileViewModel)
#include "tst_profile_view_model.moc"
