#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::marketing {

//! A user a KOL invited. Amounts are yuan with two decimals.
struct Invitee
{
    foundation::DomainId userId;
    //! Empty when the service sent none.
    QString nickname;
    QString orderAmount;
    QString commissionAmount;
    std::optional<QString> materialCode;
    //! None when the material is gone or the user came by invitation code.
    std::optional<QString> materialName;
    std::optional<QDateTime> createdAt;
    qint64 orderCount = 0;

    //! Reads user_id, nickname, created_at, material_code, material_name,
    //! order_count, order_amount, commission_amount.
    static Invitee fromJson(const foundation::Json &map);

    friend bool operator==(const Invitee &, const Invitee &) = default;
};

} // namespace quorvine::marketing
