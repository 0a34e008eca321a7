/*
 * Gives the abstract settings interface its out-of-line virtual destructor.
 */
#include "foundation/platform/preferences.h"

namespace quorvine::foundation {

Preferences::~Preferences() = default;

} // namespace quorvine::foundation
