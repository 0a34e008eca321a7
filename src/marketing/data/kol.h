#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::marketing {

//! A KOL as listed. Amounts are yuan with two decimals.
struct Kol
{
    foundation::DomainId userId;
    //! Empty when the service sent none.
    QString nickname;
    QString commissionAmount;
    QString withdrawnAmount;
    QString balance;
    //! Percent 0-100; none when the KOL has no rate.
    std::optional<qint64> commissionRate;
    qint64 invitedUsers = 0;
    //! "ENABLED" or "DISABLED" as sent, not checked.
    std::optional<QString> status;
    bool accountPresent = false;
    qint64 pendingWithdrawRequests = 0;

    //! Payouts are offered only to an existing account whose status is
    //! exactly "ENABLED".
    bool withdrawable() const { return accountPresent && status == QStringLiteral("ENABLED"); }

    //! Reads user_id, nickname, commission_rate, invited_users,
    //! commission_amount, withdrawn_amount, balance, status, account_present,
    //! pending_withdraw_requests; the first misfit fails with its FormatFailure.
    static Kol fromJson(const foundation::Json &map);

    friend bool operator==(const Kol &, const Kol &) = default;
};

} // namespace quorvine::marketing
