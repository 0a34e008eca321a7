/*
 * Reads one channel account from a JSON object and derives two display texts from it. A field that
 * a reader rejects ends the read by exception, so no partly filled account gets out. The texts are
 * worked out anew on each call.
 */
#include "finance/data/finance_channel_account.h"

#include "finance/data/finance_json_fields.h"
#include "finance/models/finance_codes.h"
#include "finance/models/finance_trim.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

FinanceChannelAccount FinanceChannelAccount::fromJson(const Json &map)
{
    DomainId id = requiredId(map);
    FinanceChannelAccount account{.id = std::move(id)};
    account.channelType = jsonString(map, "channel_type");
    account.shortName = jsonString(map, "short_name");
    account.accountName = jsonString(map, "account_name");
    account.accountNo = financeText(map, "account_no");
    // The tail has no member to go to; the call matters only when it throws.
    jsonOptionalString(map, "account_tail");
    account.loginAccount = financeText(map, "login_account");
    account.bankName = financeText(map, "bank_name");
    account.mobile = financeText(map, "mobile");
    account.holderName = financeText(map, "holder_name");
    account.updatedAt = jsonString(map, "updated_at");
    // An exact match: any other text, "enabled" included, leaves the account disabled.
    account.enabled = jsonString(map, "status") == u"ENABLED";
    account.alipayConfigured = trueFlag(map, "alipay_configured");
    account.wxpayConfigured = trueFlag(map, "wxpay_configured");
    account.paymentAccount = trueFlag(map, "payment_account");
    account.adminPaymentConfig = trueFlag(map, "admin_payment_config");
    return account;
}

QString FinanceChannelAccount::displayNumber() const
{
    // Trimming first makes a login of blanks count as missing: "  " with the number "1900" gives
    // "1900", while " ab " gives "ab".
    const QString login = financeTrim(loginAccount);
    return login.isEmpty() ? accountNo : login;
}

QString FinanceChannelAccount::label() const
{
    return financeChannelLabel(channelType) + QStringLiteral(" · ") + shortName;
}

} // namespace quorvine::finance
