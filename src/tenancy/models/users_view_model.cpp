/*
 * Runs the users screen: a paged list with filters, sorting and drag order, the changes to single
 * users, and the option lists the user editor needs. The filter fields feed query(), which fetch()
 * sends to the repository; a filter change stores its field and then calls resetPage(). Department
 * and position lists are kept for a limited time and shared by the filters and
 * organizationOptions(), with one load running at a time. After a delete or a save,
 * refreshAfterChange() reloads the list and, for the operator's own account, the access data.
 */
#include "tenancy/models/users_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/failure_message.h"
#include "foundation/validation.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/user_input_rules.h"

#include <exception>
#include <utility>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

//! The text under `key`, or none when the editor sent no such field.
std::optional<QString> fieldValue(const EditorValues &values, const QString &key)
{
    // The first match wins. A field that is present but blank yields an engaged empty text, which
    // saveUser() treats differently from an absent one for the staff number.
    for (const auto &[field, text] : values) {
        if (field == key)
            return text;
    }
    return std::nullopt;
}

bool hasEntry(const QList<DirectoryEntry> &entries, const DomainId &id)
{
    for (const DirectoryEntry &entry : entries) {
        if (entry.id == id)
            return true;
    }
    return false;
}

//! A position of `departmentId` among the loaded ones.
bool hasPosition(const OrganizationOptions &options, const DomainId &positionId,
                 const std::optional<DomainId> &departmentId)
{
    for (const DirectoryEntry &position : options.positions()) {
        // The test of departmentId matters: without it, a position that has no parent would equal
        // a missing department, since two empty optionals compare equal.
        if (position.id == positionId && departmentId && position.parentId == departmentId)
            return true;
    }
    return false;
}

//! None for the empty text; a text that is no identifier cannot name a loaded
//! entry and is treated like an unknown one.
std::optional<std::optional<DomainId>> choiceOf(const QString &text)
{
    // The outer value is engaged and the inner one is none, which the selectors read as clearing
    // the filter.
    if (text.isEmpty())
        return std::optional<DomainId>();
    try {
        return std::optional<DomainId>(DomainId(text));
    } catch (const FormatFailure &) {
        // Outer none makes the selectors ignore the call and leave the filter as it is.
        return std::nullopt;
    }
}

//! All options for a super administrator; for anyone else an administrator
//! role only when the user already holds it.
QList<RoleOption> visibleFor(bool superAdministrator, QList<RoleOption> options)
{
    if (superAdministrator)
        return options;
    QList<RoleOption> visible;
    for (RoleOption &option : options) {
        // An administrator role already held must stay in the list: the editor builds its chosen
        // set from these options, so a hidden one would be missing from the set sent when another
        // role changes.
        if (!option.role.administrator() || option.capabilities.assigned)
            visible.append(std::move(option));
    }
    return visible;
}

struct ListPair
{
    QList<DirectoryEntry> departments;
    QList<DirectoryEntry> positions;
};

