/*
 * Defines the feed's destructor out of line; it adds no cleanup.
 */
#include "foundation/events/session_event_feed.h"

namespace quorvine::foundation {

SessionEventFeed::~SessionEventFeed() = default;

} // namespace quorvine::foundation
