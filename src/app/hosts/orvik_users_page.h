#pragma once

#include "app/hosts/module_page_host.h"
#include "analytics/project_users_services.h"

namespace quorvine::authorization {
class AccessSnapshot;
}

namespace quorvine::app {

//! The host of the project users ("USER_MANAGEMENT_ORVIK"): the users view
//! model and the AI balance view model, of which only the first is started
//! here (the screen starts the balance). Removal disposes users, then balance.
class OrvikUsersPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("USER_MANAGEMENT_ORVIK");

    //! `eventsConnected` is whether `events` was up when the host was made.
    OrvikUsersPage(analytics::ProjectUsersServices &services, const authorization::AccessSnapshot &snapshot,
                   foundation::SessionEventFeed *events, bool eventsConnected,
                   analytics::AnalyticsAction onAiContentChanged, QWidget *header, QWidget *parent);
};

} // namespace quorvine::app
