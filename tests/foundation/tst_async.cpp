/*
 * Checks two building blocks for coroutines, AsyncCompletion and SerialQueue, along with the
 * FakeScheduler that other tests use as their clock. Small coroutines wait on a completion or a
 * scheduler delay, and the tests trigger these by hand. Results and failures are then collected
 * with the task runner helpers.
 */
#include "foundation/async/async_completion.h"
#include "foundation/async/serial_queue.h"
#include "foundation/failure.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// Taken by value so that the coroutine frame holds its own handle; copies share one state, which
// is how complete() on the caller's object resumes it.
QCoro::Task<int> doubled(AsyncCompletion<int> source)
{
    const int value = co_await source.wait();
    co_return value * 2;
}

QCoro::Task<QString> echoed(AsyncCompletion<QString> source)
{
    QString value = co_await source.wait();
    co_return value;
}

// The name is taken by value because the coroutine outlives the call that started it. Scheduler
// and trace are plain pointers and must outlive the task.
QCoro::Task<QString> step(FakeScheduler *scheduler, QStringList *trace, QString name, std::chrono::milliseconds delay,
                          bool fails)
{
    trace->append(name + QStringLiteral(":start"));
    co_await scheduler->delay(delay);
    trace->append(name + QStringLiteral(":end"));
    if (fails)
        throw StateFailure(name);
    co_return name;
}

} // namespace

class AsyncTest : public QObject
{
    Q_OBJECT

private slots:
    void completionResumesEveryWaiterWithTheFirstResult()
    {
        AsyncCompletion<int> source;
        auto first = doubled(source);
        auto second = doubled(source);
        source.complete(21);
        // The first result stays: 21 doubled is 42, and the 5 is ignored. Someone who starts
        // waiting afterwards still gets 21.
        source.complete(5);
        QCOMPARE(runTask(std::move(first)), 42);
        QCOMPARE(runTask(std::move(second)), 42);
        QCOMPARE(runTask(doubled(source)), 42);
    }

    void completionHandsEveryWaiterItsOwnCopy()
    {
        AsyncCompletion<QString> source;
        auto first = echoed(source);
        auto second = echoed(source);
        // If the value were moved out to the first waiter, the later ones would receive an empty
        // string.
        source.complete(QStringLiteral("令牌"));
        QCOMPARE(runTask(std::move(first)), QStringLiteral("令牌"));
        QCOMPARE(runTask(std::move(second)), QStringLiteral("令牌"));
        QCOMPARE(runTask(echoed(source)), QStringLiteral("令牌"));
    }

    void completionFailureReachesEveryWaiter()
    {
        AsyncCompletion<int> source;
        auto waiting = doubled(source);
        source.fail(StateFailure(QStringLiteral("gone")));
        QCOMPARE(runTaskExpectingFailure<StateFailure>(std::move(waiting)).message(), QStringLiteral("gone"));
    }

    void serialQueueRunsInOrderAndSurvivesFailures()
    {
        FakeScheduler scheduler;
        QStringList trace;
        SerialQueue queue;
        // The queue gets a function and not a started task, so that it can hold back the second
        // step; only "a:start" is in the trace at first.
        auto a = queue.run<QString>([&] { return step(&scheduler, &trace, "a", 30ms, true); });
        auto b = queue.run<QString>([&] { return step(&scheduler, &trace, "b", 10ms, false); });
        QCOMPARE(trace, QStringList{"a:start"});
        scheduler.advance(30ms);
        QCOMPARE(trace, (QStringList{"a:start", "a:end", "b:start"}));
        // The delay of b counts from its start at 30 ms, after a has failed, so it ends at 40 ms.
        scheduler.advance(10ms);
        QCOMPARE(runTaskExpectingFailure<StateFailure>(std::move(a)).message(), QStringLiteral("a"));
        QCOMPARE(runTask(std::move(b)), QStringLiteral("b"));
    }

    void fakeSchedulerFiresDueCallsInOrderAndHonoursCancel()
    {
        FakeScheduler scheduler;
        QObject context;
        QStringList fired;
        scheduler.singleShot(20ms, &context, [&] { fired << "late"; });
        auto cancelled = scheduler.singleShot(10ms, &context, [&] { fired << "cancelled"; });
        auto tick = scheduler.periodic(15ms, &context, [&] { fired << "tick"; });
        cancelled.cancel();
        // Calls fire by due time, not by order of registration: tick at 15, late at 20, tick at
        // 30. The cancelled one was due at 10.
        scheduler.advance(31ms);
        QCOMPARE(fired, (QStringList{"tick", "late", "tick"}));
        tick.cancel();
        scheduler.advance(100ms);
        QCOMPARE(fired.size(), 3);
        QCOMPARE(scheduler.pendingCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AsyncTest)
#include "tst_async.moc"
