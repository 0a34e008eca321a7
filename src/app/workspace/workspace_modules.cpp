/*
 * Works out which modules and sidebar menus an operator gets. The AccessSnapshot overloads wrap
 * the snapshot in a WorkspaceAccess and forward to the overloads that hold the rules. Modules are
 * filtered by read permission, then by the hidden set, and what is left is grouped into menus.
 * Permissions are checked by resource code, while lookups and the hidden set accept the module
 * code as well.
 */
#include "app/workspace/workspace_modules.h"

#include <QHash>

namespace quorvine::app {

using authorization::AccessSnapshot;
using authorization::ProductModule;

WorkspaceAccess workspaceAccessOf(const AccessSnapshot &snapshot)
{
    // The check holds a pointer, not a copy, and asks the snapshot each time it is called. The
    // overloads below use the result only within their own call, while the snapshot is still
    // there.
    const AccessSnapshot *source = &snapshot;
    return WorkspaceAccess{snapshot.modules(), [source](const QString &code) { return source->allows(code); }};
}

QString workspaceResourceCode(const QString &moduleCode)
{
    // The pairs are a table because no single rewrite gives them: ORGANIZATION_MANAGEMENT, for
    // one, becomes DEPARTMENT_POSITION.
    static const QHash<QString, QString> mapped{
        {QStringLiteral("SYSTEM_MANAGEMENT-TENANT_MANAGEMENT"), QStringLiteral("SYSTEM_TENANT_MANAGEMENT")},
        {QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT"), QStringLiteral("SYSTEM_USER_MANAGEMENT")},
        {QStringLiteral("SYSTEM_MANAGEMENT-ROLE_PERMISSION"), QStringLiteral("SYSTEM_ROLE_PERMISSION")},
        {QStringLiteral("SYSTEM_MANAGEMENT-ORGANIZATION_MANAGEMENT"), QStringLiteral("SYSTEM_DEPARTMENT_POSITION")},
        {QStringLiteral("DEVELOP_MANAGEMENT-ORVIK"), QStringLiteral("DEVELOP_MANAGEMENT_ORVIK")},
        {QStringLiteral("DATA_ANALYSIS-ORVIK"), QStringLiteral("DATA_ANALYSIS_ORVIK")},
        {QStringLiteral("INCREMENT_MARKETING-ORVIK"), QStringLiteral("INCREMENT_MARKETING_ORVIK")},
        {QStringLiteral("USER_MANAGEMENT-ORVIK"), QStringLiteral("USER_MANAGEMENT_ORVIK")},
    };
    return mapped.value(moduleCode, moduleCode);
}

QList<ProductModule> readableWorkspaceModules(const WorkspaceAccess &access)
{
    QList<ProductModule> readable;
    // Without a check nothing is readable; calling an empty std::function would throw.
    if (!access.allows)
        return readable;
    for (const ProductModule &module : access.modules) {
        // USER_MANAGEMENT-ORVIK, for example, is readable when USER_MANAGEMENT_ORVIK.READ is
        // allowed.
        if (access.allows(workspaceResourceCode(module.moduleCode) + QStringLiteral(".READ")))
            readable.append(module);
    }
    return readable;
}

QList<ProductModule> readableWorkspaceModules(const AccessSnapshot &snapshot)
{
    return readableWorkspaceModules(workspaceAccessOf(snapshot));
}

std::optional<ProductModule> readableWorkspaceModule(const WorkspaceAccess &access, const QString &code)
{
    for (const ProductModule &module : readableWorkspaceModules(access)) {
        if (module.moduleCode == code || workspaceResourceCode(module.moduleCode) == code)
            return module;
    }
    // An unknown code and a module the operator may not read give the same empty result.
    return std::nullopt;
}

std::optional<ProductModule> readableWorkspaceModule(const AccessSnapshot &snapshot, const QString &code)
{
    return readableWorkspaceModule(workspaceAccessOf(snapshot), code);
}

bool workspaceMenuContains(const QSet<QString> &codes, const QString &code)
{
    // The mapping runs one way: a set with SYSTEM_USER_MANAGEMENT matches the code
    // SYSTEM_MANAGEMENT-USER_MANAGEMENT, but not the other way round. Callers pass the module
    // code.
    return codes.contains(code) || codes.contains(workspaceResourceCode(code));
}

QList<foundation::WorkspaceMenu> visibleWorkspaceMenus(const WorkspaceAccess &access, const QSet<QString> &hidden)
{
    QList<foundation::WorkspaceMenuModule> visible;
    for (const ProductModule &module : readableWorkspaceModules(access)) {
        if (!workspaceMenuContains(hidden, module.moduleCode))
            visible.append({module.moduleCode, module.moduleName});
    }
    return foundation::workspaceMenusFor(visible);
}

QList<foundation::WorkspaceMenu> visibleWorkspaceMenus(const AccessSnapshot &snapshot, const QSet<QString> &hidden)
{
    return visibleWorkspaceMenus(workspaceAccessOf(snapshot), hidden);
}

QList<foundation::WorkspaceMenu> workspacePages(const foundation::WorkspaceMenu &group)
{
    QList<foundation::WorkspaceMenu> pages;
    for (const foundation::WorkspaceMenu &child : group.children) {
        if (child.menuPath.size() >= 2)
            pages.append(child);
    }
    // One child with a longer path is enough to drop the shorter ones. A group without children
    // gives an empty list.
    return pages.isEmpty() ? group.children : pages;
}

} // namespace quorvine::app
