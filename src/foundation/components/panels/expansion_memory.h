#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace quorvine::foundation {

//! The expanded state of collapsible sections, remembered by their keys for
//! as long as its owner (usually one dialog) lives.
class ExpansionMemory : public QObject
{
    Q_OBJECT

public:
    explicit ExpansionMemory(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    std::optional<bool> expanded(const QString &key) const
    {
        const auto found = _expanded.constFind(key);
        if (found == _expanded.cend())
            return std::nullopt;
        return *found;
    }
    void remember(const QString &key, bool expanded) { _expanded.insert(key, expanded); }

private:
    QHash<QString, bool> _expanded;
};

} // namespace quorvine::foundation
