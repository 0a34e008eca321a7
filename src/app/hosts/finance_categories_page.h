#pragma once

#include "app/hosts/module_page_host.h"
#include "finance/finance_account_services.h"

namespace quorvine::app {

//! The host of the finance category management
//! ("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT"), opened as a pushed page from
//! the finance overview. Its first load is the base refresh, with no
//! permission test of its own.
class FinanceCategoriesPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("FINANCE_MANAGEMENT-CATEGORY_MANAGERMENT");

    FinanceCategoriesPage(finance::FinanceAccountServices &services, foundation::DisposeGuard *iconCatalog,
                          bool canWrite, QWidget *header, QWidget *parent);
};

} // namespace quorvine::app
