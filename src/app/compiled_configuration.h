#pragma once

#include "app/client_configuration.h"

namespace quorvine::app {

//! The configuration compiled into this build (see the QUORVINE_* cache
//! variables of the build).
ClientConfiguration compiledConfiguration();

} // namespace quorvine::app
