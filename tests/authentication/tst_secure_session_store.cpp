/*
 * Drives a SecureSessionStore against a fake host keychain and in-memory preferences, and pins how
 * its two records work together: the session text in the keychain and a restore-blocked flag in
 * the preferences. A write raises the flag, calls the keychain and lowers the flag once that call
 * has succeeded. A read that finds the flag up gives nothing and leaves the keychain alone, so a
 * failed write or delete cannot bring back an old session. The fixture is rebuilt for each test,
 * and holds or failures are armed on the fakes before the step they should hit.
 */
#include "authentication/secure_session_store.h"
#include "foundation/failure.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/platform/method_channel.h"
#include "support/fake_host.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>

using namespace quorvine::authentication;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString keychainChannel = QString::fromLatin1(HostBridge::sessionKeychainName);

// Drops the text that read() gives, so a read has the same Task<> type as a write or delete and
// fits the same conditional expression. A failure still passes through the co_await. The store is
// held by plain pointer and must outlive the task.
QCoro::Task<> readOnly(SecureSessionStore *store)
{
    co_await store->read();
}

} // namespace

class SecureSessionStoreTest : public QObject
{
    Q_OBJECT

private:
    // Declared in order of need: the store is built from the other two, so it must go first when
    // they are torn down.
    std::unique_ptr<FakeHost> _host;
    std::unique_ptr<MemoryPreferences> _preferences;
    std::unique_ptr<SecureSessionStore> _store;

    // Asks the live store for its key, so it cannot be called once a test has reset _store.
    QString flagKey() const { return _store->restoreBlockedKey(); }
    // Lists the calls the fake recorded since the last clearCalls(). An empty list shows the store
    // never asked the keychain, which the keychain's contents alone could not tell.
    QStringList keychainMethods() const
    {
        QStringList methods;
        for (const FakeHost::Call &call : _host->calls(keychainChannel))
            methods.append(call.method);
        return methods;
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no flag, stored value or
    // armed failure carries over.
    void init()
    {
        _host = std::make_unique<FakeHost>();
        _host->installMemoryKeychain();
        _preferences = std::make_unique<MemoryPreferences>();
        _store = std::make_unique<SecureSessionStore>(_host->sessionKeychain(), *_preferences, QStringLiteral("prod"),
                                                      QStringLiteral("https://a.b"));
    }

    void cleanup()
    {
        // The store goes before the objects it was built from. Resetting a pointer that a test has
        // already emptied does nothing.
        _store.reset();
        _preferences.reset();
        _host.reset();
    }

    void sessionKeyNamesEnvironmentAndService_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("key");
        QTest::newRow("two padding characters dropped")
            << QStringLiteral("prod") << QStringLiteral("https://a.b")
            << QStringLiteral("quorvine.session.v1.WyJwcm9kIiwiaHR0cHM6Ly9hLmIiXQ");
        QTest::newRow("one padding character dropped")
            << QStringLiteral("test") << QStringLiteral("https://api-test.tallowen.cn:9443")
            << QStringLiteral("quorvine.session.v1.WyJ0ZXN0IiwiaHR0cHM6Ly9hcGktdGVzdC50YWxsb3dlbi5jbjo5NDQzIl0");
        // The expected key holds both "_" and "-", the two characters in which the URL-safe
        // alphabet differs from plain Base64.
        QTest::newRow("url-safe alphabet and UTF-8")
            << QStringLiteral("prod") << QStringLiteral("https://服务.example/~?>")
            << QStringLiteral("quorvine.session.v1.WyJwcm9kIiwiaHR0cHM6Ly_mnI3liqEuZXhhbXBsZS9-Pz4iXQ");
    }

    void sessionKeyNamesEnvironmentAndService()
    {
        QFETCH(QString, environment);
        QFETCH(QString, baseUrl);
        QFETCH(QString, key);
        QCOMPARE(SecureSessionStore::sessionKeyFor(environment, baseUrl), key);
        // The same build finds the same key at every start.
        SecureSessionStore again(_host->sessionKeychain(), *_preferences, environment, baseUrl);
        QCOMPARE(again.key(), key);
        QCOMPARE(again.restoreBlockedKey(), key + QStringLiteral(".restore-blocked"));
    }

    void aWriteRaisesTheFlagAroundTheKeychainCall()
    {
        // The hold must be armed before the write starts. It keeps the keychain call open, so the
        // flag can be looked at between raising and lowering.
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto writing = _store->write(QStringLiteral(R"({"access_token":"t"})"));
        QTRY_COMPARE(keychainMethods(), QStringList{QStringLiteral("write")});
        // While the keychain works, the flag is already up.
        QCOMPARE(_preferences->value(flagKey()), QVariant(true));
        gate.complete();
        runTask(std::move(writing));

        // Lowered means stored as false, not removed: the key still has a value.
        QCOMPARE(_preferences->value(flagKey()), QVariant(false));
        QCOMPARE(_host->keychain().value(_store->key()), QStringLiteral(R"({"access_token":"t"})"));
        const FakeHost::Call call = _host->calls(keychainChannel).first();
        QCOMPARE(call.arguments.toMap().value(QStringLiteral("key")), QVariant(_store->key()));
        QCOMPARE(runTask(_store->read()), std::optional<QString>(QStringLiteral(R"({"access_token":"t"})")));
    }

