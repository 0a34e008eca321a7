/*
 * Turns a server event into an optional session end.
 */
#include "authentication/session_end.h"

#include "foundation/events/sse_event.h"

namespace quorvine::authentication {

std::optional<SessionEnd> SessionEnd::fromEvent(const foundation::SseEvent &event)
{
    if (event.type() != QLatin1String("session.ended"))
        return std::nullopt;
    const auto reason = event.data().find("reason");
    if (reason != event.data().end() && reason->is_string() && reason->get_ref<const std::string &>() == "REPLACED")
        return replaced();
    // A missing, non-string or unfamiliar reason lands here too, so the session still counts as
    // ended.
    return revoked();
}

} // namespace quorvine::authentication
