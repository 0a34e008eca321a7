#include "finance/data/finance_flow_summary.h"

#include "finance/data/finance_json_fields.h"
#include "finance/models/finance_codes.h"
#include "finance/models/finance_trim.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <string>

namespace quorvine::finance {

using namespace foundation;

namespace {

// A required text under `key` when the value is present, else `fallback`.
template<typename Fallback>
QString textOr(const Json &map, std::string_view key, Fallback fallback)
{
    return hasValue(map, key) ? jsonString(map, key) : fallback();
}

} // namespace

FinanceFlowSummary FinanceFlowSummary::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    FinanceFlowSummary flow{.id = std::move(id)};
    flow.categoryId = optionalId(map, "category_id");
    flow.iconAssetId = optionalId(map, "icon_asset_id");
    // A present "finance_type" wins even when it is null, which then fails.
    flow.recordType = hasField(map, "finance_type") ? jsonString(map, "finance_type")
                                                            : jsonString(map, "record_type");
    flow.categoryCode = hasField(map, "category_code") ? financeText(map, "category_code")
                                                               : financeText(map, "category_name");
    flow.categoryName = textOr(map, "category_name", [&] { return financeText(map, "category_code"); });
    flow.channel = financeChannelCode(jsonString(map, "payment_channel"));
    flow.iconUrl = financeText(map, "icon_url");
    flow.title = jsonString(map, "title");
    flow.reimbursementStatus = financeText(map, "reimbursement_status");
    flow.taxStatus = financeText(map, "tax_status");
    flow.invoiceStatus = financeText(map, "invoice_status");

    // The linked channel account is checked whenever it is sent, so a mistyped
    // one fails the flow even where its own keys override it.
    const Json &linked = fieldOf(map, "channel_account");
    if (!linked.is_null())
        checkedObject(linked);
    const auto linkedValue = [&](std::string_view key) -> std::optional<QString> {
        return linked.is_null() ? std::nullopt : jsonOptionalString(linked, key);
    };
    flow.accountShortName = hasValue(map, "account_short_name")
        ? std::optional<QString>(jsonString(map, "account_short_name"))
        : linkedValue("short_name");
    flow.accountChannel = hasValue(map, "account_channel")
        ? std::optional<QString>(jsonString(map, "account_channel"))
        : linkedValue("channel_type");

    // recordType already holds "finance_type", or "record_type" where that is
    // absent; a null "finance_type" failed above.
    const std::string prefix = flow.recordType == u"INCOME" ? "payee_" : "payer_";
    flow.ownName = textOr(map, "own_name", [&] { return financeText(map, prefix + "name"); });
    flow.ownNumber = textOr(map, "own_number", [&] {
        const QString number = financeTrim(financeText(map, prefix + "id"));
        return number.isEmpty() ? financeTrim(financeText(map, prefix + "account")) : number;
    });
    flow.hasRefund = trueFlag(map, "has_refund");
    flow.amount = FinanceMoney::fromJson(fieldOf(map, "amount"));
    flow.paidAt = requiredInstant(map, "paid_at");
    flow.updatedAt = requiredInstant(map, "updated_at");
    return flow;
}

bool FinanceFlowSummary::income() const
{
    return recordType == u"INCOME";
}

bool FinanceFlowSummary::pending() const
{
    const bool categorised = categoryId.has_value() || !categoryCode.isEmpty();
    return !(categorised && !reimbursementStatus.isEmpty() && !taxStatus.isEmpty() && !invoiceStatus.isEmpty());
}

} // namespace quorvine::finance
