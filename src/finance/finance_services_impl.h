#pragma once

#include "finance/finance_account_services.h"
#include "finance/finance_data_services.h"
#include "finance/finance_flow_services.h"
#include "finance/finance_services_options.h"

namespace quorvine::finance {

class RemoteFinanceRepository;

//! The finance area's own services behind the workspace's page hosts, over
//! the one finance repository. What this area does not make yet goes to the
//! fallback, which must then hold all three parts.
class FinanceServicesImpl final : public FinanceDataServices,
                                  public FinanceFlowServices,
                                  public FinanceAccountServices
{
public:
    struct Fallback
    {
        FinanceDataServices *data = nullptr;
        FinanceFlowServices *flows = nullptr;
        FinanceAccountServices *accounts = nullptr;
    };

    //! `repository`, the fallback's services and what `options` points to
    //! must outlive this object.
    FinanceServicesImpl(RemoteFinanceRepository &repository, FinanceServicesOptions options, Fallback fallback);
    ~FinanceServicesImpl() override;

    RemoteFinanceRepository &repository() const { return _repository; }
    const FinanceServicesOptions &options() const { return _options; }

    // data
    FinancePendingCounter &pendingFlows() override;

    // flows
    foundation::DisposeGuard *createFinanceModel(OperatingFinanceArguments arguments) override;
    QCoro::Task<> initializeFinanceModel(foundation::DisposeGuard &model) override;
    QWidget *createFinanceView(foundation::DisposeGuard &model, QWidget *header, FinanceViewEntries entries) override;

    // accounts and categories
    foundation::DisposeGuard *createIconCatalog() override;
    foundation::DisposeGuard *createCategoriesModel(FinanceCategoriesArguments arguments) override;
    QCoro::Task<> refreshCategoriesModel(foundation::DisposeGuard &model) override;
    QWidget *createCategoriesView(foundation::DisposeGuard &model, QWidget *header) override;
    foundation::DisposeGuard *createChannelAccountsModel(FinanceChannelAccountsArguments arguments) override;
    QCoro::Task<> refreshChannelAccountsModel(foundation::DisposeGuard &model) override;
    QWidget *createChannelAccountsView(foundation::DisposeGuard &model, QWidget *header,
                                       CredentialPicker pickPaymentCredential) override;

private:
    RemoteFinanceRepository &_repository;
    FinanceServicesOptions _options;
    Fallback _fallback;
};

} // namespace quorvine::finance
