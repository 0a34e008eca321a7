#pragma once

#include "foundation/view_models/polled_count_badge.h"

namespace quorvine::finance {

class FinancePendingCounter;

//! The number of business flows awaiting the operator, on the sidebar entry
//! of the business flows, read every minute once started. The workspace keeps
//! one while the operator may edit flows, starts it after the frame that made
//! it, and refreshes it whenever the finance page reports a change.
class FinancePendingBadge final : public foundation::PolledCountBadge
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds interval{60};

    //! `counter` and `scheduler` must outlive the badge.
    explicit FinancePendingBadge(FinancePendingCounter &counter,
                                 foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                                 QObject *parent = nullptr);

protected:
    QCoro::Task<qint64> readCount() override;

private:
    FinancePendingCounter &_counter;
};

} // namespace quorvine::finance
