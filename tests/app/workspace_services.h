#pragma once

// The services of a workspace page in the tests and the gallery: one object
// (recording services or the stand-ins) serves every feature area.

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
    services.projectUsers = &features;
    // The stand-ins serve neither KOL marketing nor the model configuration:
    // callers that use them hand in those areas' own services.
    if constexpr (std::is_base_of_v<marketing::MarketingServices, Features>)
        services.marketing = &features;
    if constexpr (std::is_base_of_v<projects::ModelConfigurationServices, Features>)
        services.modelConfiguration = &features;
    services.scheduler = scheduler;
    return services;
}

} // namespace quorvine::testing
