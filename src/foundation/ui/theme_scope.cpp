/*
 * Hangs a fixed brightness on a host widget as a child object, found again by walking up the
 * parents.
 */
#include "foundation/ui/theme_scope.h"

#include <QWidget>

namespace quorvine::foundation {

ThemeScope::ThemeScope(QWidget *host, bool dark)
    : QObject(host)
    , _dark(dark)
{
}

ThemeScope *ThemeScope::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        // A recursive search would also return scopes that belong to descendants.
        if (auto *scope = current->findChild<ThemeScope *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

} // namespace quorvine::foundation
