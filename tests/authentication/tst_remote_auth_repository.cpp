/*
 * Runs the authentication repository over a fake service, a fake host with an in-memory keychain
 * and in-memory preferences, and checks what sign-in, restore, sign-out and password change leave
 * behind. The outcome is read in four places: the client's token, the repository's identity, the
 * value in the keychain and the flag in the preferences that blocks restoring. The fakes outlive a
 * console run, so a second run built over them plays a restart. Races are staged by delaying an
 * answer or holding a keychain write, and the competing step starts once the first is seen to be
 * under way.
 */
#include "authentication/remote_auth_repository.h"
#include "authentication/secure_session_store.h"
#include "authentication/session_end.h"
#include "foundation/api_failure.h"
#include "foundation/events/sse_event.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "foundation/platform/host_bridge.h"
#include "support/fake_host.h"
#include "support/fake_service.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace quorvine::authentication;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The channel on which tests make a keychain call fail or hold it open. The host records such
// calls as the channel and the method, as in "session_keychain write".
const QString keychainChannel = QString::fromLatin1(HostBridge::sessionKeychainName);

// The data part of a sign-in answer that the repository accepts. Both ids are texts, because an id
// sent as a number is refused; the malformed rows start from this object and spoil one thing.
Json signInData(const std::string &token, const std::string &user = "7", const std::string &tenant = "9")
{
    return Json::object({{"access_token", token}, {"token_type", "Bearer"}, {"user_id", user}, {"tenant_id", tenant}});
}

// The exact text the repository keeps in the keychain for a session. Tests compare it as a string,
// so the order of the fields and the absence of spaces count; the token type is not kept.
QString storedValue(const QString &token, const QString &user = QStringLiteral("7"),
                    const QString &tenant = QStringLiteral("9"))
{
    // The three values go in with one arg() call, which replaces them in a single pass, so a value
    // containing a percent sign and a digit is not expanded again.
    return QStringLiteral(R"({"access_token":"%1","user_id":"%2","tenant_id":"%3"})").arg(token, user, tenant);
}

AuthIdentity identity(const char *user, const char *tenant)
{
    return AuthIdentity{DomainId(QString::fromLatin1(user)), DomainId(QString::fromLatin1(tenant))};
}

// Answers by account so that two sign-ins in flight can be told apart: each accepted account has
// its own token, and the first one's answer is held back so that the second's overtakes it.
FakeReply signInByAccount(const RecordedRequest &request)
{
    const std::string account = request.json().at("account").get<std::string>();
    if (account == "first")
        return FakeService::envelope(signInData("t1")).delayed(300);
    if (account == "second")
        return FakeService::envelope(signInData("t2", "8"));
    // Every other account is refused, which gives tests a newer sign-in that fails.
    return FakeService::failure(400, 40011, QStringLiteral("账号或密码错误"));
}

//! One start of the console: its client, store and repository over a shared
//! service, host (keychain) and preferences, which survive restarts.
struct ConsoleRun
{
    // The base URL goes to the store as well as to the client, so tests ask the store for its key
    // names instead of spelling them out.
    ConsoleRun(const QString &baseUrl, FakeHost &host, MemoryPreferences &preferences)
        : client(baseUrl)
        , store(host.sessionKeychain(), preferences, QStringLiteral("prod"), baseUrl)
        , repository(client, store)
    {
    }

    // The order of the three members matters: the repository is built from the client and the
    // store, so it is declared last, constructed last and destroyed first.
    HttpApiClient client;
    SecureSessionStore store;
    RemoteAuthRepository repository;
};

// Finds a local address where nothing listens: the system picks a free port, and the server gives
// it up when the function returns, so a later connection is refused.
QString unusedBaseUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port has to be read while the server still listens; afterwards it is reported as 0.
    return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so no row sees
