#pragma once

#include "foundation/domain_id.h"
#include "foundation/view_models/dispose_guard.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/data/ordered_set.h"
#include "tenancy/data/role_binding_capabilities.h"
#include "tenancy/data/tenancy_drafts.h"
#include "tenancy/data/user_entry.h"
#include "tenancy/models/editor_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

class UsersViewModel;

//! One opening of the user editor: the department and position options with
//! the user's current assignments, the roles that may be assigned, the
//! operator's choices of both, and the save that hands them to the users
//! list. After a successful creation it keeps the created account until the
//! screen takes it with `complete`.
//!
//! The dialog disposes it when it goes away; a save still running goes on
//! to its end and stores the created account, which `complete` then hands
//! over. The screen deletes it after `complete`.
class UserEditorViewModel : public foundation::DisposeGuard
{
    Q_OBJECT

public:
    //! `usersModel` does the requests and the checks. `user` is none when
    //! adding. `canEdit`: the profile fields and assignments may change;
    //! `canAssignRoles`: the roles may change.
    UserEditorViewModel(UsersViewModel *usersModel, std::optional<UserEntry> user, bool canAssignRoles, bool canEdit,
                        QObject *parent = nullptr);

    const std::optional<UserEntry> &user() const { return _user; }
    bool canEdit() const { return _canEdit; }
    bool canAssignRoles() const { return _canAssignRoles; }
    //! The dialog's operation and error state; its save is this editor's save.
    EditorViewModel *form() const { return _form; }
    //! Enabled departments and positions offered for the assignments.
    const std::optional<OrganizationOptions> &options() const { return _options; }
    const std::optional<QList<RoleOption>> &roleOptions() const { return _roleOptions; }
    //! The roles held when the role options were loaded.
    const OrderedSet<foundation::DomainId> &initialRoleIds() const { return _initialRoleIds; }
    bool loadingAssignments() const { return _loadingAssignments; }
    bool loadingRoles() const { return _loadingRoles; }
    const std::optional<QString> &rolesError() const { return _rolesError; }
    //! None: the assignments are not sent and stay as they are.
    const std::optional<QList<AssignmentDraft>> &chosenAssignments() const { return _chosenAssignments; }
    const std::optional<CreatedAccount> &createdAccount() const { return _createdAccount; }
    const OrderedSet<foundation::DomainId> &chosenRoleIds() const { return _chosenRoleIds; }

    //! Nothing loads and, where roles may change, the role options are there.
    bool ready() const;

    //! Loads the assignment options (with `canEdit` and the right to read the
    //! organisation) and the role options (with `canAssignRoles`) together.
    QCoro::Task<> loadOptions();
    //! Loads the role options; also the retry after a failed load. Does
    //! nothing while one runs or while the form is busy.
    QCoro::Task<> loadRoles();
    //! Ignored while the form is busy. Neither notifies: the controls keep
    //! their own display state.
    void setRoleIds(OrderedSet<foundation::DomainId> ids);
    void setAssignments(QList<AssignmentDraft> assignments);
    //! Waits for the form's running work (ignoring its failure), then hands
    //! over the created account once: a second call answers none.
    QCoro::Task<std::optional<CreatedAccount>> complete();

    //! Disposes the form too.
    void dispose() override;

private:
    QCoro::Task<> loadAssignments();
    static QCoro::Task<> save(QPointer<UserEditorViewModel> self, EditorValues values);

    QPointer<UsersViewModel> _usersModel;
    std::optional<UserEntry> _user;
    bool _canEdit;
    bool _canAssignRoles;
    EditorViewModel *_form;
    std::optional<OrganizationOptions> _options;
    std::optional<QList<RoleOption>> _roleOptions;
    OrderedSet<foundation::DomainId> _initialRoleIds;
    bool _loadingAssignments = false;
    bool _loadingRoles = false;
    std::optional<QString> _rolesError;
    std::optional<QList<AssignmentDraft>> _chosenAssignments;
    std::optional<CreatedAccount> _createdAccount;
    OrderedSet<foundation::DomainId> _chosenRoleIds;
};

} // namespace quorvine::tenancy
