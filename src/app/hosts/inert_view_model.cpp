/*
 * Stores the module code that placeholder screens later read for their key.
 */
#include "app/hosts/inert_view_model.h"

namespace quorvine::app {

InertViewModel::InertViewModel(QString moduleCode, QObject *parent)
    : DisposeGuard(parent)
    , _moduleCode(std::move(moduleCode))
{
}

} // namespace quorvine::app
