/*
 * Backs one opening of the user editor: it loads the selectable options, holds the operator's
 * choices and turns the form's submit into a call to the users list. loadOptions() fills the
 * choices, the setters replace them, the form then runs save(), and complete() gives out an
 * account that was created. save() throws while options load, and loadRoles() does nothing while
 * the form is busy. Code that goes on using members after a wait or a notification first checks a
 * QPointer, as the editor may have been deleted meanwhile.
 */
#include "tenancy/models/user_editor_view_model.h"

#include "foundation/api_failure.h"
#include "foundation/failure_message.h"
#include "tenancy/models/users_view_model.h"

#include <exception>
#include <utility>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

ApiFailure usersListGone()
{
    return ApiFailure(QStringLiteral("用户列表已关闭，请重新打开"));
}

} // namespace

UserEditorViewModel::UserEditorViewModel(UsersViewModel *usersModel, std::optional<UserEntry> user,
                                         bool canAssignRoles, bool canEdit, QObject *parent)
    : DisposeGuard(parent)
    , _usersModel(usersModel)
    , _user(std::move(user))
    , _canEdit(canEdit)
    , _canAssignRoles(canAssignRoles)
{
    // The callback holds a QPointer and the static save() takes it by value into its coroutine
    // frame; a raw this would dangle if the editor were deleted during a save.
    EditorViewModel::Save onSave = [self = QPointer<UserEditorViewModel>(this)](EditorValues values) {
        return save(self, std::move(values));
    };
    _form = new EditorViewModel(std::move(onSave), this);
}

bool UserEditorViewModel::ready() const
{
    // If the first role load fails, _roleOptions stays none, so an editor that may assign roles is
    // not ready until a retry succeeds. A failed assignment load does not hold it back.
    return !_loadingAssignments && !_loadingRoles && !(_canAssignRoles && !_roleOptions);
}

void UserEditorViewModel::dispose()
{
    _form->dispose();
    DisposeGuard::dispose();
}

QCoro::Task<> UserEditorViewModel::loadOptions()
{
    if (disposed())
        co_return;
    std::optional<QCoro::Task<>> assignments;
    // QCoro tasks start running when called, so both loads are under way before the first co_await
    // below.
    if (_canEdit && _usersModel && _usersModel->canReadOrganization())
        assignments.emplace(loadAssignments());
    std::optional<QCoro::Task<>> roles;
    if (_canAssignRoles)
        roles.emplace(loadRoles());
    if (assignments)
        co_await std::move(*assignments);
    if (roles)
        co_await std::move(*roles);
}

QCoro::Task<> UserEditorViewModel::loadAssignments()
{
    const QPointer<UserEditorViewModel> self(this);
    _loadingAssignments = true;
    notifyListeners();
    // A listener may delete the editor while it is being notified.
    if (!self)
        co_return;
    std::optional<OrganizationOptions> loaded;
    if (const QPointer<UsersViewModel> users = _usersModel) {
        // Never fails; a failed load answers none.
        auto options = users->organizationOptions();
        loaded = co_await std::move(options);
    }
    if (!self || disposed())
        co_return;
    _options = loaded;
    if (!loaded) {
        // None rather than an empty list: the save then leaves the stored assignments alone
        // instead of clearing them.
        _chosenAssignments.reset();
    } else {
        QList<AssignmentDraft> current;
        if (_user) {
            for (const UserAssignment &assignment : _user->assignments)
                current.append(AssignmentDraft{assignment.departmentId, assignment.positionId});
        }
        _chosenAssignments = std::move(current);
    }
    _loadingAssignments = false;
    notifyListeners();
}

