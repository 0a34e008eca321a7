/*
 * Defines the defaulted destructor outside the class; it adds no cleanup.
 */
#include "foundation/events/event_stream.h"

namespace quorvine::foundation {

EventStream::~EventStream() = default;

} // namespace quorvine::foundation
