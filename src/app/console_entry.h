#pragma once

#include "app/client_configuration.h"

#include <QObject>

namespace quorvine::foundation {
class HostBridge;
}

namespace quorvine::app {

//! The entry the desktop runner calls once its application object exists.
//! Answers the root of the console, which the runner deletes before it ends.
QObject *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration);

} // namespace quorvine::app
