/*
 * Connects the keychain, client-update and page-navigation objects to their channels for as long
 * as the host lives. The constructor builds the objects, then installs them; the destructor
 * detaches the two handlers before the members are destroyed.
 */
#include "runner_host.h"

#include "client_update_handler.h"
#include "keychain_backend.h"
#include "page_navigation_filter.h"
#include "session_keychain_handler.h"

#include "foundation/platform/method_channel.h"

#include <QCoreApplication>

namespace quorvine::runner {

// The keychain handler keeps a reference to *_keychain, so _keychain must stay declared before it:
// members are built in declaration order and destroyed in reverse.
RunnerHost::RunnerHost(std::unique_ptr<KeychainBackend> keychain, QString version)
    : _keychain(std::move(keychain))
    , _keychainHandler(std::make_unique<SessionKeychainHandler>(*_keychain))
    , _updateHandler(std::make_unique<ClientUpdateHandler>(std::move(version)))
    , _navigationFilter(std::make_unique<PageNavigationFilter>(pageNavigation()))
{
    _keychainHandler->install(sessionKeychain());
    _updateHandler->install(clientUpdates());
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(_navigationFilter.get());
}

RunnerHost::~RunnerHost()
{
    // Handlers go before the channels that call them.
    sessionKeychain().setHostHandler({});
    clientUpdates().setHostHandler({});
}

} // namespace quorvine::runner
