/*
 * Creates the three channels under their fixed names and looks them up by exact, case-sensitive
 * name.
 */
#include "foundation/platform/host_bridge.h"

#include "foundation/platform/method_channel.h"

namespace quorvine::foundation {

HostBridge::HostBridge()
    : _sessionKeychain(std::make_unique<MethodChannel>(QString::fromLatin1(sessionKeychainName)))
    , _clientUpdates(std::make_unique<MethodChannel>(QString::fromLatin1(clientUpdatesName)))
    , _pageNavigation(std::make_unique<MethodChannel>(QString::fromLatin1(pageNavigationName)))
{
}

// Defined here because unique_ptr needs the complete MethodChannel to delete it, and the header
// only declares that class.
HostBridge::~HostBridge() = default;

MethodChannel *HostBridge::channel(const QString &name)
{
    // The pointers are set in the constructor and never reset, so none needs a null check.
    for (MethodChannel *candidate : {_sessionKeychain.get(), _clientUpdates.get(), _pageNavigation.get()}) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

} // namespace quorvine::foundation
