#pragma once

#include "foundation/json.h"

#include <QString>

namespace quorvine::analytics {

//! A payment product offered as a users-list filter. Its status must be
//! "ENABLED" or "DISABLED" but is not kept: disabled ones are offered too.
struct PaymentSku
{
    QString code;
    QString name;

    //! Throws FormatFailure ("无效的商品状态" for another status).
    static PaymentSku fromJson(const foundation::Json &map);

    friend bool operator==(const PaymentSku &, const PaymentSku &) = default;
};

} // namespace quorvine::analytics
