/*
 * Reads a saved name and account pair from JSON and compares such pairs as plain text.
 */
#include "finance/data/finance_flow_account.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceFlowAccount FinanceFlowAccount::fromJson(const Json &map)
{
    // The id is read first because the record is built around it, so a bad id fails before the
    // texts are looked at.
    DomainId id = requiredId(map);
    FinanceFlowAccount account{.id = std::move(id)};
    account.name = jsonString(map, "name");
    account.account = financeText(map, "account");
    return account;
}

bool FinanceFlowAccount::matches(const QString &otherName, const QString &otherAccount) const
{
    return name == otherName && account == otherAccount;
}

} // namespace quorvine::finance
