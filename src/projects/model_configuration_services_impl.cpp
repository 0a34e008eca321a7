#include "projects/model_configuration_services_impl.h"

#include "projects/models/orvik_configuration_list_cache.h"

namespace quorvine::projects {

ModelConfigurationServicesImpl::ModelConfigurationServicesImpl(foundation::HttpApiClient &client,
                                                               ModelConfigurationServices &fallback,
                                                               const foundation::Clock *clock)
    : _repository(client)
    , _fallback(fallback)
    , _clock(clock)
{
}

ModelConfigurationServicesImpl::~ModelConfigurationServicesImpl() = default;

std::unique_ptr<ConfigurationListCache> ModelConfigurationServicesImpl::createListCache()
{
    return std::make_unique<OrvikConfigurationListCache>(_clock);
}

foundation::DisposeGuard *ModelConfigurationServicesImpl::createConfigurationModel(OrvikConfigurationArguments arguments)
{
    return _fallback.createConfigurationModel(std::move(arguments));
}

QCoro::Task<> ModelConfigurationServicesImpl::initializeConfigurationModel(foundation::DisposeGuard &model)
{
    return _fallback.initializeConfigurationModel(model);
}

QWidget *ModelConfigurationServicesImpl::createConfigurationView(foundation::DisposeGuard &model, QWidget *header)
{
    return _fallback.createConfigurationView(model, header);
}

} // namespace quorvine::projects
