#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/view_models/count_badge.h"

#include <chrono>

namespace quorvine::foundation {

//! A count badge read again on a fixed period once started.
class PolledCountBadge : public CountBadge
{
    Q_OBJECT

public:
    //! Reads again every period from now on (set up once, however often it
    //! is called), then reads at once.
    void start();

protected:
    //! `scheduler` must outlive the badge.
    PolledCountBadge(Scheduler &scheduler, std::chrono::milliseconds interval, QObject *parent = nullptr);

private:
    Scheduler &_scheduler;
    std::chrono::milliseconds _interval;
};

} // namespace quorvine::foundation
