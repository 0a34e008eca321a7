/*
 * Wires the channel-account management into a page host, passing the given flags to the model and
 * the credential picker to the view.
 */
#include "app/hosts/finance_channel_accounts_page.h"

namespace quorvine::app {

FinanceChannelAccountsPage::FinanceChannelAccountsPage(finance::FinanceAccountServices &services,
                                                       finance::FinanceChannelAccountsArguments flags,
                                                       QWidget *header,
                                                       finance::CredentialPicker pickPaymentCredential,
                                                       QWidget *parent)
    : ModulePageHost(parent)
{
    // Adoption comes first, so the model is already in the list that `remove` disposes when the
    // load and the view start using it.
    foundation::DisposeGuard *model = adopt(services.createChannelAccountsModel(std::move(flags)));
    startLoad(services.refreshChannelAccountsModel(*model), "channel accounts first load");
    setView(services.createChannelAccountsView(*model, header, std::move(pickPaymentCredential)));
}

} // namespace quorvine::app
