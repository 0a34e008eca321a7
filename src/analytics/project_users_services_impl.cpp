/*
 * Builds the dashboard, users-list and AI-balance view models and the views over them, handing the
 * models out as plain `DisposeGuard` pointers. A model is created first and then passed back to
 * the initialize and view calls, which recover its concrete class with `qobject_cast` and throw
 * when it is of another kind. The users list and the AI balance work on the same users repository.
 */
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

namespace {

// Returns the exception and leaves the `throw` to the caller. The class name is the runtime one: a
// users list passed as the dashboard is reported as `quorvine::analytics::OrvikUsersViewModel`.
foundation::InvalidArgument notOurs(const QString &what, const foundation::DisposeGuard &model, const QString &message)
{
    return foundation::InvalidArgument(what, QString::fromLatin1(model.metaObject()->className()), message);
}

} // namespace

ProjectUsersServicesImpl::ProjectUsersServicesImpl(std::shared_ptr<OrvikUsersApiService> api,
                                                   std::shared_ptr<OrvikUsersRepository> users,
                                                   std::shared_ptr<DashboardData> dashboard)
    : _api(std::move(api))
    , _users(std::move(users))
    , _dashboard(std::move(dashboard))
    , _clock(&foundation::Clock::system())
{
}

std::unique_ptr<ProjectUsersServicesImpl> ProjectUsersServicesImpl::remote(foundation::HttpApiClient &client)
{
    // The dashboard's road is made before the users', in the order the
    // window makes its repositories.
    auto dashboard = std::make_shared<DashboardData>(client);
    auto api = std::make_shared<OrvikUsersApiService>(client);
    // Copies `api`, so the repository and the returned object share one service; the local pointer
    // is moved away only in the next statement.
    auto users = std::make_shared<RemoteOrvikUsersRepository>(api);
    return std::make_unique<ProjectUsersServicesImpl>(std::move(api), std::move(users), std::move(dashboard));
}

ProjectUsersServicesImpl::~ProjectUsersServicesImpl() = default;

OrvikAiContentCounter &ProjectUsersServicesImpl::aiContent()
{
    // The users repository is itself the counter. No ownership passes: the reference holds only
    // while the repository lives.
    return *_users;
}

foundation::DisposeGuard *ProjectUsersServicesImpl::createDashboardModel(OrvikDashboardArguments arguments)
{
    return new DashboardViewModel(_dashboard->repository(), arguments.canRead, *_clock);
}

QCoro::Task<> ProjectUsersServicesImpl::initializeDashboardModel(foundation::DisposeGuard &model)
{
    auto *dashboard = qobject_cast<DashboardViewModel *>(&model);
    // This function is not a coroutine, so a wrong model throws at the call itself, before there
    // is a task to await.
    if (!dashboard)
        throw notOurs(QStringLiteral("dashboard"), model, QStringLiteral("不是数据看板"));
    return dashboard->initialize();
}

QWidget *ProjectUsersServicesImpl::createDashboardView(foundation::DisposeGuard &model, QWidget *header)
{
    auto *dashboard = qobject_cast<DashboardViewModel *>(&model);
    if (!dashboard)
        throw notOurs(QStringLiteral("dashboard"), model, QStringLiteral("不是数据看板"));
    return new DashboardView(*dashboard, header);
}

foundation::DisposeGuard *ProjectUsersServicesImpl::createUsersModel(OrvikUsersArguments arguments)
{
    // Clock and scheduler stay at the constructor's system defaults; `_clock` is handed only to
    // the dashboard model.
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
    // Throws directly from the call, as in `initializeDashboardModel`.
    if (!model)
        throw notOurs(QStringLiteral("users"), users, QStringLiteral("不是用户列表"));
    return model->initialize();
}

QWidget *ProjectUsersServicesImpl::createUsersView(foundation::DisposeGuard &users, foundation::DisposeGuard &balance,
                                                   QWidget *header)
{
    auto *list = qobject_cast<OrvikUsersViewModel *>(&users);
    auto *balances = qobject_cast<OrvikAiBalanceViewModel *>(&balance);
    // Names the first argument that does not fit. With the two swapped, both casts fail and the
    // error carries the class of `users`; `balance` is reported only when `users` is right.
    if (!list || !balances)
        throw notOurs(QStringLiteral("users"), !list ? users : balance, QStringLiteral("不是用户列表"));
    return new OrvikUsersView(list, balances, header);
}

} // namespace quorvine::analytics
