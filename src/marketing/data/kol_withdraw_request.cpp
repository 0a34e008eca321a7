/*
 * Turns one JSON object into a `KolWithdrawRequest`, mapping the status word to the enum on the
 * way. A word the mapping does not know throws, so the whole request is rejected instead of being
 * shown with a guessed status.
 */
#include "marketing/data/kol_withdraw_request.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"
#include "marketing/data/marketing_fields.h"

namespace quorvine::marketing {

using namespace foundation;

namespace {

WithdrawRequestStatus statusOf(const std::optional<QString> &wire)
{
    // The test for an absent status must stay first: it short-circuits the comparisons, and every
    // later `*wire` relies on it having returned.
    if (!wire || *wire == QStringLiteral("PENDING") || *wire == QStringLiteral("UNCLAIMED")
        || *wire == QStringLiteral("CLAIMED"))
        return WithdrawRequestStatus::Pending;
    if (*wire == QStringLiteral("PAYING"))
        return WithdrawRequestStatus::Paying;
    if (*wire == QStringLiteral("REJECTED"))
        return WithdrawRequestStatus::Rejected;
    if (*wire == QStringLiteral("FAILED"))
        return WithdrawRequestStatus::Failed;
    if (*wire == QStringLiteral("WITHDRAWN"))
        return WithdrawRequestStatus::Withdrawn;
    // Reached by any other spelling, for example "paid" or "pending", since the comparisons are
    // case-sensitive; the failure carries the offending word.
    throw FormatFailure(QStringLiteral("无效的提现申请状态"), *wire);
}

} // namespace

KolWithdrawRequest KolWithdrawRequest::fromJson(const Json &map)
{
    DomainId id = requiredId(map, "id");
    // These two calls matter for their checks alone, so their results are discarded.
    requiredId(map, "kol_user_id");
    jsonOptionalString(map, "kol_nickname");
    QString amount = marketingMoney(map, "amount");
    QString paymentChannel = jsonString(map, "payment_channel");
    QString payeeName = jsonString(map, "payee_name");
    QString payeeAccount = jsonString(map, "payee_account");
    std::optional<QString> payeeNickname = jsonOptionalString(map, "payee_nickname");
    QDateTime requestedAt = requiredInstant(map, "requested_at");
    const WithdrawRequestStatus status = statusOf(jsonOptionalString(map, "status"));
    std::optional<QString> handlerName = jsonOptionalString(map, "handler_name");
    // Channel, payee name and payee account are neighbouring strings matched by position; keep
    // them in the struct's declaration order.
    return KolWithdrawRequest{std::move(id),          std::move(amount),        std::move(paymentChannel),
                              std::move(payeeName),   std::move(payeeAccount),  std::move(payeeNickname),
                              std::move(requestedAt), status,                   std::move(handlerName)};
}

} // namespace quorvine::marketing
