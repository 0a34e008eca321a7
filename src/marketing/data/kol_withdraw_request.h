#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! Where a withdrawal request stands on the service.
enum class WithdrawRequestStatus {
    //! Waiting for an operator's decision.
    Pending,
    //! Approved, the payout runs.
    Paying,
    Rejected,
    //! The payout failed.
    Failed,
    //! Paid out; a payout record exists.
    Withdrawn,
};

//! A KOL's request to withdraw commission (a withdraw task on the wire).
struct KolWithdrawRequest
{
    foundation::DomainId id;
    //! Yuan with two decimals.
    QString amount;
    //! As sent: "ALIPAY", "WXPAY", "WECHAT", "BANK" or another code.
    QString paymentChannel;
    QString payeeName;
    QString payeeAccount;
    std::optional<QString> payeeNickname;
    QDateTime requestedAt;
    WithdrawRequestStatus status = WithdrawRequestStatus::Pending;
    std::optional<QString> handlerName;

    //! Reads id, kol_user_id, kol_nickname (both checked, then dropped),
    //! amount, payment_channel, payee_name, payee_account, payee_nickname,
    //! requested_at, status, handler_name. "PENDING", "UNCLAIMED", "CLAIMED",
    //! an absent status and null are pending; any status outside the five
    //! words fails with "无效的提现申请状态".
    static KolWithdrawRequest fromJson(const foundation::Json &map);

    friend bool operator==(const KolWithdrawRequest &, const KolWithdrawRequest &) = default;
};

} // namespace quorvine::marketing
