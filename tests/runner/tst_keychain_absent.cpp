#include "keychain_library.h"
#include "keychain_module_backend.h"

#include "foundation/platform/channel_error.h"
#include "foundation/platform/module_library.h"
#include "support/task_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(quorvine::runner::KeychainOutcome::Status)

using namespace quorvine;
using namespace quorvine::testing;

namespace {

const QString session = QStringLiteral("session");

struct Outcomes
{
    QList<runner::KeychainOutcome> received;
};

void receive(void *context, const runner::KeychainOutcome &outcome)
{
    static_cast<Outcomes *>(context)->received.append(outcome);
}

} // namespace

// A keychain that cannot be reached (no session bus, or no keychain module)
// behaves as an empty one that cannot keep anything: the console then starts
// on the account form, and a sign-in lasts until the window closes.
class KeychainAbsentTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The session bus is looked for on the first operation: this one
        // answers nowhere.
        QVERIFY(_noBus.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(_noBus.filePath(QStringLiteral("bus"))));
    }

    void anUnreachableKeychainIsAnEmptyOne_data()
    {
        QTest::addColumn<bool>("module");

        QTest::newRow("no session bus") << true;
        QTest::newRow("no module") << false;
    }

    void anUnreachableKeychainIsAnEmptyOne()
    {
        QFETCH(bool, module);

        std::unique_ptr<runner::KeychainBackend> backend =
            module ? runner::KeychainModuleBackend::load() : std::make_unique<runner::KeychainModuleBackend>(nullptr);
        QCOMPARE(runTask(backend->read(session)), std::optional<QString>());
        runTask(backend->remove(session));
        const auto failure =
            runTaskExpectingFailure<foundation::ChannelError>(backend->write(session, QStringLiteral("{}")));
        QCOMPARE(failure.code(), QStringLiteral("no-backend"));
        QCOMPARE(failure.message(), QStringLiteral("没有可用的系统钥匙串"));
        QCOMPARE(runTask(backend->read(session)), std::optional<QString>());
    }

    // The module hands each outcome on from the event loop, never from within
    // the call that started the operation.
    void theModuleCompletesEachOperationLater_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<runner::KeychainOutcome::Status>("status");
        QTest::addColumn<QString>("code");

        QTest::newRow("read") << "read" << runner::KeychainOutcome::Status::Done << QString();
        QTest::newRow("write") << "write" << runner::KeychainOutcome::Status::Failed << "no-backend";
        QTest::newRow("remove") << "remove" << runner::KeychainOutcome::Status::Done << QString();
    }

    void theModuleCompletesEachOperationLater()
    {
        QFETCH(QString, operation);
        QFETCH(runner::KeychainOutcome::Status, status);
        QFETCH(QString, code);

        QString error;
        auto entry = reinterpret_cast<runner::KeychainLibrary::Entry>(foundation::resolveModuleEntry(
            runner::KeychainLibrary::libraryName, runner::KeychainLibrary::entryName, &error));
        QVERIFY2(entry, qPrintable(error));
        const runner::KeychainLibrary *library = entry();
        Outcomes outcomes;
        if (operation == QLatin1String("read"))
            library->read(session, &receive, &outcomes);
        else if (operation == QLatin1String("write"))
            library->write(session, QStringLiteral("{}"), &receive, &outcomes);
        else
            library->remove(session, &receive, &outcomes);
        QVERIFY(outcomes.received.isEmpty());
        QTRY_COMPARE(outcomes.received.size(), 1);
        QCOMPARE(outcomes.received.front().status, status);
        QCOMPARE(outcomes.received.front().errorCode, code);
        QCOMPARE(outcomes.received.front().value, QString());
    }

private:
    QTemporaryDir _noBus;
};

QTEST_GUILESS_MAIN(KeychainAbsentTest)
#include "tst_keychain_absent.moc"
