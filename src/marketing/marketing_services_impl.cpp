#include "marketing/marketing_services_impl.h"

#include "marketing/data/services/marketing_api_service.h"

namespace quorvine::marketing {

MarketingServicesImpl::MarketingServicesImpl(foundation::HttpApiClient &client, MarketingServices &fallback)
    : _service(std::make_shared<MarketingApiService>(client))
    , _repository(_service)
    , _fallback(fallback)
{
}

MarketingServicesImpl::~MarketingServicesImpl() = default;

foundation::DisposeGuard *MarketingServicesImpl::createMarketingModel(OrvikMarketingArguments arguments)
{
    return _fallback.createMarketingModel(std::move(arguments));
}

QCoro::Task<> MarketingServicesImpl::initializeMarketingModel(foundation::DisposeGuard &model)
{
    return _fallback.initializeMarketingModel(model);
}

QWidget *MarketingServicesImpl::createMarketingView(foundation::DisposeGuard &model, QWidget *header)
{
    return _fallback.createMarketingView(model, header);
}

} // namespace quorvine::marketing
