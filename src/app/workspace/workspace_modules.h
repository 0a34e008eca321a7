#pragma once

#include "authorization/access_snapshot.h"
#include "authorization/product_module.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::app {

//! Whether the operator holds a permission code (an access snapshot's `allows`).
using PermissionCheck = std::function<bool(const QString &permissionCode)>;

//! What the workspace rules read of an access snapshot: its modules in the
//! order sent and its permission check. `workspaceAccessOf` takes both from a
//! snapshot; tests and previews may fill it in by hand.
struct WorkspaceAccess
{
    QList<authorization::ProductModule> modules;
    PermissionCheck allows;
};

//! The view of `snapshot`; the check refers to `snapshot`, which must outlive it.
WorkspaceAccess workspaceAccessOf(const authorization::AccessSnapshot &snapshot);

//! The resource code that permissions of the module `moduleCode` are granted
//! for: the module code itself except for the eight modules mapped here.
QString workspaceResourceCode(const QString &moduleCode);

//! The modules, in the snapshot's order, whose resource code's ".READ" is allowed.
QList<authorization::ProductModule> readableWorkspaceModules(const WorkspaceAccess &access);
QList<authorization::ProductModule> readableWorkspaceModules(const authorization::AccessSnapshot &snapshot);
//! The first readable module whose module code or resource code is `code`.
std::optional<authorization::ProductModule> readableWorkspaceModule(const WorkspaceAccess &access,
                                                                    const QString &code);
std::optional<authorization::ProductModule> readableWorkspaceModule(const authorization::AccessSnapshot &snapshot,
                                                                    const QString &code);
//! Whether `codes` holds `code` itself or its resource code.
bool workspaceMenuContains(const QSet<QString> &codes, const QString &code);
//! The sidebar groups: the readable modules minus the hidden ones (named by
//! module or resource code), grouped in the order their groups first occur.
QList<foundation::WorkspaceMenu> visibleWorkspaceMenus(const WorkspaceAccess &access, const QSet<QString> &hidden);
QList<foundation::WorkspaceMenu> visibleWorkspaceMenus(const authorization::AccessSnapshot &snapshot,
                                                       const QSet<QString> &hidden);
//! A group's page entries: its children with a path of two or more segments,
//! or all of its children when none has.
QList<foundation::WorkspaceMenu> workspacePages(const foundation::WorkspaceMenu &group);

} // namespace quorvine::app
