/*
 * Checks a finance draft store over two kinds of preferences: an in-memory one for key layout,
 * separation and failures, and a settings file on disk for permissions. A store derives its key
 * prefix from the environment and the resolved service address, and drafts are kept under that
 * prefix plus the caller's key. Reads, writes and removals are tasks, so the tests drive them
 * through runTask, or through runTaskExpectingFailure where a StateFailure must come out. Each
 * test builds its own preferences, so no draft passes from one to the next.
 */
#include "app/drafts/local_finance_draft_store.h"

#include "foundation/failure.h"
#include "foundation/platform/qsettings_preferences.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvine;
using namespace quorvine::testing;

namespace {

app::ClientConfiguration configurationFor(const QString &environment, const QString &baseUrl)
{
    return app::ClientConfiguration{QStringLiteral("Quorvine"), environment, QStringLiteral("2.9.19+1"), baseUrl};
}

} // namespace

class FinanceDraftStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void prefixIsUnpaddedBase64UrlOfTheScope_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("scope");
        // Scopes whose encodings would end in one and in two "=".
        QTest::newRow("prod") << QStringLiteral("prod") << QStringLiteral("https://ap.example.cn")
                              << QStringLiteral("[\"prod\",\"https://ap.example.cn\"]");
        // The trailing slash is dropped before encoding, so both spellings of the address share
        // one prefix and find the same drafts.
        QTest::newRow("trailing slash resolved") << QStringLiteral("prod") << QStringLiteral("https://ap.example.cn/")
                                                 << QStringLiteral("[\"prod\",\"https://ap.example.cn\"]");
        // This scope is 34 bytes, one more than a multiple of three, which padded Base64 would end
        // in "==". The "prod" scope is 32 bytes, two over, and would end in a single "=".
        QTest::newRow("test service") << QStringLiteral("test") << QStringLiteral("https://t.example.cn:84")
                                      << QStringLiteral("[\"test\",\"https://t.example.cn:84\"]");
    }

    void prefixIsUnpaddedBase64UrlOfTheScope()
    {
        QFETCH(QString, environment);
        QFETCH(QString, baseUrl);
        QFETCH(QString, scope);
        MemoryPreferences preferences;
        app::LocalFinanceDraftStore store(configurationFor(environment, baseUrl), preferences);
        const QString prefix = store.keyPrefix();
        // The character class has no "=", "+" or "/", so padding or the ordinary Base64 alphabet
        // fails the match before anything is decoded.
        static const QRegularExpression shape(QStringLiteral("^quorvine\\.v2\\.finance-draft\\.([A-Za-z0-9_-]+)\\.$"));
        const QRegularExpressionMatch match = shape.match(prefix);
        QVERIFY2(match.hasMatch(), qPrintable(prefix));
        const QByteArray decoded = QByteArray::fromBase64(match.captured(1).toLatin1(), QByteArray::Base64UrlEncoding);
        QCOMPARE(QString::fromUtf8(decoded), scope);
    }

    void draftsAreKeptPerService()
    {
        MemoryPreferences preferences;
        app::LocalFinanceDraftStore first(configurationFor(QStringLiteral("prod"), QStringLiteral("https://a.example.cn")),
                                          preferences);
        app::LocalFinanceDraftStore second(
            configurationFor(QStringLiteral("prod"), QStringLiteral("https://b.example.cn")), preferences);
        const QString key = QStringLiteral("9.7.new-EXPENSE");
        runTask(first.write(key, QStringLiteral("{\"amount\":\"12.00\"}")));
        QCOMPARE(runTask(first.read(key)), std::optional<QString>(QStringLiteral("{\"amount\":\"12.00\"}")));
        QCOMPARE(runTask(second.read(key)), std::optional<QString>());
        // Comparing the whole key list shows that the write left exactly one entry, with the
        // caller's key appended to the prefix unchanged.
        QCOMPARE(preferences.keys(), QStringList{first.keyPrefix() + key});

        // A second write under the same key replaces the draft.
        runTask(first.write(key, QStringLiteral("{}")));
        QCOMPARE(runTask(first.read(key)), std::optional<QString>(QStringLiteral("{}")));
        runTask(first.remove(key));
        QCOMPARE(runTask(first.read(key)), std::optional<QString>());
        // Removing what is not there is no failure.
        runTask(first.remove(key));
    }

    void storeFailuresReachTheCaller()
    {
        MemoryPreferences preferences;
        app::LocalFinanceDraftStore store(configurationFor(QStringLiteral("prod"), QStringLiteral("https://a.example.cn")),
                                          preferences);
        const QString key = QStringLiteral("9.7.custom-icons");
        // The failure is armed on the full stored key, prefix included, because that is the key
        // the preferences see.
        preferences.failNextWrite(store.keyPrefix() + key);
        runTaskExpectingFailure<foundation::StateFailure>(store.write(key, QStringLiteral("[]")));
        preferences.failNextRead(store.keyPrefix() + key);
        runTaskExpectingFailure<foundation::StateFailure>(store.read(key));
        // Without a service address there is no prefix to keep drafts under.
        app::LocalFinanceDraftStore broken(configurationFor(QStringLiteral("prod"), QStringLiteral("ftp://a")),
                                           preferences);
        // The store is built outside the helper, so an unusable address has to surface from the
        // read and not from the constructor.
        runTaskExpectingFailure<foundation::StateFailure>(broken.read(key));
    }

    void settingsFileStaysOwnerOnly()
    {
        // Declared before the preferences, so it is destroyed after them and the settings file
        // still has its directory while they close.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString path = directory.filePath(QStringLiteral("settings.ini"));
        foundation::QSettingsPreferences preferences(path);
        app::LocalFinanceDraftStore store(configurationFor(QStringLiteral("prod"), QStringLiteral("https://a.example.cn")),
                                          preferences);
        const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // The first pass checks the file after the first write, the second after a write to a file
        // that already exists; both must leave it at owner read and write.
        for (const QString &text : {QStringLiteral("one"), QStringLiteral("two")}) {
            runTask(store.write(QStringLiteral("9.7.new-INCOME"), text));
            // Qt also reports what the current user may do, in separate User flags. The mask drops
            // those, so that the comparison sees just the owner, group and other bits.
            const QFileDevice::Permissions permissions = QFile::permissions(path)
                & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                   | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                   | QFileDevice::WriteOther | QFileDevice::ExeOther);
            QCOMPARE(permissions, ownerOnly);
        }
        QCOMPARE(runTask(store.read(QStringLiteral("9.7.new-INCOME"))), std::optional<QString>(QStringLiteral("two")));
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(FinanceDraftStoreTest)
#include "tst_finance_draft_store.moc"
