/*
 * Reads a filter choice from JSON and picks the text that names it. The reader trims the names and
 * the account number, and summary() relies on that: its plain isEmpty() tests then also catch
 * values that were only blanks.
 */
#include "finance/data/finance_channel_filter_option.h"

#include "finance/data/finance_json_fields.h"
#include "finance/models/finance_trim.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceChannelFilterOption FinanceChannelFilterOption::fromJson(const Json &map)
{
    FinanceChannelFilterOption option;
    option.channelAccountId = optionalId(map, "channel_account_id");
    option.accountKey = jsonString(map, "account_key");
    option.channelType = jsonString(map, "channel_type");
    option.partyName = financeTrim(jsonString(map, "party_name"));
    option.shortName = financeTrim(financeText(map, "short_name"));
    option.accountNo = financeTrim(financeText(map, "account_no"));
    option.accountTail = jsonOptionalString(map, "account_tail");
    option.status = jsonOptionalString(map, "status");
    return option;
}

QString FinanceChannelFilterOption::summary() const
{
    if (!shortName.isEmpty())
        return shortName;
    // A status marks an own account, which gets a note about the missing short name instead of its
    // party and number.
    if (status)
        return QStringLiteral("未填写简称");
    QString text = partyName.isEmpty() ? QStringLiteral("未填写姓名") : partyName;
    if (!accountNo.isEmpty())
        return text + QStringLiteral(" · ") + accountNo;
    // The tail stands in only when the full number is empty: without a party name, the tail "1234"
    // gives "未填写姓名 · 尾号1234".
    if (accountTail && !accountTail->isEmpty())
        return text + QStringLiteral(" · 尾号") + *accountTail;
    return text + QStringLiteral(" · 未填写账号");
}

} // namespace quorvine::finance
