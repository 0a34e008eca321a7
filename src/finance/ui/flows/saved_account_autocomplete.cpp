/*
 * Connects the saved accounts of a view model to the generic autocomplete by filling in its
 * search, row text, selection and deletion hooks. Search and deletion run as coroutines that hold
 * the view model through a guarded pointer, so a call made after its end fails with a message
 * instead of reaching a destroyed object.
 */
#include "finance/ui/flows/saved_account_autocomplete.h"

#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "foundation/api_failure.h"

#include <QPointer>

namespace quorvine::finance {

namespace {

// The parameters are taken by value so that the coroutine frame owns them across the wait;
// references to the caller's objects could dangle.
QCoro::Task<QList<FinanceFlowAccount>> accountsOf(QPointer<FinanceViewModel> viewModel, QString keyword)
{
    // One check is enough, since nothing after the wait touches the view model.
    if (!viewModel)
        throw foundation::ApiFailure(QStringLiteral("当前角色没有经营收支编辑权限"));
    auto pending = viewModel->flowAccounts(std::move(keyword));
    QList<FinanceFlowAccount> accounts = co_await std::move(pending);
    co_return accounts;
}

QCoro::Task<> forget(QPointer<FinanceViewModel> viewModel, FinanceFlowAccount account)
{
    if (!viewModel)
        throw foundation::ApiFailure(QStringLiteral("当前角色没有经营收支编辑权限"));
    // A failure of the deletion is rethrown by the co_await below and so reaches whoever awaits
    // this task.
    auto pending = viewModel->deleteFlowAccount(std::move(account));
    co_await std::move(pending);
}

} // namespace

FlowSuggestion describeFlowAccount(const FinanceFlowAccount &account)
{
    // An account without a number gets a fixed text, so its detail line is not blank.
    return FlowSuggestion{account.name, account.account.isEmpty() ? QStringLiteral("无账号") : account.account,
                          account.id};
}

FlowAutocomplete<FinanceFlowAccount> *savedAccountAutocomplete(FinanceViewModel *viewModel, const QString &formKey,
                                                               foundation::AppTextField *field,
                                                               std::function<void(const FinanceFlowAccount &)> onSelected,
                                                               foundation::Scheduler *scheduler, QWidget *parent)
{
    // Both closures copy this guard rather than the raw pointer, because they are stored in the
    // options and can be called long after this function returned.
    const QPointer<FinanceViewModel> guarded(viewModel);
    FlowAutocompleteOptions<FinanceFlowAccount> options;
    options.keyPrefix = QStringLiteral("finance-flow-account-") + formKey;
    options.search = [guarded](QString keyword) { return accountsOf(guarded, std::move(keyword)); };
    options.describe = &describeFlowAccount;
    options.onSelected = std::move(onSelected);
    options.onDelete = [guarded](FinanceFlowAccount account) { return forget(guarded, std::move(account)); };
    options.scheduler = scheduler;
    return new FlowAutocomplete<FinanceFlowAccount>(std::move(options), field, parent);
}

} // namespace quorvine::finance
