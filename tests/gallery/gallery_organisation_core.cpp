/*
 * Registers the images of the editor dialog, the created-account dialog, the status switches and
 * the user permissions dialog. Small coroutines and throwing functions stand in for the server, so
 * a dialog can be shown saved, failed or still busy without a network. Busy states wait on an
 * AsyncCompletion that is completed when the dialog is destroyed. The dialogs are built in full
 * first, and failures or running work are then started through their view model.
 */
#include "gallery_registry.h"

#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "tenancy/models/editor_view_model.h"
#include "tenancy/ui/common/created_account_dialog.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/users/user_permissions_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;

namespace {

QCoro::Task<> saved(EditorValues)
{
    co_return;
}

// Contains no co_await or co_return, so it is a plain function: the exception leaves the call
// itself, not a task that is awaited later.
QCoro::Task<> failWith(bool fields)
{
    // Field failures are keyed by the field keys of departmentFields(), here "name" and "code";
    // the other case carries a single message for the whole form.
    if (fields)
        throw FieldFailures({{QStringLiteral("name"), QStringLiteral("名称已存在")},
                             {QStringLiteral("code"), QStringLiteral("编码只能包含字母和数字")}});
    throw ApiFailure(QStringLiteral("保存失败：上级部门已停用"));
}

QCoro::Task<> nothing()
{
    co_return;
}

// The gate is taken by value, so the coroutine keeps its own copy while suspended. A reference
// could dangle once the caller has returned.
QCoro::Task<> waitOn(AsyncCompletion<void> gate)
{
    co_await gate.wait();
}

// Shared by both editor builders. The keys are what failWith() refers to, so renaming one means
// changing it there too.
QList<EditField> departmentFields()
{
    return {
        EditField{QStringLiteral("name"), QStringLiteral("部门名称"), QStringLiteral("财务部"), {}, {}, 50, {}},
        EditField{QStringLiteral("code"), QStringLiteral("部门编码"), QStringLiteral("FIN-01"), {}, {}, 50, {}},
        EditField{QStringLiteral("parent"), QStringLiteral("上级部门"), QString(), {},
                  QList<QPair<QString, QString>>{{"", "无（顶级部门）"}, {"1", "总部"}, {"2", "总部 / 华东区"}}, 50, {}},
    };
}

enum class EditorState { Plain, Sectioned, FieldErrors, GeneralError, ActionRunning, ReadOnly, Locked };

QWidget *editor(EditorState state)
{
    EditorDialogOptions options;
    options.title = QStringLiteral("编辑部门");
    options.fields = departmentFields();
    options.onSave = saved;
    // The read-only state gets the same note, checkbox and extra buttons as the sectioned one, so
    // the two images can be compared directly.
    if (state == EditorState::Sectioned || state == EditorState::ReadOnly) {
        options.sectioned = true;
        options.note = QStringLiteral("修改后立即生效，已有任职信息保留。");
        options.extraContent = [](bool busy) {
            auto *box = new QCheckBox(QStringLiteral("同时停用下级部门"));
            box->setEnabled(!busy);
            return box;
        };
        // While busy, the buttons receive an empty std::function rather than one that does
        // nothing, which a button can tell apart from a real handler.
        options.extraActions = [](bool busy) {
            auto *reset = new ActionButton(QStringLiteral("重置密码"), busy ? std::function<void()>() : [] {});
            auto *remove = new ActionButton(QStringLiteral("注销该账号"), busy ? std::function<void()>() : [] {},
                                            QStringLiteral("danger"));
            return QList<QWidget *>{reset, remove};
        };
    }
    options.readOnly = state == EditorState::ReadOnly;
    options.lockFields = state == EditorState::Locked;
    auto *dialog = new EditorDialog(std::move(options));
    // The view model belongs to the finished dialog, so the failure or the running action can be
    // started only after construction.
    EditorViewModel *model = dialog->viewModel();
    if (state == EditorState::FieldErrors || state == EditorState::GeneralError) {
        const bool fields = state == EditorState::FieldErrors;
        // The flag is captured by value, since the action may outlive this block.
        detach(model->runAction([fields] { return failWith(fields); }), "gallery failure");
    } else if (state == EditorState::ActionRunning) {
        AsyncCompletion<void> gate;
        detach(model->runAction([gate] { return waitOn(gate); }), "gallery saving");
        // The work ends with the sample, so nothing is left waiting.
        QObject::connect(dialog, &QObject::destroyed, [gate]() mutable { gate.complete(); });
    }
    return dialog;
}

// Differs from the ActionRunning state in the route taken: the dialog's own submit() calls onSave,
// which then waits on the gate, whereas runAction() starts separate work.
QWidget *savingEditor()
{
    EditorDialogOptions options;
    options.title = QStringLiteral("添加职位");
    options.fields = departmentFields();
    AsyncCompletion<void> gate;
    options.onSave = [gate](EditorValues) { return waitOn(gate); };
    auto *dialog = new EditorDialog(std::move(options));
    // Submits the values the dialog holds initially, as if the save button were pressed without
    // any edit.
    detach(dialog->viewModel()->submit(dialog->values()), "gallery saving");
    QObject::connect(dialog, &QObject::destroyed, [gate]() mutable { gate.complete(); });
    return dialog;
}

CreatedAccount account()
{
    return CreatedAccount::fromJson(Json::parse(
        R"({"user":{"id":"31","username":"yuanshan_admin","nickname":"王五","status":"ENABLED"}})"));
}

QWidget *switches()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    // The four cases are enabled, disabled, enabled but deleted, and enabled without a toggle
    // handler. The last one leaves onToggle unset, which is how a status is shown without letting
    // it be changed.
    const struct
    {
        const char *status;
        bool deleted;
        bool toggles;
    } states[] = {{"ENABLED", false, true}, {"DISABLED", false, true}, {"ENABLED", true, true}, {"ENABLED", false, false}};
    for (const auto &state : states) {
        ManagementStatus status{QString::fromLatin1(state.status), QStringLiteral("张三"), state.deleted, {}, {}};
        if (state.toggles)
            status.onToggle = [] { return nothing(); };
        layout->addWidget(status.build());
    }
    layout->addStretch(1);
    return row;
}

