/*
 * Emits `changed()` until disposal, after which notifyListeners() does nothing and a second
 * dispose() changes nothing.
 */
#include "foundation/change_notifier.h"

namespace quorvine::foundation {

ChangeNotifier::ChangeNotifier(QObject *parent)
    : QObject(parent)
{
}

void ChangeNotifier::notifyListeners()
{
    if (!_disposed)
        emit changed();
}

void ChangeNotifier::dispose()
{
    _disposed = true;
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

} // namespace quorvine::foundation
