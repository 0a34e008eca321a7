/*
 * Drives the session's login side against a fake HTTP service and checks what the login form reads
 * afterwards: the account lookup, sign-in and activation, the network probe and the clearing of
 * errors. A test routes replies by method and path, calls the session, lets runTask carry the
 * returned task to its end, then compares session state, recorded requests and the states that
 * notifications left in seen. Where something has to happen in mid-flight, the test keeps the
 * task, acts, and runs it afterwards. Routes must be set before the call that needs them, and a
 * later route for the same method and path takes the place of the earlier one.
 */
#include "session_fixture.h"

#include <QTest>

using namespace session_testing;
using quorvine::authentication::AccountLookup;
using quorvine::testing::runTask;

// Test table columns are stored in QVariant, so Json has to be a known metatype before
// failureClassification can carry a context as a column.
Q_DECLARE_METATYPE(quorvine::foundation::Json)

namespace {

// Seven letters and digits, so it meets the local rule of 2 to 32 characters and a sign-in with it
// gets as far as the service.
const QString password = QStringLiteral("Secret1");
// Passes the local phone check, so an activation that uses it fails, if at all, on the password
// rules or at the service.
const QString phone = QStringLiteral("13800000000");

// Chooses the answer from the request body, so a single route can serve several accounts in one
// test. alice exists and has a password, newbie exists without one and so needs activation, and
// other names are reported as missing. The two flags come back in AccountLookup in the same order.
FakeReply lookupByAccount(const quorvine::testing::RecordedRequest &request)
{
    const std::string account = request.json().at("account").get<std::string>();
    if (account == "alice")
        return FakeService::envelope(lookupData(true, true));
    if (account == "newbie")
        return FakeService::envelope(lookupData(true, false));
    return FakeService::envelope(lookupData(false, false));
}

// Turns a table cell into an expected optional. The test is for null, not for empty: QString()
// means that no text is expected, while a non-null empty string would be expected as a present,
// empty text.
std::optional<QString> text(const QString &value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value);
}

//! Makes the session offline through a lookup that gets no answer.
void goOffline(SessionFixture &fixture, const QString &account)
{
    // The route stays in place after the helper returns, so a caller that wants an answer has to
    // route the lookup path again.
    fixture.service.on("POST", lookupPath, FakeReply::never());
    runTask(fixture.session->lookupAccount(account));
    // QVERIFY returns from the function it stands in, so a failure here is recorded and ends the
    // helper, but the calling test still goes on.
    QVERIFY(fixture.session->offline());
    // Requests and notifications of the setup are dropped so that the caller counts from zero. The
    // probe test depends on this when it expects exactly one request and two notifications.
    fixture.service.takeRequests();
    fixture.seen.clear();
}

} // namespace

// Qt Test calls each private slot as a test. A slot ending in _data fills the table for the slot
// of the same name without the suffix, which then runs once per row; each run builds its own
// fixture, so rows do not influence one another.
class SessionSignInTest : public QObject
{
    Q_OBJECT

private slots:
    // -- account lookup -------------------------------------------------------------

    void lookupAsksAgainOnlyForMissingAccounts()
    {
        SessionFixture fixture;
        fixture.service.on("POST", lookupPath, lookupByAccount);

        // The spaces around the account are trimmed before it is kept and before it is sent, which
        // is why both loginAccount and the request body hold plain alice.
        runTask(fixture.session->lookupAccount(QStringLiteral("  alice ")));
        QCOMPARE(fixture.session->loginAccount(), QStringLiteral("alice"));
        QCOMPARE(fixture.service.requests().at(0).body, QByteArray(R"({"account":"alice"})"));
        QCOMPARE(fixture.session->accountLookup(), std::optional<AccountLookup>(AccountLookup{true, true}));
        QVERIFY(!fixture.session->needsActivation());
        QVERIFY(!fixture.session->lookingUpAccount());
        // An account known to exist is not asked about twice: the result for alice is reused and
        // the count stays at 1.
        runTask(fixture.session->lookupAccount(QStringLiteral("alice")));
        QCOMPARE(fixture.sent(lookupPath), 1);

        // A missing account may be created in the meantime, so that result is not reused. Both
        // lookups of ghost are sent: 1 + 2 = 3.
        runTask(fixture.session->lookupAccount(QStringLiteral("ghost")));
        QVERIFY(fixture.session->accountMissing());
        runTask(fixture.session->lookupAccount(QStringLiteral("ghost")));
        QCOMPARE(fixture.sent(lookupPath), 3);

        // A lookup of another account replaces the earlier result, so the missing flag of ghost
        // falls. This is the fourth request.
        runTask(fixture.session->lookupAccount(QStringLiteral("newbie")));
        QVERIFY(!fixture.session->accountMissing());
        QVERIFY(fixture.session->needsActivation());

        // An empty account is not asked about at all.
        runTask(fixture.session->lookupAccount(QStringLiteral("   ")));
        // Still 4, as the blank text trims to nothing. The result for newbie is dropped as well,
        // so the form does not show it beside an empty account.
        QCOMPARE(fixture.sent(lookupPath), 4);
        QCOMPARE(fixture.session->accountLookup(), std::nullopt);
    }

