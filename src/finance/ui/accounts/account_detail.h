#pragma once

#include "finance/finance_account_services.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace quorvine::foundation {
class ThemedLabel;
}

namespace quorvine::finance {

class AccountEditor;

//! Loads one account (through the view model's detail cache) and then shows
//! its editor; a spinner meanwhile, the failure with "重试" after one.
class AccountDetail final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString spinnerKey = QStringLiteral("channel-account-loading");
    static inline const QString errorKey = QStringLiteral("channel-account-load-error");
    static inline const QString retryKey = QStringLiteral("channel-account-retry");

    AccountDetail(foundation::DomainId id, FinanceChannelAccountsViewModel *viewModel, std::function<void()> close,
                  CredentialPicker picker, QWidget *parent = nullptr);

    //! The editor once the account is loaded, else null.
    AccountEditor *editor() const { return _editor; }

private:
    void load();
    static QCoro::Task<> run(QPointer<AccountDetail> self, int generation);

    foundation::DomainId _id;
    QPointer<FinanceChannelAccountsViewModel> _viewModel;
    std::function<void()> _close;
    CredentialPicker _picker;
    QStackedWidget *_pages;
    QWidget *_loading;
    QWidget *_failed;
    foundation::ThemedLabel *_failure;
    QPointer<AccountEditor> _editor;
    int _generation = 0;
};

} // namespace quorvine::finance
