#pragma once

#include "foundation/ui/app_text_style.h"

namespace quorvine::analytics {

//! The large figures of the project's metrics (users overview, dashboard):
//! "DIN Alternate" where the platform has it, else the console's families;
//! bold, line height 1, at `size`.
foundation::AppTextStyle orvikFigureStyle(qreal size = 30);

} // namespace quorvine::analytics
