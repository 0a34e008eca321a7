#pragma once

#include "foundation/components/buttons/interaction_states.h"

#include <QColor>

#include <functional>

namespace quorvine::foundation {

//! A colour that may depend on the interaction state: either one colour for
//! every state or a function of the state.
class StateColor
{
public:
    StateColor(QColor color); // NOLINT(google-explicit-constructor): a colour is a constant state colour
    explicit StateColor(std::function<QColor(const InteractionStates &)> resolve);

    QColor resolve(const InteractionStates &states) const;

private:
    std::function<QColor(const InteractionStates &)> _resolve;
};

} // namespace quorvine::foundation
