#pragma once

namespace quorvine::foundation {

//! What the desktop runner offers the console: its method channels.
class HostBridge
{
public:
    virtual ~HostBridge() = default;
};

} // namespace quorvine::foundation
