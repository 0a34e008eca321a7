#include "recorded_keychain_backend.h"

#include "foundation/platform/channel_error.h"
#include "support/mapped_libraries.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::testing;

namespace {

const QList<QByteArray> keychainLibraries = {"libquorvine-keychain", "libqt6keychain", "libsecret-1"};

} // namespace

// The runner's keychain with its real module: a console that has stored
// nothing reads and removes its session without loading the keychain's
// libraries; the first write brings them in.
class KeychainStartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!mappingsReadable())
            QSKIP("needs /proc/self/maps");
        // No keychain of the machine is touched: the session bus answers nowhere.
        QVERIFY(_noBus.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(_noBus.filePath(QStringLiteral("bus"))));
    }

    void nothingStoredLoadsNothingUntilTheFirstWrite()
    {
        for (const QByteArray &library : keychainLibraries)
            QVERIFY2(!mapped(library), library.constData());

        runner::RecordedKeychainBackend backend(std::make_unique<MemoryPreferences>());
        QCOMPARE(runTask(backend.read(QStringLiteral("session"))), std::optional<QString>());
        runTask(backend.remove(QStringLiteral("session")));
        for (const QByteArray &library : keychainLibraries)
            QVERIFY2(!mapped(library), library.constData());

        const auto failure = runTaskExpectingFailure<foundation::ChannelError>(
            backend.write(QStringLiteral("session"), QStringLiteral("{}")));
        QCOMPARE(failure.code(), QStringLiteral("no-backend"));
        QVERIFY(mapped("libquorvine-keychain"));
        QVERIFY(mapped("libqt6keychain"));
    }

private:
    QTemporaryDir _noBus;
};

QTEST_GUILESS_MAIN(KeychainStartTest)
#include "tst_keychain_start.moc"
