#pragma once

#include "app/client_configuration.h"
#include "app/quorvine_app.h"

#include <QObject>

#include <memory>

namespace quorvine::foundation {
class HostBridge;
class Preferences;
} // namespace quorvine::foundation

namespace quorvine::app {

//! What a start of the console may take besides the host and the
//! configuration; the defaults are the product's.
struct ConsoleOptions
{
    //! None: the user's settings file.
    std::unique_ptr<foundation::Preferences> preferences;
    QuorvineAppOptions app;
};

//! The entry the desktop runner calls once its application object exists.
//! Answers the root of the console, which the runner deletes before it ends.
//! Throws the StateFailure of an invalid compiled configuration: there is no
//! console without a service address.
QObject *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration);
//! As above, with the settings store and the client's limits given.
QuorvineApp *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration,
                          ConsoleOptions options);

} // namespace quorvine::app
