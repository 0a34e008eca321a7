/*
 * Builds the role screens and dialogs from real view models on top of a repository with fixed
 * data. A builder makes the repository, hands it to a view model together with an access snapshot,
 * and wraps the result in a view or dialog. The repository's coroutines finish without suspending,
 * except a permission save that has been given a gate. That gate holds the saving state still
 * until the dialog is destroyed. Ownership differs: the roles screen owns its view model, while
 * the dialogs are built from one that ends with the builder function.
 */
#include "gallery_registry.h"

#include "authorization/access_snapshot.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/json.h"
#include "tenancy/data/repositories/role_repository.h"
#include "tenancy/models/role_users_view_model.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/models/selection_view_model.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/roles/role_users_dialog.h"
#include "tenancy/ui/roles/roles_view.h"
#include "tenancy/ui/roles/selection_dialog.h"
#include "tenancy/ui/roles/selection_permission_table.h"

#include <QLabel>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using quorvine::authorization::AccessSnapshot;

namespace {

// A task with no work: it runs to its end without suspending, so a caller that awaits it goes
// straight on.
QCoro::Task<> done()
{
    co_return;
}

// The gate is taken by value so that the coroutine frame keeps its own copy. A reference could
// dangle, because the frame lives on after the caller has returned.
QCoro::Task<> waitOn(AsyncCompletion<void> gate)
{
    co_await gate.wait();
}

// Name and description may hold Chinese text and are read as UTF-8. The id, kind and status are
// read as Latin-1, so keep those to plain ASCII.
RoleEntry roleOf(const char *roleId, const char *name, const char *kind, const char *status, bool sidebar,
                 std::optional<QString> description = std::nullopt)
{
    return RoleEntry{DomainId(QString::fromLatin1(roleId)), QString::fromUtf8(name), QString::fromLatin1(kind),
                     QString::fromLatin1(status), std::move(description), sidebar};
}

// The account text is derived from the id, so user 11 gets "A-11". The one canChange argument
// fills two neighbouring fields of the entry, which means a sample can't set them apart.
RoleUserEntry userOf(const char *userId, const char *nickname, bool assigned, bool effective, bool canChange,
                     std::optional<QString> managementRole = std::nullopt, std::optional<QString> reason = std::nullopt)
{
    UserEntry user{DomainId(QString::fromLatin1(userId)),
                   QString(),
                   QStringLiteral("13800001234"),
                   QString::fromUtf8(nickname),
                   QStringLiteral("A-%1").arg(QString::fromLatin1(userId)),
                   QStringLiteral("ENABLED"),
                   std::move(managementRole),
                   false,
                   std::nullopt,
                   {},
                   false};
    return RoleUserEntry{std::move(user), {assigned, effective, canChange, canChange, std::move(reason)}};
}

//! Answers at once from fixed data; a save waits on the gate when one is set.
class SampleRoles final : public RoleRepository
{
public:
    // Empty by default, which lets a save finish at once. It is read when assignPermissions is
    // called, so it has to be set before the save starts.
    std::optional<AsyncCompletion<void>> saveGate;
    // One of the two codes in the user module and one of the two in the finance module, so both
    // start partly ticked. The role module starts with none.
    OrderedSet<QString> assigned{QStringLiteral("U.READ"), QStringLiteral("F.READ")};

