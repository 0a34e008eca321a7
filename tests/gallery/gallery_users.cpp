/*
 * Builds sample widgets for the user-management gallery pages, from single controls up to the
 * whole users screen, and registers them under a component name and a state name. The small
 * builders turn literals into model values and return a widget without a parent. The screen
 * builders put a view and its view model over two repositories that answer from fixed data, with a
 * viewer kind deciding the permission codes. The editor pages start from that same screen and
 * click a button in it. Ids tie the samples together: assignments, positions and the edited user
 * are matched by them, so they must be changed together.
 */
#include "gallery_registry.h"

#include "foundation/async/task.h"
#include "foundation/components/toggles/selectable_chip.h"
#include "foundation/domain_id.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/root_navigator.h"
#include "tenancy/models/user_capabilities.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/users/user_assignments_editor.h"
#include "tenancy/ui/users/user_assignments_value.h"
#include "tenancy/ui/users/user_roles_field.h"
#include "tenancy/ui/users/users_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

// Shows the chip in six combinations of checked, enabled and locked. Enabled and locked are
// separate flags: the fifth chip is disabled without being locked, while the third and fourth are
// both.
QWidget *chips()
{
    auto *box = new QWidget;
    auto *flow = new FlowLayout(box, 6, 6);
    struct State
    {
        const char *label;
        bool checked;
        bool enabled;
        bool locked;
    };
    const State states[] = {{"可选", false, true, false},         {"已选", true, true, false},
                            {"不可分配", false, false, true},     {"不可解除", true, false, true},
                            {"自定义上限", false, false, false}, {"一个很长很长很长很长的角色名称", true, true, false}};
    for (const State &state : states) {
        auto *chip = new SelectableChip(QString::fromUtf8(state.label));
        chip->setChecked(state.checked);
        chip->setEnabled(state.enabled);
        chip->setLocked(state.locked);
        flow->addWidget(chip);
    }
    // The width is fixed so that the rows of chips do not depend on the space the box is given.
    box->setFixedWidth(460);
    return box;
}

// Makes a role option from literals. An unassigned role never counts as effective, whatever
// `effective` says: role "2" with the default true gives false and false, role "4" with an
// explicit false gives true and false. `canChange` fills two capabilities at once, so a sample
// cannot set them apart. Ids and kinds must be Latin-1; names go through UTF-8 because they are
// Chinese.
RoleOption role(const char *id, const char *name, const char *kind, bool assigned, bool canChange,
                bool effective = true)
{
    return RoleOption{RoleEntry{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QString::fromLatin1(kind),
                                QStringLiteral("ENABLED"), std::nullopt, false},
                      RoleBindingCapabilities{assigned, assigned && effective, canChange, canChange, std::nullopt}};
}

// The four roles cover assigned, unassigned, assigned but not changeable, and assigned but not
// effective. With `empty` the field gets no options at all.
QWidget *rolesField(bool isNew, bool empty)
{
    QList<RoleOption> options;
    if (!empty)
        options = {role("1", "财务主管", "CUSTOM", true, true), role("2", "销售专员", "CUSTOM", false, true),
                   role("3", "公司管理员", "ADMINISTRATOR", true, false), role("4", "访客", "MEMBER", true, true, false)};
    auto *field = new UserRolesField(options, isNew, {});
    field->setFixedWidth(460);
    // A new user's field is validated at once, so that its message, if there is one, shows without
    // any input.
    if (isNew)
        field->validate();
    return field;
}

// Serves departments and positions alike. For a position the parent is the id of its department,
// as in entry("21", "工程师", "2"); a null parent sets no parentId.
DirectoryEntry entry(const char *id, const char *name, const char *parent = nullptr)
{
    DirectoryEntry value{DomainId(QString::fromLatin1(id)), QString::fromUtf8(name), QStringLiteral("ENABLED"),
                         std::nullopt, std::nullopt};
    if (parent)
        value.parentId = DomainId(QString::fromLatin1(parent));
    return value;
}

// Position id and position name are set independently, so a sample can have an id without a name
// ("91" in the editor sample) or neither, which leaves an assignment to a department alone.
UserAssignment assignment(const char *department, const char *departmentName, const char *position,
                          const char *positionName)
{
    UserAssignment value{DomainId(QString::fromLatin1(department)), QString::fromUtf8(departmentName), std::nullopt,
                         std::nullopt};
    if (position)
        value.positionId = DomainId(QString::fromLatin1(position));
    if (positionName)
        value.positionName = QString::fromUtf8(positionName);
    return value;
}

// The second assignment points at department 9 and position 91, which are not among the options.
// That gives the editor a stored value it cannot find in its lists, next to one (2 and 21) that it
// can.
QWidget *assignments()
{
    OrganizationOptions options({entry("1", "总部"), entry("2", "研发", "1")},
                                {entry("21", "工程师", "2"), entry("22", "经理", "2")});
    auto *editor = new UserAssignmentsEditor(
        options, {assignment("2", "研发", "21", "工程师"), assignment("9", "旧部门", "91", nullptr)}, {});
    editor->setFixedWidth(460);
    return editor;
}

