/*
 * Drives the runner's three channels, session keychain, client updates and page navigation,
 * through a RunnerHost that is built anew for each test and data row. Keychain and update calls go
 * in by method name with QVariant arguments, and come back as an answer or a typed failure. The
 * keychain calls end in a backend in memory, which the tests inspect directly. Page navigation
 * runs the other way: key presses on a widget become commands that reach a handler the test has
 * set. The key mapping is also checked alone, without a host.
 */
#include "keychain_backend.h"
#include "page_navigation_filter.h"
#include "runner_host.h"

#include "foundation/platform/channel_error.h"
#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/method_channel.h"
#include "support/task_runner.h"

#include <QMap>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::runner;
using namespace quorvine::testing;

namespace {

// Each operation runs to its end without suspending. Keys and values are taken by value, so the
// coroutine frame holds its own copies and the caller's strings may go away.
class MemoryKeychainBackend final : public KeychainBackend
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Comes before the entries are looked at, here and in the other operations, so a failing
        // call changes nothing.
        check(key);
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<> write(QString key, QString value) override
    {
        check(key);
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override
    {
        check(key);
        entries.remove(key);
        co_return;
    }

    QMap<QString, QString> entries;
    // Keys whose next operation fails; filled by the test.
    QSet<QString> failing;

private:
    void check(const QString &key)
    {
        // QSet::remove is true only if the key was there, so a failure is used up by one call:
        // with "locked" inserted once, the first read throws and a second would go through. Thrown
        // inside the coroutine, the error reaches whoever awaits the task.
        if (failing.remove(key))
            throw ChannelError(QStringLiteral("access-denied"), QStringLiteral("denied"));
    }
};

struct ConsoleRecorder
{
    QStringList methods;
};

// A free coroutine rather than a lambda with captures: its parameters live in the coroutine frame,
// while captures would live only as long as the lambda object. The recorder is held by pointer and
// must outlive the call.
QCoro::Task<QVariant> recordCommand(ConsoleRecorder *recorder, QString method, QVariant arguments)
{
    recorder->methods.append(method);
    co_return QVariant();
}

// Counts the input that gets through to a widget; a key the navigation filter takes does not show
// up in `keys`.
class InputTarget final : public QWidget
{
public:
    int mousePresses = 0;
    QList<int> keys;

protected:
    void mousePressEvent(QMouseEvent *) override { ++mousePresses; }
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// The whole argument of "read" and "delete"; "write" needs "value" added to it.
QVariantMap keyArgument(const QString &key)
{
    return {{QStringLiteral("key"), key}};
}

} // namespace

class RunnerChannelsTest : public QObject
{
    Q_OBJECT

private:
    // Not owned: it points into the backend handed to `_host` and is good only while that host
    // lives.
    MemoryKeychainBackend *_backend = nullptr;
    std::unique_ptr<RunnerHost> _host;

private slots:
    void init()
    {
        auto backend = std::make_unique<MemoryKeychainBackend>();
        // Taken before the move below, which leaves `backend` null.
        _backend = backend.get();
        _host = std::make_unique<RunnerHost>(std::move(backend), QStringLiteral("2.9.19+1"));
    }

    // Qt Test calls this after each row, also after a failed one, so no entries or failing keys
    // carry over to the next.
    void cleanup()
    {
        _host.reset();
        _backend = nullptr;
    }

