#pragma once

// The services of a workspace page in the tests and the gallery: one object
// (recording services or the stand-ins) serves every feature area it
// implements; the others are left for the caller to set.

#include "analytics/project_users_services.h"
#include "app/workspace/page/workspace_page_services.h"
#include "shell_fixture.h"

#include <type_traits>

namespace quorvine::testing {

template<typename Features>
app::WorkspacePageServices workspaceServicesOver(app::SessionViewModel *session, ShellRig &shell, Features &features,
                                                 foundation::Scheduler *scheduler)
{
    app::WorkspacePageServices services;
    services.session = session;
    services.theme = &shell.theme;
    services.system = &shell.system;
    services.mailUrl = QStringLiteral("https://mail.example/login");
    services.organisation = &features;
    services.financeData = &features;
    services.financeFlows = &features;
    services.financeAccounts = &features;
    if constexpr (std::is_convertible_v<Features *, analytics::ProjectUsersServices *>)
        services.projectUsers = &features;
    services.marketing = &features;
    services.modelConfiguration = &features;
    services.scheduler = scheduler;
    return services;
}

} // namespace quorvine::testing
