#include "app/console_entry.h"

#include "foundation/platform/host_bridge.h"

namespace quorvine::app {

QObject *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration)
{
    Q_UNUSED(host);
    Q_UNUSED(configuration);
    return new QObject;
}

} // namespace quorvine::app
