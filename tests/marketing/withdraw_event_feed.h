#pragma once

// A server-event feed a test drives by hand, for the withdrawal events.

#include "foundation/events/session_event_feed.h"
#include "foundation/events/sse_event.h"
#include "foundation/json.h"

namespace quorvine::testing {

class WithdrawEventFeed final : public foundation::SessionEventFeed
{
public:
    bool connected() const override { return true; }

    void send(const QString &type, foundation::Json data = foundation::Json::object())
    {
        emit eventReceived(foundation::SseEvent(type, std::move(data)));
    }
    void changed(const char *kolUserId)
    {
        send(QStringLiteral("marketing.withdraw.changed"), foundation::Json::object({{"kolUserId", kolUserId}}));
    }
    //! A full refresh: the events emit an empty set at once.
    void ready() { send(QStringLiteral("ready")); }
};

} // namespace quorvine::testing
