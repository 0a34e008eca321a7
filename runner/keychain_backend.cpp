/*
 * Defines the keychain interface's destructor, which anchors its vtable here.
 */
#include "keychain_backend.h"

namespace quorvine::runner {

KeychainBackend::~KeychainBackend() = default;

} // namespace quorvine::runner
