#include "recorded_keychain_backend.h"

#include "foundation/platform/channel_error.h"
#include "support/memory_keychain_backend.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

using namespace quorvine;
using namespace quorvine::testing;

namespace {

const QString session = QStringLiteral("session");
const QString recordKey = QString::fromLatin1(runner::RecordedKeychainBackend::recordKey);

// The backend over a record in memory and a keychain in memory that counts
// how often it is loaded. Both stay reachable after the backend took them.
struct Recorded
{
    explicit Recorded(std::optional<QString> saved = std::nullopt)
        : pendingRecord(std::make_unique<MemoryPreferences>())
        , pendingKeychain(std::make_unique<MemoryKeychainBackend>())
        , record(*pendingRecord)
        , keychain(*pendingKeychain)
    {
        if (saved)
            pendingRecord->set(recordKey, *saved);
        backend = std::make_unique<runner::RecordedKeychainBackend>(std::move(pendingRecord), [this] {
            ++loads;
            return std::unique_ptr<runner::KeychainBackend>(std::move(pendingKeychain));
        });
    }

    //! The keys the saved record names.
    QStringList recordedKeys() const
    {
        QStringList keys;
        const QJsonDocument document = QJsonDocument::fromJson(record.value(recordKey).toString().toUtf8());
        for (const QJsonValue &key : document.array())
            keys.append(key.toString());
        return keys;
    }

    std::unique_ptr<MemoryPreferences> pendingRecord;
    std::unique_ptr<MemoryKeychainBackend> pendingKeychain;
    MemoryPreferences &record;
    MemoryKeychainBackend &keychain;
    int loads = 0;
    std::unique_ptr<runner::RecordedKeychainBackend> backend;
};

QString recordOf(const QStringList &keys)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(keys)).toJson(QJsonDocument::Compact));
}

} // namespace

// Only keys the console has written are looked for in the keychain, so that a
// console that never stored anything does not load the keychain's libraries.
class KeychainRecordTest : public QObject
{
    Q_OBJECT

private slots:
    void operationsLoadTheKeychainOnlyForRecordedKeys_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("loads");
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<bool>("heldAfter");
        QTest::addColumn<bool>("recordedAfter");

