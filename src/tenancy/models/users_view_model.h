#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/scheduler.h"
#include "foundation/view_models/reorder_controller.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/data/repositories/user_repository.h"
#include "tenancy/models/editor_view_model.h"
#include "tenancy/models/paged_view_model.h"
#include "tenancy/models/user_capabilities.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvine::tenancy {

//! The users of the operator's own company, a page at a time, with the
//! keyword, department and position filters and the optional order by staff
//! number; the department and position options shared by the filters and the
//! user editors; and every change of a user, each guarded by the operator's
//! rights and the protections of the target user.
//!
//! The options are loaded once and reused for 300 seconds after a success;
//! one running load is shared by every caller. A failed load keeps the older
//! options and sets `organizationFiltersError`.
class UsersViewModel final : public PagedViewModel<UserEntry>
{
public:
    //! Reloads the operator's access snapshot.
    using AccessRefresh = std::function<QCoro::Task<>()>;

    //! How long a successful option load is reused.
    static constexpr std::chrono::seconds organizationOptionsLifetime{300};

    //! `clock` must outlive the view model.
    UsersViewModel(std::shared_ptr<UserRepository> users, authorization::AccessSnapshot access,
                   std::shared_ptr<DirectoryRepository> directory, AccessRefresh accessRefresh,
                   const foundation::Clock &clock = foundation::Clock::system(), QObject *parent = nullptr);

    // -- capabilities --------------------------------------------------------
    bool canReadOrganization() const { return _rules.canReadOrganization(); }
    bool canOpenEditor() const { return _rules.canOpenEditor(); }
    bool canCreate() const { return _rules.canCreate(); }
    bool canAssignRoles() const { return _rules.canAssignRoles(); }
    bool canUpdate(const UserEntry &user) const { return _rules.canUpdate(user); }
    bool canChangeStatus(const UserEntry &user) const { return _rules.canChangeStatus(user); }
    bool canDelete(const UserEntry &user) const { return _rules.canDelete(user); }
    bool canResetPassword(const UserEntry &user) const { return _rules.canResetPassword(user); }
    bool canAssignRolesTo(const UserEntry &user) const { return _rules.canAssignRolesTo(user); }
    //! Rows may be dragged: the list may be read and written, no staff-number
    //! order is set, nothing loads or saves, no order is pending and the shown
    //! page has more than one row.
    bool canReorder() const;
    //! Whether the operator may read the list at all.
    using PagedViewModel<UserEntry>::canRead;

    // -- state ---------------------------------------------------------------
    //! The loaded page; while a dragged order is being saved, that order with
    //! the loaded numbers.
    std::optional<Page> data() const override;
    const QString &keyword() const { return _keyword; }
    const std::optional<foundation::DomainId> &departmentId() const { return _departmentId; }
    const std::optional<foundation::DomainId> &positionId() const { return _positionId; }
    const std::optional<bool> &staffNoAscending() const { return _staffNoAscending; }
    //! The last successfully loaded departments and positions (inactive ones
    //! too when the operator may write them).
    const std::optional<OrganizationOptions> &organizationFilters() const { return _organizationFilters; }
    bool loadingOrganizationFilters() const { return _loadingOrganizationFilters; }
    const std::optional<QString> &organizationFiltersError() const { return _organizationFiltersError; }
    const std::optional<QDateTime> &organizationFiltersExpireAt() const { return _organizationFiltersExpireAt; }
    bool reorderPending() const { return _reorder.isPending(); }

    // -- loading -------------------------------------------------------------
    //! Starts the first page and the option load together; ends when both have.
    QCoro::Task<> initialize();
    //! Loads the options, joining a load that is already running. Never fails.
    QCoro::Task<> loadOrganizationFilters();
    //! The enabled departments and their enabled positions for a user editor,
    //! loading first when nothing fresh is kept; none without the right to
    //! read them or after a failed load.
    QCoro::Task<std::optional<OrganizationOptions>> organizationOptions();

