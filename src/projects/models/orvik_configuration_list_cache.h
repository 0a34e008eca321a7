#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/request_cache.h"
#include "projects/data/orvik_configuration_item.h"
#include "projects/model_configuration_services.h"

#include <QList>

namespace quorvine::projects {

//! The page's cache of the full model list (300 s, one entry), shared by the
//! two list view models of the configuration page and every route-chain
//! editor opened from them. A reload of the model list and a failed write
//! clear it, so the next editor reads the models anew.
class OrvikConfigurationListCache final : public ConfigurationListCache
{
public:
    using Models = foundation::RequestCache<int, QList<OrvikConfigurationItem>>;

    //! `clock` (none: the system clock) must outlive the cache.
    explicit OrvikConfigurationListCache(const foundation::Clock *clock = nullptr);

    //! `cache` itself when it is one of ours; an ArgumentFailure for none or
    //! a cache of another kind.
    static OrvikConfigurationListCache &from(ConfigurationListCache *cache);

    void clear() override { _models.clear(); }
    Models &models() { return _models; }

private:
    Models _models;
};

} // namespace quorvine::projects
