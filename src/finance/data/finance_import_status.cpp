/*
 * Reads the state of one import job and hands a "result" object to the import result's own reader.
 * A failure there fails the whole status.
 */
#include "finance/data/finance_import_status.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

qint64 countWhenPresent(const Json &map, std::string_view key)
{
    // The test is for the key, not for null: an absent count gives 0, while a null one still
    // reaches jsonInt and fails.
    return hasField(map, key) ? jsonInt(map, key) : 0;
}

} // namespace

FinanceImportStatus FinanceImportStatus::fromJson(const Json &reply)
{
    const Json &map = checkedObject(reply);
    FinanceImportStatus status;
    status.state = jsonString(map, "state");
    status.position = jsonInt(map, "position");
    status.proofPosition = countWhenPresent(map, "proof_position");
    status.proofTotal = countWhenPresent(map, "proof_total");
    status.message = jsonOptionalString(map, "message");
    // Absent and null look the same here and leave the result unset; another value that is not an
    // object fails.
    if (const Json &result = fieldOf(map, "result"); !result.is_null())
        status.result = FinanceImportResult::fromJson(checkedObject(result));
    return status;
}

} // namespace quorvine::finance
