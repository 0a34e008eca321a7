/*
 * Completes the initial tail, so the first operation has no predecessor to wait for.
 */
#include "foundation/async/serial_queue.h"

namespace quorvine::foundation {

SerialQueue::SerialQueue()
{
    _tail.complete();
}

} // namespace quorvine::foundation
