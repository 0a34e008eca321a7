/*
 * Defines the defaulted destructors of four finance classes in one place; the service interfaces
 * need these bodies because derived destructors call them.
 */
#include "finance/data/finance_draft_store.h"
#include "finance/finance_account_services.h"
#include "finance/finance_data_services.h"
#include "finance/finance_flow_services.h"

namespace quorvine::finance {

FinanceDraftStore::~FinanceDraftStore() = default;
FinanceDataServices::~FinanceDataServices() = default;
FinanceFlowServices::~FinanceFlowServices() = default;
FinanceAccountServices::~FinanceAccountServices() = default;

} // namespace quorvine::finance
