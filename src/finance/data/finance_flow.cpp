/*
 * Reads a full flow from one JSON object and chooses which party texts to show for it. fromJson
 * fills the details, leaving nested objects to their own readers, then has the summary reader go
 * over the same object and joins the two halves. The display methods need both: income() from the
 * summary tells which side is the flow's own, and the linked account from the details replaces the
 * stored texts on that side.
 */
#include "finance/data/finance_flow.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/decimal_text.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

// The text form of one parent number, whatever JSON kind the service used.
QString parentNumberText(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return QString();
    case Json::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    // Unsigned numbers are read apart from signed ones: a value above 9223372036854775807 does not
    // fit std::int64_t and would come out wrong through it.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return shortestDecimalText(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // A list or an object becomes its JSON on one line, with invalid UTF-8 replaced rather than
    // causing a throw.
    default:
        return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

} // namespace

FinanceFlow FinanceFlow::fromJson(const Json &map)
{
    // The own fields first, then the summary's; the record is assembled only
    // once both have been read.
    requiredId(map, "tenant_id");
    FinanceFlowDetails own;
    own.operatorId = optionalId(map, "operator_id");
    own.updatedBy = optionalId(map, "updated_by");
    if (const Json &linked = fieldOf(map, "channel_account"); !linked.is_null())
        own.channelAccount = FinanceChannelAccount::fromJson(checkedObject(linked));
    own.parentIds = financeIdList(map, "parent_ids", false);
    own.payerName = financeText(map, "payer_name");
    own.payerAccount = financeText(map, "payer_account");
    own.payerId = financeText(map, "payer_id");
    own.payeeName = financeText(map, "payee_name");
    own.payeeAccount = financeText(map, "payee_account");
    own.payeeId = financeText(map, "payee_id");
    // Neither bank name is kept; these calls, like those for "tenant_id" and "dedupe_key", matter
    // only when they throw.
    financeText(map, "payer_bank_name");
    financeText(map, "payee_bank_name");
    own.channelTransNo = financeText(map, "channel_trans_no");
    own.channelRefundNo = financeText(map, "channel_refund_no");
    own.remark = financeText(map, "remark");
    financeText(map, "dedupe_key");
    own.operatorUsername = financeText(map, "operator_username");
    own.operatorNickname = financeText(map, "operator_nickname");
    own.updatedByUsername = financeText(map, "updated_by_username");
    own.updatedByNickname = financeText(map, "updated_by_nickname");
    // A null entry still adds an empty text, so the texts keep the positions of the entries
    // received: [7, null, "A1"] gives "7", "" and "A1".
    if (const Json &numbers = fieldOf(map, "parent_transaction_nos"); !numbers.is_null()) {
        for (const Json &number : checkedList(numbers))
            own.parentTransactionNos.append(parentNumberText(number));
    }
    own.invoiceAssetIds = financeIdList(map, "invoice_asset_ids", true);
    own.paymentAssetIds = financeIdList(map, "payment_asset_ids", false);
    own.reimbursementAssetIds = financeIdList(map, "reimbursement_asset_ids", false);
    if (const Json &raw = fieldOf(map, "channel_raw_data"); !raw.is_null())
        own.channelRawData = FinanceChannelRawData::fromJson(checkedObject(raw));
    if (const Json &children = fieldOf(map, "children"); !children.is_null()) {
        for (const Json &child : checkedList(children))
            own.children.append(FinanceRelatedFlow::fromJson(checkedObject(child)));
    }
    own.createdAt = requiredInstant(map, "created_at");

    FinanceFlowSummary summary = FinanceFlowSummary::fromJson(map);
    // The bases are initialised in the order FinanceFlow lists them, so the summary has to come
    // first.
    return FinanceFlow{std::move(summary), std::move(own)};
}

QString FinanceFlow::displayPayerName() const
{
    // On income the payer is the other party, so its stored name stands. Otherwise the payer is
    // the own side and the linked account's name wins, even when it is empty.
    if (income() || !channelAccount)
        return payerName;
    return channelAccount->accountName;
}

QString FinanceFlow::displayPayerAccount() const
{
    if (income() || !channelAccount)
        return payerAccount;
    return channelAccount->displayNumber();
}

QString FinanceFlow::displayPayeeName() const
{
    // The mirror of the payer: the payee is the own side only on income, so an outcome keeps the
    // stored payee even with an account linked.
    if (income() && channelAccount)
        return channelAccount->accountName;
    return payeeName;
}

QString FinanceFlow::displayPayeeAccount() const
{
    if (income() && channelAccount)
        return channelAccount->displayNumber();
    return payeeAccount;
}

} // namespace quorvine::finance
