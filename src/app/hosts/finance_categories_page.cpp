/*
 * Wires the category management into a page host: it creates the model, starts its refresh and
 * shows the view built on that same model.
 */
#include "app/hosts/finance_categories_page.h"

namespace quorvine::app {

FinanceCategoriesPage::FinanceCategoriesPage(finance::FinanceAccountServices &services,
                                             foundation::DisposeGuard *iconCatalog, bool canWrite, QWidget *header,
                                             QWidget *parent)
    : ModulePageHost(parent)
{
    finance::FinanceCategoriesArguments arguments;
    arguments.canWrite = canWrite;
    // The catalogue is only passed on, not adopted, so removing this page does not dispose it.
    arguments.iconCatalog = iconCatalog;
    foundation::DisposeGuard *model = adopt(services.createCategoriesModel(std::move(arguments)));
    startLoad(services.refreshCategoriesModel(*model), "finance categories first load");
    setView(services.createCategoriesView(*model, header));
}

} // namespace quorvine::app
