/*
 * Declares a page that adds no data members to the base host: everything it needs comes in through
 * the constructor, which sets up the model and the view.
 */
#pragma once

#include "app/hosts/module_page_host.h"
#include "analytics/project_users_services.h"

namespace quorvine::authorization {
class AccessSnapshot;
}

namespace quorvine::app {

//! The host of the data dashboard ("DATA_ANALYSIS_ORVIK").
class OrvikDashboardPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("DATA_ANALYSIS_ORVIK");

    OrvikDashboardPage(analytics::ProjectUsersServices &services, const authorization::AccessSnapshot &snapshot,
                       QWidget *header, QWidget *parent);
};

} // namespace quorvine::app