// the keychain, flag or scripted answers of another.
class RemoteAuthRepositoryTest : public QObject
{
    Q_OBJECT

private:
    // The three fakes belong to the test object, not to a run, which is what lets a session
    // survive restart().
    std::unique_ptr<FakeService> _service;
    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<MemoryPreferences> _preferences;
    // The run most tests work on. It is built over the fakes above and must be gone before they
    // are.
    std::unique_ptr<ConsoleRun> _run;

    // This accessor and the three below go through the current run, so they are valid between
    // init() and cleanup().
    RemoteAuthRepository &repository() { return _run->repository; }
    HttpApiClient &client() { return _run->client; }
    QString key() const { return _run->store.key(); }
    QString flagKey() const { return _run->store.restoreBlockedKey(); }
    // Builds another run over the same service, keychain and preferences. The current run is not
    // ended: both exist side by side, and the new one begins without a token or identity of its
    // own.
    std::unique_ptr<ConsoleRun> restart()
    {
        return std::make_unique<ConsoleRun>(_service->baseUrl(), *_host, *_preferences);
    }

    // Brings the current run to a signed-in state with token t1, user 7 and tenant 9, the starting
    // point for tests of what comes after a sign-in.
    void signIn()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), FakeService::envelope(signInData("t1")));
        QCOMPARE(runTask(repository().login(QStringLiteral("alice"), QStringLiteral("pw"))),
                 std::optional<AuthIdentity>(identity("7", "9")));
        // Drops the traces of the sign-in itself, so that the caller's counts of requests and
        // keychain calls cover its own steps alone.
        _service->takeRequests();
        _host->clearCalls();
    }

