#include "qt_keychain_backend.h"

#include "foundation/platform/channel_error.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine;
using namespace quorvine::testing;

// A keychain that cannot be reached (no session bus) behaves as an empty one
// that cannot keep anything: the console then starts on the account form.
class KeychainAbsentTest : public QObject
{
    Q_OBJECT

private slots:
    void anUnreachableKeychainIsAnEmptyOne()
    {
        int asked = 0;
        runner::QtKeychainBackend backend([&asked] {
            ++asked;
            return false;
        });
        QCOMPARE(runTask(backend.read(QStringLiteral("session"))), std::optional<QString>());
        runTask(backend.remove(QStringLiteral("session")));
        const auto failure = runTaskExpectingFailure<foundation::ChannelError>(
            backend.write(QStringLiteral("session"), QStringLiteral("{}")));
        QCOMPARE(failure.code(), QStringLiteral("no-backend"));
        QCOMPARE(runTask(backend.read(QStringLiteral("session"))), std::optional<QString>());
        // The bus is looked for once per run.
        QCOMPARE(asked, 1);
    }
};

QTEST_GUILESS_MAIN(KeychainAbsentTest)
#include "tst_keychain_absent.moc"
