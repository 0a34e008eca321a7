#pragma once

#include "foundation/components/fields/input_decorator.h"

namespace quorvine::foundation {

//! The height of a drop-down that sits in a toolbar row beside 28 and 40 px controls.
inline constexpr int compactDropdownHeight = 40;

//! The decoration of a label-less toolbar drop-down: the theme's vertical
//! padding would make the field about 60 px high and cut its text when it
//! is held at `compactDropdownHeight`; this one fits the arrow's 36 px box.
inline InputDecoration compactDropdownDecoration()
{
    InputDecoration decoration;
    decoration.contentPadding = QMargins(10, 2, 10, 2);
    return decoration;
}

} // namespace quorvine::foundation
