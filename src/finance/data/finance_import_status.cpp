#include "finance/data/finance_import_status.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

qint64 countWhenPresent(const Json &map, std::string_view key)
{
    return hasFinanceField(map, key) ? jsonInt(map, key) : 0;
}

} // namespace

FinanceImportStatus FinanceImportStatus::fromJson(const Json &reply)
{
    const Json &map = financeObject(reply);
    FinanceImportStatus status;
    status.state = jsonString(map, "state");
    status.position = jsonInt(map, "position");
    status.proofPosition = countWhenPresent(map, "proof_position");
    status.proofTotal = countWhenPresent(map, "proof_total");
    status.message = jsonOptionalString(map, "message");
    if (const Json &result = financeField(map, "result"); !result.is_null())
        status.result = FinanceImportResult::fromJson(financeObject(result));
    return status;
}

} // namespace quorvine::finance
