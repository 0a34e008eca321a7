/*
 * Holds the unsaved state of one account's bill-sync form: field values, picked credential files,
 * files marked for removal and two switches. Everything is measured against the loaded account,
 * which reset replaces together with all edits. Validation feeds ready, and ready in turn limits
 * the switches, both when they are restored and when the payload is built. Picked file bytes are
 * overwritten where possible before they are let go.
 */
#include "finance/models/accounts/payment_sync_editor.h"

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

namespace {

void zero(PickedFile &file)
{
    // Writing through a shared buffer would detach and zero only our copy.
    if (file.bytes.isDetached())
        file.bytes.fill('\0');
    file.bytes.clear();
}

} // namespace

PaymentSyncEditor::PaymentSyncEditor(const PaymentSyncChannel *channel)
    : _channel(channel)
{
    reset(std::nullopt);
}

PaymentSyncEditor::~PaymentSyncEditor()
{
    releaseFiles();
}

// Without a channel the list is empty, so the loops over it do nothing; this is what lets
// validationError use _channel inside its loop without a null check.
QList<PaymentSyncCredentialField> PaymentSyncEditor::groups() const
{
    return _channel ? _channel->fields() : QList<PaymentSyncCredentialField>();
}

// Order matters: saved() reads the new account while the values are filled in, and restoreSwitches
// comes last because ready() looks at the values, picks and removals.
void PaymentSyncEditor::reset(std::optional<PaymentSyncAccount> account)
{
    _account = std::move(account);
    releaseFiles();
    _removed.clear();
    _values.clear();
    for (const PaymentSyncCredentialField &spec : groups())
        _values.insert(spec.field, saved(spec));
    restoreSwitches();
}

// A saved switch comes back on only if the form is ready. An account saved with autoSync on but
// lacking a credential file therefore shows it off.
void PaymentSyncEditor::restoreSwitches()
{
    const bool isReady = ready();
    _autoSync = isReady && _account && _account->autoSync;
    _autoReceipt = isReady && _account && _account->autoReceipt;
}

QString PaymentSyncEditor::saved(const PaymentSyncCredentialField &spec) const
{
    return _account ? _account->savedValue(spec.savedValue) : QString();
}

bool PaymentSyncEditor::uploaded(const QString &key) const
{
    return _account && _account->configuredFiles.contains(key);
}

qsizetype PaymentSyncEditor::pickedIndex(const QString &key) const
{
    for (qsizetype i = 0; i < _picked.size(); ++i) {
        if (_picked.at(i).first == key)
            return i;
    }
    return -1;
}

// The non-const access detaches the list if a copy from pickedFiles() is still around. The bytes
// are then shared, so zero() only lets go of them and that copy stays intact.
void PaymentSyncEditor::dropPicked(qsizetype index)
{
    zero(_picked[index].second);
    _picked.removeAt(index);
}

QStringList PaymentSyncEditor::fileKeys() const
{
    QStringList keys;
    for (const PaymentSyncCredentialField &spec : groups()) {
        for (const auto &file : spec.files)
            keys.append(file.first);
    }
    return keys;
}

// Replaces an earlier pick for the key and cancels its pending removal, so a key isn't picked and
// marked removed at once.
void PaymentSyncEditor::pick(const QString &key, PickedFile file)
{
    _removed.removeAll(key);
    if (const qsizetype index = pickedIndex(key); index >= 0)
        dropPicked(index);
    const QStringList order = fileKeys();
    const qsizetype rank = order.indexOf(key);
    // Keeps picks in the channel's file order, whatever order they were chosen in. With files a,
    // b, c and picks a and c, b has rank 1 and goes in before c, the first with a higher rank.
    const auto place = std::find_if(_picked.begin(), _picked.end(), [&](const QPair<QString, PickedFile> &held) {
        return order.indexOf(held.first) > rank;
    });
    _picked.insert(place, {key, std::move(file)});
}

// Only a file the server already holds needs a removal mark; a pick that was never saved is just
// dropped. Both switches go off either way.
void PaymentSyncEditor::remove(const QString &key)
{
    if (const qsizetype index = pickedIndex(key); index >= 0)
        dropPicked(index);
    if (uploaded(key) && !_removed.contains(key))
        _removed.append(key);
    _autoSync = false;
    _autoReceipt = false;
}

