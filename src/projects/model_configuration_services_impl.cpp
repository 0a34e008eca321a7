#include "projects/model_configuration_services_impl.h"

namespace quorvine::projects {

ModelConfigurationServicesImpl::ModelConfigurationServicesImpl(foundation::HttpApiClient &client,
                                                               ModelConfigurationServices &fallback)
    : _repository(client)
    , _fallback(fallback)
{
}

ModelConfigurationServicesImpl::~ModelConfigurationServicesImpl() = default;

std::unique_ptr<ConfigurationListCache> ModelConfigurationServicesImpl::createListCache()
{
    return _fallback.createListCache();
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