QCoro::Task<> UserEditorViewModel::loadRoles()
{
    // A running save reads the role choices, so they must not be replaced under it.
    if (disposed() || _loadingRoles || _form->busy())
        co_return;
    const QPointer<UserEditorViewModel> self(this);
    _loadingRoles = true;
    _rolesError.reset();
    notifyListeners();
    if (!self)
        co_return;

    std::optional<QList<RoleOption>> loaded;
    std::optional<QString> failure;
    try {
        const QPointer<UsersViewModel> users = _usersModel;
        if (!users)
            throw usersListGone();
        auto options = _user ? users->userRoleOptions(*_user) : users->newUserRoleOptions();
        loaded = co_await std::move(options);
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (!self || disposed())
        co_return;
    if (loaded) {
        OrderedSet<DomainId> assigned;
        for (const RoleOption &option : *loaded) {
            if (option.capabilities.assigned)
                assigned.insert(option.role.id);
        }
        _roleOptions = std::move(loaded);
        // Copied before the move below, so both sets start equal and save() finds no role change
        // until setRoleIds() brings one.
        _initialRoleIds = assigned;
        _chosenRoleIds = std::move(assigned);
    } else {
        _rolesError = std::move(failure);
    }
    _loadingRoles = false;
    notifyListeners();
}

void UserEditorViewModel::setRoleIds(OrderedSet<DomainId> ids)
{
    if (_form->busy())
        return;
    _chosenRoleIds = std::move(ids);
}

void UserEditorViewModel::setAssignments(QList<AssignmentDraft> assignments)
{
    if (_form->busy())
        return;
    _chosenAssignments = std::move(assignments);
}

QCoro::Task<> UserEditorViewModel::save(QPointer<UserEditorViewModel> self, EditorValues values)
{
    // Called by the form when its operation starts, so the editor is alive here.
    if (!self)
        co_return;
    // The same condition as !ready(), enforced here because a submit can arrive without that
    // check.
    if (self->_loadingAssignments || self->_loadingRoles || (self->_canAssignRoles && !self->_roleOptions))
        throw ApiFailure(QStringLiteral("请等待表单选项加载完成后再保存"));
    const QPointer<UsersViewModel> users = self->_usersModel;
    if (!users)
        throw usersListGone();
    const std::optional<UserEntry> user = self->_user;
    const bool profileEditable = !user || users->canUpdate(*user);

    std::optional<OrderedSet<DomainId>> changedRoleIds;
    if (user && self->_roleOptions) {
        const OrderedSet<DomainId> &chosen = self->_chosenRoleIds;
        const OrderedSet<DomainId> &initial = self->_initialRoleIds;
        bool same = chosen.size() == initial.size();
        // Equal sizes plus every initial id being chosen means equal sets, whatever their order.
        // With initial {1, 2} and chosen {1, 3} the sizes match, but 2 is missing, so {1, 3} is
        // sent. An emptied choice differs in size and is passed on as an empty set, not as none.
        for (const DomainId &id : initial) {
            if (!same)
                break;
            same = chosen.contains(id);
        }
        if (!same)
            changedRoleIds = chosen;
    }

    auto saving = users->saveUser(std::move(values), self->_chosenAssignments, user, self->_chosenRoleIds,
                                  profileEditable, std::move(changedRoleIds));
    std::optional<CreatedAccount> created = co_await std::move(saving);
    // Guarded by the pointer alone: after the dialog disposed the editor, the
    // account must still be kept for `complete`.
    if (!self)
        co_return;
    self->_createdAccount = std::move(created);
}

QCoro::Task<std::optional<CreatedAccount>> UserEditorViewModel::complete()
{
    const QPointer<UserEditorViewModel> self(this);
    if (const std::optional<AsyncCompletion<void>> pending = _form->pending()) {
        // Never throws: the outcome belongs to the form's submit.
        auto running = pending->wait();
        co_await std::move(running);
    }
    if (!self)
        co_return std::nullopt;
    std::optional<CreatedAccount> taken = std::move(_createdAccount);
    // A moved-from optional still counts as holding a value, so without this reset a second call
    // would return a hollow account.
    _createdAccount.reset();
    co_return taken;
}

} // namespace quorvine::tenancy
