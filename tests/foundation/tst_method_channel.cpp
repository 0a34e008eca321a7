/*
 * Checks the two-way method channel between console and host, the bridge that holds the named
 * channels, and the fake host other tests can use in its place. Calls made with invoke go to the
 * host handler and calls made with invokeConsole go to the method call handler; both come back as
 * tasks that finish on a later turn of the event loop. A Recorder stands behind a handler, logs
 * what arrived and then answers or throws as told. runTask drives a task to its value, and
 * runTaskExpectingFailure drives it to an exception of the named type.
 */
#include "foundation/failure.h"
#include "foundation/platform/channel_error.h"
#include "foundation/platform/channel_not_implemented.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/platform/method_channel.h"
#include "support/fake_host.h"
#include "support/task_runner.h"

#include <QDateTime>
#include <QPoint>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// One side of a channel as the tests see it. The two lists grow together, so entry n of arguments
// belongs to entry n of methods. A set failure wins over answer.
struct Recorder
{
    QStringList methods;
    QVariantList arguments;
    QVariant answer;
    std::exception_ptr failure;
};

// Takes the method and arguments by value, so the coroutine frame owns them for as long as the
// task lives. The recorder is only pointed at, so it has to outlive every call that still runs.
QCoro::Task<QVariant> recordCall(Recorder *recorder, QString method, QVariant arguments)
{
    // Logged before the failure is looked at, so a call that ends in an exception still leaves a
    // trace, and an empty list proves that the handler never ran.
    recorder->methods.append(method);
    recorder->arguments.append(arguments);
    if (recorder->failure)
        std::rethrow_exception(recorder->failure);
    // A copy: QCoro 0.8 moves from a co_returned lvalue.
    co_return QVariant(recorder->answer);
}

// The handler captures the bare pointer. A test may therefore change answer or failure after
// installing it, and the next call sees the change.
MethodHandler recording(Recorder *recorder)
{
    return [recorder](QString method, QVariant arguments) {
        return recordCall(recorder, std::move(method), std::move(arguments));
    };
}

} // namespace

// Registers the type with Qt's meta-type system, through which QTest stores and fetches its data
// columns. The macro specialises a template, so it has to stand at global scope, outside the
// anonymous namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

class MethodChannelTest : public QObject
{
    Q_OBJECT

private slots:
    void callsTravelBothWaysOnALaterTurn()
    {
        // No bridge is involved here: a channel works alone once each direction has its handler.
        MethodChannel channel(QStringLiteral("test/channel"));
        Recorder host;
        host.answer = QVariantMap{{QStringLiteral("configured"), false}};
        Recorder console;
        console.answer = QVariant();
        channel.setHostHandler(recording(&host));
        channel.setMethodCallHandler(recording(&console));

        // Mixes text, an int, a double, bytes and a null inside a nested list, so the comparison
        // further down would notice a value that changed on its way to the host.
        const QVariantMap arguments{{QStringLiteral("key"), QStringLiteral("k")},
                                    {QStringLiteral("list"), QVariantList{1, 2.5, QByteArray("b"), QVariant()}}};
        // Both calls are started before either is awaited. The checks that follow rely on no event
        // being processed in between.
        auto toHost = channel.invoke(QStringLiteral("initialize"), arguments);
        auto toConsole = channel.invokeConsole(QStringLiteral("back"));
        // Neither side runs inside the caller's stack.
        QVERIFY(host.methods.isEmpty());
        QVERIFY(console.methods.isEmpty());

        // The first wait turns the event loop, so the console's call may run here as well. That is
        // why only the answers and the two logs are compared, and not which side ran first.
        const QVariant answer = runTask(std::move(toHost));
        QCOMPARE(answer.toMap(), host.answer.toMap());
        QCOMPARE(runTask(std::move(toConsole)), QVariant());
        QCOMPARE(host.methods, QStringList{QStringLiteral("initialize")});
        QCOMPARE(host.arguments, QVariantList{arguments});
        QCOMPARE(console.methods, QStringList{QStringLiteral("back")});
        // invokeConsole was given no arguments, and the handler sees that as one invalid QVariant
        // rather than as no entry at all.
        QCOMPARE(console.arguments, QVariantList{QVariant()});
    }

    void failuresOfTheHandlerReachTheCaller_data()
    {
        // The exception itself is the test datum. The handler rethrows it through the pointer, so
        // each row can use a different exception type without a handler of its own.
        QTest::addColumn<std::exception_ptr>("thrown");
        QTest::addColumn<QString>("expectedCode");
        QTest::addColumn<QString>("expectedMessage");
        QTest::newRow("channel error keeps code and message")
            << std::make_exception_ptr(ChannelError(QStringLiteral("locked"), QStringLiteral("keychain locked")))
            << QStringLiteral("locked") << QStringLiteral("keychain locked");
        // A failure that is no channel error reaches the caller as a ChannelError:
        // StateFailure("broken") arrives with code "error" and message "broken".
        QTest::newRow("other failure becomes an error")
            << std::make_exception_ptr(StateFailure(QStringLiteral("broken")))
            << QStringLiteral("error") << QStringLiteral("broken");
        // This exception type has no code to compare, so the row leaves both texts empty. The test
        // reads an empty code as the sign to expect ChannelNotImplemented.
        QTest::newRow("not implemented stays not implemented")
            << std::make_exception_ptr(ChannelNotImplemented(QStringLiteral("test/channel"), QStringLiteral("x")))
            << QString() << QString();
    }

