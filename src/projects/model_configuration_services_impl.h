#pragma once

#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/model_configuration_services.h"

namespace quorvine::foundation {
class Clock;
class HttpApiClient;
} // namespace quorvine::foundation

namespace quorvine::projects {

//! The model configuration area behind the workspace: the configuration
//! repository of the window, the pages' model-list caches, the list view
//! models of both kinds and their screens.
class ModelConfigurationServicesImpl final : public ModelConfigurationServices
{
public:
    //! `client` and `clock` (none: the system clock) must outlive this object.
    explicit ModelConfigurationServicesImpl(foundation::HttpApiClient &client,
                                            const foundation::Clock *clock = nullptr);
    ~ModelConfigurationServicesImpl() override;

    OrvikConfigurationRepository &repository() { return _repository; }

    //! An OrvikConfigurationListCache over the clock.
    std::unique_ptr<ConfigurationListCache> createListCache() override;
    //! An OrvikConfigurationViewModel; `arguments.cache` must come from createListCache.
    foundation::DisposeGuard *createConfigurationModel(OrvikConfigurationArguments arguments) override;
    QCoro::Task<> initializeConfigurationModel(foundation::DisposeGuard &model) override;
    //! An OrvikConfigurationView of the model's kind.
    QWidget *createConfigurationView(foundation::DisposeGuard &model, QWidget *header) override;

private:
    RemoteOrvikConfigurationRepository _repository;
    const foundation::Clock *_clock;
};

} // namespace quorvine::projects
