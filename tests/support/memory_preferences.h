#pragma once

#include "foundation/platform/preferences.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace quorvine::testing {

//! Preferences held in memory, typed (a text is not a truth value), with
//! faults a test arms per key: the next read, write or removal of that key
//! fails with a StateFailure, once.
class MemoryPreferences final : public foundation::Preferences
{
public:
    QCoro::Task<std::optional<QString>> readText(QString key) override;
    QCoro::Task<> writeText(QString key, QString value) override;
    QCoro::Task<std::optional<bool>> readBool(QString key) override;
    QCoro::Task<> writeBool(QString key, bool value) override;
    QCoro::Task<> remove(QString key) override;

    void failNextRead(const QString &key) { _failRead.insert(key); }
    void failNextWrite(const QString &key) { _failWrite.insert(key); }
    void failNextRemove(const QString &key) { _failRemove.insert(key); }

    //! Direct access for arranging and checking, without faults.
    void set(const QString &key, const QVariant &value) { _values.insert(key, value); }
    bool contains(const QString &key) const { return _values.contains(key); }
    QVariant value(const QString &key) const { return _values.value(key); }
    QStringList keys() const { return _values.keys(); }
    //! Every operation in order, as "read key", "write key" or "remove key".
    const QStringList &log() const { return _log; }

private:
    void enter(const char *operation, const QString &key, QSet<QString> &faults);

    QMap<QString, QVariant> _values;
    QSet<QString> _failRead;
    QSet<QString> _failWrite;
    QSet<QString> _failRemove;
    QStringList _log;
};

} // namespace quorvine::testing
