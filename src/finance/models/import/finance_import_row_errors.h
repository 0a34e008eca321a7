/*
 * Collects the messages of one row in a flat list searched by key and joins them into one text.
 * The two ways of recording differ in which message wins when a key comes twice: the later one
 * with record, the earlier one with recordIfAbsent.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>

namespace quorvine::finance {

//! Messages of one row by key, in first-recorded order; recording a key again
//! replaces its message in place.
class FinanceImportRowErrors
{
public:
    void record(const QString &key, const QString &message)
    {
        // With a = "x" and b = "y" recorded, recording a = "z" makes joined() return "z；y".
        for (auto &entry : _entries) {
            if (entry.first == key) {
                entry.second = message;
                return;
            }
        }
        _entries.append({key, message});
    }

    void recordIfAbsent(const QString &key, const QString &message)
    {
        if (!contains(key))
            _entries.append({key, message});
    }

    bool contains(const QString &key) const
    {
        return std::any_of(_entries.cbegin(), _entries.cend(), [&](const auto &entry) { return entry.first == key; });
    }

    bool isEmpty() const { return _entries.isEmpty(); }

    QString joined() const
    {
        QString message;
        for (const auto &entry : _entries) {
            if (!message.isEmpty())
                message += QStringLiteral("；");
            message += entry.second;
        }
        return message;
    }

private:
    QList<QPair<QString, QString>> _entries;
};

} // namespace quorvine::finance
