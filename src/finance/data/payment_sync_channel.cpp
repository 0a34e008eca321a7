/*
 * Holds the fixed table of payment channels whose bills can be synchronised. Two static instances,
 * one per channel, are built on first use and handed out by reference, so callers share them and
 * never own them. A lookup by code walks the list of both instances. Each instance carries its
 * endpoint segment, its message texts and its credential fields, and a field checks a typed value
 * against its own pattern.
 */
#include "finance/data/payment_sync_channel.h"

namespace quorvine::finance {

bool PaymentSyncCredentialField::accepts(const QString &value) const
{
    // Built per call: the editor checks a field on save, not per keystroke.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    // anchoredPattern ties the match to the very start and end of the value. A bare $ would also
    // match before a final line break, so "123" followed by one would pass; here it is refused.
    return expression.match(value).hasMatch();
}

PaymentSyncChannel::PaymentSyncChannel(Member member, QString code, QString pathSegment, QString invalidFieldMessage,
                                       QString rejectedCredentialsMessage, QList<PaymentSyncCredentialField> fields)
    : _member(member)
    , _code(std::move(code))
    , _pathSegment(std::move(pathSegment))
    , _invalidFieldMessage(std::move(invalidFieldMessage))
    , _rejectedCredentialsMessage(std::move(rejectedCredentialsMessage))
    , _fields(std::move(fields))
{
}

const PaymentSyncChannel &PaymentSyncChannel::alipay()
{
    // The length limit of 32 equals the upper bound in the pattern, so keep the two in step. An
    // empty AppID is refused, since the pattern asks for at least one digit.
    static const PaymentSyncChannel channel(
        Member::alipay, QStringLiteral("ALIPAY"), QStringLiteral("alipay-accounts"),
        QStringLiteral("请输入 1 至 32 位数字 AppID"), QStringLiteral("凭证错误"),
        {PaymentSyncCredentialField{
            QStringLiteral("app_id"),
            {{QStringLiteral("app_private_key"), QStringLiteral("应用私钥")},
             {QStringLiteral("app_public_key_certificate"), QStringLiteral("应用公钥证书")},
             {QStringLiteral("alipay_public_key_certificate"), QStringLiteral("支付宝公钥证书")},
             {QStringLiteral("alipay_root_certificate"), QStringLiteral("支付宝根证书")}},
            QStringLiteral("选填"),
            QStringLiteral("channel-account-app-id"),
            QStringLiteral("AppID"),
            32,
            true,
            QStringLiteral("^[0-9]{1,32}$"),
            PaymentSyncSavedValue::appId,
        }});
    return channel;
}

const PaymentSyncChannel &PaymentSyncChannel::wxpay()
{
    // The limit of 107 for the second field is the 11 characters of "PUB_KEY_ID_" plus the 96 that
    // may follow.
    static const PaymentSyncChannel channel(
        Member::wxpay, QStringLiteral("WXPAY"), QStringLiteral("wxpay-accounts"),
        QStringLiteral("请填写商户 API 证书序列号和微信支付公钥 ID"),
        QStringLiteral("微信账单验证失败，请核对凭证或稍后重试"),
        {PaymentSyncCredentialField{
             QStringLiteral("serial_no"),
             {{QStringLiteral("merchant_private_key"), QStringLiteral("商户 API 证书私钥")}},
             std::nullopt,
             QStringLiteral("wxpay-serial"),
             QStringLiteral("商户 API 证书序列号"),
             64,
             false,
             QStringLiteral("^[A-Fa-f0-9]{1,64}$"),
             PaymentSyncSavedValue::serialNo,
         },
         PaymentSyncCredentialField{
             QStringLiteral("public_key_id"),
             {{QStringLiteral("wechatpay_public_key"), QStringLiteral("微信支付公钥")}},
             std::nullopt,
             QStringLiteral("wxpay-public-id"),
             QStringLiteral("微信支付公钥 ID"),
             107,
             false,
             QStringLiteral("^PUB_KEY_ID_[A-Za-z0-9_]{1,96}$"),
             PaymentSyncSavedValue::publicKeyId,
         }});
    return channel;
}

const QList<const PaymentSyncChannel *> &PaymentSyncChannel::values()
{
    // The pointers stay valid because they refer to function-local statics, which are constructed
    // here at the latest.
    static const QList<const PaymentSyncChannel *> members{&alipay(), &wxpay()};
    return members;
}

const PaymentSyncChannel *PaymentSyncChannel::find(const QString &code)
{
    for (const PaymentSyncChannel *channel : values()) {
        if (channel->code() == code)
            return channel;
    }
    // An unknown code is an ordinary result and not a failure, so callers must test for null.
    return nullptr;
}

QString PaymentSyncChannel::name() const
{
    // Any member other than alipay reads as "wxpay", so a new member needs its own case here.
    return _member == Member::alipay ? QStringLiteral("alipay") : QStringLiteral("wxpay");
}

QString PaymentSyncChannel::toString() const
{
    return QStringLiteral("PaymentSyncChannel.") + name();
}

} // namespace quorvine::finance