    void keychainReadsWritesAndDeletes()
    {
        MethodChannel &keychain = _host->sessionKeychain();
        const QString key = QStringLiteral("quorvine.session.v1.abc");
        // A key that is not there answers with an invalid QVariant, not with an error.
        QCOMPARE(runTask(keychain.invoke(QStringLiteral("read"), keyArgument(key))), QVariant());

        QVariantMap write = keyArgument(key);
        write.insert(QStringLiteral("value"), QStringLiteral(R"({"access_token":"t"})"));
        QCOMPARE(runTask(keychain.invoke(QStringLiteral("write"), write)), QVariant());
        QCOMPARE(_backend->entries.value(key), QStringLiteral(R"({"access_token":"t"})"));
        QCOMPARE(runTask(keychain.invoke(QStringLiteral("read"), keyArgument(key))),
                 QVariant(QStringLiteral(R"({"access_token":"t"})")));

        QCOMPARE(runTask(keychain.invoke(QStringLiteral("delete"), keyArgument(key))), QVariant());
        QVERIFY(_backend->entries.isEmpty());
        // Deleting what is not there completes as well.
        runTask(keychain.invoke(QStringLiteral("delete"), keyArgument(key)));
    }

    // An empty `code` stands for ChannelNotImplemented, which carries no code to compare; the
    // other rows expect a ChannelError with that code.
    void keychainRefusesBadCallsAndReportsBackendFailures_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("code");
        const QString key = QStringLiteral("k");
        QTest::newRow("no arguments") << QStringLiteral("read") << QVariant() << QStringLiteral("bad-arguments");
        QTest::newRow("empty key") << QStringLiteral("read") << QVariant(keyArgument(QString()))
                                   << QStringLiteral("bad-arguments");
        // QVariant could turn 5 into the text "5"; the row holds the channel to refusing it
        // instead.
        QTest::newRow("key not a text") << QStringLiteral("delete")
                                        << QVariant(QVariantMap{{QStringLiteral("key"), 5}})
                                        << QStringLiteral("bad-arguments");
        QTest::newRow("write without value") << QStringLiteral("write") << QVariant(keyArgument(key))
                                             << QStringLiteral("bad-arguments");
        QTest::newRow("backend refuses") << QStringLiteral("read") << QVariant(keyArgument(QStringLiteral("locked")))
                                         << QStringLiteral("access-denied");
        // The argument is valid here, so only the method's name can be the reason for the failure.
        QTest::newRow("unknown method") << QStringLiteral("list") << QVariant(keyArgument(key)) << QString();
    }

