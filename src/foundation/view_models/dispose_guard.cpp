#include "foundation/view_models/dispose_guard.h"

namespace quorvine::foundation {

DisposeGuard::DisposeGuard(QObject *parent)
    : ChangeNotifier(parent)
{
}

void DisposeGuard::dispose()
{
    // The notifier sets its disposed flag before it disconnects, so a listener
    // reacting to the disconnect can no longer be reached.
    ChangeNotifier::dispose();
}

void endViewModel(DisposeGuard *model)
{
    if (!model)
        return;
    model->dispose();
    model->deleteLater();
}

} // namespace quorvine::foundation
