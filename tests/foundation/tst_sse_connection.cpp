/*
 * Drives an event stream connection through opening, retries, refusal, stopping and disposal
 * without a network or real waiting. An opener hands the connection scripted streams, a fake
 * scheduler holds its timers, and a fixed or seeded random source makes the jitter predictable. A
 * test emits events or failures from the latest stream, advances the fake clock, then looks at the
 * recorded event types, expiry codes and pending timers. Work the connection leaves to the event
 * loop runs when a test calls processEvents or waits in a QTRY macro.
 */
#include "foundation/api_failure.h"
#include "foundation/events/sse_connection.h"
#include "support/fake_scheduler.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

//! A stream the test writes to by hand.
class ScriptedStream final : public EventStream
{
public:
    void listen() override { ++listenCalls; }
    // Sets a flag and nothing more, so a test can still emit from a cancelled stream and see
    // whether the connection ignores it.
    void cancel() override { cancelled = true; }

    void send(const QString &type, Json data = Json::object()) { emit eventReceived(SseEvent(type, std::move(data))); }
    // A template, so that the exception pointer holds the failure under its own type and a handler
    // for ApiFailure or FormatFailure can match it.
    template<typename F>
    void fail(F failure)
    {
        emit failed(std::make_exception_ptr(std::move(failure)));
    }
    void end() { emit ended(); }

    int listenCalls = 0;
    bool cancelled = false;
};

//! Hands out scripted streams and keeps an eye on each.
struct Opener
{
    // Entries turn null once their stream is deleted but stay in the list, so its size remains the
    // number of streams ever opened.
    QList<QPointer<ScriptedStream>> opened;

    // The returned function points back to this object, which must stay in place for as long as
    // the connection may open streams. Each stream is noted here before its ownership passes to
    // the caller.
    SseConnection::StreamOpener function()
    {
        return [this] {
            auto stream = std::make_unique<ScriptedStream>();
            opened.append(stream.get());
            return std::unique_ptr<EventStream>(std::move(stream));
        };
    }
    // Null before the first opening, and also when the latest stream has been deleted.
    ScriptedStream *last() const { return opened.isEmpty() ? nullptr : opened.last().data(); }
};

// Ignores the upper bound it is called with.
SseConnection::RandomSource fixedRandom(int value)
{
    return [value](int) { return value; };
}

SseConnection::RandomSource seededRandom(quint32 seed)
{
    // Shared, so that copies of the returned function draw from one sequence.
    // QRandomGenerator::bounded leaves out its argument, and the + 1 makes highest a possible
    // result.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator](int highest) { return int(generator->bounded(highest + 1)); };
}

// A failure that leads to a retry, unlike status 401 in the refusal tests.
ApiFailure serverError()
{
    return ApiFailure(QStringLiteral("实时连接请求失败"), ApiFailure::Details{.status = 500, .code = {}, .data = {}});
}

//! The connection under test with its fakes, and the event types it sent.
struct Fixture
{
    // A jitter of 250 gives the full delays of 1000, 2000, 4000 ms and so on, which keeps the
    // numbers in the tests round.
    explicit Fixture(SseConnection::RandomSource random = fixedRandom(250))
        : connection(opener.function(), scheduler, std::move(random))
    {
        // Connected before any listener a test adds. Qt calls slots in the order of connection, so
        // received already holds an event when a test's own listener reacts to it.
        QObject::connect(&connection, &SseConnection::eventReceived, &connection,
                         [this](const SseEvent &event) { received.append(event.type()); });
        QObject::connect(&connection, &SseConnection::closed, &connection,
                         [this] { received.append(QStringLiteral("<closed>")); });
    }

    void start()
    {
        connection.start([this](std::optional<qint64> code) { expiries.append(code); });
    }

    //! Waits for the retry and answers the stream it opened.
    ScriptedStream *reconnect(milliseconds delay)
    {
        const qsizetype before = opener.opened.size();
        scheduler.advance(delay);
        return opener.opened.size() == before + 1 ? opener.last() : nullptr;
    }

    //! The one pending retry delay (the 30 s stopwatch runs only while a
    //! stream is open).
    milliseconds pendingRetry() const
    {
        // With no timer or several the result is -1, which matches no expected delay.
        const auto delays = scheduler.pendingDelays();
        return delays.size() == 1 ? delays.front() : milliseconds(-1);
    }

    // The scheduler and the opener are handed to the connection's constructor, so they must be
    // declared before it; they are also destroyed after it.
    FakeScheduler scheduler;
    Opener opener;
    SseConnection connection;
    QStringList received;
    QList<std::optional<qint64>> expiries;
};

} // namespace

