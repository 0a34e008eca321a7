/*
 * Holds the out-of-line virtual destructor of the abstract pending-count interface.
 */
#include "marketing/data/withdraw_task_counter.h"

namespace quorvine::marketing {

WithdrawTaskCounter::~WithdrawTaskCounter() = default;

} // namespace quorvine::marketing
