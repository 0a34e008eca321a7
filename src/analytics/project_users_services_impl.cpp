#include "analytics/project_users_services_impl.h"

#include "analytics/data/repositories/remote_orvik_users_repository.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "analytics/ui/users/orvik_users_view.h"

#include "foundation/ui/invalid_argument.h"

#include <utility>

namespace quorvine::analytics {

ProjectUsersServicesImpl::ProjectUsersServicesImpl(std::shared_ptr<OrvikUsersApiService> api,
                                                   std::shared_ptr<OrvikUsersRepository> users,
                                                   ProjectUsersServices *fallback,
                                                   std::shared_ptr<DashboardData> dashboard)
    : _api(std::move(api))
    , _users(std::move(users))
    , _fallback(fallback)
    , _dashboard(std::move(dashboard))
    , _clock(&foundation::Clock::system())
{
}

std::unique_ptr<ProjectUsersServicesImpl> ProjectUsersServicesImpl::remote(foundation::HttpApiClient &client,
                                                                           ProjectUsersServices *fallback)
{
    // The dashboard's road is made before the users', in the order the
    // window makes its repositories.
    auto dashboard = std::make_shared<DashboardData>(client);
    auto api = std::make_shared<OrvikUsersApiService>(client);
    auto users = std::make_shared<RemoteOrvikUsersRepository>(api);
    return std::make_unique<ProjectUsersServicesImpl>(std::move(api), std::move(users), fallback,
                                                      std::move(dashboard));
}

ProjectUsersServicesImpl::~ProjectUsersServicesImpl() = default;

ProjectUsersServices &ProjectUsersServicesImpl::fallback() const
{
    if (!_fallback)
        throw foundation::InvalidArgument(QStringLiteral("module"), QStringLiteral("USER_MANAGEMENT_ORVIK"),
                                          QStringLiteral("没有对应的管理页面"));
    return *_fallback;
}

OrvikAiContentCounter &ProjectUsersServicesImpl::aiContent()
{
    return *_users;
}

foundation::DisposeGuard *ProjectUsersServicesImpl::createDashboardModel(OrvikDashboardArguments arguments)
{
    // Made without the dashboard's road (the users' tests), the page is the fallback's.
    if (!_dashboard)
        return fallback().createDashboardModel(std::move(arguments));
    return new DashboardViewModel(_dashboard->repository(), arguments.canRead, *_clock);
}

QCoro::Task<> ProjectUsersServicesImpl::initializeDashboardModel(foundation::DisposeGuard &model)
{
    if (auto *dashboard = qobject_cast<DashboardViewModel *>(&model))
        return dashboard->initialize();
    return fallback().initializeDashboardModel(model);
}

QWidget *ProjectUsersServicesImpl::createDashboardView(foundation::DisposeGuard &model, QWidget *header)
{
    if (auto *dashboard = qobject_cast<DashboardViewModel *>(&model))
        return new DashboardView(*dashboard, header);
    return fallback().createDashboardView(model, header);
}

foundation::DisposeGuard *ProjectUsersServicesImpl::createUsersModel(OrvikUsersArguments arguments)
{
    return new OrvikUsersViewModel(_users, arguments.canRead, arguments.canWrite,
                                   std::move(arguments.onAiContentChanged));
}

foundation::DisposeGuard *ProjectUsersServicesImpl::createAiBalanceModel(OrvikAiBalanceArguments arguments)
{
    return new OrvikAiBalanceViewModel(_users, std::move(arguments));
}

QCoro::Task<> ProjectUsersServicesImpl::initializeUsersModel(foundation::DisposeGuard &users)
{
    auto *model = qobject_cast<OrvikUsersViewModel *>(&users);
    if (!model)
        throw foundation::InvalidArgument(QStringLiteral("users"), QString::fromLatin1(users.metaObject()->className()),
                                          QStringLiteral("不是用户列表"));
    return model->initialize();
}

QWidget *ProjectUsersServicesImpl::createUsersView(foundation::DisposeGuard &users, foundation::DisposeGuard &balance,
                                                   QWidget *header)
{
    auto *list = qobject_cast<OrvikUsersViewModel *>(&users);
    auto *balances = qobject_cast<OrvikAiBalanceViewModel *>(&balance);
    if (!list || !balances)
        throw foundation::InvalidArgument(QStringLiteral("users"), QString::fromLatin1(users.metaObject()->className()),
                                          QStringLiteral("不是用户列表"));
    return new OrvikUsersView(list, balances, header);
}

} // namespace quorvine::analytics
