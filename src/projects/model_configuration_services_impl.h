#pragma once

#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/model_configuration_services.h"

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::projects {

//! The model configuration area behind the workspace: the configuration
//! repository of the window. The page's cache, view models and screens go to
//! `fallback` until this area makes them.
class ModelConfigurationServicesImpl final : public ModelConfigurationServices
{
public:
    //! `client` and `fallback` must outlive this object.
    ModelConfigurationServicesImpl(foundation::HttpApiClient &client, ModelConfigurationServices &fallback);
    ~ModelConfigurationServicesImpl() override;

    OrvikConfigurationRepository &repository() { return _repository; }

    std::unique_ptr<ConfigurationListCache> createListCache() override;
    foundation::DisposeGuard *createConfigurationModel(OrvikConfigurationArguments arguments) override;
    QCoro::Task<> initializeConfigurationModel(foundation::DisposeGuard &model) override;
    QWidget *createConfigurationView(foundation::DisposeGuard &model, QWidget *header) override;

private:
    RemoteOrvikConfigurationRepository _repository;
    ModelConfigurationServices &_fallback;
};

} // namespace quorvine::projects
