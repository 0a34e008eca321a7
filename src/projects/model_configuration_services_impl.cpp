/*
 * Creates the list cache, view model and view of a configuration kind and hands them out under
 * base types. View models are made with the single repository held here, so it must stay alive
 * while they use it. Calls that get a model back first narrow it to the concrete class.
 */
#include "projects/model_configuration_services_impl.h"

#include "foundation/async/refused.h"
#include "foundation/failure.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "projects/ui/configuration/orvik_configuration_view.h"

namespace quorvine::projects {

namespace {

// qobject_cast gives null for an object of another class, so a wrong model ends in ArgumentFailure
// before anything is started or shown.
OrvikConfigurationViewModel &configurationOf(foundation::DisposeGuard &model)
{
    auto *configuration = qobject_cast<OrvikConfigurationViewModel *>(&model);
    if (!configuration)
        throw foundation::ArgumentFailure(QStringLiteral("不是配置列表的视图模型"));
    return *configuration;
}

} // namespace

ModelConfigurationServicesImpl::ModelConfigurationServicesImpl(foundation::HttpApiClient &client,
                                                               const foundation::Clock *clock)
    : _repository(client)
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
    return new OrvikConfigurationViewModel(_repository, std::move(arguments));
}

QCoro::Task<> ModelConfigurationServicesImpl::initializeConfigurationModel(foundation::DisposeGuard &model)
{
    // Not a coroutine, so a wrong model throws from the call itself and not through the returned
    // task.
    return configurationOf(model).initialize();
}

QWidget *ModelConfigurationServicesImpl::createConfigurationView(foundation::DisposeGuard &model, QWidget *header)
{
    return new OrvikConfigurationView(&configurationOf(model), header);
}

} // namespace quorvine::projects
