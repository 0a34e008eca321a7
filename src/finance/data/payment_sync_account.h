#pragma once

#include "finance/data/payment_sync_channel.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>
#include <QStringList>

namespace quorvine::finance {

//! The bill-sync configuration of one channel account.
struct PaymentSyncAccount
{
    //! Upload field names of the credential files the service holds, in the
    //! order "credential_status" lists them.
    QStringList configuredFiles{};
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    QString merchantId{};
    QString appId{};
    QString serialNo{};
    QString publicKeyId{};
    //! Held as received and sent back as expected_updated_at.
    QString updatedAt{};
    bool autoSync = false;
    bool autoReceipt = false;

    //! Throws FormatFailure.
    static PaymentSyncAccount fromJson(const foundation::Json &map);

    //! The saved value a credential field refers to.
    const QString &savedValue(PaymentSyncSavedValue which) const;

    friend bool operator==(const PaymentSyncAccount &, const PaymentSyncAccount &) = default;
};

} // namespace quorvine::finance
