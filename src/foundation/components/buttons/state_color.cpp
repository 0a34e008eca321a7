/*
 * Keeps a colour as a function of the interaction state; a fixed colour becomes a function that
 * ignores it.
 */
#include "foundation/components/buttons/state_color.h"

namespace quorvine::foundation {

StateColor::StateColor(QColor color)
    : _resolve([color](const InteractionStates &) { return color; })
{
}

StateColor::StateColor(std::function<QColor(const InteractionStates &)> resolve)
    : _resolve(std::move(resolve))
{
}

QColor StateColor::resolve(const InteractionStates &states) const
{
    // Calling an empty function would throw.
    return _resolve ? _resolve(states) : QColor(Qt::transparent);
}

} // namespace quorvine::foundation
