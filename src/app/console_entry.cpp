/*
 * Assembles the console from the host's services, the configuration and the options. The service
 * address is resolved first, so an invalid configuration stops the start before a store or the
 * root object exists.
 */
#include "app/console_entry.h"

#include "app/console_logging.h"
#include "authentication/secure_session_store.h"
#include "foundation/failure.h"
#include "foundation/platform/host_bridge.h"
#include "foundation/platform/qsettings_preferences.h"

namespace quorvine::app {

QObject *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration)
{
    return startConsole(host, configuration, ConsoleOptions{});
}

QuorvineApp *startConsole(foundation::HostBridge &host, const ClientConfiguration &configuration,
                          ConsoleOptions options)
{
    QString baseUrl;
    try {
        baseUrl = configuration.resolveBaseUrl();
    } catch (const foundation::Failure &failure) {
        qCCritical(lcConsole) << "invalid client configuration:" << failure.message();
        // Rethrows the same exception with its own type, after logging it.
        throw;
    }
    std::unique_ptr<foundation::Preferences> preferences = std::move(options.preferences);
    if (!preferences)
        preferences = std::make_unique<foundation::QSettingsPreferences>();
    // The store is handed the preferences object itself, not its owner; moving the owner below
    // leaves that object at the same address.
    auto store = std::make_unique<authentication::SecureSessionStore>(host.sessionKeychain(), *preferences,
                                                                      configuration.environment, baseUrl);
    // These three replace whatever the caller had set in the options.
    options.app.configuration = configuration;
    options.app.pageNavigation = &host.pageNavigation();
    options.app.clientUpdates = &host.clientUpdates();
    return new QuorvineApp(std::move(preferences), std::move(store), baseUrl, QuorvineApp::hiddenModuleCodes(),
                           std::move(options.app));
}

} // namespace quorvine::app
