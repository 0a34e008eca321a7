#pragma once

#include "app/hosts/module_page_host.h"
#include "finance/finance_account_services.h"

namespace quorvine::app {

//! The host of the channel-account management
//! ("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT"), opened as a pushed page from the
//! finance overview. The workspace computes its three flags.
class FinanceChannelAccountsPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("FINANCE_MANAGEMENT-CHANNEL_ACCOUNT");

    FinanceChannelAccountsPage(finance::FinanceAccountServices &services, finance::FinanceChannelAccountsArguments flags,
                               QWidget *header, finance::CredentialPicker pickPaymentCredential, QWidget *parent);
};

} // namespace quorvine::app
