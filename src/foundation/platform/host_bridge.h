#pragma once

#include <QString>

#include <memory>

namespace quorvine::foundation {

class MethodChannel;

//! What the desktop runner offers the console: its three method channels. The
//! runner (or a test's fake host) installs the host handlers on them; the
//! console invokes them and installs its own handlers for calls from the host.
class HostBridge
{
public:
    static constexpr const char *sessionKeychainName = "cn.tallowen.quorvine/session_keychain";
    static constexpr const char *clientUpdatesName = "cn.tallowen.quorvine/client_updates";
    static constexpr const char *pageNavigationName = "cn.tallowen.quorvine/page_navigation";

    HostBridge();
    virtual ~HostBridge();
    HostBridge(const HostBridge &) = delete;
    HostBridge &operator=(const HostBridge &) = delete;

    MethodChannel &sessionKeychain() { return *_sessionKeychain; }
    MethodChannel &clientUpdates() { return *_clientUpdates; }
    MethodChannel &pageNavigation() { return *_pageNavigation; }
    //! The channel called `name`, or nullptr.
    MethodChannel *channel(const QString &name);

private:
    std::unique_ptr<MethodChannel> _sessionKeychain;
    std::unique_ptr<MethodChannel> _clientUpdates;
    std::unique_ptr<MethodChannel> _pageNavigation;
};

} // namespace quorvine::foundation
