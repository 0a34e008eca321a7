#pragma once

#include "finance/data/finance_channel_account.h"
#include "finance/finance_account_services.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "foundation/domain_id.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class AppButton;
class EndDrawerHost;
class ManagementTable;
class WorkPanel;
} // namespace quorvine::foundation

namespace quorvine::finance {


//! The management page of the company's channel accounts: a table with a
//! status switch per account, and the end drawer that adds, edits or shows
//! one. The page host owns and disposes the view model.
class FinanceChannelAccountsView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString addKey = QStringLiteral("channel-account-add");
    static inline const QString emptyKey = QStringLiteral("channel-accounts-empty");
    static inline const QString tableKey = QStringLiteral("channel-accounts-table");

    static QString statusKey(const foundation::DomainId &id)
    {
        return QStringLiteral("channel-account-status-") + id.value();
    }
    static QString openKey(const foundation::DomainId &id)
    {
        return QStringLiteral("channel-account-open-") + id.value();
    }

    //! `header`, the host's title row, is taken over.
    FinanceChannelAccountsView(FinanceChannelAccountsViewModel *viewModel, QWidget *header,
                               CredentialPicker pickPaymentCredential, QWidget *parent = nullptr);

    FinanceChannelAccountsViewModel *viewModel() const { return _viewModel; }
    foundation::EndDrawerHost *drawerHost() const { return _host; }
    //! The table, or null while it is not built.
    foundation::ManagementTable *table() const;

    //! Opens the drawer on the account `id`, or on a new account.
    void openAccount(std::optional<foundation::DomainId> id);
    void closeDrawer();

private:
    void sync();

    QPointer<FinanceChannelAccountsViewModel> _viewModel;
    CredentialPicker _picker;
    foundation::EndDrawerHost *_host;
    foundation::WorkPanel *_panel;
    foundation::AppButton *_add = nullptr;
    std::optional<foundation::DomainId> _openId;
};

} // namespace quorvine::finance
