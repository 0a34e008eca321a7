#pragma once

#include "finance/data/payment_sync_account.h"
#include "finance/data/payment_sync_channel.h"
#include "finance/models/accounts/payment_sync_changes.h"
#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

//! The editing state of one account's bill-sync configuration: the entered
//! identifiers, the credential files picked or marked for removal, and the
//! two switches, with the rules that say when it may be saved.
//!
//! Picked files hold private keys. Their bytes live here only, and are
//! overwritten with zeros when they are let go (`reset`, `releaseFiles`, the
//! destructor). Qt shares byte arrays: a copy still held elsewhere keeps its
//! bytes, so the zeroing is a best effort that callers help by dropping
//! their copies first.
class PaymentSyncEditor final : public PaymentSyncChanges
{
public:
    //! `channel` none: a bank account or a new one, which has nothing to sync.
    explicit PaymentSyncEditor(const PaymentSyncChannel *channel);
    ~PaymentSyncEditor() override;

    PaymentSyncEditor(const PaymentSyncEditor &) = delete;
    PaymentSyncEditor &operator=(const PaymentSyncEditor &) = delete;

    const PaymentSyncChannel *channel() const override { return _channel; }
    //! The channel's credential fields; empty without a channel.
    QList<PaymentSyncCredentialField> groups() const;
    const std::optional<PaymentSyncAccount> &account() const { return _account; }

    //! Starts again from `account` (none: nothing configured).
    void reset(std::optional<PaymentSyncAccount> account);
    //! The saved value of `spec`; empty without a configuration.
    QString saved(const PaymentSyncCredentialField &spec) const;
    //! The service holds the credential file `key`.
    bool uploaded(const QString &key) const;
    QString value(const QString &field) const { return _values.value(field); }
    void setValue(const QString &field, const QString &text) { _values.insert(field, text); }

    void pick(const QString &key, foundation::PickedFile file);
    void remove(const QString &key);
    void undo(const QString &key);
    bool isPicked(const QString &key) const { return pickedIndex(key) >= 0; }
    bool isRemoved(const QString &key) const { return _removed.contains(key); }
    bool hasPicked() const { return !_picked.isEmpty(); }
    //! Zeroes and drops every picked file.
    void releaseFiles();

    bool autoSync() const { return _autoSync; }
    void setAutoSync(bool on) { _autoSync = on; }
    bool autoReceipt() const { return _autoReceipt; }

    bool changed() const;
    bool ready() const;
    std::optional<QString> validationError() const;
    foundation::Json payload(std::optional<bool> autoReceipt, std::optional<bool> autoSync) const override;
    std::optional<QString> loadedUpdatedAt() const override;
    QList<QPair<QString, foundation::PickedFile>> pickedFiles() const override;

private:
    void restoreSwitches();
    qsizetype pickedIndex(const QString &key) const;
    void dropPicked(qsizetype index);
    QStringList fileKeys() const;

    const PaymentSyncChannel *_channel;
    QHash<QString, QString> _values;
    //! In the order the channel lists its files, so parts go out in that order.
    QList<QPair<QString, foundation::PickedFile>> _picked;
    QStringList _removed;
    std::optional<PaymentSyncAccount> _account;
    bool _autoSync = false;
    bool _autoReceipt = false;
};

} // namespace quorvine::finance