    void aWriteThatOutlivesTheStoreAndItsPreferencesEndsQuietly()
    {
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto writing = _store->write(QStringLiteral("v"));
        QTRY_COMPARE(keychainMethods(), QStringList{QStringLiteral("write")});
        // As when the console ends: the store and the preferences it keeps
        // its flag in go while the keychain still works.
        _store.reset();
        _preferences.reset();
        gate.complete();
        // The write resumes here with its store gone. It must finish without touching the flag,
        // whose preferences no longer exist, and without a second keychain call.
        runTask(std::move(writing));
        // The keychain call itself was already on its way.
        QCOMPARE(_host->keychain().size(), 1);
        QCOMPARE(keychainMethods(), QStringList{QStringLiteral("write")});
    }

    void aKeychainThatFailsToWriteBlocksTheNextRestore()
    {
        _host->failNext(keychainChannel, QStringLiteral("write"), QStringLiteral("no-backend"));
        // A failing keychain does not make the write itself fail. The flag that stays up is the
        // only trace.
        runTask(_store->write(QStringLiteral("v")));
        QCOMPARE(_preferences->value(flagKey()), QVariant(true));

        // With a value in place, an empty read can only come from the flag. The log is cleared so
        // that the failed write does not count as a call made by the read.
        _host->keychain().insert(_store->key(), QStringLiteral("older value"));
        _host->clearCalls();
        QCOMPARE(runTask(_store->read()), std::nullopt);
        QVERIFY(keychainMethods().isEmpty());
    }

    void aFlagThatCannotBeLoweredKeepsTheValueFromRestoring()
    {
        // Holding the call splits the two flag writes. A failure armed before the write began
        // would have hit the raising instead.
        auto gate = _host->holdNext(keychainChannel, QStringLiteral("write"));
        auto writing = _store->write(QStringLiteral("v"));
        QTRY_COMPARE(keychainMethods().size(), 1);
        // The flag is up; lowering it is what fails.
        _preferences->failNextWrite(flagKey());
        gate.complete();
        runTask(std::move(writing));
        QCOMPARE(_host->keychain().value(_store->key()), QStringLiteral("v"));
        QCOMPARE(runTask(_store->read()), std::nullopt);
    }

    void everyOperationFailsWithOneMessageWhereItMustFail_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::newRow("write: flag cannot be raised") << QStringLiteral("write") << QStringLiteral("flag-write");
        QTest::newRow("delete: flag cannot be raised") << QStringLiteral("delete") << QStringLiteral("flag-write");
        QTest::newRow("read: flag cannot be read") << QStringLiteral("read") << QStringLiteral("flag-read");
        QTest::newRow("read: keychain fails") << QStringLiteral("read") << QStringLiteral("keychain");
        QTest::newRow("read: keychain answers no text") << QStringLiteral("read") << QStringLiteral("not-text");
    }

    void everyOperationFailsWithOneMessageWhereItMustFail()
    {
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        // Seeded for each row, so the flag-write rows can show that neither "new" nor a delete
        // reached the stored value.
        _host->keychain().insert(_store->key(), QStringLiteral("kept"));
        if (fault == QLatin1String("flag-write"))
            _preferences->failNextWrite(flagKey());
        else if (fault == QLatin1String("flag-read"))
            _preferences->failNextRead(flagKey());
        else if (fault == QLatin1String("keychain"))
            _host->failNext(keychainChannel, QStringLiteral("read"), QStringLiteral("locked"));
        else
            _host->answer(keychainChannel, QStringLiteral("read"), 42);

        // The fault is armed above because a QCoro task starts running when its function is
        // called, not when it is awaited.
        QCoro::Task<> task = operation == QLatin1String("write")    ? _store->write(QStringLiteral("new"))
                           : operation == QLatin1String("delete") ? _store->remove()
                                                                  : readOnly(_store.get());
        QCOMPARE(runTaskExpectingFailure<StateFailure>(std::move(task)).message(),
                 QStringLiteral("无法访问本机安全登录存储"));
        if (fault == QLatin1String("flag-write")) {
            // Nothing reached the keychain without the flag up.
            QVERIFY(keychainMethods().isEmpty());
            QCOMPARE(_host->keychain().value(_store->key()), QStringLiteral("kept"));
        }
    }

    void afterADeleteNothingIsRestoredEvenIfTheKeychainKeptIt()
    {
        runTask(_store->write(QStringLiteral("v")));
        // Fails one delete only; the remove() further down goes through and really empties the
        // keychain.
        _host->failNext(keychainChannel, QStringLiteral("delete"), QStringLiteral("locked"));
        runTask(_store->remove());
        QCOMPARE(_host->keychain().value(_store->key()), QStringLiteral("v"));
        QCOMPARE(runTask(_store->read()), std::nullopt);

        // A later write that succeeds lowers the flag again.
        runTask(_store->write(QStringLiteral("w")));
        QCOMPARE(runTask(_store->read()), std::optional<QString>(QStringLiteral("w")));
        runTask(_store->remove());
        QVERIFY(!_host->keychain().contains(_store->key()));
        QCOMPARE(runTask(_store->read()), std::nullopt);
    }
};

// Gives the tests a QCoreApplication without a GUI; the waits and tasks above need its event loop.
QTEST_GUILESS_MAIN(SecureSessionStoreTest)
#include "tst_secure_session_store.moc"