    void failuresOfTheHandlerReachTheCaller()
    {
        QFETCH(std::exception_ptr, thrown);
        QFETCH(QString, expectedCode);
        QFETCH(QString, expectedMessage);
        MethodChannel channel(QStringLiteral("test/channel"));
        Recorder host;
        host.failure = thrown;
        channel.setHostHandler(recording(&host));

        // The expected type is a template argument and can't come from the data row, hence the two
        // branches. A row for a ChannelError must name a non-empty code or it lands in the wrong
        // one.
        if (expectedCode.isEmpty()) {
            const auto failure = runTaskExpectingFailure<ChannelNotImplemented>(channel.invoke(QStringLiteral("x")));
            QCOMPARE(failure.method(), QStringLiteral("x"));
            return;
        }
        const auto failure = runTaskExpectingFailure<ChannelError>(channel.invoke(QStringLiteral("x")));
        QCOMPARE(failure.code(), expectedCode);
        QCOMPARE(failure.message(), expectedMessage);
    }

    void aMissingHandlerIsNotImplemented()
    {
        MethodChannel channel(QStringLiteral("test/channel"));
        // No handler was ever set in this direction. The failure names both channel and method, so
        // the caller can tell which call had no taker.
        const auto toHost = runTaskExpectingFailure<ChannelNotImplemented>(channel.invoke(QStringLiteral("read")));
        QCOMPARE(toHost.channel(), QStringLiteral("test/channel"));
        QCOMPARE(toHost.method(), QStringLiteral("read"));

        Recorder console;
        channel.setMethodCallHandler(recording(&console));
        // An empty handler removes the one before it. The recorder stays empty below, which shows
        // that the removed handler is not called any more.
        channel.setMethodCallHandler({});
        QVERIFY(!channel.hasMethodCallHandler());
        runTaskExpectingFailure<ChannelNotImplemented>(channel.invokeConsole(QStringLiteral("back")));
        QVERIFY(console.methods.isEmpty());
    }