// Three assignments in a narrow cell: two complete ones, then one with a long department name and
// no position.
QWidget *value()
{
    auto *cell = new UserAssignmentsValue({assignment("2", "研发中心", "21", "高级工程师"),
                                           assignment("3", "销售部", "31", "区域经理"),
                                           assignment("4", "一个名称很长很长的部门", nullptr, nullptr)});
    cell->setFixedWidth(320);
    return cell;
}


// The co_return alone makes this a coroutine. A QCoro task starts running when it is called, so
// this one has already finished when the caller gets it.
QCoro::Task<> done()
{
    co_return;
}

// Derives the account name, phone and mail address from the id, so id "11" becomes "user11" and
// distinct ids give distinct accounts. Without a managementRole the user has none. The assignments
// are taken by value and moved into the entry.
UserEntry userOf(const char *id, const char *nickname, const char *staffNo, const char *status,
                 QList<UserAssignment> assignments, std::optional<QString> managementRole = std::nullopt)
{
    return UserEntry{DomainId(QString::fromLatin1(id)),
                     QStringLiteral("user%1").arg(QString::fromLatin1(id)),
                     QStringLiteral("1380000%1").arg(QString::fromLatin1(id)),
                     QString::fromUtf8(nickname),
                     QString::fromLatin1(staffNo),
                     QString::fromLatin1(status),
                     std::move(managementRole),
                     false,
                     QStringLiteral("user%1@example.com").arg(QString::fromLatin1(id)),
                     std::move(assignments),
                     false};
}

//! Answers at once from fixed data.
class SampleUsers final : public UserRepository
{
public:
    // The query is ignored, so searching, filtering or turning the page brings back the same rows.
    QCoro::Task<PageResult<UserEntry>> list(UserListQuery) override { return pageNow(); }
    QCoro::Task<CreatedAccount> create(UserDraft) override { return createdNow(); }
    // The writing calls report success and store nothing; a later list() still returns the
    // original users.
    QCoro::Task<> update(DomainId, UserDraft) override { return done(); }
    QCoro::Task<> setStatus(DomainId, QString) override { return done(); }
    QCoro::Task<> remove(DomainId) override { return done(); }
    QCoro::Task<> resetPassword(DomainId) override { return done(); }
    QCoro::Task<> assignRoles(DomainId, OrderedSet<DomainId>) override { return done(); }
    QCoro::Task<> reorder(UserListQuery, QList<DomainId>, QList<DomainId>) override { return done(); }
    QCoro::Task<QList<RoleOption>> roleOptions(DomainId) override { return rolesNow(false); }
    QCoro::Task<QList<RoleOption>> newUserRoleOptions() override { return rolesNow(true); }
    QCoro::Task<QList<UserRoleEntry>> rolePermissions(DomainId) override { return noRoles(); }

    // The rows differ on purpose: two management roles, a disabled user whose department has no
    // position, and a user with no assignments. The department and position ids are those of
    // SampleDirectory. User 14 must stay in the list, because editor() looks for that user's edit
    // button, and must stay fourth, because createdNow() takes the entry at index 3.
    static QList<UserEntry> users()
    {
        return {userOf("11", "张三", "A-011", "ENABLED",
                       {assignment("2", "研发中心", "21", "高级工程师"), assignment("3", "销售部", "31", "区域经理")},
                       QStringLiteral("SUPER_ADMINISTRATOR")),
                userOf("12", "李四", "A-012", "ENABLED", {assignment("2", "研发中心", "22", "经理")},
                       QStringLiteral("ADMINISTRATOR")),
                userOf("13", "王五", "A-013", "DISABLED", {assignment("3", "销售部", nullptr, nullptr)}),
                userOf("14", "赵六", "A-014", "ENABLED", {})};
    }

private:
    // The coroutines are static, so their frames hold no pointer to the repository. The figure 24
    // is larger than the four rows returned and is not derived from them.
    static QCoro::Task<PageResult<UserEntry>> pageNow() { co_return PageResult<UserEntry>(users(), 24, 1, 10); }
    static QCoro::Task<CreatedAccount> createdNow() { co_return CreatedAccount{users().at(3)}; }
    // For a new user no role is assigned. For an existing one roles 1 and 3 are, and role 3 is
    // assigned without being effective.
    static QCoro::Task<QList<RoleOption>> rolesNow(bool isNew)
    {
        co_return QList<RoleOption>{role("1", "财务主管", "CUSTOM", !isNew, true),
                                    role("2", "销售专员", "CUSTOM", false, true),
                                    role("3", "访客", "MEMBER", !isNew, true, false)};
    }
    static QCoro::Task<QList<UserRoleEntry>> noRoles() { co_return QList<UserRoleEntry>{}; }
};

