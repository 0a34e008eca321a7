#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>
#include <utility>

namespace quorvine::finance {

//! Which field of a PaymentSyncAccount holds a credential value once saved.
enum class PaymentSyncSavedValue
{
    appId,
    serialNo,
    publicKeyId,
};

//! One credential value of a bill-sync channel and the files that go with it.
struct PaymentSyncCredentialField
{
    //! The JSON key of the value.
    QString field;
    //! Upload field name of each credential file to its label, in order.
    QList<std::pair<QString, QString>> files;
    std::optional<QString> hint;
    //! The stable key of the input control.
    QString key;
    QString label;
    int maxLength = 0;
    //! Digits-only keyboard.
    bool numeric = false;
    //! The value's pattern as written.
    QString pattern;
    PaymentSyncSavedValue savedValue = PaymentSyncSavedValue::appId;

    //! Whether the whole of `value` matches the pattern.
    bool accepts(const QString &value) const;
};

//! The channels whose bills the service can synchronise, in this order.
class PaymentSyncChannel
{
public:
    enum class Member
    {
        alipay,
        wxpay,
    };

    static const PaymentSyncChannel &alipay();
    static const PaymentSyncChannel &wxpay();
    static const QList<const PaymentSyncChannel *> &values();
    //! The member whose code is exactly `code`; none for "BANK" or "alipay".
    static const PaymentSyncChannel *find(const QString &code);

    Member member() const { return _member; }
    //! "alipay" or "wxpay".
    QString name() const;
    const QString &code() const { return _code; }
    //! The path segment of the channel's account endpoints.
    const QString &pathSegment() const { return _pathSegment; }
    //! Shown by the credential editor when a field misses its pattern.
    const QString &invalidFieldMessage() const { return _invalidFieldMessage; }
    //! The service's message when it refuses the credentials; a save failing
    //! with exactly this text makes the editor reload.
    const QString &rejectedCredentialsMessage() const { return _rejectedCredentialsMessage; }
    const QList<PaymentSyncCredentialField> &fields() const { return _fields; }
    //! "PaymentSyncChannel.alipay".
    QString toString() const;

    friend bool operator==(const PaymentSyncChannel &left, const PaymentSyncChannel &right)
    {
        return left._member == right._member;
    }

private:
    PaymentSyncChannel(Member member, QString code, QString pathSegment, QString invalidFieldMessage,
                       QString rejectedCredentialsMessage, QList<PaymentSyncCredentialField> fields);

    Member _member;
    QString _code;
    QString _pathSegment;
    QString _invalidFieldMessage;
    QString _rejectedCredentialsMessage;
    QList<PaymentSyncCredentialField> _fields;
};

} // namespace quorvine::finance
