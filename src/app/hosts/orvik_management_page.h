#pragma once

#include "app/hosts/module_page_host.h"
#include "projects/model_configuration_services.h"

#include <QMap>

#include <memory>

namespace quorvine::authorization {
class AccessSnapshot;
}
namespace quorvine::foundation {
class SegmentedTabsBase;
}

namespace quorvine::app {

//! The host of the model configuration ("DEVELOP_MANAGEMENT_ORVIK"): one view
//! model per kind over one shared list cache, and tabs "模型配置" and
//! "降级链配置" beside the page header. Switching kinds builds a fresh view of
//! the chosen kind; both view models, with their loaded pages and keywords,
//! stay. Removal clears the cache, then disposes models, then route chains.
class OrvikManagementPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("DEVELOP_MANAGEMENT_ORVIK");
    static constexpr QSize tabSize{200, 46};

    OrvikManagementPage(projects::ModelConfigurationServices &services,
                        const authorization::AccessSnapshot &snapshot, QWidget *header, QWidget *parent);
    ~OrvikManagementPage() override;

    projects::OrvikConfigurationKind selectedKind() const { return _selected; }
    //! Shows `kind`; the same kind keeps the view.
    void select(projects::OrvikConfigurationKind kind);
    foundation::DisposeGuard *model(projects::OrvikConfigurationKind kind) const { return _models.value(kind); }

    //! Clears the shared cache, then disposes models, then route chains.
    void remove() override;

private:
    void buildView();

    projects::ModelConfigurationServices &_services;
    std::unique_ptr<projects::ConfigurationListCache> _cache;
    QMap<projects::OrvikConfigurationKind, foundation::DisposeGuard *> _models;
    projects::OrvikConfigurationKind _selected = projects::OrvikConfigurationKind::Models;
    bool _removed = false;
    QWidget *_headerRow = nullptr;
    foundation::SegmentedTabsBase *_tabs = nullptr;
};

} // namespace quorvine::app
