#pragma once

#include "foundation/async/refused.h"

namespace quorvine::tenancy {

using foundation::nothingToDo;
using foundation::refused;

} // namespace quorvine::tenancy
