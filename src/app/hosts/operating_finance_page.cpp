/*
 * Hosts the business flows and connects them to the workspace. The constructor turns the access
 * snapshot into plain flags and a draft scope, creates and loads the model, then gives the view
 * its links to the two neighbouring pages. Changes travel back from the model through
 * `forwardChange` to the callback the host holds at that moment.
 */
#include "app/hosts/operating_finance_page.h"

#include "app/workspace/page/workspace_module_navigation.h"
#include "authorization/access_snapshot.h"

namespace quorvine::app {

OperatingFinancePage::OperatingFinancePage(finance::FinanceFlowServices &services,
                                           foundation::DisposeGuard *iconCatalog,
                                           const authorization::AccessSnapshot &snapshot,
                                           finance::FinanceDraftStore *drafts, foundation::SessionEventFeed *events,
                                           QWidget *header, finance::FinanceAction onChanged, QWidget *parent)
    : ModulePageHost(parent)
    , _onChanged(std::move(onChanged))
{
    finance::OperatingFinanceArguments arguments;
    // The permissions are read once, here; the model receives booleans and not the snapshot.
    arguments.canWriteChannelAccounts = snapshot.allows(QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.WRITE"));
    arguments.canWriteFlows = snapshot.allows(QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"));
    arguments.canReadFlows = snapshot.allows(QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"));
    // Tenant and user together separate the drafts: tenant 12 and user 7 give "12.7", so the same
    // user has another scope under another tenant.
    arguments.draftScope = snapshot.tenantId().toString() + QLatin1Char('.') + snapshot.userId().toString();
    arguments.drafts = drafts;
    arguments.events = events;
    arguments.iconCatalog = iconCatalog;
    // The model is deleted later than the host's removal and may outlive the page, so the callback
    // holds a guarded pointer and not a bare `this`.
    arguments.onChanged = [self = QPointer<OperatingFinancePage>(this)] { return forwardChange(self); };
    _model = adopt(services.createFinanceModel(std::move(arguments)));
    startLoad(services.initializeFinanceModel(*_model), "business flows first load");

    finance::FinanceViewEntries entries;
    // The lookup starts from this widget, which the base constructor has already placed under
    // `parent`.
    entries.openCategories =
        WorkspaceModuleNavigation::entryFor(this, QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"));
    entries.openChannelAccounts =
        WorkspaceModuleNavigation::entryFor(this, QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"));
    setView(services.createFinanceView(*_model, header, std::move(entries)));
}

// `self` is taken by value so that the coroutine keeps its own guarded pointer while suspended.
QCoro::Task<> OperatingFinancePage::forwardChange(QPointer<OperatingFinancePage> self)
{
    // With the page gone or no callback set, the change counts as handled and the task completes
    // normally.
    if (!self || !self->_onChanged)
        co_return;
    // The callback is read at the time of the change, so one given to `setOnChanged` applies from
    // the next change on. After this line the page is not touched, and it may be deleted during
    // the wait.
    auto change = self->_onChanged();
    co_await std::move(change);
}

} // namespace quorvine::app
