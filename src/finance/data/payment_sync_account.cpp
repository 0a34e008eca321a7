/*
 * Reads the bill-sync settings of one account and looks up the saved value behind a credential
 * field.
 */
#include "finance/data/payment_sync_account.h"

#include "finance/data/finance_json_fields.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

PaymentSyncAccount PaymentSyncAccount::fromJson(const Json &map)
{
    QStringList configuredFiles;
    for (const auto &entry : checkedObject(fieldOf(map, "credential_status")).items()) {
        // Only a boolean true lists the file. False, null or the text "true" is passed over
        // without failing.
        if (entry.value().is_boolean() && entry.value().get<bool>())
            configuredFiles.append(QString::fromStdString(entry.key()));
    }
    DomainId id = requiredId(map);
    // Designated initializers must follow declaration order, so configuredFiles is collected first
    // and named before id.
    PaymentSyncAccount account{.configuredFiles = std::move(configuredFiles), .id = std::move(id)};
    account.merchantId = jsonString(map, "merchant_id");
    // The name is required in the reply but not kept.
    jsonString(map, "merchant_name");
    account.appId = financeText(map, "app_id");
    account.serialNo = financeText(map, "serial_no");
    account.publicKeyId = financeText(map, "public_key_id");
    account.updatedAt = jsonString(map, "updated_at");
    account.autoSync = jsonBool(map, "auto_sync");
    account.autoReceipt = trueFlag(map, "auto_receipt");
    return account;
}

const QString &PaymentSyncAccount::savedValue(PaymentSyncSavedValue which) const
{
    // The result refers to a member, so it must not outlive the account. appId leaves the switch
    // for the final return, which would also answer an enumerator added without its own case.
    switch (which) {
    case PaymentSyncSavedValue::serialNo:
        return serialNo;
    case PaymentSyncSavedValue::publicKeyId:
        return publicKeyId;
    case PaymentSyncSavedValue::appId:
        break;
    }
    return appId;
}

} // namespace quorvine::finance
