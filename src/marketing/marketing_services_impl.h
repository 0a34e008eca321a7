#pragma once

#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/marketing_services.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::marketing {

class MarketingApiService;

//! The KOL marketing area behind the workspace: the service client and the
//! repository of the window. The pending-withdrawal count reads through the
//! repository; the marketing page goes to `fallback` until this area makes it.
class MarketingServicesImpl final : public MarketingServices
{
public:
    //! `client` and `fallback` must outlive this object.
    MarketingServicesImpl(foundation::HttpApiClient &client, MarketingServices &fallback);
    ~MarketingServicesImpl() override;

    MarketingRepository &repository() { return _repository; }

    WithdrawTaskCounter &withdrawTasks() override { return _repository; }

    foundation::DisposeGuard *createMarketingModel(OrvikMarketingArguments arguments) override;
    QCoro::Task<> initializeMarketingModel(foundation::DisposeGuard &model) override;
    QWidget *createMarketingView(foundation::DisposeGuard &model, QWidget *header) override;

private:
    std::shared_ptr<MarketingApiService> _service;
    RemoteMarketingRepository _repository;
    MarketingServices &_fallback;
};

} // namespace quorvine::marketing
