/*
 * Wires the marketing area together: one service client, one repository over it, and the view
 * models and views made on request. Models and views travel as base types, so both entry points
 * that take a model first cast it back and do no work on a foreign one.
 */
#include "marketing/marketing_services_impl.h"

#include "foundation/async/refused.h"
#include "marketing/data/services/marketing_api_service.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/ui/kols/kol_dialogs.h"
#include "marketing/ui/kols/marketing_view.h"

namespace quorvine::marketing {

// Members initialize in declaration order, so _service must stay declared before _repository,
// which copies the pointer.
MarketingServicesImpl::MarketingServicesImpl(foundation::HttpApiClient &client, WithdrawalRecordFiles files)
    : _service(std::make_shared<MarketingApiService>(client))
    , _repository(_service)
    , _files(std::move(files))
{
}

MarketingServicesImpl::~MarketingServicesImpl() = default;

foundation::DisposeGuard *MarketingServicesImpl::createMarketingModel(OrvikMarketingArguments arguments)
{
    return new MarketingViewModel(_repository, std::move(arguments));
}

QCoro::Task<> MarketingServicesImpl::initializeMarketingModel(foundation::DisposeGuard &model)
{
    auto *kols = qobject_cast<MarketingViewModel *>(&model);
    if (!kols)
        return foundation::nothingToDo();
    return kols->initialize();
}

QWidget *MarketingServicesImpl::createMarketingView(foundation::DisposeGuard &model, QWidget *header)
{
    auto *kols = qobject_cast<MarketingViewModel *>(&model);
    if (!kols) {
        // The header is deleted here because no view exists to take it; a null header is harmless.
        delete header;
        return nullptr;
    }
    return new MarketingView(kols, header, kolDialogs(_files));
}

} // namespace quorvine::marketing