class SseConnectionTest : public QObject
{
    Q_OBJECT

private slots:
    void republishesEventsAndReadyMarksConnected()
    {
        Fixture f;
        f.start();
        // The first stream is opened and listened to within start itself, without a timer.
        QCOMPARE(f.opener.opened.size(), 1);
        QCOMPARE(f.opener.last()->listenCalls, 1);
        QVERIFY(!f.connection.connected());

        QList<SseEvent> seen;
        QObject::connect(&f.connection, &SseConnection::eventReceived, &f.connection,
                         [&seen](const SseEvent &event) { seen.append(event); });
        f.opener.last()->send(QStringLiteral("access.changed"), Json{{"user_id", "7"}});
        // Events that come before "ready" are passed on, but they do not make the connection count
        // as connected.
        QVERIFY(!f.connection.connected());
        f.opener.last()->send(QStringLiteral("ready"));
        QVERIFY(f.connection.connected());
        QCOMPARE(f.received, (QStringList{"access.changed", "ready"}));
        QVERIFY(seen.first().data() == (Json{{"user_id", "7"}}));
    }

    void reconnectionDelaysGrow_data()
    {
        QTest::addColumn<int>("jitter");
        QTest::addColumn<QList<int>>("delays");

        // Each delay is a base times (750 + jitter) / 1000, and the base doubles from 1000 up to a
        // ceiling of 30000. With jitter 100, 1000 gives 850, 16000 gives 13600 and 30000 gives
        // 25500.
        QTest::newRow("jitter 0") << 0 << QList<int>{750, 1500, 3000, 6000, 12000, 22500, 22500, 22500};
        QTest::newRow("jitter 250") << 250 << QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000};
        QTest::newRow("jitter 100") << 100 << QList<int>{850, 1700, 3400, 6800, 13600, 25500, 25500, 25500};
    }

    void reconnectionDelaysGrow()
    {
        QFETCH(int, jitter);
        QFETCH(QList<int>, delays);
        Fixture f(fixedRandom(jitter));
        f.start();
        for (int expected : delays) {
            // Failures and clean ends of the body count alike.
            if (f.opener.opened.size() % 2)
                f.opener.last()->fail(serverError());
            else
                f.opener.last()->end();
            QVERIFY(f.opener.last()->cancelled);
            QCOMPARE(f.pendingRetry(), milliseconds(expected));
            // One millisecond early nothing may open; the millisecond after it brings the new
            // stream.
            QVERIFY(!f.reconnect(milliseconds(expected - 1)));
            QVERIFY(f.reconnect(1ms));
        }
        // No stream got as far as "ready", so there was no connection whose loss had to be
        // reported.
        QVERIFY(f.received.isEmpty());
        QVERIFY(f.expiries.isEmpty());
    }

    void seededJitterStaysWithinItsRange()
    {
        // Equal seeds but different kinds of failure: matching delays show that the kind has no
        // influence on the wait.
        Fixture first(seededRandom(20261231));
        Fixture second(seededRandom(20261231));
        first.start();
        second.start();
        QSet<milliseconds::rep> distinct;
        for (int attempt = 0; attempt < 12; ++attempt) {
            first.opener.last()->fail(serverError());
            second.opener.last()->fail(FormatFailure(QStringLiteral("实时事件数据不是对象")));
            const milliseconds delay = first.pendingRetry();
            QCOMPARE(second.pendingRetry(), delay);
            // Attempts 0 to 4 have bases of 1000 to 16000; the next doubling would be 32000 and is
            // held at 30000.
            const qint64 base = attempt < 5 ? (qint64(1000) << attempt) : 30000;
            QVERIFY2(delay.count() >= base * 3 / 4 && delay.count() <= base, qPrintable(QString::number(delay.count())));
            // From here on the base stays the same, so delays that differ can owe it to the jitter
            // alone.
            if (attempt >= 5)
                distinct.insert(delay.count());
            QVERIFY(first.reconnect(delay));
            QVERIFY(second.reconnect(delay));
        }
        QVERIFY(distinct.size() > 1);
    }

    void dropOfAnUpStream_data()
    {
        QTest::addColumn<int>("upForMs");
        QTest::addColumn<bool>("endsCleanly");
        QTest::addColumn<int>("nextDelay");

        // Two failures before; then the third stream is up for a while.
        QTest::newRow("up 31 s, then ended") << 31000 << true << 1000;
        // After two failures the next delay is due to be 4000. A stream that stays up for the 30 s
        // brings it back to 1000; a shorter one leaves it at 4000, however the stream finishes.
        QTest::newRow("up 31 s, then failed") << 31000 << false << 1000;
        QTest::newRow("up 10 s, then failed") << 10000 << false << 4000;
        QTest::newRow("up 29.999 s, then ended") << 29999 << true << 4000;
    }

    void dropOfAnUpStream()
    {
        QFETCH(int, upForMs);
        QFETCH(bool, endsCleanly);
        QFETCH(int, nextDelay);
        Fixture f;
        f.start();
        f.opener.last()->fail(serverError());
        QVERIFY(f.reconnect(1000ms));
        f.opener.last()->fail(serverError());
        QVERIFY(f.reconnect(2000ms));

        // No fake time passes between the opening and "ready", so upForMs counts from both.
        f.opener.last()->send(QStringLiteral("ready"));
        f.scheduler.advance(milliseconds(upForMs));
        if (endsCleanly)
            f.opener.last()->end();
        else
            f.opener.last()->fail(serverError());

        QCOMPARE(f.received, (QStringList{"ready", "disconnected"}));
        QVERIFY(!f.connection.connected());
        QCOMPARE(f.pendingRetry(), milliseconds(nextDelay));

        // A stream that fails before "ready" adds no second "disconnected".
        QVERIFY(f.reconnect(milliseconds(nextDelay)));
        f.opener.last()->fail(serverError());
        // Lets queued calls run first, so that a late "disconnected" would show up in the
        // comparison.
        QCoreApplication::processEvents();
        QCOMPARE(f.received, (QStringList{"ready", "disconnected"}));
    }

    void refusalWith401CallsTheExpiry_data()
    {
        QTest::addColumn<std::optional<qint64>>("code");
        QTest::addColumn<bool>("upFirst");
        QTest::newRow("signed in elsewhere") << std::optional<qint64>(20015) << false;
        // The status alone marks the refusal; the service code is handed to the callback as it is,
        // even when absent.
        QTest::newRow("no service code") << std::optional<qint64>() << false;
        QTest::newRow("after ready") << std::optional<qint64>(20015) << true;
    }

    void refusalWith401CallsTheExpiry()
    {
        QFETCH(std::optional<qint64>, code);
        QFETCH(bool, upFirst);
        Fixture f;
        QStringList seenAtExpiry;
        f.connection.start([&](std::optional<qint64> refusedCode) {
            f.expiries.append(refusedCode);
            // A copy of what listeners had received when the callback ran. It proves the order:
            // "disconnected" comes before the expiry.
            seenAtExpiry = f.received;
        });
        if (upFirst)
            f.opener.last()->send(QStringLiteral("ready"));
        f.opener.last()->fail(ApiFailure(QStringLiteral("实时连接请求失败"), ApiFailure::Details{.status = 401, .code = code, .data = {}}));
        QCOMPARE(f.expiries, (QList<std::optional<qint64>>{code}));
        QCOMPARE(seenAtExpiry, upFirst ? (QStringList{"ready", "disconnected"}) : QStringList());
        QVERIFY(!f.connection.connected());
        QVERIFY(f.opener.last()->cancelled);
        // With no timer left, the connection stays down until start is called again, unlike after
        // status 500.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.scheduler.advance(120s);
        QCOMPARE(f.opener.opened.size(), 1);

        // The session may sign in again and restart the same connection.
        f.start();
        QCOMPARE(f.opener.opened.size(), 2);
        f.opener.last()->send(QStringLiteral("ready"));
        QVERIFY(f.connection.connected());
    }

    void expiryMayStopTheConnection()
    {
        Fixture f;
        // Calls back into the connection while it is still handling the refusal. That must leave
        // neither a retry nor a queued "disconnected", as the stream was never ready.
        f.connection.start([&f](std::optional<qint64>) { f.connection.stop(); });
        f.opener.last()->fail(ApiFailure(QStringLiteral("登录已失效，请重新登录"), ApiFailure::Details{.status = 401, .code = {}, .data = {}}));
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCoreApplication::processEvents();
        QVERIFY(f.received.isEmpty());
    }

    void stopWhileUpReportsDisconnectedAfterTheCurrentStep()
    {
        Fixture f;
        f.start();
        // A guarded pointer, so the test can watch the stream being deleted.
        QPointer<ScriptedStream> stream = f.opener.last();
        stream->send(QStringLiteral("ready"));
        f.connection.stop();
        QVERIFY(!f.connection.connected());
        QVERIFY(stream->cancelled);
        // At this point stop has returned but the event loop has not run, so "disconnected" is
        // still to come.
        QCOMPARE(f.received, QStringList{"ready"});
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QTRY_COMPARE(f.received, (QStringList{"ready", "disconnected"}));
        QTRY_VERIFY(!stream); // dropped streams are deleted later
        f.scheduler.advance(60s);
        QCOMPARE(f.opener.opened.size(), 1);
    }

    void stopWhileWaitingCancelsTheRetry()
    {
        Fixture f;
        f.start();
        for (int i = 0; i < 3; ++i) {
            f.opener.last()->fail(serverError());
            QVERIFY(f.reconnect(f.pendingRetry()));
        }
        f.opener.last()->fail(serverError());
        // The waits of 1000, 2000 and 4000 are used up, so the fourth is 8000.
        QCOMPARE(f.pendingRetry(), 8000ms);
        f.connection.stop();
        QCOMPARE(f.scheduler.pendingCount(), 0);
        f.scheduler.advance(60s);
        // The first stream and three retries.
        QCOMPARE(f.opener.opened.size(), 4);
        QCoreApplication::processEvents();
        QVERIFY(f.received.isEmpty());

        // `start` begins the delays anew.
        f.start();
        f.opener.last()->fail(serverError());
        QCOMPARE(f.pendingRetry(), 1000ms);
    }

    void restartSilencesTheOldStream()
    {
        Fixture f;
        f.start();
        QPointer<ScriptedStream> old = f.opener.last();
        old->send(QStringLiteral("ready"));
        // Starting while a stream is up replaces it, with no call to stop needed.
        f.start();
        QVERIFY(old->cancelled);
        // Up again before the queued "disconnected" of the stop could run.
        f.opener.last()->send(QStringLiteral("ready"));
        // The old stream may be gone already, hence the check. If it is alive, its late event and
        // failure must reach nobody and start no retry.
        if (old) {
            old->send(QStringLiteral("access.changed"));
            old->fail(serverError());
        }
        QCoreApplication::processEvents();
        // The queued "disconnected" is left out because the new stream was ready before it could
        // run.
        QCOMPARE(f.received, (QStringList{"ready", "ready"}));
        QVERIFY(f.connection.connected());
        QCOMPARE(f.scheduler.pendingCount(), 1); // the stopwatch of the live stream only
    }

    void listenerMayStopDuringDisconnected()
    {
        Fixture f;
        QObject::connect(&f.connection, &SseConnection::eventReceived, &f.connection, [&f](const SseEvent &event) {
            // Stops the connection from inside the very event that announces the loss. The retry
            // that would follow must then not be scheduled, and the stop must not report the loss
            // again.
            if (event.type() == QLatin1String("disconnected"))
                f.connection.stop();
        });
        f.start();
        f.opener.last()->send(QStringLiteral("ready"));
        f.opener.last()->end();
        QCOMPARE(f.received, (QStringList{"ready", "disconnected"}));
        QCOMPARE(f.scheduler.pendingCount(), 0);
        QCoreApplication::processEvents();
        f.scheduler.advance(60s);
        QCOMPARE(f.received, (QStringList{"ready", "disconnected"}));
        QCOMPARE(f.opener.opened.size(), 1);
    }

    void listenerMayDisposeDuringAnEvent()
    {
        Fixture f;
        QObject::connect(&f.connection, &SseConnection::eventReceived, &f.connection, [&f](const SseEvent &event) {
            if (event.type() == QLatin1String("session.ended")) {
                f.connection.dispose();
                // A second call changes nothing: "<closed>" is recorded once below.
                f.connection.dispose();
            }
        });
        f.start();
        QPointer<ScriptedStream> stream = f.opener.last();
        stream->send(QStringLiteral("ready"));
        stream->send(QStringLiteral("session.ended"), Json{{"reason", "REPLACED"}});
        QVERIFY(stream->cancelled);
        // Closing waits until the event being delivered is done, so listeners still get
        // "disconnected" first and "<closed>" last.
        QVERIFY(!f.connection.isClosed());
        QTRY_VERIFY(f.connection.isClosed());
        QCOMPARE(f.received, (QStringList{"ready", "session.ended", "disconnected", "<closed>"}));

        // After disposal start opens no stream and stop sends no event, so both counts stay as
        // they were.
        f.start();
        f.connection.stop();
        f.scheduler.advance(60s);
        QCoreApplication::processEvents();
        QCOMPARE(f.opener.opened.size(), 1);
        QCOMPARE(f.received.size(), 4);
    }

    void disposeWhileIdleOnlyCloses()
    {
        // Nothing was ever started, so there is no "disconnected" before the closing.
        Fixture f;
        f.connection.dispose();
        QTRY_COMPARE(f.received, QStringList{"<closed>"});
    }
};

// No windows are involved; the core application supplies the event loop for queued calls and
// deferred deletion.
QTEST_GUILESS_MAIN(SseConnectionTest)
#include "tst_sse_connection.moc"