    void valuesOutsideTheCodecAreRefused_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("null") << QVariant() << true;
        // 1 << 40 is 1,099,511,627,776, too large for 32 bits. The row would fail if integers were
        // narrowed on the way.
        QTest::newRow("int64") << QVariant(qint64(1) << 40) << true;
        QTest::newRow("text") << QVariant(QStringLiteral("文本")) << true;
        QTest::newRow("nested map") << QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{true, 1.5}}}) << true;
        QTest::newRow("date") << QVariant(QDateTime::currentDateTimeUtc()) << false;
        // The list itself and its first entry are allowed; only the QPoint inside is not. The
        // check thus has to descend into lists, and into map values for the next row.
        QTest::newRow("point in a list") << QVariant(QVariantList{1, QPoint(1, 2)}) << false;
        QTest::newRow("point in a map") << QVariant(QVariantMap{{QStringLiteral("p"), QPoint(1, 2)}}) << false;
    }

    void valuesOutsideTheCodecAreRefused()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        MethodChannel channel(QStringLiteral("test/channel"));
        Recorder host;
        // The same value serves as argument and as answer, so one row tests both directions of the
        // codec.
        host.answer = value;
        channel.setHostHandler(recording(&host));

        if (accepted) {
            QCOMPARE(runTask(channel.invoke(QStringLiteral("echo"), value)), value);
            return;
        }
        // A bad argument is the caller's own mistake and gives an ArgumentFailure. The host must
        // not see the call, and its log has to be checked before the next call, which does reach
        // the host and adds an entry.
        runTaskExpectingFailure<ArgumentFailure>(channel.invoke(QStringLiteral("echo"), value));
        QVERIFY(host.methods.isEmpty());
        // An answer outside the codec fails the call instead of reaching it.
        const auto failure = runTaskExpectingFailure<ChannelError>(channel.invoke(QStringLiteral("echo")));
        // With no arguments the call passes and the handler runs, but its answer is refused. The
        // caller gets a ChannelError with code "codec", which keeps this case apart from the
        // ArgumentFailure above.
        QCOMPARE(failure.code(), QStringLiteral("codec"));
    }

    void aCallToAChannelThatIsGoneEndsWithAFailure()
    {
        // Held by pointer so that the test can destroy the channel while a call is still on its
        // way.
        auto channel = std::make_unique<MethodChannel>(QStringLiteral("test/channel"));
        Recorder host;
        channel->setHostHandler(recording(&host));
        auto call = channel->invoke(QStringLiteral("read"));
        // The call was started but has not been delivered, since delivery waits for a later turn.
        // The task must survive the channel and end with "unavailable" instead of hanging or
        // reaching the handler.
        channel.reset();
        const auto failure = runTaskExpectingFailure<ChannelError>(std::move(call));
        QCOMPARE(failure.code(), QStringLiteral("unavailable"));
        QVERIFY(host.methods.isEmpty());
    }

    void theBridgeHoldsTheThreeChannels()
    {
        HostBridge bridge;
        QCOMPARE(bridge.sessionKeychain().name(), QStringLiteral("cn.tallowen.quorvine/session_keychain"));
        QCOMPARE(bridge.clientUpdates().name(), QStringLiteral("cn.tallowen.quorvine/client_updates"));
        QCOMPARE(bridge.pageNavigation().name(), QStringLiteral("cn.tallowen.quorvine/page_navigation"));
        // Compares addresses: the lookup by name has to return the very object the accessor
        // returns, or handlers set through one would be missing on the other. An unknown name
        // gives a null pointer.
        QCOMPARE(bridge.channel(QStringLiteral("cn.tallowen.quorvine/client_updates")), &bridge.clientUpdates());
        QCOMPARE(bridge.channel(QStringLiteral("cn.tallowen.quorvine/other")), nullptr);
    }

    void theFakeHostHoldsFailsAndRecords()
    {
        FakeHost host;
        const QString updates = QString::fromLatin1(HostBridge::clientUpdatesName);
        // Three settings for the same method. The answer stands for all calls, while the fault and
        // the gate are each used up by one call. The fault is armed before the gate, yet the gate
        // takes effect first.
        host.answer(updates, QStringLiteral("getVersion"), QStringLiteral("2.9.20"));
        host.failNext(updates, QStringLiteral("getVersion"), QStringLiteral("busy"));
        auto gate = host.holdNext(updates, QStringLiteral("getVersion"));

        // The first call stops at the gate and does not take the fault. The second finds no gate
        // and takes it, so it ends with "busy" while the first is still open.
        auto held = host.clientUpdates().invoke(QStringLiteral("getVersion"));
        auto second = host.clientUpdates().invoke(QStringLiteral("getVersion"));
        // The gate holds one call only; the armed fault goes to the first call past its gate.
        QCOMPARE(runTaskExpectingFailure<ChannelError>(std::move(second)).code(), QStringLiteral("busy"));
        // The held call counts too: calls are recorded on arrival, not when they finish.
        QCOMPARE(host.calls(updates).size(), 2);
        QVERIFY(!held.isReady());
        gate.complete();
        // Once released, the first call gets the standing answer. The third call gets it as well,
        // which shows that the fault was spent.
        QCOMPARE(runTask(std::move(held)), QVariant(QStringLiteral("2.9.20")));
        QCOMPARE(runTask(host.clientUpdates().invoke(QStringLiteral("getVersion"))),
                 QVariant(QStringLiteral("2.9.20")));
        // Nothing was prepared for this method, so it fails as not implemented, but it still
        // appears in callNames as the fourth entry. The names there use only the part of the
        // channel name after the slash.
        runTaskExpectingFailure<ChannelNotImplemented>(host.clientUpdates().invoke(QStringLiteral("initialize")));
        const QString getVersion = QStringLiteral("client_updates getVersion");
        QCOMPARE(host.callNames(),
                 (QStringList{getVersion, getVersion, getVersion, QStringLiteral("client_updates initialize")}));
    }

    void theFakeHostCallsTheConsoleAndKeepsAKeychain()
    {
        FakeHost host;
        Recorder console;
        host.pageNavigation().setMethodCallHandler(recording(&console));
        // sendToConsole takes the host's part and calls into the handler the console installed on
        // that channel.
        runTask(host.sendToConsole(QString::fromLatin1(HostBridge::pageNavigationName), QStringLiteral("forward")));
        QCOMPARE(console.methods, QStringList{QStringLiteral("forward")});

        // From here on write, read and delete work on a map in memory, which the test can inspect
        // through keychain().
        host.installMemoryKeychain();
        const QVariantMap write{{QStringLiteral("key"), QStringLiteral("k")},
                                {QStringLiteral("value"), QStringLiteral("v")}};
        runTask(host.sessionKeychain().invoke(QStringLiteral("write"), write));
        QCOMPARE(host.keychain().value(QStringLiteral("k")), QStringLiteral("v"));
        const QVariantMap key{{QStringLiteral("key"), QStringLiteral("k")}};
        QCOMPARE(runTask(host.sessionKeychain().invoke(QStringLiteral("read"), key)), QVariant(QStringLiteral("v")));
        runTask(host.sessionKeychain().invoke(QStringLiteral("delete"), key));
        // Reading a deleted key gives a null value and not a failure, so callers can tell an
        // absent entry from a broken keychain.
        QCOMPARE(runTask(host.sessionKeychain().invoke(QStringLiteral("read"), key)), QVariant());
    }
};

// Starts a QCoreApplication only; the channels need an event loop but no screen. The .moc include
// after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(MethodChannelTest)
#include "tst_method_channel.moc"
