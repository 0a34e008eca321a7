/*
 * Builds the model-list cache with its fixed limits and recovers the concrete cache from the
 * interface pointer that view models are given.
 */
#include "projects/models/orvik_configuration_list_cache.h"

#include "foundation/failure.h"

#include <chrono>

namespace quorvine::projects {

namespace {

OrvikConfigurationListCache::Models::Options optionsWith(const foundation::Clock *clock)
{
    OrvikConfigurationListCache::Models::Options options;
    options.maxAge = std::chrono::seconds(300);
    options.maxEntries = 1;
    options.clock = clock;
    return options;
}

} // namespace

OrvikConfigurationListCache::OrvikConfigurationListCache(const foundation::Clock *clock)
    : _models(optionsWith(clock))
{
}

OrvikConfigurationListCache &OrvikConfigurationListCache::from(ConfigurationListCache *cache)
{
    auto *ours = dynamic_cast<OrvikConfigurationListCache *>(cache);
    // dynamic_cast gives null for a null pointer as well as for another type, so this test covers
    // both.
    if (!ours)
        throw foundation::ArgumentFailure(QStringLiteral("配置列表缓存必须由模型配置服务创建"));
    return *ours;
}

} // namespace quorvine::projects
