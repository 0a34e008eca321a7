#pragma once

#include "app/workspace/rail/update_progress_ring.h"
#include "finance/finance_account_services.h"
#include "foundation/async/scheduler.h"
#include "foundation/picked_file.h"
#include "tenancy/organisation_services.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::analytics {
class ProjectUsersServices;
}
namespace quorvine::finance {
class FinanceDataServices;
class FinanceDraftStore;
class FinanceFlowServices;
} // namespace quorvine::finance
namespace quorvine::marketing {
class MarketingServices;
}
namespace quorvine::projects {
class ModelConfigurationServices;
}

namespace quorvine::app {

class SessionViewModel;
class SystemAppearance;
class ThemeController;

//! Lets the operator choose a file; none when the choice was cancelled.
using FilePicker = std::function<QCoro::Task<std::optional<foundation::PickedFile>>()>;

//! Everything the composition root hands to the workspace page. Every pointer
//! is required and must outlive the page; each feature area's services are
//! its own implementation or, until it has one, ModuleStandIns.
struct WorkspacePageServices
{
    SessionViewModel *session = nullptr;
    //! The light or dark choice and the desktop's preference, for the frame.
    ThemeController *theme = nullptr;
    SystemAppearance *system = nullptr;
    //! The corporate webmail login page (HTTPS) the rail opens.
    QString mailUrl;
    tenancy::OrganisationServices *organisation = nullptr;
    finance::FinanceDataServices *financeData = nullptr;
    finance::FinanceFlowServices *financeFlows = nullptr;
    finance::FinanceAccountServices *financeAccounts = nullptr;
    analytics::ProjectUsersServices *projectUsers = nullptr;
    marketing::MarketingServices *marketing = nullptr;
    projects::ModelConfigurationServices *modelConfiguration = nullptr;
    finance::FinanceDraftStore *financeDrafts = nullptr;
    FilePicker pickAvatar;
    FilePicker pickTenantLogo;
    finance::CredentialPicker pickPaymentCredential;
    //! Module codes kept out of the sidebar (by module or resource code).
    QSet<QString> hiddenModules;
    //! The shell's request for an immediate client-update check.
    std::function<void()> onCheckForUpdates;
    //! The client-update download progress; none shows no ring.
    UpdateProgressRing::Progress *updateProgress = nullptr;
    //! Drives the badges' timers and their start after the frame that made them.
    foundation::Scheduler *scheduler = &foundation::Scheduler::system();
};

} // namespace quorvine::app
