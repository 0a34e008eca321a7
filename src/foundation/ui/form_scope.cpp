/*
 * Keeps the fields of a form with their validators and runs them together. A field finds its form
 * through of(), then registers with add(). Entries hold fields weakly and are dropped on
 * destruction, so a field need not call remove() first.
 */
#include "foundation/ui/form_scope.h"

#include <QWidget>

namespace quorvine::foundation {

FormScope::FormScope(QWidget *root)
    : QObject(root)
{
    setObjectName(QStringLiteral("form-scope"));
}

QWidget *FormScope::root() const
{
    return qobject_cast<QWidget *>(parent());
}

FormScope *FormScope::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        // The scope is a direct child of its root, so looking only at direct children on each
        // level finds the nearest form and not one nested in a sibling.
        if (auto *scope = current->findChild<FormScope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

void FormScope::add(QObject *field, Validator validator)
{
    if (!field)
        return;
    for (Entry &entry : _entries) {
        if (entry.field == field) {
            // Replacing in place keeps the field's turn in validate() and avoids a second
            // destroyed connection.
            entry.validator = std::move(validator);
            return;
        }
    }
    _entries.append({field, std::move(validator)});
    connect(field, &QObject::destroyed, this, [this](QObject *gone) {
        _entries.removeIf([gone](const Entry &entry) { return !entry.field || entry.field == gone; });
    });
}

void FormScope::remove(QObject *field)
{
    _entries.removeIf([field](const Entry &entry) { return !entry.field || entry.field == field; });
    if (field)
        disconnect(field, &QObject::destroyed, this, nullptr);
}

bool FormScope::contains(const QObject *field) const
{
    for (const Entry &entry : _entries) {
        if (entry.field && entry.field == field)
            return true;
    }
    return false;
}

int FormScope::fieldCount() const
{
    int count = 0;
    for (const Entry &entry : _entries)
        count += entry.field ? 1 : 0;
    return count;
}

bool FormScope::validate()
{
    // A copy: a validator may add or remove fields (an error line appearing).
    const QList<Entry> entries = _entries;
    bool valid = true;
    for (const Entry &entry : entries) {
        // There is no early exit, so later fields show their errors too. The copied QPointer reads
        // null if an earlier validator destroyed the field.
        if (entry.field && entry.validator && !entry.validator())
            valid = false;
    }
    return valid;
}

} // namespace quorvine::foundation