//! Both lists, requested together; the first failure is rethrown once both ended.
QCoro::Task<ListPair> listBoth(std::shared_ptr<DirectoryRepository> directory, bool includeInactive)
{
    // Both requests start here, before either is awaited. The second is awaited even when the
    // first has failed.
    auto departments = directory->list(DirectoryKind::Departments, includeInactive);
    auto positions = directory->list(DirectoryKind::Positions, includeInactive);
    ListPair result;
    std::exception_ptr failure;
    try {
        result.departments = co_await std::move(departments);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        result.positions = co_await std::move(positions);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace

// The rules are built from the _access member because the parameter has been moved from by then;
// _access must therefore be initialised before _rules.
UsersViewModel::UsersViewModel(std::shared_ptr<UserRepository> users, authorization::AccessSnapshot access,
                               std::shared_ptr<DirectoryRepository> directory, AccessRefresh accessRefresh,
                               const Clock &clock, QObject *parent)
    : PagedViewModel<UserEntry>(parent)
    , _users(std::move(users))
    , _directory(std::move(directory))
    , _access(std::move(access))
    , _rules(_access)
    , _accessRefresh(std::move(accessRefresh))
    , _clock(clock)
{
}

bool UsersViewModel::canReorder() const
{
    // _staffNoAscending is tested for having a value, not for its direction: an engaged false
    // blocks dragging too, as a sorted list does not show the manual order.
    if (!_rules.canRead() || !_rules.canWrite() || _staffNoAscending || loading() || saving()
        || _loadingOrganizationFilters || disposed() || _reorder.isPending())
        return false;
    const std::optional<Page> shown = data();
    return shown && shown->items().size() > 1;
}

std::optional<UsersViewModel::Page> UsersViewModel::data() const
{
    const std::optional<Page> &loaded = loadedData();
    if (!loaded || !_reorder.isPending())
        return loaded;
    // While a new order is pending its rows replace the loaded ones, and the total and paging stay
    // those of the loaded page.
    return Page(*_reorder.pending(), loaded->total(), loaded->page(), loaded->pageSize());
}

UserListQuery UsersViewModel::query() const
{
    UserListQuery query;
    query.departmentId = _departmentId;
    query.keyword = _keyword;
    query.page = page();
    query.pageSize = pageSize();
    query.positionId = _positionId;
    query.staffNoAscending = _staffNoAscending;
    return query;
}

QCoro::Task<UsersViewModel::Page> UsersViewModel::fetch()
{
    return _users->list(query());
}

QCoro::Task<> UsersViewModel::initialize()
{
    // Both tasks are started before the first wait, so the page and the filter options load side
    // by side.
    auto firstPage = PagedViewModel<UserEntry>::initialize();
    auto options = loadOrganizationFilters();
    co_await std::move(firstPage);
    co_await std::move(options);
}

// -- options -----------------------------------------------------------------

QCoro::Task<> UsersViewModel::loadOrganizationFilters()
{
    if (disposed() || !_rules.canReadOrganization())
        return nothingToDo();
    if (!_organizationFiltersLoad) {
        AsyncCompletion<void> done;
        // Stored before the load starts, because the load may end inside the detach call and clear
        // it again. Later callers find it and wait for the same completion instead of sending new
        // requests.
        _organizationFiltersLoad = done;
        const quint64 load = ++_organizationLoads;
        detach(runOrganizationLoad(QPointer<UsersViewModel>(this), done, load), "users: organisation options");
    }
    // The load may have ended within the call above.
    if (!_organizationFiltersLoad)
        return nothingToDo();
    return _organizationFiltersLoad->wait();
}

QCoro::Task<> UsersViewModel::runOrganizationLoad(QPointer<UsersViewModel> self, AsyncCompletion<void> done,
                                                  quint64 load)
{
    // The self pointer needs no check here, as the coroutine runs up to its first wait within the
    // call made by the living model.
    auto reading = self->readOrganizationFilters();
    co_await std::move(reading);
    // Cleared before the waiters resume, so they see no running load.
    if (self && self->_organizationLoads == load)
        self->_organizationFiltersLoad.reset();
    done.complete();
}

QCoro::Task<> UsersViewModel::readOrganizationFilters()
{
    const QPointer<UsersViewModel> self(this);
    _loadingOrganizationFilters = true;
    // Without an expiry time the lists count as stale, so after a failed load the next
    // organizationOptions() call loads again.
    _organizationFiltersExpireAt.reset();
    _organizationFiltersError.reset();
    notify();
    if (!self)
        co_return;

    std::optional<QString> failure;
    try {
        // Operators who may edit the organisation also get inactive entries for the filters;
        // organizationOptions() drops those again for the editor.
        auto lists = listBoth(_directory, _rules.canWriteOrganization());
        ListPair loaded = co_await std::move(lists);
        if (!self)
            co_return;
        if (!disposed()) {
            _organizationFilters = OrganizationOptions(std::move(loaded.departments), std::move(loaded.positions));
            _organizationFiltersExpireAt = _clock.now().addSecs(organizationOptionsLifetime.count());
            // The filters as they were before the check below, kept to tell whether the page must
            // be loaded again.
            const std::optional<DomainId> department = _departmentId;
            const std::optional<DomainId> position = _positionId;
            // A filter whose entry has vanished would keep narrowing the list without being
            // selectable. Losing the department clears the position too. If only the position is
            // gone, or now belongs to another department, the department stays.
            if (_departmentId && !hasEntry(_organizationFilters->departments(), *_departmentId)) {
                _departmentId.reset();
                _positionId.reset();
            } else if (_positionId && !hasPosition(*_organizationFilters, *_positionId, _departmentId)) {
                _positionId.reset();
            }
            // One reload covers both filters. It is awaited while the loading flag is still set,
            // so canReorder() answers false until the corrected page has arrived.
            if (_rules.canRead() && (department != _departmentId || position != _positionId)) {
                auto reload = resetPage();
                co_await std::move(reload);
                if (!self)
                    co_return;
            }
        }
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed())
        co_return;
    if (failure)
        _organizationFiltersError = std::move(failure);
    _loadingOrganizationFilters = false;
    notify();
}

QCoro::Task<std::optional<OrganizationOptions>> UsersViewModel::organizationOptions()
{
    if (disposed() || !_rules.canReadOrganization())
        co_return std::nullopt;
    const QPointer<UsersViewModel> self(this);
    // A load already running is joined. Otherwise a new one starts only when no expiry time is set
    // or it has been reached; a time equal to now counts as expired.
    if (_organizationFiltersLoad) {
        auto running = _organizationFiltersLoad->wait();
        co_await std::move(running);
    } else if (!_organizationFiltersExpireAt || *_organizationFiltersExpireAt <= _clock.now()) {
        auto load = loadOrganizationFilters();
        co_await std::move(load);
    }
    // A failed load leaves the previous lists in place, so the error has to be tested as well or
    // outdated options would be returned.
    if (!self || disposed() || _organizationFiltersError || !_organizationFilters)
        co_return std::nullopt;

    QList<DirectoryEntry> departments;
    for (const DirectoryEntry &department : _organizationFilters->departments()) {
        if (department.status == QStringLiteral("ENABLED"))
            departments.append(department);
    }
    QList<DirectoryEntry> positions;
    for (const DirectoryEntry &position : _organizationFilters->positions()) {
        // An enabled position under a disabled department is left out, since its department is not
        // on offer either.
        if (position.status == QStringLiteral("ENABLED") && position.parentId
            && hasEntry(departments, *position.parentId))
            positions.append(position);
    }
    co_return OrganizationOptions(std::move(departments), std::move(positions));
}

// -- filters -----------------------------------------------------------------

bool UsersViewModel::acceptsListChange() const
{
    return !disposed() && !saving() && _rules.canRead();
}

QCoro::Task<> UsersViewModel::changeFilters(std::optional<DomainId> departmentId, std::optional<DomainId> positionId)
{
    _departmentId = std::move(departmentId);
    _positionId = std::move(positionId);
    return resetPage();
}

QCoro::Task<> UsersViewModel::selectDepartment(QString departmentId)
{
    if (!acceptsListChange())
        return nothingToDo();
    const std::optional<std::optional<DomainId>> choice = choiceOf(departmentId);
    // Choosing what is already set sends no request; that includes clearing a filter that is
    // already empty.
    if (!choice || *choice == _departmentId)
        return nothingToDo();
    if (*choice && (!_organizationFilters || !hasEntry(_organizationFilters->departments(), **choice)))
        return nothingToDo();
    // The position is cleared because it belongs to the department being left.
    return changeFilters(*choice, std::nullopt);
}

QCoro::Task<> UsersViewModel::selectPosition(QString positionId)
{
    if (!acceptsListChange())
        return nothingToDo();
    const std::optional<std::optional<DomainId>> choice = choiceOf(positionId);
    if (!choice || *choice == _positionId)
        return nothingToDo();
    // hasPosition() fails without a department, so a position can be chosen only after its
    // department.
    if (*choice && (!_organizationFilters || !hasPosition(*_organizationFilters, **choice, _departmentId)))
        return nothingToDo();
    return changeFilters(_departmentId, *choice);
}

QCoro::Task<> UsersViewModel::search(QString text)
{
    if (!acceptsListChange())
        return nothingToDo();
    // There is no comparison with the current keyword, unlike in the other filters, so repeating a
    // search reloads the list.
    _keyword = text.trimmed();
    return resetPage();
}

QCoro::Task<> UsersViewModel::sortStaffNo(std::optional<bool> ascending)
{
    // None means no sorting by staff number, and setting none again is no change.
    if (!acceptsListChange() || ascending == _staffNoAscending)
        return nothingToDo();
    _staffNoAscending = ascending;
    return resetPage();
}

// -- changes -----------------------------------------------------------------

QCoro::Task<bool> UsersViewModel::reorder(qsizetype from, qsizetype to)
{
    const std::optional<Page> shown = data();
    if (!shown)
        return refused();
    // The page the rows were dragged on, with the filters it was listed with.
    UserListQuery list = query();
    list.page = shown->page();
    list.pageSize = static_cast<int>(shown->pageSize());
    const std::shared_ptr<UserRepository> users = _users;
    // The callback owns the repository pointer and a copy of the query, so later filter changes do
    // not alter which list the new order is saved for.
    foundation::ReorderController<UserEntry>::Save save = [users, list](QList<DomainId> previousIds,
                                                                         QList<DomainId> orderedIds) {
        return users->reorder(list, std::move(previousIds), std::move(orderedIds));
    };
    foundation::ReorderController<UserEntry>::Reload reload = [this]() { return refresh(); };
    foundation::ReorderController<UserEntry>::IdOf idOf = [](const UserEntry &user) { return user.id; };
    return _reorder.reorder(canReorder(), std::move(idOf), shown->items(), to, from, this, std::move(reload),
                            std::move(save));
}

QCoro::Task<bool> UsersViewModel::toggleStatus(UserEntry user)
{
    if (!canChangeStatus(user))
        return refused();
    // Any status other than ENABLED is switched to ENABLED.
    const QString status = user.status == QStringLiteral("ENABLED") ? QStringLiteral("DISABLED")
                                                                     : QStringLiteral("ENABLED");
    // The user id and the repository are captured by value, so the action does not depend on this
    // model.
    Action action = [users = _users, id = user.id, status]() { return users->setStatus(id, status); };
    return mutate(std::move(action));
}

QCoro::Task<bool> UsersViewModel::deleteUser(UserEntry user)
{
    // The right to delete is checked when the action runs, so a missing right comes out as an
    // ApiFailure of the action and not through refused().
    Action action = [self = QPointer<UsersViewModel>(this), user]() { return removeAndRefresh(self, user); };
    return mutate(std::move(action), false);
}

QCoro::Task<> UsersViewModel::removeAndRefresh(QPointer<UsersViewModel> self, UserEntry user)
{
    if (!self || !self->canDelete(user))
        throw ApiFailure(QStringLiteral("无权注销该用户"));
    auto removing = self->_users->remove(user.id);
    co_await std::move(removing);
    // The user is already removed at this point; without the model there is just no list left to
    // reload.
    if (!self)
        co_return;
    auto refreshing = self->refreshAfterChange(user.id);
    co_await std::move(refreshing);
}

QCoro::Task<> UsersViewModel::resetPassword(UserEntry user)
{
    if (!canResetPassword(user))
        throw ApiFailure(QStringLiteral(
            "仅有重置权限的管理员可重置允许管理的其他账号密码；本人请使用个人设置修改密码"));
    auto resetting = _users->resetPassword(user.id);
    co_await std::move(resetting);
}

QCoro::Task<QList<UserRoleEntry>> UsersViewModel::rolePermissions(DomainId userId)
{
    if (disposed() || !_rules.canRead())
        throw ApiFailure(QStringLiteral("没有查看用户权限"));
    auto loading = _users->rolePermissions(std::move(userId));
    co_return co_await std::move(loading);
}

QCoro::Task<QList<RoleOption>> UsersViewModel::userRoleOptions(UserEntry user)
{
    if (!canAssignRolesTo(user))
        throw ApiFailure(QStringLiteral("无权分配该用户的角色"));
    // The role request is already started when it is passed to visibleOf(), which only waits for
    // it and filters the reply.
    auto loading = visibleOf(QPointer<UsersViewModel>(this), _users->roleOptions(user.id));
    co_return co_await std::move(loading);
}

QCoro::Task<QList<RoleOption>> UsersViewModel::newUserRoleOptions()
{
    if (!canCreate())
        throw ApiFailure(QStringLiteral("仅当前公司管理员可新增账号"));
    auto loading = visibleOf(QPointer<UsersViewModel>(this), _users->newUserRoleOptions());
    co_return co_await std::move(loading);
}

QCoro::Task<QList<RoleOption>> UsersViewModel::visibleOf(QPointer<UsersViewModel> self,
                                                         QCoro::Task<QList<RoleOption>> load)
{
    // Read before the wait, because the model may be gone when the options arrive. Without a model
    // the narrower list is returned.
    const bool showAll = self && self->_rules.superAdministrator();
    QList<RoleOption> options = co_await std::move(load);
    co_return visibleFor(showAll, std::move(options));
}

QCoro::Task<> UsersViewModel::refreshAfterChange(std::optional<DomainId> userId)
{
    std::optional<QCoro::Task<>> accessReload;
    // A change to the operator's own account can alter their rights, so the access data is
    // reloaded as well. A newly created user comes with no id here and reloads only the list.
    if (userId && *userId == _access.userId() && _accessRefresh)
        accessReload.emplace(_accessRefresh());
    std::optional<QCoro::Task<>> listReload;
    // Started before either reload is awaited, so the two run together. After the waits only
    // locals are used, which is why no pointer check follows.
    if (_rules.canRead())
        listReload.emplace(refresh());
    // The list reload never fails; the access reload's failure reaches the caller.
    if (listReload)
        co_await std::move(*listReload);
    if (accessReload)
        co_await std::move(*accessReload);
}

// Saves in one of three ways: roles alone when the profile may not be edited, a creation when
// there is no user, or an update followed by a role change if there is one. A value is returned
// only for a creation. Field errors are collected and thrown before any create or update request
// is sent.
QCoro::Task<std::optional<CreatedAccount>>
UsersViewModel::saveUser(EditorValues values, std::optional<QList<AssignmentDraft>> assignments,
                         std::optional<UserEntry> user, OrderedSet<DomainId> roleIds, bool profileEditable,
                         std::optional<OrderedSet<DomainId>> changedRoleIds)
{
    const QPointer<UsersViewModel> self(this);
    // A local owner keeps the repository alive for the later requests even if the model is deleted
    // during a wait.
    const std::shared_ptr<UserRepository> users = _users;

    if (user && changedRoleIds && !canAssignRolesTo(*user))
        throw ApiFailure(QStringLiteral("无权分配该用户的角色"));

    // The submitted values are ignored on this path; without a role change nothing is sent at all.
    if (user && !profileEditable) {
        if (changedRoleIds) {
            auto assigning = users->assignRoles(user->id, *changedRoleIds);
            co_await std::move(assigning);
            if (!self)
                co_return std::nullopt;
            auto refreshing = refreshAfterChange(user->id);
            co_await std::move(refreshing);
        }
        co_return std::nullopt;
    }

    // A phone once stored cannot be removed: the empty text stays and fails the check.
    std::optional<QString> phone = fieldValue(values, QStringLiteral("phone"));
    if (phone)
        phone = phone->trimmed();
    // With no stored number a blank entry becomes none, so "  " for a user without a phone passes
    // without an error.
    if ((!phone || phone->isEmpty()) && (!user || user->phone.isEmpty()))
        phone.reset();

    const QString nickname = normalizeUserName(fieldValue(values, QStringLiteral("nickname")).value_or(QString()));

    std::optional<QString> staffNo;
    // An absent field keeps the user's stored number, while a blank one leaves staffNo none.
    if (const std::optional<QString> typed = fieldValue(values, QStringLiteral("staff_no"))) {
        if (!typed->trimmed().isEmpty())
            staffNo = typed->trimmed();
    } else if (user) {
        staffNo = user->staffNo;
    }

    std::optional<QString> email;
    if (const std::optional<QString> typed = fieldValue(values, QStringLiteral("email"));
        typed && !typed->trimmed().isEmpty())
        email = typed->trimmed();

    UserDraft draft;
    draft.nickname = nickname;
    draft.phone = phone;
    draft.staffNo = staffNo;
    draft.email = email;
    draft.assignments = std::move(assignments);
    // An existing user's roles are not part of the draft; they travel through assignRoles() below.
    draft.roleIds = user ? OrderedSet<DomainId>() : roleIds;

    FieldFailures::Fields failures;
    if (const std::optional<QString> message = userNameError(nickname))
        failures.append({QStringLiteral("nickname"), *message});
    std::optional<QString> phoneMessage;
    // A new user's phone may be blank. For an existing user only a changed number is checked, so a
    // stored one that does not meet the rule cannot block edits to other fields.
    if (!user)
        phoneMessage = optionalPhoneError(phone);
    else if (phone && *phone != user->phone)
        phoneMessage = phoneError(phone);
    if (phoneMessage)
        failures.append({QStringLiteral("phone"), *phoneMessage});
    // Thrown once both checks have run, so the form gets the name and phone errors together.
    if (!failures.isEmpty())
        throw FieldFailures(std::move(failures));

    std::optional<CreatedAccount> created;
    if (!user) {
        if (!canCreate())
            throw ApiFailure(QStringLiteral("仅当前公司管理员可新增账号"));
        if (roleIds.isEmpty())
            throw ApiFailure(QStringLiteral("请为新用户分配至少一个角色"));
        auto creating = users->create(std::move(draft));
        created = co_await std::move(creating);
    } else {
        if (!canUpdate(*user))
            throw ApiFailure(QStringLiteral("无权编辑该用户"));
        auto updating = users->update(user->id, std::move(draft));
        co_await std::move(updating);
        // Sent only when the choice differs from the roles loaded at first; an engaged empty set
        // counts as a change.
        if (changedRoleIds) {
            auto assigning = users->assignRoles(user->id, *changedRoleIds);
            co_await std::move(assigning);
        }
    }
    // The created account is still returned without the model, because the editor has to hand it
    // to the screen.
    if (!self)
        co_return created;
    // Stays none for a creation, so only the list reload runs and no access failure can keep the
    // created account from the caller.
    std::optional<DomainId> changed;
    if (user)
        changed = user->id;
    auto refreshing = refreshAfterChange(std::move(changed));
    co_await std::move(refreshing);
    co_return created;
}

} // namespace quorvine::tenancy