    // -- filters -------------------------------------------------------------
    //! The empty text clears the filter. Ignored while saving, without the
    //! right to read the list, once disposed, for the current value and for
    //! an id that is not among the loaded options.
    QCoro::Task<> selectDepartment(QString departmentId);
    //! As `selectDepartment`; a position must belong to the selected department.
    QCoro::Task<> selectPosition(QString positionId);
    //! Sets the trimmed keyword and reloads page 1, also for the same keyword.
    QCoro::Task<> search(QString text);
    QCoro::Task<> sortStaffNo(std::optional<bool> ascending);

    // -- changes -------------------------------------------------------------
    //! Moves the row at `from` to `to` on the shown page and saves the page's order.
    QCoro::Task<bool> reorder(qsizetype from, qsizetype to);
    QCoro::Task<bool> toggleStatus(UserEntry user);
    QCoro::Task<bool> deleteUser(UserEntry user);
    //! Failures reach the caller; nothing is reloaded.
    QCoro::Task<> resetPassword(UserEntry user);
    QCoro::Task<QList<UserRoleEntry>> rolePermissions(foundation::DomainId userId);
    QCoro::Task<QList<RoleOption>> userRoleOptions(UserEntry user);
    QCoro::Task<QList<RoleOption>> newUserRoleOptions();
    //! Creates (no `user`) or updates a user from the editor's texts under
    //! `phone`, `nickname`, `staff_no` and `email`, then reloads. Not a write
    //! of the list: `saving` stays off and every failure reaches the caller,
    //! the field checks as one FieldFailures. `changedRoleIds` is none when
    //! the roles did not change. Answers the created account.
    QCoro::Task<std::optional<CreatedAccount>> saveUser(EditorValues values,
                                                        std::optional<QList<AssignmentDraft>> assignments,
                                                        std::optional<UserEntry> user,
                                                        OrderedSet<foundation::DomainId> roleIds, bool profileEditable,
                                                        std::optional<OrderedSet<foundation::DomainId>> changedRoleIds);

protected:
    QStringList readPermissions() const override { return {UserCapabilities::userRead}; }
    const authorization::AccessSnapshot &access() const override { return _access; }
    QCoro::Task<Page> fetch() override;

private:
    UserListQuery query() const;
    QCoro::Task<> readOrganizationFilters();
    static QCoro::Task<> runOrganizationLoad(QPointer<UsersViewModel> self, foundation::AsyncCompletion<void> done,
                                            quint64 load);
    QCoro::Task<> changeFilters(std::optional<foundation::DomainId> departmentId,
                                std::optional<foundation::DomainId> positionId);
    bool acceptsListChange() const;
    QCoro::Task<> refreshAfterChange(std::optional<foundation::DomainId> userId);
    static QCoro::Task<> removeAndRefresh(QPointer<UsersViewModel> self, UserEntry user);
    static QCoro::Task<QList<RoleOption>> visibleOf(QPointer<UsersViewModel> self, QCoro::Task<QList<RoleOption>> load);

    std::shared_ptr<UserRepository> _users;
    std::shared_ptr<DirectoryRepository> _directory;
    authorization::AccessSnapshot _access;
    UserCapabilities _rules;
    AccessRefresh _accessRefresh;
    const foundation::Clock &_clock;
    QString _keyword;
    std::optional<foundation::DomainId> _departmentId;
    std::optional<foundation::DomainId> _positionId;
    std::optional<bool> _staffNoAscending;
    std::optional<OrganizationOptions> _organizationFilters;
    bool _loadingOrganizationFilters = false;
    std::optional<QString> _organizationFiltersError;
    std::optional<QDateTime> _organizationFiltersExpireAt;
    std::optional<foundation::AsyncCompletion<void>> _organizationFiltersLoad;
    quint64 _organizationLoads = 0;
    foundation::ReorderController<UserEntry> _reorder;
};

} // namespace quorvine::tenancy
