#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/view_models/count_badge.h"

namespace quorvine::finance {

class FinancePendingCounter;

//! The number of business flows awaiting the operator, on the sidebar entry
//! of the business flows. The workspace keeps one while the operator may edit
//! flows, starts it after the frame that made it, and refreshes it whenever
//! the finance page reports a change.
class FinancePendingBadge final : public foundation::CountBadge
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds interval{60};

    //! `counter` and `scheduler` must outlive the badge.
    explicit FinancePendingBadge(FinancePendingCounter &counter,
                                 foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                                 QObject *parent = nullptr);

    //! Reads again every minute (set up once, however often it is called),
    //! then reads at once.
    void start();

protected:
    QCoro::Task<qint64> readCount() override;

private:
    FinancePendingCounter &_counter;
    foundation::Scheduler &_scheduler;
};

} // namespace quorvine::finance