    // In these rows being offline and having an error text exclude each other. Without an answer
    // the session is offline and has no text; with a failing or unusable answer it is online and
    // shows a text.
    void lookupFailure_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("requestError");
        QTest::newRow("unreachable") << FakeReply::never() << true << QString();
        QTest::newRow("server error") << FakeService::failure(500, 50000, QStringLiteral("服务内部错误")) << false
                                      << QStringLiteral("服务内部错误");
        // An account that does not exist cannot have a password. Such an answer is treated as a
        // failure with a general text, not as a missing account.
        QTest::newRow("inconsistent answer") << FakeService::envelope(lookupData(false, true)) << false
                                             << QStringLiteral("请联系管理员");
    }

    void lookupFailure()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, offline);
        QFETCH(QString, requestError);
        SessionFixture fixture;
        fixture.service.on("POST", lookupPath, reply);

        runTask(fixture.session->lookupAccount(QStringLiteral("alice")));

        QCOMPARE(fixture.session->offline(), offline);
        QCOMPARE(fixture.session->loginRequestError(), text(requestError));
        // A failed lookup leaves no result at all, which is different from a result saying that
        // the account does not exist.
        QCOMPARE(fixture.session->accountLookup(), std::nullopt);
        QVERIFY(!fixture.session->lookingUpAccount());
        // The noted account, the lookup's start and its end.
        QCOMPARE(fixture.seen.size(), 3);

        // The next lookup that reaches the service clears both.
        fixture.service.on("POST", lookupPath, lookupByAccount);
        // The account is the same as before, yet the request is sent: a failure is not remembered
        // the way a found account is.
        runTask(fixture.session->lookupAccount(QStringLiteral("alice")));
        QVERIFY(!fixture.session->offline());
        QCOMPARE(fixture.session->loginRequestError(), std::nullopt);
        QCOMPARE(fixture.session->accountLookup(), std::optional<AccountLookup>(AccountLookup{true, true}));
    }

    // The account typed last has to win. The answer for alice is held back for 200 ms, so it
    // arrives when the form already holds bob and must not become bob's result.
    void changedAccountDropsTheRunningLookup()
    {
        SessionFixture fixture;
        fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)).delayed(200));
        // The call itself starts the lookup, before runTask is involved, so the flag is up on the
        // next line.
        auto lookup = fixture.session->lookupAccount(QStringLiteral("alice"));
        QVERIFY(fixture.session->lookingUpAccount());

        fixture.session->updateLoginAccount(QStringLiteral("bob"));
        // The flag falls together with the account change and does not wait for the outstanding
        // reply.
        QVERIFY(!fixture.session->lookingUpAccount());
        // Running the dropped lookup to its end lets the late answer arrive. Without this the
        // checks below would pass simply because nothing had come back yet.
        runTask(std::move(lookup));

        QCOMPARE(fixture.session->loginAccount(), QStringLiteral("bob"));
        QCOMPARE(fixture.session->accountLookup(), std::nullopt);
        QVERIFY(!fixture.session->lookingUpAccount());
    }

    // -- sign-in and activation -------------------------------------------------------

    void localChecksSendNothing_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        // The last four columns are separate places on the session where a text can appear, and
        // each row fills exactly one of them. A check that reports to the wrong place therefore
        // fails the row, even if its text is right.
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("accountError");
        QTest::addColumn<QString>("phoneError");
        QTest::addColumn<QString>("requestError");

        // One character, below the minimum of 2. The last row pairs it with b, so there the length
        // rule and the comparison both fail and the order of precedence shows.
        const QString weak = QStringLiteral("a");
        QTest::newRow("login without password")
            << false << QStringLiteral("alice") << QString() << QString() << QString() << QStringLiteral("请输入密码")
            << QString() << QString() << QString();
        // Two spaces count as no account. The password is valid here, so only the account can be
        // the reason for the refusal.
        QTest::newRow("login with a blank account")
            << false << QStringLiteral("  ") << QString() << password << QString() << QString()
            << QStringLiteral("请输入用户名或者手机号") << QString() << QString();
        QTest::newRow("activation with a bad phone")
            << true << QStringLiteral("newbie") << QStringLiteral("123") << password << password << QString()
            << QString() << QStringLiteral("请输入有效的中国大陆手机号") << QString();
        QTest::newRow("activation with a weak password")
            << true << QStringLiteral("newbie") << phone << weak << weak
            << QStringLiteral("密码须为 2～32 位字母或数字") << QString() << QString() << QString();
        // The mismatch replaces the password rule's text.
        QTest::newRow("activation with a mismatching confirmation")
            << true << QStringLiteral("newbie") << phone << weak << QStringLiteral("b") << QString() << QString()
            << QString() << QStringLiteral("两次输入的密码不一致");
    }

    void localChecksSendNothing()
    {
        QFETCH(bool, activation);
        QFETCH(QString, account);
        // The fetched phone and password hide the file's constants of the same names, so the calls
        // below get the values of the row.
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, accountError);
        QFETCH(QString, phoneError);
        QFETCH(QString, requestError);
        SessionFixture fixture;

        if (activation)
            runTask(fixture.session->activateAccount(account, phone, password, confirmation));
        else
            runTask(fixture.session->signIn(account, password));

        QCOMPARE(fixture.session->message(), text(message));
        QCOMPARE(fixture.session->accountError(), text(accountError));
        QCOMPARE(fixture.session->activationPhoneError(), text(phoneError));
        QCOMPARE(fixture.session->loginRequestError(), text(requestError));
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.service.requests().size(), 0);
        // The refusal is a single notification. A sign-in that goes to the service gives two, for
        // its start and its end, so a count of 2 would mean that busy had been raised for nothing.
        QCOMPARE(fixture.seen.size(), 1);
    }

    void signInSucceeds_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addColumn<QString>("path");
        // Bodies are compared byte for byte, so the order of the keys and the missing spaces are
        // part of the expectation. Activation adds the phone and repeats the password as its
        // confirmation.
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("login") << false << loginPath
                               << QByteArray(R"({"account":"alice","password":"Secret1","client_type":"DESKTOP"})");
        QTest::newRow("activation") << true << activatePath
                                    << QByteArray(R"({"account":"alice","phone":"13800000000","password":"Secret1",)"
                                                  R"("confirm_password":"Secret1","client_type":"DESKTOP"})");
    }

    void signInSucceeds()
    {
        QFETCH(bool, activation);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        SessionFixture fixture;
        fixture.service.on("POST", path, FakeService::envelope(signInData("t-new")));
        fixture.routeAccess();

        // Account and phone are passed with spaces around them, while the expected bodies hold
        // them trimmed.
        if (activation)
            runTask(fixture.session->activateAccount(QStringLiteral(" alice "), QStringLiteral(" 13800000000 "),
                                                     password, password));
        else
            runTask(fixture.session->signIn(QStringLiteral(" alice "), password));

        const auto sent = fixture.service.requests();
        QCOMPARE(sent.at(0).path, path);
        QCOMPARE(sent.at(0).body, body);
        // The request after the sign-in already carries the new token. The client must therefore
        // be given the token before the access snapshot is loaded, not after the sign-in as a
        // whole has succeeded.
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer t-new"));
        QVERIFY(fixture.session->authenticated());
        QCOMPARE(fixture.session->snapshot()->tenantName(), QStringLiteral("青藤科技"));
        QVERIFY(fixture.hasStoredSession());
        // Signing in is one transition: the root sees the snapshot and busy false together.
        QCOMPARE(fixture.seen.size(), 2);
        QVERIFY(fixture.seen.at(0).busy && !fixture.seen.at(0).authenticated);
        QVERIFY(fixture.seen.at(1).authenticated && !fixture.seen.at(1).busy);
    }

    // The reply columns and contextValue describe the service, the rest what the session must
    // report. loggedOut is true where the credentials were accepted but the snapshot cannot be
    // used: a token has been issued by then, so the session gives it back with a logout.
    void failureClassification_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addColumn<bool>("startOffline");
        QTest::addColumn<FakeReply>("lookupReply");
        QTest::addColumn<FakeReply>("signInReply");
        QTest::addColumn<Json>("contextValue");
        QTest::addColumn<bool>("credentialRejected");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("requestError");
        QTest::addColumn<bool>("loggedOut");

        // The lookup answer matters when an activation fails. For an unknown account the text goes
        // to both message and requestError; for an account that only lacks a password it goes to
        // message alone.
        const FakeReply known = FakeService::envelope(lookupData(true, true));
        const FakeReply toActivate = FakeService::envelope(lookupData(true, false));
        const FakeReply unknown = FakeService::envelope(lookupData(false, false));
        const FakeReply accepted = FakeService::envelope(signInData());
        const Json fine = context();

        // A wrong password is reported through credentialRejected alone. The service's text is not
        // repeated in message.
        QTest::newRow("wrong password code")
            << false << false << known << FakeService::failure(400, 20003, QStringLiteral("账号或密码错误")) << fine
            << true << false << QString() << QString() << false;
        // Same outcome as the row above, though status and code differ. The next row is a 401 too,
        // but there the service's text is shown and the credential is not marked as rejected.
        QTest::newRow("401 naming the password")
            << false << false << known << FakeService::failure(401, 40100, QStringLiteral("密码错误，请重试")) << fine
            << true << false << QString() << QString() << false;
        QTest::newRow("401 with another message")
            << false << false << known << FakeService::failure(401, 40101, QStringLiteral("账号已停用")) << fine
            << false << false << QStringLiteral("账号已停用") << QString() << false;
        // The session's own wording takes the place of the service's text for this code.
        QTest::newRow("signed in elsewhere")
            << false << false << known << FakeService::failure(403, 20015, QStringLiteral("已在其他设备登录")) << fine
            << false << false << QStringLiteral("该账号已在别的设备登录") << QString() << false;
        QTest::newRow("unreachable") << false << false << known << FakeReply::never() << fine << false << true
                                     << QString() << QString() << false;
        // Starts offline to show that an answer ends the offline state even when it is a 503. The
        // text then appears in both places.
        QTest::newRow("server error")
            << false << true << known << FakeService::failure(503, 50300, QStringLiteral("服务维护中")) << fine
            << false << false << QStringLiteral("服务维护中") << QStringLiteral("服务维护中") << false;
        // The envelope reports success, but its data does not pass as a sign-in. No token is
        // adopted, and so there is no logout either.
        QTest::newRow("malformed answer")
            << false << false << known
            << FakeService::envelope(Json::object(
                   {{"access_token", "t"}, {"token_type", "bearer"}, {"user_id", "7"}, {"tenant_id", "9"}}))
            << fine << false << false << QStringLiteral("请联系管理员") << QString() << false;
        // The context names user 8, which is not the user who signed in, so the snapshot is
        // refused and the issued token is logged out.
        QTest::newRow("snapshot of another user")
            << false << false << known << accepted << context("8", "9") << false << false
            << QStringLiteral("请联系管理员") << QString() << true;
        QTest::newRow("no readable module")
            << false << false << known << accepted << contextWithoutReadableModule() << false << false
            << QStringLiteral("该账号无访问权限") << QStringLiteral("该账号无访问权限") << true;
        // A wrong password is a login's matter only; then the unknown account decides.
        QTest::newRow("activation of an unknown account")
            << true << false << unknown << FakeService::failure(400, 20003, QStringLiteral("账号或密码错误")) << fine
            << false << false << QStringLiteral("账号或密码错误") << QStringLiteral("账号或密码错误") << false;
        QTest::newRow("activation refused for a known account")
            << true << false << toActivate << FakeService::failure(400, 40020, QStringLiteral("手机号与账号不匹配"))
            << fine << false << false << QStringLiteral("手机号与账号不匹配") << QString() << false;
        // Unreachable comes before the unknown account (the lookup is unanswered as well).
        QTest::newRow("activation unreachable") << true << false << FakeReply::never() << FakeReply::never() << fine
                                                << false << true << QString() << QString() << false;
        // Unlike the 503 row, a rejected password leaves the earlier offline state standing, so
        // both flags are true at the end.
        QTest::newRow("wrong password while offline")
            << false << true << known << FakeService::failure(400, 20003, QStringLiteral("账号或密码错误")) << fine
            << true << true << QString() << QString() << false;
    }

    void failureClassification()
    {
        QFETCH(bool, activation);
        QFETCH(bool, startOffline);
        QFETCH(FakeReply, lookupReply);
        QFETCH(FakeReply, signInReply);
        QFETCH(Json, contextValue);
        QFETCH(bool, credentialRejected);
        QFETCH(bool, offline);
        QFETCH(QString, message);
        QFETCH(QString, requestError);
        QFETCH(bool, loggedOut);
        SessionFixture fixture;
        if (startOffline)
            goOffline(fixture, QStringLiteral("alice"));
        // Has to follow goOffline, which leaves its unanswered route on the same path.
        fixture.service.on("POST", lookupPath, lookupReply);
        fixture.service.on("POST", activation ? activatePath : loginPath, signInReply);
        fixture.service.on("POST", logoutPath, FakeService::envelope());
        fixture.routeAccess(contextValue);
        fixture.seen.clear();

        if (activation)
            runTask(fixture.session->activateAccount(QStringLiteral("alice"), phone, password, password));
        else
            runTask(fixture.session->signIn(QStringLiteral("alice"), password));

        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.session->snapshot().has_value(), false);
        QCOMPARE(fixture.session->credentialRejected(), credentialRejected);
        QCOMPARE(fixture.session->offline(), offline);
        QCOMPARE(fixture.session->message(), text(message));
        QCOMPARE(fixture.session->loginRequestError(), text(requestError));
        QCOMPARE(fixture.sent(logoutPath), loggedOut ? 1 : 0);
        // A failed attempt leaves neither a stored session nor a token on the client. This matters
        // most in the loggedOut rows, where the service had already issued a token.
        QVERIFY(!fixture.hasStoredSession());
        QCOMPARE(fixture.client.token(), std::nullopt);
        // Start and end only. A lookup or logout made on the way must not notify separately, or
        // the form would flicker through half-finished states.
        QCOMPARE(fixture.seen.size(), 2);
    }

    // The activation succeeds and the context load then fails. The session holds a token it cannot
    // use, so it logs out and returns to the form, but it must keep the knowledge that the account
    // now has a password.
    void acceptedActivationWithoutSnapshotLogsOutAgain()
    {
        SessionFixture fixture;
        fixture.service.on("POST", activatePath, FakeService::envelope(signInData()));
        fixture.service.on("POST", logoutPath, FakeService::envelope());
        fixture.service.on("POST", lookupPath, FakeReply::never());
        fixture.routeAccess();
        // Has to come after routeAccess, which routes the same path to a good context and would
        // otherwise undo this failure.
        fixture.service.on("GET", contextPath, FakeService::failure(500, 50000, QStringLiteral("服务内部错误")));

        runTask(fixture.session->activateAccount(QStringLiteral("newbie"), phone, password, password));

        QCOMPARE(fixture.sent(logoutPath), 1);
        QVERIFY(!fixture.hasStoredSession());
        // The service took the password, so the account has one now, whatever the unanswered lookup says.
        QCOMPARE(fixture.session->accountLookup(), std::optional<AccountLookup>(AccountLookup{true, true}));
        QVERIFY(!fixture.session->needsActivation());
        QCOMPARE(fixture.session->loginRequestError(), std::optional<QString>(QStringLiteral("服务内部错误")));
        QVERIFY(!fixture.session->offline());
    }

    // An account change during a sign-in takes back what the sign-in has done so far: busy, the
    // client's token and the stored session.
    void changedAccountAbandonsTheSignIn()
    {
        SessionFixture fixture;
        fixture.service.on("POST", loginPath, FakeService::envelope(signInData("t-late")));
        fixture.routeAccess();
        // The delay of 300 ms holds the sign-in open between storing the session and receiving the
        // snapshot, which is the moment the test needs.
        fixture.service.on("GET", contextPath, FakeService::envelope(context()).delayed(300));
        auto signingIn = fixture.session->signIn(QStringLiteral("alice"), password);
        // The service took the credentials and the session is stored; the snapshot is on its way.
        QTRY_VERIFY(fixture.hasStoredSession());
        QVERIFY(fixture.session->busy());

        fixture.session->updateLoginAccount(QStringLiteral("bob"));
        QVERIFY(!fixture.session->busy());
        runTask(std::move(signingIn));

        QVERIFY(!fixture.session->authenticated());
        QCOMPARE(fixture.session->snapshot().has_value(), false);
        QCOMPARE(fixture.client.token(), std::nullopt);
        // The stored session may be removed a little after the task ends, so this check polls,
        // while the token above is expected to be gone at once.
        QTRY_VERIFY(!fixture.hasStoredSession());
        QVERIFY(fixture.restoreBlocked());
    }

    // -- network probe ------------------------------------------------------------------

    void probe_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("requestError");
        QTest::newRow("answered") << FakeService::envelope(lookupData(false, false)) << false << QString();
        // What counts for the network is that an answer came, not that it was a success. Even a
        // 404 ends the offline state, and its text becomes the request error.
        QTest::newRow("answered with a failure")
            << FakeService::failure(404, 404, QStringLiteral("接口不存在")) << false << QStringLiteral("接口不存在");
        QTest::newRow("still unreachable") << FakeReply::never() << true << QString();
    }

    void probe()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, offline);
        QFETCH(QString, requestError);
        SessionFixture fixture;
        goOffline(fixture, QStringLiteral("alice"));
        fixture.service.on("POST", lookupPath, reply);

        auto probing = fixture.session->recheckNetwork();
        // Busy rises in the call itself, so the form is held before the first byte is answered.
        QVERIFY(fixture.session->busy());
        runTask(std::move(probing));

        const auto sent = fixture.service.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).path, lookupPath);
        // The probe sends a fixed account of its own, although the form holds alice. Its answer is
        // therefore not recorded as a lookup of the user's account.
        QCOMPARE(sent.at(0).body, QByteArray(R"({"account":"offline"})"));
        QCOMPARE(fixture.session->offline(), offline);
        QCOMPARE(fixture.session->loginRequestError(), text(requestError));
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.seen.size(), 2);
        // The probe is about the service, not the account.
        QCOMPARE(fixture.session->loginAccount(), QStringLiteral("alice"));

        // Online again, there is nothing to probe.
        if (!offline) {
            runTask(fixture.session->recheckNetwork());
            // Still the request of the first probe; the call above returned without sending.
            QCOMPARE(fixture.service.requests().size(), 1);
        }
    }

    void recheckWhileTheRestoreMayPassRetriesIt()
    {
        SessionFixture fixture;
        fixture.storeSession();
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, FakeReply::never());
        runTask(fixture.session->restore());
        QVERIFY(fixture.session->offline() && fixture.session->restoreRetryable());
        // Lets the first retry run and fail, so the series has moved on to its 5 s wait. The
        // recheck below thus interrupts a series that is already under way.
        fixture.advance(2s);
        QTRY_VERIFY(!fixture.session->busy());
        QCOMPARE(fixture.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
        fixture.service.takeRequests();

        fixture.routeAccess();
        runTask(fixture.session->recheckNetwork());

        QVERIFY(fixture.session->authenticated());
        QVERIFY(!fixture.session->offline());
        // With a restore that may still succeed, recheckNetwork repeats the restore instead of
        // probing: no lookup is sent, and the context is loaded once.
        QCOMPARE(fixture.sent(lookupPath), 0);
        QCOMPARE(fixture.sent(contextPath), 1);
    }

    void typingDuringTheProbeKeepsTheStoredSession()
    {
        SessionFixture fixture;
        // A restore that could not reach the service keeps the stored session for later.
        fixture.storeSession();
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, FakeReply::never());
        runTask(fixture.session->restore());
        // Typing gives up the restore retries but not the offline state. That combination makes
        // the recheck below use the lookup probe instead of repeating the restore.
        fixture.session->updateLoginAccount(QStringLiteral("alice"));
        QVERIFY(fixture.session->offline() && !fixture.session->restoreRetryable());

        fixture.service.on("POST", lookupPath, FakeService::envelope(lookupData(true, true)).delayed(200));
        auto probing = fixture.session->recheckNetwork();
        QVERIFY(fixture.session->busy());
        // In changedAccountAbandonsTheSignIn the same call lowers busy and removes the stored
        // session. A probe is not a sign-in, so here neither may happen.
        fixture.session->updateLoginAccount(QStringLiteral("bob"));
        // The probe still holds the form until it has its answer.
        QVERIFY(fixture.session->busy());
        runTask(std::move(probing));

        QVERIFY(!fixture.session->busy());
        QVERIFY(!fixture.session->offline());
        QVERIFY(fixture.hasStoredSession());
        QVERIFY(!fixture.restoreBlocked());
    }

    // -- the form's own state ---------------------------------------------------------------

    void typingStopsRestoreRetries()
    {
        SessionFixture fixture;
        fixture.storeSession();
        fixture.routeAccess();
        // A 503 may pass, so the failed restore leaves a retry pending, and that is what typing
        // has to cancel.
        fixture.service.on("GET", contextPath, FakeService::failure(503, 50300, QStringLiteral("服务维护中")));
        runTask(fixture.session->restore());
        QVERIFY(fixture.session->restoreRetryScheduled());
        fixture.seen.clear();

        fixture.session->updateLoginAccount(QStringLiteral("alice"));

        QVERIFY(!fixture.session->restoreRetryScheduled());
        QVERIFY(!fixture.session->restoreRetryable());
        QCOMPARE(fixture.session->restoreError(), std::nullopt);
        // The timer itself is cancelled, not just ignored when it fires.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        QCOMPARE(fixture.seen.size(), 1);
        // The same text again changes nothing and says nothing.
        fixture.session->updateLoginAccount(QStringLiteral(" alice"));
        // The leading space is trimmed, which leaves the account already held.
        QCOMPARE(fixture.seen.size(), 1);
    }

    // clearLoginError drops the rejected credential and the message. The restore error, the lookup
    // result and the offline state must outlast it, so the test sets them up first and calls it
    // twice.
    void clearLoginErrorKeepsNetworkRestoreAndLookup()
    {
        SessionFixture fixture;
        fixture.service.on("POST", lookupPath, lookupByAccount);
        runTask(fixture.session->lookupAccount(QStringLiteral("alice")));
        fixture.storeSession();
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, FakeService::failure(404, 40400, QStringLiteral("接口不存在")));
        runTask(fixture.session->restore());
        QVERIFY(fixture.session->restoreError().has_value());

        fixture.session->clearLoginError();
        QCOMPARE(fixture.session->restoreError(), std::optional<QString>(QStringLiteral("接口不存在")));
        QCOMPARE(fixture.session->accountLookup(), std::optional<AccountLookup>(AccountLookup{true, true}));

        // A sign-in that could not reach the service, then one with a wrong password.
        fixture.service.on("POST", loginPath, FakeReply::never());
        // Leaves the session offline. The wrong password that follows does not clear this, so
        // before the second clearLoginError a state that must go and one that must stay are both
        // present.
        runTask(fixture.session->signIn(QStringLiteral("alice"), password));
        fixture.service.on("POST", loginPath, FakeService::failure(400, 20003, QStringLiteral("账号或密码错误")));
        runTask(fixture.session->signIn(QStringLiteral("alice"), password));
        QVERIFY(fixture.session->credentialRejected());

        fixture.session->clearLoginError();

        QVERIFY(!fixture.session->credentialRejected());
        QCOMPARE(fixture.session->message(), std::nullopt);
        QVERIFY(fixture.session->offline());
        QCOMPARE(fixture.session->accountLookup(), std::optional<AccountLookup>(AccountLookup{true, true}));
    }
};

// Runs on QCoreApplication, so the tests need no display. The moc output is included below because
// a class with Q_OBJECT is declared in this source file itself.
QTEST_GUILESS_MAIN(SessionSignInTest)
#include "tst_session_sign_in.moc"
