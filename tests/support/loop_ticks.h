#pragma once

#include "support/task_runner.h"

#include <QTimer>

#include <memory>

namespace quorvine::testing {

//! What a task gave and how often a 0 ms timer fired while it ran: work that
//! blocks the interface thread lets it fire not once.
template<typename T>
struct TickedOutcome
{
    std::shared_ptr<detail::TaskOutcome<T>> outcome;
    int ticks = 0;
};

//! Runs `task` to its end (or `timeoutMs`) while counting the ticks of a
//! 0 ms timer that fire before it ends.
template<typename T>
TickedOutcome<T> runCountingTicks(QCoro::Task<T> task, int timeoutMs = 60000)
{
    TickedOutcome<T> result{std::make_shared<detail::TaskOutcome<T>>(), 0};
    auto outcome = result.outcome;
    auto ticks = std::make_shared<int>(0);
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, &timer, [outcome, ticks] {
        if (!outcome->done)
            ++*ticks;
    });
    timer.start();
    detail::collect(std::move(task), outcome);
    const QDeadlineTimer deadline(timeoutMs);
    while (!outcome->done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    result.ticks = *ticks;
    return result;
}

} // namespace quorvine::testing
