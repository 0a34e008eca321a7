/*
 * Builds the project users page from two models under one view: the users model with read and
 * write rights, and the AI balance model with the read right and the session's event feed. Both
 * are made and adopted before the view, which takes both by reference.
 */
#include "app/hosts/orvik_users_page.h"

#include "authorization/access_snapshot.h"

namespace quorvine::app {

OrvikUsersPage::OrvikUsersPage(analytics::ProjectUsersServices &services,
                               const authorization::AccessSnapshot &snapshot, foundation::SessionEventFeed *events,
                               bool eventsConnected, analytics::AnalyticsAction onAiContentChanged, QWidget *header,
                               QWidget *parent)
    : ModulePageHost(parent)
{
    // Asked once and given to both models, so they start with the same read right.
    const bool canRead = snapshot.allows(QStringLiteral("USER_MANAGEMENT_ORVIK.READ"));
    analytics::OrvikUsersArguments users;
    users.canWrite = snapshot.allows(QStringLiteral("USER_MANAGEMENT_ORVIK.WRITE"));
    users.canRead = canRead;
    users.onAiContentChanged = std::move(onAiContentChanged);
    foundation::DisposeGuard *usersModel = adopt(services.createUsersModel(std::move(users)));

    analytics::OrvikAiBalanceArguments balance;
    balance.canRead = canRead;
    balance.eventsConnected = eventsConnected;
    balance.events = events;
    foundation::DisposeGuard *balanceModel = adopt(services.createAiBalanceModel(balance));

    startLoad(services.initializeUsersModel(*usersModel), "project users first load");
    setView(services.createUsersView(*usersModel, *balanceModel, header));
}

} // namespace quorvine::app