    QCoro::Task<QList<RoleEntry>> list(QString) override { return rolesNow(); }
    QCoro::Task<> create(RoleDraft) override { return done(); }
    QCoro::Task<> update(DomainId, RoleDraft) override { return done(); }
    QCoro::Task<> remove(DomainId) override { return done(); }
    // The arguments are ignored: whatever page or keyword is asked for, the same four rows come
    // back.
    QCoro::Task<PageResult<RoleUserEntry>> users(DomainId, QString, qint64, int) override { return usersNow(); }
    QCoro::Task<> setUserBinding(DomainId, DomainId, bool) override { return done(); }
    QCoro::Task<> assignPermissions(DomainId, OrderedSet<QString>) override
    {
        return saveGate ? waitOn(*saveGate) : done();
    }
    QCoro::Task<OrderedSet<QString>> assignedPermissions(DomainId) override { return assignedNow(assigned); }
    QCoro::Task<QList<PermissionModule>> permissionModules(DomainId) override { return modulesNow(); }
    QCoro::Task<> setSidebarVisibility(DomainId, bool) override { return done(); }

private:
    static QCoro::Task<QList<RoleEntry>> rolesNow()
    {
        co_return QList<RoleEntry>{
            roleOf("1", "出纳", "CUSTOM", "ENABLED", true, QStringLiteral("负责日常收付款")),
            roleOf("2", "管理员", "ADMINISTRATOR", "ENABLED", false, QStringLiteral("公司内置管理员角色")),
            roleOf("3", "审计", "AUDITOR", "ENABLED", false),
            roleOf("4", "临时访客", "CUSTOM", "DISABLED", false, QStringLiteral("<b>仅限查看</b>")),
        };
    }
    static QCoro::Task<PageResult<RoleUserEntry>> usersNow()
    {
        // One row for each case: assigned and effective, assigned but not yet effective, not
        // assigned, and locked with a reason to show.
        QList<RoleUserEntry> users{
            userOf("11", "张三", true, true, true),
            userOf("12", "李四", true, false, true),
            userOf("13", "王五", false, false, true),
            userOf("14", "赵六", false, false, false, QStringLiteral("SUPER_ADMINISTRATOR"),
                   QStringLiteral("超级管理员的角色不能更改")),
        };
        // Four rows are given out as part of 24 at 10 a page, which makes three pages, so the
        // pager has somewhere to go.
        co_return PageResult<RoleUserEntry>(users, 24, 1, 10);
    }
    // The set is passed by value, so the coroutine works on its own copy and not on the
    // repository's member.
    static QCoro::Task<OrderedSet<QString>> assignedNow(OrderedSet<QString> codes) { co_return codes; }
    static QCoro::Task<QList<PermissionModule>> modulesNow()
    {
        co_return QList<PermissionModule>{
            {QStringLiteral("SYSTEM_USER_MANAGEMENT"), QStringLiteral("系统管理:用户管理"),
             {{QStringLiteral("U.READ"), QStringLiteral("查看用户")}, {QStringLiteral("U.WRITE"), QStringLiteral("编辑用户")}}},
            {QStringLiteral("SYSTEM_ROLE_PERMISSION"), QStringLiteral("系统管理:角色权限"),
             {{QStringLiteral("R.READ"), QStringLiteral("查看角色")}}},
            {QStringLiteral("FINANCE_FLOW"), QStringLiteral("财务管理:业务流水"),
             {{QStringLiteral("F.READ"), QStringLiteral("查看流水")}, {QStringLiteral("F.WRITE"), QStringLiteral("登记流水")}}},
            {QStringLiteral("ANALYTICS"), QStringLiteral("数据分析"), {}},
        };
    }
};

// The two administrator flags and the write codes are set independently. Read codes for roles and
// users are there in every case, so a reader is both flags false and write false.
AccessSnapshot accessOf(bool administrator, bool super, bool write)
{
    Json context = Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "管理员";
    context["tenant_name"] = "远山贸易";
    context["administrator"] = administrator;
    context["super_administrator"] = super;
    Json permissions = Json::array({"SYSTEM_ROLE_PERMISSION.READ", "SYSTEM_USER_MANAGEMENT.READ"});
    if (write) {
        permissions.push_back("SYSTEM_ROLE_PERMISSION.WRITE");
        permissions.push_back("SYSTEM_USER_MANAGEMENT.WRITE");
    }
    context["permissions"] = std::move(permissions);
    return AccessSnapshot::fromJson(context, Json::array());
}

//! A screen whose view model and repository end with it.
QWidget *rolesScreen(bool administrator, bool super, bool write)
{
    auto repository = std::make_shared<SampleRoles>();
    auto *model = new RolesViewModel(repository, accessOf(administrator, super, write), {});
    auto *title = new QLabel(QStringLiteral("角色权限"));
    auto *view = new RolesView(model, title);
    // The model is made without a parent. Making it a child of the view ties its life to the view,
    // and the model's share of the repository goes with it.
    model->setParent(view);
    // Starts the load and does not wait for it; the view is returned either way.
    detach(model->initialize(), "gallery roles");
    view->resize(1180, 420);
    view->setMinimumSize(1180, 420);
    return view;
}

// Each state past Notice builds on the one before: NoticeTicked adds the acknowledgement, and
// Saving adds a save that is still running.
enum class PickerState { Closed, Expanded, Notice, NoticeTicked, Saving };

QWidget *picker(PickerState state)
{
    auto repository = std::make_shared<SampleRoles>();
    // The two OLD codes appear in none of the modules the repository offers. The role therefore
    // holds permissions that can no longer be shown in the table, which is what brings up the
    // notice.
    if (state == PickerState::Notice || state == PickerState::NoticeTicked || state == PickerState::Saving)
        repository->assigned = OrderedSet<QString>{QStringLiteral("U.READ"), QStringLiteral("OLD.EXPORT"),
                                                   QStringLiteral("OLD.AUDIT")};
    // This view model is a local and is gone when the function returns, so the selection and the
    // dialog must be able to live without it.
    RolesViewModel roles(repository, accessOf(true, false, true), {});
    SelectionViewModel *selection = roles.permissionSelection(roleOf("1", "出纳", "CUSTOM", "ENABLED", true));
    auto *dialog = new SelectionDialog(selection, QStringLiteral("授权保存成功"), std::chrono::milliseconds(800));
    dialog->setMinimumWidth(SelectionDialog::bodyWidth + 48);
    if (state == PickerState::Expanded) {
        SelectionPermissionTable *table = dialog->table();
        // The name is taken from the shown list before anything is toggled. With an empty list,
        // value(0) gives an empty string and does not fail. The top node is toggled before the
        // user module beneath it.
        const QString system = table->shownModules().value(0);
        table->toggleNode(system);
        table->toggleNode(QStringLiteral("SYSTEM_USER_MANAGEMENT"));
    }
    if (state == PickerState::NoticeTicked || state == PickerState::Saving)
        selection->acknowledge(true);
    if (state == PickerState::Saving) {
        // The gate goes into the repository before the save starts. Set afterwards, it would be
        // missed: assignPermissions would already have returned a finished task and the saving
        // state would be over.
        AsyncCompletion<void> gate;
        repository->saveGate = gate;
        detach(selection->saveSelection(), "gallery permission save");
        // Releases the waiting save when the dialog goes, so its coroutine can end. The lambda
        // holds a copy of the gate that shares its state with the repository's copy, and is
        // mutable because complete() is called on that captured copy.
        QObject::connect(dialog, &QObject::destroyed, [gate]() mutable { gate.complete(); });
    }
    return dialog;
}

QWidget *members()
{
    auto repository = std::make_shared<SampleRoles>();
    RolesViewModel roles(repository, accessOf(true, false, true), {});
    auto *dialog = new RoleUsersDialog(roles.userAssignment(roleOf("1", "出纳", "CUSTOM", "ENABLED", true)));
    dialog->setMinimumWidth(RoleUsersDialog::bodyWidth + 48);
    return dialog;
}

QWidget *createDialog()
{
    return new EditorDialog(RolesView::createOptions(nullptr));
}

} // namespace

QUORVINE_GALLERY_PAGE(roles)
{
    page.add("roles-screen", "administrator", [] { return rolesScreen(true, false, true); });
    page.add("roles-screen", "super-administrator", [] { return rolesScreen(true, true, true); });
    page.add("roles-screen", "reader", [] { return rolesScreen(false, false, false); });
    page.add("permission-dialog", "closed", [] { return picker(PickerState::Closed); });
    page.add("permission-dialog", "expanded-mixed", [] { return picker(PickerState::Expanded); });
    page.add("permission-dialog", "removed-notice", [] { return picker(PickerState::Notice); });
    page.add("permission-dialog", "removed-notice-ticked", [] { return picker(PickerState::NoticeTicked); });
    page.add("permission-dialog", "saving", [] { return picker(PickerState::Saving); });
    page.add("role-users-dialog", "assigned-pending-locked", members);
    page.add("role-create-dialog", "empty", createDialog);
}
