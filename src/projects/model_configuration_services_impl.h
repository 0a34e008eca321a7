#pragma once

#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/model_configuration_services.h"

namespace quorvine::foundation {
class Clock;
class HttpApiClient;
} // namespace quorvine::foundation

namespace quorvine::projects {

//! The model configuration area behind the workspace: the configuration
//! repository of the window and the pages' model-list caches. The view
//! models and screens go to `fallback` until this area makes them.
class ModelConfigurationServicesImpl final : public ModelConfigurationServices
{
public:
    //! `client`, `fallback` and `clock` (none: the system clock) must outlive
    //! this object.
    ModelConfigurationServicesImpl(foundation::HttpApiClient &client, ModelConfigurationServices &fallback,
                                   const foundation::Clock *clock = nullptr);
    ~ModelConfigurationServicesImpl() override;

    OrvikConfigurationRepository &repository() { return _repository; }

    //! An OrvikConfigurationListCache over the clock.
    std::unique_ptr<ConfigurationListCache> createListCache() override;
    foundation::DisposeGuard *createConfigurationModel(OrvikConfigurationArguments arguments) override;
    QCoro::Task<> initializeConfigurationModel(foundation::DisposeGuard &model) override;
    QWidget *createConfigurationView(foundation::DisposeGuard &model, QWidget *header) override;

private:
    RemoteOrvikConfigurationRepository _repository;
    ModelConfigurationServices &_fallback;
    const foundation::Clock *_clock;
};

} // namespace quorvine::projects
