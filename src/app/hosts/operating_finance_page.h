#pragma once

#include "app/hosts/module_page_host.h"
#include "finance/finance_flow_services.h"

namespace quorvine::authorization {
class AccessSnapshot;
}

namespace quorvine::app {

//! The host of the business flows ("FINANCE_MANAGEMENT-BUSINESS_FLOW"). Its
//! permissions and draft scope come from the snapshot it was made with; a
//! later snapshot reaches it only through a new host. The view model's change
//! callback runs the host's current `onChanged`, which a rebuild may replace.
class OperatingFinancePage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW");

    //! `parent` must already sit below the workspace's module navigation,
    //! which gives the view its links to the category and channel-account pages.
    OperatingFinancePage(finance::FinanceFlowServices &services, foundation::DisposeGuard *iconCatalog,
                         const authorization::AccessSnapshot &snapshot, finance::FinanceDraftStore *drafts,
                         foundation::SessionEventFeed *events, QWidget *header, finance::FinanceAction onChanged,
                         QWidget *parent);

    void setOnChanged(finance::FinanceAction onChanged) { _onChanged = std::move(onChanged); }
    foundation::DisposeGuard *model() const { return _model; }

private:
    static QCoro::Task<> forwardChange(QPointer<OperatingFinancePage> self);

    finance::FinanceAction _onChanged;
    foundation::DisposeGuard *_model = nullptr;
};

} // namespace quorvine::app
