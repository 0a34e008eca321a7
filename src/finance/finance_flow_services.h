#pragma once

#include "foundation/events/session_event_feed.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::finance {

class FinanceDraftStore;

//! An action that completes when its work is done; empty where there is none.
using FinanceAction = std::function<QCoro::Task<>()>;

//! What the business-flow view model is made with.
struct OperatingFinanceArguments
{
    //! The snapshot allows "FINANCE_MANAGEMENT-CHANNEL_ACCOUNT.WRITE".
    bool canWriteChannelAccounts = false;
    //! "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE".
    bool canWriteFlows = false;
    //! "FINANCE_MANAGEMENT-BUSINESS_FLOW.READ": without it the first load does nothing.
    bool canReadFlows = false;
    //! The snapshot's tenant id, ".", its user id: the prefix of every draft key.
    QString draftScope;
    FinanceDraftStore *drafts = nullptr;
    foundation::SessionEventFeed *events = nullptr;
    //! The workspace's icon catalog of the tenant (FinanceAccountServices::createIconCatalog),
    //! listened to from construction.
    foundation::DisposeGuard *iconCatalog = nullptr;
    //! Run after the page changed flows, so that the workspace reads its badge again.
    FinanceAction onChanged;
};

//! The navigation actions of the business-flow screen; each is empty when the
//! operator cannot read that module.
struct FinanceViewEntries
{
    FinanceAction openCategories;
    FinanceAction openChannelAccounts;
};

//! What the workspace needs of the finance business flows: the operating
//! finance screen. Made once; holds its repositories. View models come back
//! as DisposeGuard objects that the caller owns and ends with `dispose()` and
//! then `deleteLater()`; the other calls take only view models made here.
class FinanceFlowServices
{
public:
    virtual ~FinanceFlowServices();

    virtual foundation::DisposeGuard *createFinanceModel(OperatingFinanceArguments arguments) = 0;
    //! The first load (`initialize`): the flows and the icon catalog together,
    //! when the read flag is set.
    virtual QCoro::Task<> initializeFinanceModel(foundation::DisposeGuard &model) = 0;
    virtual QWidget *createFinanceView(foundation::DisposeGuard &model, QWidget *header,
                                       FinanceViewEntries entries) = 0;
};

} // namespace quorvine::finance
