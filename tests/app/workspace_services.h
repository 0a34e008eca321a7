#pragma once

// The services of a workspace page in the tests and the gallery: one object
// (recording services or the stand-ins) serves every feature area it
// implements; the others are left for the caller to set.

#include "analytics/project_users_services.h"
#include "app/workspace/page/workspace_page_services.h"
#include "marketing/marketing_services.h"
#include "projects/model_configuration_services.h"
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
    // The stand-ins serve neither the project users, KOL marketing nor the
    // model configuration: callers that use them hand in those areas' own
    // services.
    if constexpr (std::is_convertible_v<Features *, analytics::ProjectUsersServices *>)
        services.projectUsers = &features;
    if constexpr (std::is_convertible_v<Features *, marketing::MarketingServices *>)
        services.marketing = &features;
    if constexpr (std::is_convertible_v<Features *, projects::ModelConfigurationServices *>)
        services.modelConfiguration = &features;
    services.scheduler = scheduler;
    return services;
}

} // namespace quorvine::testing
