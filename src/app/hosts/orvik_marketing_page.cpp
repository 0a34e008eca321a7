/*
 * Builds the marketing page in one constructor: the read and write rights, the withdrawal callback
 * and the event source are gathered in one arguments object, from which the model is made and
 * adopted. The model's first load is then started and its view set as the content.
 */
#include "app/hosts/orvik_marketing_page.h"

#include "authorization/access_snapshot.h"

namespace quorvine::app {

OrvikMarketingPage::OrvikMarketingPage(marketing::MarketingServices &services,
                                       const authorization::AccessSnapshot &snapshot, QWidget *header,
                                       marketing::MarketingAction onWithdrawChanged,
                                       marketing::MarketingWithdrawEvents *withdrawEvents, QWidget *parent)
    : ModulePageHost(parent)
{
    marketing::OrvikMarketingArguments arguments;
    arguments.canWrite = snapshot.allows(QStringLiteral("INCREMENT_MARKETING_ORVIK.WRITE"));
    arguments.canRead = snapshot.allows(QStringLiteral("INCREMENT_MARKETING_ORVIK.READ"));
    arguments.onWithdrawChanged = std::move(onWithdrawChanged);
    // The page only hands this pointer on; it neither keeps nor deletes it.
    arguments.withdrawEvents = withdrawEvents;
    foundation::DisposeGuard *model = adopt(services.createMarketingModel(std::move(arguments)));
    startLoad(services.initializeMarketingModel(*model), "marketing first load");
    setView(services.createMarketingView(*model, header));
}

} // namespace quorvine::app
