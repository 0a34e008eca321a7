#pragma once

#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/marketing_services.h"
#include "marketing/ui/withdrawals/withdrawal_record_dialog.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::marketing {

class MarketingApiService;

//! The KOL marketing area behind the workspace: the service client and the
//! repository of the window, the KOL list view model and its screen with
//! the KOL dialogs.
class MarketingServicesImpl final : public MarketingServices
{
public:
    //! `client` must outlive this object; `files` serve the payout records'
    //! screenshots.
    explicit MarketingServicesImpl(foundation::HttpApiClient &client, WithdrawalRecordFiles files = {});
    ~MarketingServicesImpl() override;

    MarketingRepository &repository() { return _repository; }

    WithdrawTaskCounter &withdrawTasks() override { return _repository; }

    //! A `MarketingViewModel`.
    foundation::DisposeGuard *createMarketingModel(OrvikMarketingArguments arguments) override;
    QCoro::Task<> initializeMarketingModel(foundation::DisposeGuard &model) override;
    //! A `MarketingView` over a model made here; none for any other.
    QWidget *createMarketingView(foundation::DisposeGuard &model, QWidget *header) override;

private:
    std::shared_ptr<MarketingApiService> _service;
    RemoteMarketingRepository _repository;
    WithdrawalRecordFiles _files;
};

} // namespace quorvine::marketing
