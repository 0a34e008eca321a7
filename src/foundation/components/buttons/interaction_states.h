#pragma once

namespace quorvine::foundation {

//! The interaction states a control's look depends on.
struct InteractionStates
{
    bool disabled = false;
    bool hovered = false;
    bool focused = false;
    bool pressed = false;
    bool selected = false;

    //! Every state set in either.
    InteractionStates operator|(const InteractionStates &other) const
    {
        return {disabled || other.disabled, hovered || other.hovered, focused || other.focused,
                pressed || other.pressed, selected || other.selected};
    }
    bool operator==(const InteractionStates &) const = default;
};

} // namespace quorvine::foundation
