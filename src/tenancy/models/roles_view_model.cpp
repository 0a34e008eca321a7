/*
 * Lists roles by keyword, decides which actions the operator may take on each, and carries those
 * actions out. The permission methods combine the copied access snapshot with the role's kind and
 * status, and the changing methods ask them before they touch the repository. Removing a role,
 * switching its status and switching its sidebar flag go through `mutate`; creating one awaits the
 * repository directly and then reloads. The two dialog factories pass on the repository and the
 * snapshot, so the dialogs judge rights by the same data as the list.
 */
#include "tenancy/models/roles_view_model.h"

#include "foundation/api_failure.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/role_users_view_model.h"
#include "tenancy/models/selection_view_model.h"

#include <QPointer>

namespace quorvine::tenancy {

namespace {

const QString roleRead = QStringLiteral("SYSTEM_ROLE_PERMISSION.READ");
const QString roleWrite = QStringLiteral("SYSTEM_ROLE_PERMISSION.WRITE");
const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
const QString userWrite = QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE");
const QString custom = QStringLiteral("CUSTOM");
const QString administratorKind = QStringLiteral("ADMINISTRATOR");

// The access refresh comes second, so it can pick up the new visibility; if the change throws, no
// refresh is made.
QCoro::Task<> changeSidebar(std::shared_ptr<RoleRepository> roles, foundation::DomainId id, bool visible,
                            RolesViewModel::Refresh refreshAccess)
{
    auto change = roles->setSidebarVisibility(id, visible);
    co_await std::move(change);
    if (refreshAccess) {
        auto refresh = refreshAccess();
        co_await std::move(refresh);
    }
}

// The two requests run one after the other, and a failure of either ends the load and reaches
// whoever awaits it.
QCoro::Task<SelectionData> loadSelection(std::shared_ptr<RoleRepository> roles, foundation::DomainId id)
{
    auto modulesLoad = roles->permissionModules(id);
    const QList<PermissionModule> modules = co_await std::move(modulesLoad);
    auto assignedLoad = roles->assignedPermissions(id);
    const OrderedSet<QString> assigned = co_await std::move(assignedLoad);

    QList<SelectionItem> items;
    QList<QPair<QString, QString>> names;
    QHash<QString, qsizetype> nameIndex;
    for (const PermissionModule &module : modules) {
        for (const PermissionEntry &permission : module.permissions)
            items.append({permission.permissionCode, permission.permissionName, module.moduleCode});
        // A module listed twice keeps its first position but takes its last name: (M, A), (N, B),
        // (M, C) becomes (M, C), (N, B). This keeps the codes unique, as
        // `SelectionData::permissions` expects, while the permissions of both listings are kept.
        if (const auto it = nameIndex.constFind(module.moduleCode); it != nameIndex.cend()) {
            names[it.value()].second = module.moduleName;
        } else {
            nameIndex.insert(module.moduleCode, names.size());
            names.append({module.moduleCode, module.moduleName});
        }
    }
    co_return SelectionData::permissions(items, assigned, names);
}

QCoro::Task<> savePermissions(std::shared_ptr<RoleRepository> roles, authorization::AccessSnapshot snapshot,
                              RoleEntry role, QStringList codes)
{
    // Checked again at save time, before a request is made, against the snapshot and role captured
    // when the picker was created.
    if (!RolesViewModel::authorizes(snapshot, role))
        throw foundation::ApiFailure(QStringLiteral("无权为该角色配置权限"));
    auto assign = roles->assignPermissions(role.id, OrderedSet<QString>(codes));
    co_await std::move(assign);
}

} // namespace

RolesViewModel::RolesViewModel(std::shared_ptr<RoleRepository> roles, authorization::AccessSnapshot snapshot,
                               Refresh refreshAccess, QObject *parent)
    : ResourceViewModel(parent)
    , _roles(std::move(roles))
    , _snapshot(std::move(snapshot))
    , _refreshAccess(std::move(refreshAccess))
{
}

bool RolesViewModel::canRead() const
{
    return _snapshot.allows(roleRead);
}

// Also the common precondition of `canUpdate`, `canDelete` and `canConfigureSidebar`, so
// tightening it here tightens all of them.
bool RolesViewModel::canCreate() const
{
    return _snapshot.administrator() && _snapshot.allows(roleWrite);
}

// Looser than `canUpdate`: administrator status and the role's kind aren't considered, so a true
// result doesn't mean that a given role can be edited.
bool RolesViewModel::showEdit() const
{
    return _snapshot.allows(roleWrite);
}

bool RolesViewModel::showAssign() const
{
    return _snapshot.administrator() && _snapshot.allows(userWrite);
}

bool RolesViewModel::canUpdate(const RoleEntry &role) const
{
    return canCreate() && role.roleKind == custom;
}

bool RolesViewModel::canDelete(const RoleEntry &role) const
{
    return canCreate() && role.isMutable();
}

bool RolesViewModel::canConfigureSidebar(const RoleEntry &role) const
{
    if (!canCreate())
        return false;
    // Custom roles are open to every administrator who passed the test above, other kinds to super
    // administrators only.
    return role.roleKind == custom || _snapshot.superAdministrator();
}

// Static so that `savePermissions` can apply the same rule to its captured snapshot without a view
// model.
bool RolesViewModel::authorizes(const authorization::AccessSnapshot &snapshot, const RoleEntry &role)
{
    if (!snapshot.allows(roleWrite))
        return false;
    if (role.roleKind == custom)
        return snapshot.administrator();
    // An administrator role must be enabled, even for a super administrator, whereas the status of
    // a custom role isn't looked at.
    if (role.roleKind == administratorKind && role.roleStatus == QStringLiteral("ENABLED"))
        return snapshot.superAdministrator();
    return false;
}

bool RolesViewModel::canAssign(const RoleEntry &role) const
{
    // Both read permissions are required besides the write one, because `RoleUsersViewModel` names
    // them as its read permissions and refuses changes without them.
    if (!_snapshot.administrator() || !_snapshot.allows(userWrite) || !_snapshot.allows(userRead) || !canRead())
        return false;
    if (role.roleKind == custom)
        return true;
    if (role.roleKind == administratorKind)
        return _snapshot.superAdministrator();
    return false;
}

QCoro::Task<QList<RoleEntry>> RolesViewModel::fetch()
{
    return _roles->list(_keyword);
}

QCoro::Task<> RolesViewModel::initialize()
{
    if (!canRead())
        return nothingToDo();
    return refresh();
}

QCoro::Task<> RolesViewModel::search(QString text)
{
    _keyword = text.trimmed();
    return refresh();
}

QCoro::Task<> RolesViewModel::saveRole(EditorValues values)
{
    return runSaveRole(std::move(values));
}

QCoro::Task<> RolesViewModel::runSaveRole(EditorValues values)
{
    RoleDraft draft;
    draft.name = editorValue(values, QStringLiteral("name")).trimmed();
    draft.description = editorValue(values, QStringLiteral("description")).trimmed();
    // Reported as a failure of the task, unlike the other changes, which return a refused result.
    if (!canCreate())
        throw foundation::ApiFailure(QStringLiteral("无权创建角色"));
    // The view model may be destroyed while the creation is awaited, so `self` must be tested
    // before a member is used again. The role exists by then; leaving early only skips the reload.
    const QPointer<RolesViewModel> self(this);
    auto create = _roles->create(std::move(draft));
    co_await std::move(create);
    if (!self || disposed() || !canRead())
        co_return;
    auto reload = refresh();
    co_await std::move(reload);
}

QCoro::Task<bool> RolesViewModel::remove(RoleEntry role)
{
    if (!canDelete(role))
        return refused();
    Action action = [roles = _roles, id = role.id]() { return roles->remove(id); };
    return mutate(std::move(action));
}

QCoro::Task<bool> RolesViewModel::toggleStatus(RoleEntry role)
{
    if (!canUpdate(role))
        return refused();
    RoleDraft draft;
    // Name and description are copied from the role so that the draft carries them unchanged
    // beside the new status.
    draft.name = role.roleName;
    draft.description = role.description;
    // ENABLED turns into DISABLED, and every other status turns into ENABLED.
    draft.status = role.roleStatus == QStringLiteral("ENABLED") ? QStringLiteral("DISABLED")
                                                                : QStringLiteral("ENABLED");
    Action action = [roles = _roles, id = role.id, draft]() { return roles->update(id, draft); };
    return mutate(std::move(action));
}

QCoro::Task<bool> RolesViewModel::toggleSidebarVisibility(RoleEntry role)
{
    if (!canConfigureSidebar(role))
        return refused();
    // The target is fixed from the role as passed in: a role shown in the sidebar gives `visible`
    // false, whatever the list holds when the action runs.
    Action action = [roles = _roles, id = role.id, visible = !role.showInSidebar, refresh = _refreshAccess]() {
        return changeSidebar(roles, id, visible, refresh);
    };
    return mutate(std::move(action));
}

SelectionViewModel *RolesViewModel::permissionSelection(const RoleEntry &role) const
{
    // Both callables hold copies instead of `this`, so the picker can outlive this view model. Its
    // rights stay those of the snapshot at this moment.
    SelectionViewModel::Load load = [roles = _roles, id = role.id]() { return loadSelection(roles, id); };
    SelectionViewModel::Save save = [roles = _roles, snapshot = _snapshot, role](QStringList codes) {
        return savePermissions(roles, snapshot, role, std::move(codes));
    };
    return new SelectionViewModel(std::move(load), std::move(save));
}

RoleUsersViewModel *RolesViewModel::userAssignment(const RoleEntry &role) const
{
    return new RoleUsersViewModel(_roles, role, _snapshot, _refreshAccess);
}

} // namespace quorvine::tenancy
