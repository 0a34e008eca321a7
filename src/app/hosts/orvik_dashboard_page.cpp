/*
 * Builds the dashboard page in one constructor: the read right from the snapshot goes into the
 * model's arguments, the base host adopts the model, its first load is started, and a view over
 * that same model becomes the page's content.
 */
#include "app/hosts/orvik_dashboard_page.h"

#include "authorization/access_snapshot.h"

namespace quorvine::app {

OrvikDashboardPage::OrvikDashboardPage(analytics::ProjectUsersServices &services,
                                       const authorization::AccessSnapshot &snapshot, QWidget *header,
                                       QWidget *parent)
    : ModulePageHost(parent)
{
    analytics::OrvikDashboardArguments arguments;
    arguments.canRead = snapshot.allows(QStringLiteral("DATA_ANALYSIS_ORVIK.READ"));
    foundation::DisposeGuard *model = adopt(services.createDashboardModel(arguments));
    startLoad(services.initializeDashboardModel(*model), "dashboard first load");
    setView(services.createDashboardView(*model, header));
}

} // namespace quorvine::app
