#pragma once

#include "foundation/view_models/polled_count_badge.h"

namespace quorvine::analytics {

class OrvikAiContentCounter;

//! The number of project users whose AI content is missing, on the sidebar
//! entry of the project users, read every five minutes once started. The
//! workspace keeps one while the operator may read that module and hands its
//! refresh to the users page.
class OrvikAiMissingBadge final : public foundation::PolledCountBadge
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds interval{300};

    //! `counter` and `scheduler` must outlive the badge.
    explicit OrvikAiMissingBadge(OrvikAiContentCounter &counter,
                                 foundation::Scheduler &scheduler = foundation::Scheduler::system(),
                                 QObject *parent = nullptr);

protected:
    QCoro::Task<qint64> readCount() override;

private:
    OrvikAiContentCounter &_counter;
};

} // namespace quorvine::analytics
