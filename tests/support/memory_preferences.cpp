/*
 * Keeps preferences in a map of variants and lets a test make single operations fail. Each read,
 * write and removal first goes through one gate that logs the call and throws if a fault is armed,
 * and only then touches the values. These are coroutines, so a throw is held in the returned task
 * and surfaces when it is awaited.
 */
#include "support/memory_preferences.h"

#include "foundation/failure.h"

namespace quorvine::testing {

using foundation::FormatFailure;
using foundation::StateFailure;

void MemoryPreferences::enter(const char *operation, const QString &key, QSet<QString> &faults)
{
    // Logged before the fault check, so a failed operation still shows up in the log.
    _log.append(QString::fromLatin1(operation) + u' ' + key);
    if (faults.remove(key))
        throw StateFailure(
            QStringLiteral("injected preferences fault: %1 %2").arg(QString::fromLatin1(operation), key));
}

QCoro::Task<std::optional<QString>> MemoryPreferences::readText(QString key)
{
    enter("read", key, _failRead);
    if (!_values.contains(key))
        co_return std::nullopt;
    const QVariant value = _values.value(key);
    // Checked explicitly because QVariant would convert: a stored true would otherwise read back
    // as the text "true".
    if (value.typeId() != QMetaType::QString)
        throw FormatFailure(QStringLiteral("设置值不是文本"), key);
    co_return value.toString();
}

QCoro::Task<> MemoryPreferences::writeText(QString key, QString value)
{
    enter("write", key, _failWrite);
    _values.insert(key, value);
    co_return;
}

QCoro::Task<std::optional<bool>> MemoryPreferences::readBool(QString key)
{
    enter("read", key, _failRead);
    if (!_values.contains(key))
        co_return std::nullopt;
    const QVariant value = _values.value(key);
    if (value.typeId() != QMetaType::Bool)
        throw FormatFailure(QStringLiteral("设置值不是真假值"), key);
    co_return value.toBool();
}

QCoro::Task<> MemoryPreferences::writeBool(QString key, bool value)
{
    enter("write", key, _failWrite);
    _values.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryPreferences::remove(QString key)
{
    enter("remove", key, _failRemove);
    _values.remove(key);
    co_return;
}

} // namespace quorvine::testing
