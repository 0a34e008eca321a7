/*
 * Forwards the session's event signal straight to the feed's own signal, with no slot between;
 * once the session is destroyed, connected() returns false.
 */
#include "app/workspace/session_event_relay.h"

#include "app/session/session_view_model.h"

namespace quorvine::app {

SessionEventRelay::SessionEventRelay(SessionViewModel &session, QObject *parent)
    : SessionEventFeed(parent)
    , _session(&session)
{
    connect(&session, &SessionViewModel::eventReceived, this, &SessionEventFeed::eventReceived);
}

bool SessionEventRelay::connected() const
{
    return _session && _session->eventsConnected();
}

} // namespace quorvine::app