    void keychainRefusesBadCallsAndReportsBackendFailures()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(QString, code);
        // Set before the call is made, since a QCoro task starts running at once. Only the
        // "locked" row uses this key.
        _backend->failing.insert(QStringLiteral("locked"));
        auto call = _host->sessionKeychain().invoke(method, arguments);
        if (code.isEmpty()) {
            runTaskExpectingFailure<ChannelNotImplemented>(std::move(call));
            return;
        }
        QCOMPARE(runTaskExpectingFailure<ChannelError>(std::move(call)).code(), code);
        // For "write without value" this shows that the refused call stored nothing.
        QVERIFY(_backend->entries.isEmpty());
    }

    void updatesAreNotConfigured()
    {
        MethodChannel &updates = _host->clientUpdates();
        const QVariantMap info = runTask(updates.invoke(QStringLiteral("initialize"))).toMap();
        QCOMPARE(info.value(QStringLiteral("configured")), QVariant(false));
        QCOMPARE(info.value(QStringLiteral("restarted")), QVariant(false));
        QCOMPARE(info.value(QStringLiteral("version")), QVariant(QStringLiteral("2.9.19+1")));
        QCOMPARE(runTask(updates.invoke(QStringLiteral("checkForUpdates"))), QVariant());
        QCOMPARE(runTask(updates.invoke(QStringLiteral("installUpdate"), QStringLiteral("3.0.0"))), QVariant(false));
        QCOMPARE(runTask(updates.invoke(QStringLiteral("getVersion"))), QVariant(QStringLiteral("2.9.19+1")));
        QCOMPARE(runTask(updates.invoke(QStringLiteral("getVersion"))), QVariant(QStringLiteral("2.9.19+1")));
        runTaskExpectingFailure<ChannelNotImplemented>(updates.invoke(QStringLiteral("downloadProgress"), 5));
    }

    // An empty `command` means that the key is left to the widgets. Modifiers travel as int and
    // are turned back into flags in the test.
    void historyKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("command");
        const int alt = int(Qt::AltModifier);
        const int control = int(Qt::ControlModifier);
        QTest::newRow("alt left") << int(Qt::Key_Left) << alt << false << QStringLiteral("back");
        // The keypad flag is ignored when modifiers are compared, but Shift in the next row is
        // not.
        QTest::newRow("alt right on the keypad") << int(Qt::Key_Right) << (alt | int(Qt::KeypadModifier)) << false
                                                 << QStringLiteral("forward");
        QTest::newRow("alt shift left") << int(Qt::Key_Left) << (alt | int(Qt::ShiftModifier)) << false << QString();
        // Auto-repeat gives no command, so holding the keys down goes back one step only.
        QTest::newRow("held alt left") << int(Qt::Key_Left) << alt << true << QString();
        QTest::newRow("plain backspace") << int(Qt::Key_Backspace) << 0 << false << QString();
        QTest::newRow("back key") << int(Qt::Key_Back) << 0 << false << QStringLiteral("back");
        QTest::newRow("forward key") << int(Qt::Key_Forward) << 0 << false << QStringLiteral("forward");
        // The console takes the bracket shortcuts itself.
        QTest::newRow("control [") << int(Qt::Key_BracketLeft) << control << false << QString();
        QTest::newRow("control ]") << int(Qt::Key_BracketRight) << control << false << QString();
    }

    void historyKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(QString, command);
        const auto found = PageNavigationFilter::commandForKey(key, Qt::KeyboardModifiers(modifiers), repeat);
        QCOMPARE(found.value_or(QString()), command);
    }

    void historyKeysReachTheConsoleOnceAndMouseButtonsPassThrough()
    {
        ConsoleRecorder console;
        _host->pageNavigation().setMethodCallHandler([&console](QString method, QVariant arguments) {
            return recordCommand(&console, std::move(method), std::move(arguments));
        });
        InputTarget target;
        target.resize(200, 100);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));

        QTest::keyClick(&target, Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(&target, Qt::Key_Forward);
        // Waits with the event loop running, as commands need not have arrived when keyClick
        // returns. Each click is a press and a release, yet gives one command.
        QTRY_COMPARE(console.methods, (QStringList{QStringLiteral("back"), QStringLiteral("forward")}));
        QVERIFY(!target.keys.contains(Qt::Key_Left));
        QVERIFY(!target.keys.contains(Qt::Key_Forward));

        // The mouse's history buttons and the bracket shortcuts reach the
        // widgets, where the console handles them; nothing goes on the channel.
        QTest::mousePress(target.windowHandle(), Qt::BackButton, {}, QPoint(10, 10));
        QTest::mouseRelease(target.windowHandle(), Qt::BackButton, {}, QPoint(10, 10));
        // Sent straight to the widget, while the back button above went through its window: both
        // routes must deliver, which makes the two presses counted below.
        QTest::mousePress(&target, Qt::ForwardButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&target, Qt::ForwardButton, {}, QPoint(10, 10));
        QTest::keyClick(&target, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTest::keyClick(&target, Qt::Key_Left);
        QCOMPARE(target.mousePresses, 2);
        QCOMPARE(target.keys.count(Qt::Key_BracketLeft), 1);
        // Only the plain Left counts; the earlier one with Alt was taken by the filter.
        QCOMPARE(target.keys.count(Qt::Key_Left), 1);
        // Commands arrive in order: once the next one is there, none came between.
        QTest::keyClick(&target, Qt::Key_Right, Qt::AltModifier);
        QTRY_COMPARE(console.methods.size(), 3);
        QCOMPARE(console.methods,
                 (QStringList{QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("forward")}));
    }
};

// Needs a full QApplication because the tests show a widget.
QTEST_MAIN(RunnerChannelsTest)
#include "tst_runner_channels.moc"
