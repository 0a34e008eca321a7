/*
 * Turns one JSON object into a `KolWithdrawalDetail`, filling a local record field by field and
 * returning it only when the screenshot list has been read to its end.
 */
#include "marketing/data/kol_withdrawal_detail.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::marketing {

using namespace foundation;

KolWithdrawalDetail KolWithdrawalDetail::fromJson(const Json &map)
{
    KolWithdrawalDetail detail;
    detail.channelTransactionNo = jsonOptionalString(map, "channel_transaction_no");
    detail.paidAt = requiredInstant(map, "paid_at");
    detail.payerName = jsonOptionalString(map, "payer_name");
    detail.payerAccount = jsonOptionalString(map, "payer_account");
    const Json &urls = checkedList(fieldOf(map, "screenshot_urls"));
    detail.screenshotUrls.reserve(qsizetype(urls.size()));
    for (const Json &url : urls) {
        // Checked before `get_ref`, which would otherwise throw the JSON library's own error; one
        // bad element, even null, fails the whole record.
        if (!url.is_string())
            throw FormatFailure(QStringLiteral("接口字段 screenshot_urls 必须为字符串"));
        detail.screenshotUrls.append(QString::fromStdString(url.get_ref<const std::string &>()));
    }
    return detail;
}

} // namespace quorvine::marketing
