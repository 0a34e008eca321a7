#pragma once

#include "foundation/async/scheduler.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace quorvine::testing {

//! Timers that fire only when a test advances time. Calls due at the same
//! moment fire in the order they were scheduled.
class FakeScheduler final : public foundation::Scheduler
{
public:
    //! Moves time forward by `step`, firing every call that falls due on the
    //! way, each at its own moment (a call scheduled by a firing call fires
    //! too when it falls inside the step).
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds elapsed() const { return _now; }
    //! Delays of the calls still waiting, relative to now, earliest first.
    std::vector<std::chrono::milliseconds> pendingDelays() const;
    int pendingCount() const;

protected:
    foundation::ScheduledCall start(std::chrono::milliseconds delay, bool repeating,
                                    std::function<void()> callback) override;

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval;
        bool repeating;
        quint64 order;
        std::function<void()> callback;
        std::shared_ptr<foundation::ScheduledCall::State> state;
    };

    std::vector<std::shared_ptr<Entry>> _entries;
    std::chrono::milliseconds _now{0};
    quint64 _order = 0;
};

//! A clock a test sets and moves by hand.
class FakeClock final : public foundation::Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC))
        : _now(std::move(start))
    {
    }

    QDateTime now() const override { return _now; }
    void set(QDateTime now) { _now = std::move(now); }
    void advance(std::chrono::milliseconds step) { _now = _now.addMSecs(step.count()); }

private:
    QDateTime _now;
};

} // namespace quorvine::testing
