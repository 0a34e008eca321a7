#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::finance {

//! One of the company's own payment channel accounts.
struct FinanceChannelAccount
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    //! "WXPAY", "ALIPAY" or "BANK".
    QString channelType{};
    QString shortName{};
    QString accountName{};
    //! Merchant number (WeChat Pay), merchant PID (Alipay) or account number.
    QString accountNo{};
    QString loginAccount{};
    QString bankName{};
    QString mobile{};
    QString holderName{};
    //! Held as received and sent back as expected_updated_at.
    QString updatedAt{};
    bool enabled = false;
    bool alipayConfigured = false;
    bool wxpayConfigured = false;
    //! Marked as the payout account.
    bool paymentAccount = false;
    //! The operator may read and edit the bill-sync configuration without the
    //! sync permissions.
    bool adminPaymentConfig = false;

    //! Throws FormatFailure.
    static FinanceChannelAccount fromJson(const foundation::Json &map);

    //! The trimmed login account when there is one, else the account number.
    QString displayNumber() const;
    //! "支付宝 · 收款主账号".
    QString label() const;

    friend bool operator==(const FinanceChannelAccount &, const FinanceChannelAccount &) = default;
};

} // namespace quorvine::finance
