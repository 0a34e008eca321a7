#include "recorded_keychain_backend.h"

#include "keychain_module_backend.h"

#include "foundation/failure.h"
#include "foundation/logging.h"
#include "foundation/platform/qsettings_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

#include <algorithm>

namespace quorvine::runner {

namespace {

std::optional<QSet<QString>> parseRecord(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QSet<QString> keys;
    for (const QJsonValue &value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        keys.insert(value.toString());
    }
    return keys;
}

QString recordText(const QSet<QString> &keys)
{
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(sorted)).toJson(QJsonDocument::Compact));
}

} // namespace

RecordedKeychainBackend::RecordedKeychainBackend(std::unique_ptr<foundation::Preferences> record, Loader load)
    : _record(record ? std::move(record) : std::make_unique<foundation::QSettingsPreferences>())
    , _load(load ? std::move(load) : Loader(&KeychainModuleBackend::load))
{
}

RecordedKeychainBackend::~RecordedKeychainBackend() = default;

KeychainBackend &RecordedKeychainBackend::keychain()
{
    if (!_keychain)
        _keychain = _load();
    return *_keychain;
}

QCoro::Task<bool> RecordedKeychainBackend::recorded(QString key)
{
    if (!_recordRead) {
        const QString name = QString::fromLatin1(recordKey);
        std::optional<QSet<QString>> stored;
        try {
            auto reading = _record->readText(name);
            const std::optional<QString> text = co_await std::move(reading);
            stored = text ? parseRecord(*text) : QSet<QString>();
            if (!stored)
                qCWarning(lcFoundation) << "keychain record malformed, every key is looked for";
        } catch (const foundation::Failure &failure) {
            qCWarning(lcFoundation) << "keychain record unreadable, every key is looked for:" << failure.message();
        }
        // Another operation may have read it meanwhile.
        if (!_recordRead) {
            _recordRead = true;
            _stored = std::move(stored);
        }
    }
    co_return !_stored || _stored->contains(key);
}

QCoro::Task<> RecordedKeychainBackend::setRecorded(QString key, bool stored)
{
    if (!_stored || _stored->contains(key) == stored)
        co_return;
    if (stored)
        _stored->insert(key);
    else
        _stored->remove(key);
    try {
        auto saving = _record->writeText(QString::fromLatin1(recordKey), recordText(*_stored));
        co_await std::move(saving);
    } catch (const foundation::Failure &failure) {
        // The keychain itself has done what was asked; this run still knows
        // the key, a later one looks for it (or not) as last recorded.
        qCWarning(lcFoundation) << "keychain record not saved:" << failure.message();
    }
}

QCoro::Task<std::optional<QString>> RecordedKeychainBackend::read(QString key)
{
    auto looking = recorded(key);
    if (!co_await std::move(looking))
        co_return std::nullopt;
    // A key found in no keychain stays recorded: "nothing" is also the answer
    // of a keychain that cannot be reached in this run, and forgetting the key
    // then would leave what is stored behind for good. A removal forgets it.
    auto reading = keychain().read(key);
    std::optional<QString> value = co_await std::move(reading);
    co_return value;
}

QCoro::Task<> RecordedKeychainBackend::write(QString key, QString value)
{
    // The record is read first, so that the key can be added to it.
    auto looking = recorded(key);
    co_await std::move(looking);
    auto writing = keychain().write(key, std::move(value));
    co_await std::move(writing);
    auto recording = setRecorded(key, true);
    co_await std::move(recording);
}

QCoro::Task<> RecordedKeychainBackend::remove(QString key)
{
    auto looking = recorded(key);
    if (!co_await std::move(looking))
        co_return;
    auto removing = keychain().remove(key);
    co_await std::move(removing);
    auto forgetting = setRecorded(key, false);
    co_await std::move(forgetting);
}

} // namespace quorvine::runner