private slots:
    void init()
    {
        _service = std::make_unique<FakeService>();
        _host = std::make_unique<FakeHost>();
        // The keychain is in place before restart() asks the host for it.
        _host->installMemoryKeychain();
        _preferences = std::make_unique<MemoryPreferences>();
        // Comes last because restart() dereferences all three fakes.
        _run = restart();
    }

    void cleanup()
    {
        // Takes things down in the reverse order of init(): the run uses the fakes, so it goes
        // first.
        _run.reset();
        _preferences.reset();
        _host.reset();
        _service.reset();
    }

    // Login and activation share one test because they must end in the same state; they differ in
    // the path and in the body sent.
    void signInSendsTheRequestAndKeepsTheSession_data()
    {
        QTest::addColumn<bool>("activation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("body");
        QTest::newRow("login")
            << false << QStringLiteral("/api/auth/login")
            << QStringLiteral(R"({"account":"alice","password":"Secret#1","client_type":"DESKTOP"})");
        QTest::newRow("activation")
            << true << QStringLiteral("/api/auth/activate")
            << QStringLiteral(R"({"account":"alice","phone":"13800000000","password":"Secret#1",)"
                              R"("confirm_password":"Secret#1","client_type":"DESKTOP"})");
    }

    void signInSendsTheRequestAndKeepsTheSession()
    {
        QFETCH(bool, activation);
        QFETCH(QString, path);
        QFETCH(QString, body);
        // The answer is scripted for the expected path before the call is made.
        _service->on("POST", path, FakeService::envelope(signInData("t1")));
        auto task = activation ? repository().activate(QStringLiteral("alice"), QStringLiteral("13800000000"),
                                                       QStringLiteral("Secret#1"), QStringLiteral("Secret#1"))
                               : repository().login(QStringLiteral("alice"), QStringLiteral("Secret#1"));
        QCOMPARE(runTask(std::move(task)), std::optional<AuthIdentity>(identity("7", "9")));

        // Taking the requests also empties the service's list, so the check at the end of the test
        // sees just what the restart sends.
        const QList<RecordedRequest> sent = _service->takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).path, path);
        // Compares the body as text, which pins the order of the fields and the string form of the
        // values as well as their content.
        QCOMPARE(QString::fromStdString(sent.at(0).json().dump()), body);
        // A sign-in goes out without a bearer token, as there is no session yet.
        QVERIFY(!sent.at(0).hasHeader("Authorization"));
        QCOMPARE(repository().identity(), std::optional<AuthIdentity>(identity("7", "9")));
        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(_host->keychain().value(key()), storedValue(QStringLiteral("t1")));
        // False means that restoring is allowed. Together with the keychain value this is what a
        // later run needs; either one alone does not bring the session back.
        QCOMPARE(_preferences->value(flagKey()), QVariant(false));

        // The next start restores it without asking the service.
        auto next = restart();
        // The new run has nothing in memory, so its identity and token can come from the keychain
        // alone.
        QCOMPARE(runTask(next->repository.restore()), std::optional<AuthIdentity>(identity("7", "9")));
        QCOMPARE(next->client.token(), std::optional<QString>(QStringLiteral("t1")));
        QVERIFY(_service->requests().isEmpty());
    }

    // Each row departs from a good answer in one respect and names the message expected for it, so
    // a row also shows which check refuses the answer.
    void malformedSignInAnswersKeepNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QString badToken = QStringLiteral("登录令牌格式不正确");
        const QString numericId = QStringLiteral("后端 ID 必须字符串化");
        Json json = signInData("t1");
        // Json copies by value, so changing this object leaves the good answer intact for the rows
        // below.
        Json lowerType = json;
        lowerType["token_type"] = "bearer";
        QTest::newRow("token type in other letter case") << QByteArray::fromStdString(lowerType.dump()) << badToken;
        Json noType = json;
        noType.erase("token_type");
        QTest::newRow("no token type") << QByteArray::fromStdString(noType.dump()) << badToken;
        QTest::newRow("token with white space")
            << QByteArray::fromStdString(signInData("t 1").dump()) << badToken;
        QTest::newRow("empty token") << QByteArray::fromStdString(signInData("").dump()) << badToken;
        Json numericToken = json;
        numericToken["access_token"] = 5;
        QTest::newRow("token not a text") << QByteArray::fromStdString(numericToken.dump()) << badToken;
        Json numericUser = json;
        numericUser["user_id"] = 7;
        QTest::newRow("user id as a number") << QByteArray::fromStdString(numericUser.dump()) << numericId;
        Json noTenant = json;
        noTenant.erase("tenant_id");
        QTest::newRow("no tenant id") << QByteArray::fromStdString(noTenant.dump()) << numericId;
        // The id "07" is a text, so it passes the check that refuses the number 7, but it is not
        // the plain decimal form of a positive number and gets a message of its own.
        QTest::newRow("user id with a leading zero")
            << QByteArray::fromStdString(signInData("t1", "07").dump())
            << QStringLiteral("ID 必须为正数 long 的十进制字符串");
        QTest::newRow("data not an object") << QByteArray("[]") << QStringLiteral("接口对象格式不正确");
    }

    void malformedSignInAnswersKeepNothing()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        _service->on("POST", QStringLiteral("/api/auth/login"),
                     FakeService::envelope(Json::parse(data.toStdString())));
        const auto failure =
            runTaskExpectingFailure<FormatFailure>(repository().login(QStringLiteral("alice"), QStringLiteral("pw")));
        QCOMPARE(failure.message(), message);
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
        // No keychain call at all, not even a delete: the answer is checked in full before storage
        // begins.
        QVERIFY(_host->calls().isEmpty());
    }

    // For rows with valid set to false the last two columns are not looked at; they are filled in
    // because a row needs a value for every column.
    void lookupReadsTheAccountState_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("passwordSet");
        QTest::newRow("ready") << QByteArray(R"({"exists":true,"password_set":true})") << true << true << true;
        QTest::newRow("must activate") << QByteArray(R"({"exists":true,"password_set":false})") << true << true
                                       << false;
        QTest::newRow("unknown") << QByteArray(R"({"exists":false,"password_set":false})") << true << false << false;
        // A password on an account that does not exist contradicts itself, so the answer is
        // refused, although both fields have the right type.
        QTest::newRow("inconsistent") << QByteArray(R"({"exists":false,"password_set":true})") << false << false
                                      << false;
        // The number 1 is not taken for true.
        QTest::newRow("not a truth value") << QByteArray(R"({"exists":1,"password_set":true})") << false << false
                                           << false;
        QTest::newRow("missing field") << QByteArray(R"({"exists":true})") << false << false << false;
    }

    void lookupReadsTheAccountState()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QFETCH(bool, exists);
        QFETCH(bool, passwordSet);
        _service->on("POST", QStringLiteral("/api/auth/lookup"),
                     FakeService::envelope(Json::parse(data.toStdString())));
        if (valid) {
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            QCOMPARE(runTask(repository().lookup(QStringLiteral("alice"))), (AccountLookup{exists, passwordSet}));
        } else {
            const auto failure = runTaskExpectingFailure<FormatFailure>(repository().lookup(QStringLiteral("alice")));
            QCOMPARE(failure.message(), QStringLiteral("账号状态格式不正确"));
        }
        // Checked for valid and refused answers alike, since the request does not depend on what
        // comes back.
        const QList<RecordedRequest> sent = _service->takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).path, QStringLiteral("/api/auth/lookup"));
        QCOMPARE(QString::fromStdString(sent.at(0).json().dump()), QStringLiteral(R"({"account":"alice"})"));
    }

    void refusedCredentialsReachTheCaller()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"),
                     FakeService::failure(400, 40011, QStringLiteral("账号或密码错误")));
        const auto failure =
            runTaskExpectingFailure<ApiFailure>(repository().login(QStringLiteral("alice"), QStringLiteral("pw")));
        QCOMPARE(failure.message(), QStringLiteral("账号或密码错误"));
        QCOMPARE(failure.code(), std::optional<qint64>(40011));
        QCOMPARE(client().token(), std::nullopt);
        // A refused sign-in ends before storage, so the keychain is left untouched.
        QVERIFY(_host->calls().isEmpty());
    }

    // The later sign-in wins even though the earlier one is answered successfully afterwards. The
    // overtaken call ends with no identity rather than with a failure, so its caller has no error
    // to show.
    void aSecondLoginOvertakesTheFirst()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), signInByAccount);
        auto first = repository().login(QStringLiteral("first"), QStringLiteral("pw"));
        // Makes sure the first request has reached the service before the second is started;
        // otherwise there would be nothing in flight to overtake.
        QVERIFY(_service->waitForRequests(1));
        auto second = repository().login(QStringLiteral("second"), QStringLiteral("pw"));
        QCOMPARE(runTask(std::move(second)), std::optional<AuthIdentity>(identity("8", "9")));
        QCOMPARE(runTask(std::move(first)), std::nullopt);

        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t2")));
        QCOMPARE(repository().identity(), std::optional<AuthIdentity>(identity("8", "9")));
        QCOMPARE(_host->keychain().value(key()), storedValue(QStringLiteral("t2"), QStringLiteral("8")));
        // A single write shows that the late answer with t1 was dropped before storage, not
        // written and then replaced.
        QCOMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain write")});
    }

    // Losing the keychain does not fail the sign-in: token and identity serve the current run,
    // while restoring stays blocked for the next one.
    void aKeychainWriteFailureKeepsTheSessionForThisRunOnly()
    {
        // The failure is set up before signIn(), because it hits the next write on that channel.
        _host->failNext(keychainChannel, QStringLiteral("write"), QStringLiteral("no-backend"));
        signIn();
        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(repository().identity(), std::optional<AuthIdentity>(identity("7", "9")));
        QVERIFY(!_host->keychain().contains(key()));

        // An older value still in the keychain is not restored either.
        _host->keychain().insert(key(), storedValue(QStringLiteral("t0")));
        auto next = restart();
        QCOMPARE(runTask(next->repository.restore()), std::nullopt);
        QCOMPARE(next->client.token(), std::nullopt);
        // signIn() emptied the call list and the insert above bypasses the channel, so an empty
        // list shows that the restore gave up before reading the keychain.
        QVERIFY(_host->calls().isEmpty());
    }

    // If the flag that blocks restoring cannot be set before the session is stored, the sign-in is
    // taken back: the service is told to end the new session and the local traces are cleared.
    void aFlagThatCannotBeRaisedUndoesTheSignIn()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), FakeService::envelope(signInData("t1")));
        _service->on("POST", QStringLiteral("/api/auth/logout"), FakeService::envelope());
        // Fails one write of the flag, the first one the sign-in makes. Later writes work, which
        // is why the flag reads true at the end.
        _preferences->failNextWrite(flagKey());
        const auto failure =
            runTaskExpectingFailure<ApiFailure>(repository().login(QStringLiteral("alice"), QStringLiteral("pw")));
        QCOMPARE(failure.message(), QStringLiteral("无法保存本地登录信息，请重试登录"));
        // The failure comes from local storage, so it must not be reported as a lost connection.
        QVERIFY(!failure.offline());

        const QList<RecordedRequest> sent = _service->takeRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).path, QStringLiteral("/api/auth/logout"));
        // The logout carries the token just received, which is what lets the service end that very
        // session.
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer t1"));
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
        // There is a delete but no write: the new value never got as far as the keychain.
        QCOMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain delete")});
        QCOMPARE(_preferences->value(flagKey()), QVariant(true));
    }

    // The outcomes are three: a usable value gives an identity, an absent one gives nothing, and a
    // damaged one fails and is removed.
    void restoreAdoptsOrRejectsTheStoredValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("valid") << storedValue(QStringLiteral("t1")) << QStringLiteral("identity");
        QTest::newRow("nothing stored") << QString() << QStringLiteral("none");
        QTest::newRow("not json") << QStringLiteral("{access_token") << QStringLiteral("damaged");
        QTest::newRow("a list") << QStringLiteral("[]") << QStringLiteral("damaged");
        QTest::newRow("token with white space") << storedValue(QStringLiteral("t\t1")) << QStringLiteral("damaged");
        QTest::newRow("numeric user id") << QStringLiteral(R"({"access_token":"t1","user_id":7,"tenant_id":"9"})")
                                         << QStringLiteral("damaged");
        QTest::newRow("no tenant") << QStringLiteral(R"({"access_token":"t1","user_id":"7"})")
                                   << QStringLiteral("damaged");
    }

    void restoreAdoptsOrRejectsTheStoredValue()
    {
        QFETCH(QString, stored);
        QFETCH(QString, outcome);
        // A null string stands for an absent entry, so that row inserts nothing; inserting an
        // empty text would be a different case.
        if (!stored.isNull())
            _host->keychain().insert(key(), stored);
        // A token left in the client beforehand shows that each outcome replaces or removes it,
        // rather than finding it empty by chance.
        client().setToken(QStringLiteral("stale"));

        if (outcome == QLatin1String("identity")) {
            QCOMPARE(runTask(repository().restore()), std::optional<AuthIdentity>(identity("7", "9")));
            QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));
        } else if (outcome == QLatin1String("none")) {
            QCOMPARE(runTask(repository().restore()), std::nullopt);
            QCOMPARE(client().token(), std::nullopt);
            // With nothing stored there is nothing to clean up, so the read is not followed by a
            // delete.
            QCOMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain read")});
        } else {
            const auto failure = runTaskExpectingFailure<FormatFailure>(repository().restore());
            QCOMPARE(failure.message(), QStringLiteral("本地登录信息格式不正确，请重新登录"));
            QCOMPARE(client().token(), std::nullopt);
            // A damaged value is deleted and restoring is blocked as well, so the next start does
            // not stumble over it again.
            QVERIFY(!_host->keychain().contains(key()));
            QCOMPARE(_preferences->value(flagKey()), QVariant(true));
        }
        // Whatever the outcome, restoring is decided locally, without a request.
        QVERIFY(_service->requests().isEmpty());
    }

    // A read that fails says nothing about the stored session, so unlike a damaged value it must
    // not cause a delete; otherwise a passing fault would sign the user out.
    void aRestoreThatCannotReadClearsNothing()
    {
        _host->keychain().insert(key(), storedValue(QStringLiteral("t1")));
        // Fails one read of the flag, so the second attempt below goes through with the same
        // stored value.
        _preferences->failNextRead(flagKey());
        const auto failure = runTaskExpectingFailure<ApiFailure>(repository().restore());
        QCOMPARE(failure.message(), QStringLiteral("无法读取本地登录信息，请重试"));
        QVERIFY(_host->keychain().contains(key()));
        QVERIFY(!_host->callNames().contains(QStringLiteral("session_keychain delete")));
        // Tried again, it restores.
        QCOMPARE(runTask(repository().restore()), std::optional<AuthIdentity>(identity("7", "9")));
    }

    void logoutSendsTheTokenAndClearsWhateverTheServiceSays_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    // The local session goes whether or not the service agrees; a refusal still reaches the caller
    // as a failure, after the clearing.
    void logoutSendsTheTokenAndClearsWhateverTheServiceSays()
    {
        QFETCH(bool, accepted);
        signIn();
        _service->on("POST", QStringLiteral("/api/auth/logout"),
                     accepted ? FakeService::envelope()
                              : FakeService::failure(500, 500, QStringLiteral("服务异常")));
        auto logout = repository().logout();
        // Cleared at once, while the request is still on its way.
        QCOMPARE(client().token(), std::nullopt);
        // The task has not been run to its end here, so these checks see what logout() did at the
        // moment it was called.
        QCOMPARE(repository().identity(), std::nullopt);
        if (accepted)
            runTask(std::move(logout));
        else
            QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(logout)).message(), QStringLiteral("服务异常"));

        const QList<RecordedRequest> sent = _service->takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).path, QStringLiteral("/api/auth/logout"));
        // The client's token was already gone when this was checked, so the request must have
        // taken t1 along before the clearing.
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t1"));
        QVERIFY(sent.at(0).body.isEmpty());
        QVERIFY(!_host->keychain().contains(key()));
        // The temporary run lives until the end of the whole expression, so it outlasts its own
        // restore.
        QCOMPARE(runTask(restart()->repository.restore()), std::nullopt);
    }

    void logoutWhileTheServiceIsUnreachableStillClears()
    {
        // A separate run with an address of its own but the shared keychain and preferences; its
        // key names are therefore asked from its own store.
        ConsoleRun offline(unusedBaseUrl(), *_host, *_preferences);
        _host->keychain().insert(offline.store.key(), storedValue(QStringLiteral("t1")));
        // The flag has never been written at this point, and the restore succeeds: a missing flag
        // does not block.
        QCOMPARE(runTask(offline.repository.restore()), std::optional<AuthIdentity>(identity("7", "9")));

        const auto failure = runTaskExpectingFailure<ApiFailure>(offline.repository.logout());
        // No answer came at all, which the failure tells apart from a refusal by the service.
        QVERIFY(failure.offline());
        QCOMPARE(offline.client.token(), std::nullopt);
        QVERIFY(!_host->keychain().contains(offline.store.key()));
        QCOMPARE(_preferences->value(offline.store.restoreBlockedKey()), QVariant(true));
    }

    // Unlike logout, a password change keeps the session until the service confirms it, so a
    // mistyped old password does not sign the user out.
    void changePasswordClearsOnlyAfterSuccess()
    {
        signIn();
        _service->on("PUT", QStringLiteral("/api/me/password"),
                     FakeService::failure(400, 40020, QStringLiteral("原密码错误")));
        runTaskExpectingFailure<ApiFailure>(repository().changePassword(QStringLiteral("old"), QStringLiteral("new")));
        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(repository().identity(), std::optional<AuthIdentity>(identity("7", "9")));
        QVERIFY(_host->keychain().contains(key()));

        // Scripting the same method and path again replaces the refusal above.
        _service->on("PUT", QStringLiteral("/api/me/password"), FakeService::envelope());
        runTask(repository().changePassword(QStringLiteral("old"), QStringLiteral("new")));
        const QList<RecordedRequest> sent = _service->takeRequests();
        // Both attempts are counted, the refused one first, so index 1 is the one that succeeded.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).method, QByteArray("PUT"));
        QCOMPARE(sent.at(1).header("Authorization"), QByteArray("Bearer t1"));
        QCOMPARE(QString::fromStdString(sent.at(1).json().dump()),
                 QStringLiteral(R"({"current_password":"old","password":"new"})"));
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
        QVERIFY(!_host->keychain().contains(key()));
    }

    // A clear requested while a sign-in is being stored must have the last word, though the write
    // can no longer be called back.
    void aClearDuringTheStorageOfASignInWins()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), FakeService::envelope(signInData("t1")));
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto login = repository().login(QStringLiteral("alice"), QStringLiteral("pw"));
        // Waits until the write has begun and is held, so that the clear arrives in the middle of
        // storage and not before it.
        QTRY_COMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain write")});

        auto clear = repository().clear();
        gate.complete();
        // The write itself succeeds, yet the sign-in reports no identity, because the clear came
        // after it.
        QCOMPARE(runTask(std::move(login)), std::nullopt);
        runTask(std::move(clear));
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
        // The chain kept the order: the write finished, then the delete ran.
        QCOMPARE(_host->callNames(),
                 (QStringList{QStringLiteral("session_keychain write"), QStringLiteral("session_keychain delete")}));
        QVERIFY(!_host->keychain().contains(key()));
    }

    // A newer sign-in overtakes an older one as soon as it starts, even if the service then
    // refuses it. The older one must then take back the token it had already handed to the client.
    void anOvertakenSignInLeavesNoTokenBehind()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), [](const RecordedRequest &request) {
            return request.json().at("account") == "alice" ? FakeService::envelope(signInData("t1"))
                                                           : signInByAccount(request);
        });
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto first = repository().login(QStringLiteral("alice"), QStringLiteral("pw"));
        QTRY_COMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain write")});
        // The client has the token while the keychain write is still held, so there is something
        // to take back.
        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));

        // A newer sign-in that the service refuses.
        runTaskExpectingFailure<ApiFailure>(repository().login(QStringLiteral("mallory"), QStringLiteral("pw")));
        gate.complete();
        QCOMPARE(runTask(std::move(first)), std::nullopt);
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
    }

    // The counterpart of the test above: when the newer sign-in succeeds, the older one must not
    // remove the token on finishing. Comparing token texts could not decide this, since both
    // sessions hold t1.
    void anOvertakenSignInLeavesTheNewerSessionsTokenAlone()
    {
        // Two quick sign-ins of one account may be answered with the same token.
        _service->on("POST", QStringLiteral("/api/auth/login"), FakeService::envelope(signInData("t1")));
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto first = repository().login(QStringLiteral("alice"), QStringLiteral("pw"));
        QTRY_COMPARE(_host->callNames(), QStringList{QStringLiteral("session_keychain write")});

        // A marker shows when the second answer has been taken in.
        client().setToken(QStringLiteral("marker"));
        auto second = repository().login(QStringLiteral("alice"), QStringLiteral("pw"));
        // Without the marker this would hold at once, as t1 was already set by the first answer.
        QTRY_COMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));

        gate.complete();
        QCOMPARE(runTask(std::move(first)), std::nullopt);
        QCOMPARE(runTask(std::move(second)), std::optional<AuthIdentity>(identity("7", "9")));
        QCOMPARE(client().token(), std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE(repository().identity(), std::optional<AuthIdentity>(identity("7", "9")));
        QCOMPARE(_host->keychain().value(key()), storedValue(QStringLiteral("t1")));
    }

    // Disposal forgets the session in memory without signing out: no request is sent and the
    // stored value stays for the next start.
    void disposalKeepsTheStoredSessionAndEndsTheRepository()
    {
        signIn();
        repository().dispose();
        QCOMPARE(client().token(), std::nullopt);
        QCOMPARE(repository().identity(), std::nullopt);
        // After disposal, calls end with no identity instead of failing, and they send nothing.
        QCOMPARE(runTask(repository().login(QStringLiteral("alice"), QStringLiteral("pw"))), std::nullopt);
        QCOMPARE(runTask(repository().restore()), std::nullopt);
        QVERIFY(_service->requests().isEmpty());
        QCOMPARE(runTask(restart()->repository.restore()), std::optional<AuthIdentity>(identity("7", "9")));
    }

    // Destroying the repository while its storage is under way must neither break the pending
    // tasks nor lose a clear already asked for.
    void aRepositoryDestroyedMidSignInEndsQuietly()
    {
        _service->on("POST", QStringLiteral("/api/auth/login"), FakeService::envelope(signInData("t1")));
        // A repository of its own over the run's client and store, so that it can be destroyed
        // while those two live on.
        auto doomed = std::make_unique<RemoteAuthRepository>(client(), _run->store);
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto login = doomed->login(QStringLiteral("alice"), QStringLiteral("pw"));
        QTRY_COMPARE(_host->callNames().size(), 1);
        // Waits behind the held write, so both tasks are unfinished when the repository goes.
        auto clear = doomed->clear();
        doomed.reset();
        gate.complete();
        QCOMPARE(runTask(std::move(login)), std::nullopt);
        // The clear asked for still reaches the keychain.
        runTask(std::move(clear));
        QCOMPARE(_host->callNames().last(), QStringLiteral("session_keychain delete"));
        QVERIFY(!_host->keychain().contains(key()));
    }

    // The expected column is empty when the event does not end the session.
    void sessionEndFollowsTheEvent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replaced") << QStringLiteral("session.ended") << QByteArray(R"({"reason":"REPLACED"})")
                                  << QStringLiteral("replaced");
        QTest::newRow("revoked") << QStringLiteral("session.ended") << QByteArray(R"({"reason":"REVOKED"})")
                                 << QStringLiteral("revoked");
        // A session.ended event ends the session whatever its data says; a missing or unknown
        // reason counts as revoked.
        QTest::newRow("no reason") << QStringLiteral("session.ended") << QByteArray("{}") << QStringLiteral("revoked");
        // The reason is matched with its exact letter case, so "replaced" is an unknown reason.
        QTest::newRow("other case") << QStringLiteral("session.ended") << QByteArray(R"({"reason":"replaced"})")
                                    << QStringLiteral("revoked");
        // The type is decisive: a known reason in another event ends nothing.
        QTest::newRow("other event") << QStringLiteral("access.changed") << QByteArray(R"({"reason":"REPLACED"})")
                                     << QString();
    }

    void sessionEndFollowsTheEvent()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        const auto end = SessionEnd::fromEvent(SseEvent(type, Json::parse(data.toStdString())));
        if (expected.isEmpty())
            QVERIFY(!end);
        else
            QCOMPARE(end, expected == QLatin1String("replaced") ? SessionEnd::replaced() : SessionEnd::revoked());
    }
};

// Runs the tests with an event loop but without a display. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(RemoteAuthRepositoryTest)
#include "tst_remote_auth_repository.moc"
