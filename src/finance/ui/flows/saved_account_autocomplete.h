#pragma once

#include "finance/data/finance_flow_account.h"
#include "finance/ui/flows/flow_autocomplete.h"

#include <functional>

namespace quorvine::foundation {
class AppTextField;
class Scheduler;
} // namespace quorvine::foundation

namespace quorvine::finance {

class FinanceViewModel;

//! The saved payer and payee accounts under one cell of the flow editor
//! ("payer_name", "payer_account", "payee_name" or "payee_account"): rows
//! keyed "finance-flow-account-" + cell + "-" + account id, title the name,
//! detail the account or "无账号"; a right click arms a row for deletion.
FlowAutocomplete<FinanceFlowAccount> *savedAccountAutocomplete(FinanceViewModel *viewModel, const QString &formKey,
                                                               foundation::AppTextField *field,
                                                               std::function<void(const FinanceFlowAccount &)> onSelected,
                                                               foundation::Scheduler *scheduler = nullptr,
                                                               QWidget *parent = nullptr);

//! What a saved account's row shows.
FlowSuggestion describeFlowAccount(const FinanceFlowAccount &account);

} // namespace quorvine::finance
