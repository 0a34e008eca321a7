#pragma once

#include "projects/models/orvik_configuration_kind.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::projects {

//! The cache of configuration item lists that both kinds' view models of one
//! page share. The page clears it before it disposes the view models.
class ConfigurationListCache
{
public:
    virtual ~ConfigurationListCache();

    virtual void clear() = 0;
};

//! What one kind's configuration view model is made with.
struct OrvikConfigurationArguments
{
    OrvikConfigurationKind kind = OrvikConfigurationKind::Models;
    //! The snapshot allows "DEVELOP_MANAGEMENT_ORVIK.READ".
    bool canRead = false;
    //! "DEVELOP_MANAGEMENT_ORVIK.WRITE".
    bool canWrite = false;
    //! Shared with the other kind's view model of the same page; outlives both.
    ConfigurationListCache *cache = nullptr;
    QString keyword;
    int page = 1;
    int pageSize = 20;
};

//! What the workspace needs of the project model configuration: the
//! configuration screen of each kind. Made once; holds its repository. View
//! models come back as DisposeGuard objects that the caller owns and ends
//! with `dispose()` and then `deleteLater()`.
class ModelConfigurationServices
{
public:
    virtual ~ModelConfigurationServices();

    //! A fresh cache for one page (300 s, one entry).
    virtual std::unique_ptr<ConfigurationListCache> createListCache() = 0;
    virtual foundation::DisposeGuard *createConfigurationModel(OrvikConfigurationArguments arguments) = 0;
    //! Loads the first page when the read flag is set.
    virtual QCoro::Task<> initializeConfigurationModel(foundation::DisposeGuard &model) = 0;
    //! The screen of one kind; `header` holds the page header and the kind tabs.
    virtual QWidget *createConfigurationView(foundation::DisposeGuard &model, QWidget *header) = 0;
};

} // namespace quorvine::projects