//! Two departments with their positions, answered at once.
class SampleDirectory final : public DirectoryRepository
{
public:
    // Only the kind matters; the other arguments do not narrow the answer.
    QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind kind, bool, std::optional<DomainId>, QString) override
    {
        return entriesNow(kind);
    }
    QCoro::Task<> save(DirectoryKind, std::optional<DomainId>, QString, std::optional<QString>, std::optional<DomainId>,
                       QString) override
    {
        return done();
    }
    QCoro::Task<> remove(DirectoryKind, DomainId) override { return done(); }
    QCoro::Task<> reorder(DirectoryKind, std::optional<DomainId>, QString, QList<DomainId>, QList<DomainId>) override
    {
        return done();
    }

private:
    static QCoro::Task<QList<DirectoryEntry>> entriesNow(DirectoryKind kind)
    {
        // Any kind other than Departments gets the positions. Their parents, 2 and 3, are
        // departments in the first list.
        if (kind == DirectoryKind::Departments)
            co_return QList<DirectoryEntry>{entry("1", "总部"), entry("2", "研发中心", "1"), entry("3", "销售部", "1")};
        co_return QList<DirectoryEntry>{entry("21", "高级工程师", "2"), entry("22", "经理", "2"),
                                        entry("31", "区域经理", "3")};
    }
};

enum class Viewer { Administrator, Reader, Refused };

// Reader lacks the write and role codes. Refused keeps the organization code but not userRead, so
// what it shows comes from the missing user permission and not from an empty list of codes.
QStringList codesOf(Viewer viewer)
{
    switch (viewer) {
    case Viewer::Administrator:
        return {UserCapabilities::userRead, UserCapabilities::userWrite, UserCapabilities::organizationRead,
                UserCapabilities::roleRead};
    case Viewer::Reader:
        return {UserCapabilities::userRead, UserCapabilities::organizationRead};
    case Viewer::Refused:
        return {UserCapabilities::organizationRead};
    }
    // The switch has no default, which lets a compiler warn about an enumerator without a case. A
    // value outside the enum ends here with no codes.
    return {};
}

//! The screen in a navigator of its own, so that its editor can open over it.
struct UsersScreen
{
    // Plain pointers that own nothing; the view sits inside the box.
    QWidget *box = nullptr;
    UsersView *view = nullptr;
};

// Builds the screen for one viewer and starts its loading before returning. The model comes first
// because the view takes it in its constructor.
UsersScreen usersScreen(Viewer viewer)
{
    UsersScreen screen;
    screen.box = new QWidget;
    screen.box->resize(1180, 760);
    screen.box->setMinimumSize(1180, 760);
    auto *layout = new QVBoxLayout(screen.box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new RootNavigator(screen.box);
    layout->addWidget(navigator);
    auto *model = new UsersViewModel(std::make_shared<SampleUsers>(),
                                     quorvine::testing::tenancyAccess(codesOf(viewer), viewer == Viewer::Administrator),
                                     std::make_shared<SampleDirectory>(), [] { return done(); });
    screen.view = new UsersView(model, new QLabel(QStringLiteral("用户管理")));
    // As a child of the view the model is deleted with it, after the destructor of UsersView
    // itself has run.
    model->setParent(screen.view);
    navigator->setHome(screen.view);
    // The load is not awaited here; the single pass over the event queue afterwards handles what
    // it has posted so far.
    detach(model->initialize(), "gallery users");
    QCoreApplication::processEvents();
    return screen;
}

// Opens the editor the way a user would, through the button on the administrator's screen. If no
// button has the key, the plain screen is returned.
QWidget *editor(bool isNew)
{
    UsersScreen screen = usersScreen(Viewer::Administrator);
    const QString key = isNew ? QStringLiteral("management-search-action") : QStringLiteral("user-edit-14");
    if (auto *button = screen.box->findChild<QAbstractButton *>(key))
        button->click();
    // Handling one event can post others, so the queue is worked through a fixed number of times
    // to let the opened editor load and lay itself out.
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents();
    // The whole box is returned, since the editor opens inside the box's navigator and not as a
    // widget of its own.
    return screen.box;
}

} // namespace

// Builders without parameters are passed as they are; the others are wrapped in a lambda that
// fixes their arguments. The two names of an entry together tell it from its neighbours, as
// several entries share a component name.
QUORVINE_GALLERY_PAGE(users)
{
    page.add("selectable-chip", "states", chips);
    page.add("user-roles-field", "existing", [] { return rolesField(false, false); });
    page.add("user-roles-field", "new-with-error", [] { return rolesField(true, false); });
    page.add("user-roles-field", "new-without-roles", [] { return rolesField(true, true); });
    page.add("user-assignments-editor", "stored-unavailable", assignments);
    page.add("user-assignments-value", "three", value);
    page.add("users-screen", "administrator-filters", [] { return usersScreen(Viewer::Administrator).box; });
    page.add("users-screen", "reader", [] { return usersScreen(Viewer::Reader).box; });
    page.add("users-screen", "without-read", [] { return usersScreen(Viewer::Refused).box; });
    page.add("user-editor", "new", [] { return editor(true); });
    page.add("user-editor", "existing-actions", [] { return editor(false); });
}