// Takes back the removal mark, not a pick. The switches return to their saved state only while no
// file is picked, and restoreSwitches still keeps them off if another removal is pending.
void PaymentSyncEditor::undo(const QString &key)
{
    _removed.removeAll(key);
    if (_picked.isEmpty())
        restoreSwitches();
}

void PaymentSyncEditor::releaseFiles()
{
    for (auto &held : _picked)
        zero(held.second);
    _picked.clear();
}

bool PaymentSyncEditor::changed() const
{
    if (!_picked.isEmpty() || !_removed.isEmpty())
        return true;
    for (const PaymentSyncCredentialField &spec : groups()) {
        if (value(spec.field) != saved(spec))
            return true;
    }
    const bool savedSync = _account && _account->autoSync;
    const bool savedReceipt = _account && _account->autoReceipt;
    return _autoSync != savedSync || _autoReceipt != savedReceipt;
}

bool PaymentSyncEditor::ready() const
{
    if (!_channel || validationError())
        return false;
    for (const PaymentSyncCredentialField &spec : groups()) {
        const bool unchanged = value(spec.field) == saved(spec);
        for (const auto &file : spec.files) {
            if (_removed.contains(file.first))
                return false;
            // An uploaded file counts only while its field still has the saved value. Once the
            // value is edited, each of the field's files must be picked again.
            if (!isPicked(file.first) && !(uploaded(file.first) && unchanged))
                return false;
        }
    }
    return true;
}

// Returns the first problem in field order. A changed value with no uploaded files is no error
// here, though ready() stays false until the files are picked.
std::optional<QString> PaymentSyncEditor::validationError() const
{
    for (const PaymentSyncCredentialField &spec : groups()) {
        const QString current = value(spec.field);
        if (!spec.accepts(current))
            return _channel->invalidFieldMessage();
        if (current == saved(spec))
            continue;
        const bool holdsAny = std::any_of(spec.files.begin(), spec.files.end(),
                                          [this](const auto &file) { return uploaded(file.first); });
        if (!holdsAny)
            continue;
        // A field with several files needs the full set picked anew, since its uploaded files
        // belong to the old value. The loop below thus matters for single-file fields, where
        // marking the old file removed is also accepted.
        if (spec.files.size() > 1) {
            for (const auto &file : spec.files) {
                if (!isPicked(file.first))
                    return QStringLiteral("请同时选择四份凭证文件");
            }
        }
        for (const auto &file : spec.files) {
            if (uploaded(file.first) && !isPicked(file.first) && !_removed.contains(file.first))
                return QStringLiteral("更换") + spec.label + QStringLiteral("时请同时上传配套的") + file.second;
        }
    }
    return std::nullopt;
}

Json PaymentSyncEditor::payload(std::optional<bool> autoReceipt, std::optional<bool> autoSync) const
{
    Json fields = Json::object();
    const bool alipay = _channel && *_channel == PaymentSyncChannel::alipay();
    if (alipay && _account)
        fields["config_id"] = _account->id.value().toStdString();
    for (const PaymentSyncCredentialField &spec : groups())
        fields[spec.field.toStdString()] = value(spec.field).toStdString();
    const bool isReady = ready();
    // Readiness overrides even a switch passed in: autoSync true with a credential file missing is
    // sent as false.
    fields["auto_sync"] = autoSync.value_or(_autoSync) && isReady;
    if (alipay)
        fields["auto_receipt"] = autoReceipt.value_or(_autoReceipt) && isReady;
    if (!_removed.isEmpty()) {
        Json removed = Json::array();
        // Walking fileKeys() lists removals in the channel's file order rather than the order they
        // were made.
        for (const QString &key : fileKeys()) {
            if (_removed.contains(key))
                removed.push_back(key.toStdString());
        }
        fields["removed_credentials"] = std::move(removed);
    }
    return fields;
}

std::optional<QString> PaymentSyncEditor::loadedUpdatedAt() const
{
    return _account ? std::optional<QString>(_account->updatedAt) : std::nullopt;
}

QList<QPair<QString, PickedFile>> PaymentSyncEditor::pickedFiles() const
{
    return _picked;
}

} // namespace quorvine::finance
