#pragma once

#include "analytics/data/dashboard_data.h"
#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/data/services/orvik_users_api_service.h"
#include "analytics/project_users_services.h"
#include "foundation/async/scheduler.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::analytics {

//! The project-users area behind the workspace's page hosts. It holds the
//! one API service and users repository of the window and answers the count
//! of users without AI content, the users page (its list and AI balance view
//! models and its screen) through them, and the dashboard's service client
//! and repository, over which it makes the dashboard page. A model it did not
//! make is refused.
class ProjectUsersServicesImpl final : public ProjectUsersServices
{
public:
    ProjectUsersServicesImpl(std::shared_ptr<OrvikUsersApiService> api, std::shared_ptr<OrvikUsersRepository> users,
                             std::shared_ptr<DashboardData> dashboard);
    //! The remote repositories over `client`, which must outlive this object.
    static std::unique_ptr<ProjectUsersServicesImpl> remote(foundation::HttpApiClient &client);
    ~ProjectUsersServicesImpl() override;

    OrvikUsersRepository &users() const { return *_users; }
    //! The clock the dashboard's business today is read from; `clock` must
    //! outlive this object. The system clock until set.
    void setClock(const foundation::Clock &clock) { _clock = &clock; }
    DashboardData &dashboard() const { return *_dashboard; }

    OrvikAiContentCounter &aiContent() override;

    foundation::DisposeGuard *createDashboardModel(OrvikDashboardArguments arguments) override;
    QCoro::Task<> initializeDashboardModel(foundation::DisposeGuard &model) override;
    QWidget *createDashboardView(foundation::DisposeGuard &model, QWidget *header) override;

    foundation::DisposeGuard *createUsersModel(OrvikUsersArguments arguments) override;
    foundation::DisposeGuard *createAiBalanceModel(OrvikAiBalanceArguments arguments) override;
    QCoro::Task<> initializeUsersModel(foundation::DisposeGuard &users) override;
    QWidget *createUsersView(foundation::DisposeGuard &users, foundation::DisposeGuard &balance,
                             QWidget *header) override;

private:
    std::shared_ptr<OrvikUsersApiService> _api;
    std::shared_ptr<OrvikUsersRepository> _users;
    std::shared_ptr<DashboardData> _dashboard;
    const foundation::Clock *_clock;
};

} // namespace quorvine::analytics
