/*
 * Checks that AsyncSemaphore limits how many coroutines hold a permit, hands freed permits on in
 * order of arrival, and copes with being destroyed while in use. Each holder waits on a gate, so a
 * test decides when its permit is returned. A shared list records who was woken, and in what
 * order.
 */
#include "foundation/async/async_completion.h"
#include "foundation/async/async_semaphore.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

//! Holds a permit of `pool` until `gate` completes, failing afterwards when
//! `fail` is set; records when it got the permit.
QCoro::Task<> holder(AsyncSemaphore *pool, AsyncCompletion<void> gate, int name, std::shared_ptr<QList<int>> order,
                     bool fail)
{
    auto acquiring = pool->acquire();
    AsyncSemaphore::Permit permit = co_await std::move(acquiring);
    // A waiter can be resumed without a permit when the pool closes; a negative number records
    // that case.
    order->append(permit.held() ? name : -name);
    auto waiting = gate.wait();
    co_await std::move(waiting);
    if (fail)
        throw std::runtime_error("work failed");
}

// Turns a failing holder into a normal end, so that the final runTask() loop does not rethrow the
// planned failure.
QCoro::Task<> swallowed(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

class AsyncSemaphoreTest : public QObject
{
    Q_OBJECT

private slots:
    void permitsPassInArrivalOrderOnEveryPath()
    {
        AsyncSemaphore pool(2);
        auto order = std::make_shared<QList<int>>();
        std::vector<AsyncCompletion<void>> gates(5);
        std::vector<QCoro::Task<>> running;
        for (int i = 0; i < 5; ++i)
            running.push_back(swallowed(holder(&pool, gates[i], i + 1, order, i == 0)));
        // Tasks start running at once, so the first two already hold permits and the other three
        // are queued.
        QCOMPARE(*order, (QList<int>{1, 2}));
        QCOMPARE(pool.active(), 2);
        QCOMPARE(pool.waiting(), 3);
        // The first holder fails: its permit still goes to the oldest waiter.
        gates[0].complete();
        QCOMPARE(*order, (QList<int>{1, 2, 3}));
        // Holder 3 ends before holder 2, yet the permits go to 4 and then 5: the order of arrival
        // decides, not the order of release.
        gates[2].complete();
        gates[1].complete();
        QCOMPARE(*order, (QList<int>{1, 2, 3, 4, 5}));
        gates[3].complete();
        gates[4].complete();
        for (auto &task : running)
            runTask(std::move(task));
        QCOMPARE(pool.active(), 0);
        // The peak shows that passing a permit on never let a third holder in.
        QCOMPARE(pool.peak(), 2);
    }

    void closingWakesWaitersWithoutPermits()
    {
        auto order = std::make_shared<QList<int>>();
        AsyncCompletion<void> gate;
        // Optionals let the tasks be created inside the block and outlive the pool that is
        // destroyed at its end.
        std::optional<QCoro::Task<>> first;
        std::optional<QCoro::Task<>> second;
        {
            auto pool = std::make_unique<AsyncSemaphore>(1);
            first.emplace(holder(pool.get(), gate, 1, order, false));
            second.emplace(holder(pool.get(), gate, 2, order, false));
            QCOMPARE(pool->waiting(), 1);
        }
        // The pool is gone; the waiter woke without a permit and the held
        // permit returns safely.
        QCOMPARE(*order, (QList<int>{1, -2}));
        // Both holders wait on this gate, the second one even without a permit. Completing it
        // makes the first return a permit whose pool no longer exists.
        gate.complete();
        runTask(std::move(*first));
        runTask(std::move(*second));
    }
};

QTEST_GUILESS_MAIN(AsyncSemaphoreTest)
#include "tst_async_semaphore.moc"
