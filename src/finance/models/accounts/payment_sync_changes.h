#pragma once

#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quorvine::finance {

class PaymentSyncChannel;

//! What the bill-sync editor of an account hands to the save of that account.
class PaymentSyncChanges
{
public:
    virtual ~PaymentSyncChanges() = default;

    //! Fixed from the account's saved channel type; none for a bank account.
    virtual const PaymentSyncChannel *channel() const = 0;
    //! The identifier and switch fields in request order; a given switch
    //! value replaces the editor's flag.
    virtual foundation::Json payload(std::optional<bool> autoReceipt, std::optional<bool> autoSync) const = 0;
    //! The loaded configuration's version; none when none is loaded.
    virtual std::optional<QString> loadedUpdatedAt() const = 0;
    //! The credential files chosen and not yet saved, by credential key.
    virtual QList<QPair<QString, foundation::PickedFile>> pickedFiles() const = 0;
};

} // namespace quorvine::finance
