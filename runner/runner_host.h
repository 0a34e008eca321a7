#pragma once

#include "foundation/platform/host_bridge.h"

#include <QString>

#include <memory>

namespace quorvine::runner {

class ClientUpdateHandler;
class KeychainBackend;
class PageNavigationFilter;
class SessionKeychainHandler;

//! The desktop runner's side of the three channels: the keychain over
//! `keychain`, the client-update channel of a runner without a self-update
//! framework, and page-navigation commands from the application's input
//! (watched once a QCoreApplication exists when this is made).
class RunnerHost final : public foundation::HostBridge
{
public:
    RunnerHost(std::unique_ptr<KeychainBackend> keychain, QString version);
    ~RunnerHost() override;

private:
    std::unique_ptr<KeychainBackend> _keychain;
    std::unique_ptr<SessionKeychainHandler> _keychainHandler;
    std::unique_ptr<ClientUpdateHandler> _updateHandler;
    std::unique_ptr<PageNavigationFilter> _navigationFilter;
};

} // namespace quorvine::runner
