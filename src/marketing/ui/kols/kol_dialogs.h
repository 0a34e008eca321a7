#pragma once

#include "marketing/ui/kols/marketing_dialogs.h"

namespace quorvine::marketing {

//! The KOL screen's dialogs as the console opens them.
MarketingDialogs kolDialogs();

} // namespace quorvine::marketing
