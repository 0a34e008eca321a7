#pragma once

#include "foundation/ui/workspace_group_catalog.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quorvine::app {

//! The header row of selectors over a group's pages, showing `page`. A page
//! with a one-segment path gets one selector of all `pages`, keyed
//! "workspace-module" (200 wide). A longer path gets one selector per level
//! after the group, keyed "workspace-level2", "workspace-level3", … (menus
//! keyed with "-menu" appended; 200 wide for two segments, else 160), each
//! offering the segments at its level of the pages under the levels before.
//! `choose` gets the code of the page picked when it is another page.
QWidget *workspacePathNavigation(const foundation::WorkspaceMenu &page, const QList<foundation::WorkspaceMenu> &pages,
                                 std::function<void(const QString &code)> choose);

} // namespace quorvine::app