        const std::optional<QString> none;
        const std::optional<QString> stored = QStringLiteral("stored");
        // A key that was never written is not looked for, even where the
        // keychain happens to hold it.
        QTest::newRow("read unrecorded") << "read" << false << true << 0 << none << true << false;
        QTest::newRow("remove unrecorded") << "remove" << false << true << 0 << none << true << false;
        QTest::newRow("read recorded") << "read" << true << true << 1 << stored << true << true;
        // Nothing found: the keychain may be emptied or only unreachable for
        // now (no session bus yet), so the key stays recorded.
        QTest::newRow("read recorded, keychain empty") << "read" << true << false << 1 << none << false << true;
        QTest::newRow("remove recorded") << "remove" << true << true << 1 << none << false << false;
        QTest::newRow("write unrecorded") << "write" << false << false << 1 << none << true << true;
        QTest::newRow("write recorded") << "write" << true << true << 1 << none << true << true;
    }

    void operationsLoadTheKeychainOnlyForRecordedKeys()
    {
        QFETCH(QString, operation);
        QFETCH(bool, recorded);
        QFETCH(bool, held);
        QFETCH(int, loads);
        QFETCH(std::optional<QString>, answer);
        QFETCH(bool, heldAfter);
        QFETCH(bool, recordedAfter);

        Recorded fixture(recorded ? std::optional<QString>(recordOf({QStringLiteral("other"), session}))
                                  : std::optional<QString>(recordOf({QStringLiteral("other")})));
        if (held)
            fixture.keychain.entries.insert(session, QStringLiteral("stored"));

        if (operation == QLatin1String("read")) {
            QCOMPARE(runTask(fixture.backend->read(session)), answer);
        } else if (operation == QLatin1String("write")) {
            runTask(fixture.backend->write(session, QStringLiteral("written")));
            QCOMPARE(fixture.keychain.entries.value(session), QStringLiteral("written"));
        } else {
            runTask(fixture.backend->remove(session));
        }
        QCOMPARE(fixture.loads, loads);
        QCOMPARE(fixture.keychain.entries.contains(session), heldAfter);
        QCOMPARE(fixture.recordedKeys().contains(session), recordedAfter);
        // Other keys are left as they were.
        QVERIFY(fixture.recordedKeys().contains(QStringLiteral("other")));
    }

    void aStoredSessionIsFoundByTheNextStart()
    {
        QMap<QString, QString> entries;
        QString record;
        {
            Recorded signingIn;
            QCOMPARE(runTask(signingIn.backend->read(session)), std::optional<QString>());
            QCOMPARE(signingIn.loads, 0);
            runTask(signingIn.backend->write(session, QStringLiteral("{\"access_token\":\"t-secret\"}")));
            runTask(signingIn.backend->write(QStringLiteral("second"), QStringLiteral("2")));
            // The keychain is loaded once for the run.
            QCOMPARE(signingIn.loads, 1);
            record = signingIn.record.value(recordKey).toString();
            entries = signingIn.keychain.entries;
        }
        // The settings name the keys, never what they hold.
        QVERIFY2(!record.contains(QLatin1String("t-secret")), qPrintable(record));
        QVERIFY2(!record.contains(QLatin1String("access_token")), qPrintable(record));

        Recorded nextStart(record);
        nextStart.keychain.entries = entries;
        QCOMPARE(runTask(nextStart.backend->read(session)),
                 std::optional<QString>(QStringLiteral("{\"access_token\":\"t-secret\"}")));
        QCOMPARE(nextStart.loads, 1);
        runTask(nextStart.backend->remove(session));
        QCOMPARE(nextStart.recordedKeys(), QStringList({QStringLiteral("second")}));
    }

    // A failing keychain keeps the record as it was: what it holds is unknown.
    void keychainFailuresAreReportedAndKeepTheRecord_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("recorded");

        QTest::newRow("read") << "read" << true;
        QTest::newRow("remove") << "remove" << true;
        QTest::newRow("write unrecorded") << "write" << false;
        QTest::newRow("write recorded") << "write" << true;
    }

    void keychainFailuresAreReportedAndKeepTheRecord()
    {
        QFETCH(QString, operation);
        QFETCH(bool, recorded);

        Recorded fixture(recordOf(recorded ? QStringList({session}) : QStringList()));
        fixture.keychain.entries.insert(session, QStringLiteral("stored"));
        fixture.keychain.failing.insert(session);
        QCoro::Task<> call = operation == QLatin1String("read")    ? dropped(fixture.backend->read(session))
                             : operation == QLatin1String("write") ? fixture.backend->write(session, QStringLiteral("new"))
                                                                   : fixture.backend->remove(session);
        const auto failure = runTaskExpectingFailure<foundation::ChannelError>(std::move(call));
        QCOMPARE(failure.code(), QStringLiteral("access-denied"));
        QCOMPARE(fixture.recordedKeys().contains(session), recorded);
        QCOMPARE(fixture.keychain.entries.value(session), QStringLiteral("stored"));
    }

    // A record that cannot be read says nothing of what is stored: every key is
    // looked for.
    void anUnusableRecordLooksForEveryKey_data()
    {
        QTest::addColumn<std::optional<QString>>("record");
        QTest::addColumn<bool>("unreadable");

        QTest::newRow("not json") << std::optional<QString>(QStringLiteral("session")) << false;
        QTest::newRow("not a list") << std::optional<QString>(QStringLiteral("{\"session\":1}")) << false;
        QTest::newRow("not texts") << std::optional<QString>(QStringLiteral("[\"x\",3]")) << false;
        QTest::newRow("settings unreadable") << std::optional<QString>() << true;
    }

    void anUnusableRecordLooksForEveryKey()
    {
        QFETCH(std::optional<QString>, record);
        QFETCH(bool, unreadable);

        Recorded fixture(record);
        if (unreadable)
            fixture.record.failNextRead(recordKey);
        fixture.keychain.entries.insert(session, QStringLiteral("stored"));
        QCOMPARE(runTask(fixture.backend->read(session)), std::optional<QString>(QStringLiteral("stored")));
        QCOMPARE(fixture.loads, 1);
        runTask(fixture.backend->remove(session));
        QVERIFY(!fixture.keychain.entries.contains(session));
    }

    // The keychain holds the value although the record could not be saved:
    // this run still knows the key, so signing out removes it.
    void aRecordThatCannotBeSavedStillKnowsTheKeyForTheRun()
    {
        Recorded fixture;
        fixture.record.failNextWrite(recordKey);
        runTask(fixture.backend->write(session, QStringLiteral("stored")));
        QCOMPARE(fixture.keychain.entries.value(session), QStringLiteral("stored"));
        QCOMPARE(runTask(fixture.backend->read(session)), std::optional<QString>(QStringLiteral("stored")));
        runTask(fixture.backend->remove(session));
        QVERIFY(!fixture.keychain.entries.contains(session));
    }
};

QTEST_GUILESS_MAIN(KeychainRecordTest)
#include "tst_keychain_record.moc"
