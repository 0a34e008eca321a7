#pragma once

// A dashboard repository without a service, for the gallery and the
// benchmarks: it answers a fixed dashboard, a failure, or nothing yet.

#include "analytics/data/repositories/dashboard_repository.h"
#include "foundation/api_failure.h"

#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <optional>

namespace quorvine::testing {

class MemoryDashboardRepository final : public analytics::DashboardRepository
{
public:
    enum class Answer { Dashboard, Failure, Pending };

    explicit MemoryDashboardRepository(analytics::OrvikDashboard dashboard, Answer answer = Answer::Dashboard)
        : _dashboard(std::move(dashboard))
        , _answer(answer)
    {
    }

    QCoro::Task<analytics::OrvikDashboard> load(analytics::DashboardPeriod) override
    {
        if (_answer == Answer::Failure)
            throw foundation::ApiFailure(QStringLiteral("看板统计失败"));
        if (_answer == Answer::Pending) {
            // Long enough to be seen loading; the view model drops the late answer.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(std::chrono::hours(1));
            co_await timer;
        }
        co_return _dashboard;
    }

private:
    analytics::OrvikDashboard _dashboard;
    Answer _answer;
};

} // namespace quorvine::testing
