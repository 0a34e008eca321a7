#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/view_models/count_badge.h"

namespace quorvine::analytics {

class OrvikAiContentCounter;

//! The number of project users whose AI content is missing, on the sidebar
//! entry of the project users. The workspace keeps one while the operator may
//! read that module and hands its refresh to the users page.
class OrvikAiMissingBadge final : public foundation::CountBadge
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds interval{300};

    //! `counter` and `scheduler` must outlive the badge.
    explicit OrvikAiMissingBadge(OrvikAiContentCounter &counter,
                                 foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                                 QObject *parent = nullptr);

    //! Reads again every five minutes (set up once), then reads at once.
    void start();

protected:
    QCoro::Task<qint64> readCount() override;

private:
    OrvikAiContentCounter &_counter;
    foundation::Scheduler &_scheduler;
};

} // namespace quorvine::analytics