// Ids are plain ASCII and read as Latin-1, while names hold Chinese text and must be read as
// UTF-8.
UserRoleModule moduleOf(const char *moduleId, const char *name, QList<PermissionEntry> permissions)
{
    return UserRoleModule{DomainId(QString::fromLatin1(moduleId)), QString::fromUtf8(name), std::move(permissions)};
}

RoleEntry roleOf(const char *roleId, const char *name)
{
    return RoleEntry{DomainId(QString::fromLatin1(roleId)), QString::fromUtf8(name), QStringLiteral("CUSTOM"),
                     QStringLiteral("ENABLED"), std::nullopt, false};
}

// One role carries true and the other false, which gives the page its role that is not in effect.
// The module "43" has an empty permission list, so that case is drawn as well.
QCoro::Task<QList<UserRoleEntry>> rolesOf(bool empty)
{
    if (empty)
        co_return QList<UserRoleEntry>{};
    QList<UserRoleEntry> roles{
        UserRoleEntry{roleOf("1", "财务主管"), true,
                      {moduleOf("41", "用户管理", {{"U.READ", "查看用户"}, {"U.WRITE", "编辑用户"}}),
                       moduleOf("42", "财务管理:业务流水", {{"F.READ", "查看流水"}}), moduleOf("43", "Analytics", {})}},
        UserRoleEntry{roleOf("2", "临时访客"), false, {moduleOf("44", "计划", {{"P.READ", "查看"}})}},
    };
    co_return roles;
}

QWidget *permissions(bool empty)
{
    // The dialog gets a loader instead of a finished list, so the roles reach it through a task as
    // they would from a server.
    auto *dialog = new UserPermissionsDialog(QStringLiteral("张三"), [empty] { return rolesOf(empty); });
    // The gallery's window would otherwise be capped to the small offscreen screen.
    dialog->setMinimumWidth(UserPermissionsDialog::bodyWidth + 48);
    return dialog;
}

} // namespace

QUORVINE_GALLERY_PAGE(organisation_core)
{
    page.add("editor-dialog", "plain", [] { return editor(EditorState::Plain); });
    page.add("editor-dialog", "sectioned-extras", [] { return editor(EditorState::Sectioned); });
    page.add("editor-dialog", "field-errors", [] { return editor(EditorState::FieldErrors); });
    page.add("editor-dialog", "general-error", [] { return editor(EditorState::GeneralError); });
    page.add("editor-dialog", "saving", savingEditor);
    page.add("editor-dialog", "action-running", [] { return editor(EditorState::ActionRunning); });
    page.add("editor-dialog", "read-only", [] { return editor(EditorState::ReadOnly); });
    page.add("editor-dialog", "locked", [] { return editor(EditorState::Locked); });
    // The same account is shown twice; the second page passes a company name where this one passes
    // nullopt.
    page.add("created-account", "user", [] { return new CreatedAccountDialog(account(), std::nullopt); });
    page.add("created-account", "company",
             [] { return new CreatedAccountDialog(account(), QStringLiteral("远山贸易有限公司")); });
    page.add("management-status", "on-off-deleted-read-only", switches);
    page.add("user-permissions", "role-not-in-effect", [] { return permissions(false); });
    page.add("user-permissions", "empty", [] { return permissions(true); });
}
