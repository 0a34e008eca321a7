#pragma once

#include <functional>

namespace quorvine::app {

//! Runs an action handed in by the workspace page from a click handler:
//! nothing for an empty one, and a failure it throws is logged under `what`
//! instead of leaving the Qt event handler.
void runWorkspaceAction(const std::function<void()> &action, const char *what);

} // namespace quorvine::app
