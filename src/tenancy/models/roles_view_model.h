#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/view_models/resource_view_model.h"
#include "tenancy/data/repositories/role_repository.h"
#include "tenancy/models/editor_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace quorvine::tenancy {

class RoleUsersViewModel;
class SelectionViewModel;

//! The roles of the operator's company filtered by name, what the operator
//! may do with each, the changes of a role, and the view models of the
//! role's permission and member dialogs.
class RolesViewModel : public foundation::ResourceViewModel<QList<RoleEntry>>
{
    Q_OBJECT

public:
    using Refresh = std::function<QCoro::Task<>()>;

    RolesViewModel(std::shared_ptr<RoleRepository> roles, authorization::AccessSnapshot snapshot,
                   Refresh refreshAccess, QObject *parent = nullptr);

    const authorization::AccessSnapshot &snapshot() const { return _snapshot; }
    const QString &keyword() const { return _keyword; }

    bool canRead() const;
    bool canCreate() const;
    bool showEdit() const;
    bool showDelete() const { return showEdit(); }
    bool showAssign() const;
    bool canUpdate(const RoleEntry &role) const;
    bool canDelete(const RoleEntry &role) const;
    bool canConfigureSidebar(const RoleEntry &role) const;
    bool canAuthorize(const RoleEntry &role) const { return authorizes(_snapshot, role); }
    bool canAssign(const RoleEntry &role) const;
    //! Whether `snapshot` may set the permissions of `role`.
    static bool authorizes(const authorization::AccessSnapshot &snapshot, const RoleEntry &role);

    //! Loads the list when the operator may read it.
    QCoro::Task<> initialize();
    QCoro::Task<> search(QString text);
    //! Creates a role from the editor's `name` and `description`; reloads
    //! only with the read permission. Fails with "无权创建角色" without it.
    QCoro::Task<> saveRole(EditorValues values);
    QCoro::Task<bool> remove(RoleEntry role);
    QCoro::Task<bool> toggleStatus(RoleEntry role);
    //! Flips the sidebar flag, reloads the session's access, then the list.
    QCoro::Task<bool> toggleSidebarVisibility(RoleEntry role);

    //! A new picker of the role's permissions; the caller owns it.
    SelectionViewModel *permissionSelection(const RoleEntry &role) const;
    //! A new list of the role's candidate members; the caller owns it.
    RoleUsersViewModel *userAssignment(const RoleEntry &role) const;

protected:
    QCoro::Task<QList<RoleEntry>> fetch() override;

private:
    QCoro::Task<> runSaveRole(EditorValues values);

    std::shared_ptr<RoleRepository> _roles;
    authorization::AccessSnapshot _snapshot;
    Refresh _refreshAccess;
    QString _keyword;
};

} // namespace quorvine::tenancy
