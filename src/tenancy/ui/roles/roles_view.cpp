/*
 * Builds a page of toolbar plus role table and runs the actions started from it. The view model's
 * changed signal drives RolesContent::sync, which copies the loaded roles and hands the table a
 * fresh set of options; cells built from them carry closures that start the coroutines above.
 * Those coroutines hold QPointers to screen and model, plus their own RoleEntry copy, because
 * either object can vanish while a question or dialog is open. Results come back through the same
 * changed signal, so no coroutine touches the table itself.
 */
#include "tenancy/ui/roles/roles_view.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/failure.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/validation.h"
#include "tenancy/models/role_users_view_model.h"
#include "tenancy/models/selection_view_model.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"
#include "tenancy/ui/roles/role_users_dialog.h"
#include "tenancy/ui/roles/selection_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include <chrono>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

using Roles = QList<RoleEntry>;
// Handed to the permission dialog as the display time of its success toast.
constexpr std::chrono::milliseconds successDuration{800};

// Parameters are taken by value so that they live in the coroutine frame; a reference could dangle
// once the caller returns. A vanished model counts as a change that did not happen.
QCoro::Task<bool> statusChange(QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!model)
        co_return false;
    auto change = model->toggleStatus(std::move(role));
    co_return co_await std::move(change);
}

QCoro::Task<bool> sidebarChange(QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!model)
        co_return false;
    auto change = model->toggleSidebarVisibility(std::move(role));
    co_return co_await std::move(change);
}

// Asks first, then switches. The direction comes from the entry as it was when the cell was built,
// so question and success message always agree: "ENABLED" asks the disable question and reports
// 禁用成功, while any other status takes the enable path.
QCoro::Task<> switchStatus(QPointer<QWidget> screen, QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!screen || !model)
        co_return;
    const bool disabling = role.roleStatus == QStringLiteral("ENABLED");
    const QString question =
        disabling ? RolesView::disableQuestion(role.roleName) : RolesView::enableQuestion(role.roleName);
    auto asking = confirmAction(screen.data(), question);
    const bool confirmed = co_await std::move(asking);
    // Both pointers are tested again because the wait for the answer may have outlasted the page.
    if (!confirmed || !screen || !model)
        co_return;
    // A plain lambda that calls a coroutine, not a coroutine itself: model and role are copied
    // into the frame of statusChange, so the task does not depend on this closure staying alive.
    std::function<QCoro::Task<bool>()> action = [model, role]() { return statusChange(model, role); };
    auto running = runSwitchAction(screen.data(), std::move(action), model.data(),
                                   disabling ? QStringLiteral("禁用成功") : QStringLiteral("启用成功"));
    co_await std::move(running);
}

// Runs without a question, unlike the status switch. The message names the state after the change:
// a role with showInSidebar true is about to be hidden and reports 侧栏角色已隐藏.
QCoro::Task<> switchSidebar(QPointer<QWidget> screen, QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!screen || !model)
        co_return;
    const QString message = role.showInSidebar ? QStringLiteral("侧栏角色已隐藏") : QStringLiteral("侧栏角色已显示");
    std::function<QCoro::Task<bool>()> action = [model, role]() { return sidebarChange(model, role); };
    auto running = runSwitchAction(screen.data(), std::move(action), model.data(), message);
    co_await std::move(running);
}

QCoro::Task<> deleteRole(QPointer<QWidget> screen, QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!screen || !model)
        co_return;
    auto asking = confirmAction(screen.data(), RolesView::deleteQuestion(role.roleName));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !screen || !model)
        co_return;
    // The entry may be moved out here because the question has already used its name and nothing
    // reads it afterwards.
    auto removing = model->remove(std::move(role));
    co_await std::move(removing);
}

QCoro::Task<> editPermissions(QPointer<QWidget> screen, QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!screen || !model)
        co_return;
    // The dialog reparents this view model to itself, so it must not be deleted or kept here.
    SelectionViewModel *selection = model->permissionSelection(role);
    auto showing = showSelectionDialog(screen.data(), selection, QStringLiteral("授权保存成功"), successDuration);
    co_await std::move(showing);
}

QCoro::Task<> assignUsers(QPointer<QWidget> screen, QPointer<RolesViewModel> model, RoleEntry role)
{
    if (!screen || !model)
        co_return;
    RoleUsersViewModel *users = model->userAssignment(role);
    auto showing = showRoleUsersDialog(screen.data(), users);
    co_await std::move(showing);
}

// Throws where the other coroutines return quietly: a Task without a value can report failure only
// by exception, and a plain return would look to the editor like a finished save.
QCoro::Task<> saveRole(QPointer<RolesViewModel> model, EditorValues values)
{
    if (!model)
        throw StateFailure(QStringLiteral("页面已关闭"));
    auto saving = model->saveRole(std::move(values));
    co_await std::move(saving);
}

QCoro::Task<> createRole(QPointer<QWidget> screen, QPointer<RolesViewModel> model)
{
    if (!screen || !model)
        co_return;
    auto showing = showEditorDialog(screen.data(), RolesView::createOptions(model));
    co_await std::move(showing);
}

//! The table of the loaded roles, brought up to date on every change.
class RolesContent final : public QWidget
{
public:
    explicit RolesContent(RolesViewModel *viewModel)
        : _viewModel(viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        _table = new ManagementTable;
        _table->setObjectName(QStringLiteral("roles-table"));
        column->addWidget(_table);
        // Using this as context object ends the connection with the widget. The direct sync below
        // is needed as well, since the data that led to this widget was loaded before the
        // connection existed.
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

    ManagementTable *table() const { return _table; }

private:
    void sync()
    {
        if (!_viewModel)
            return;
        // Without data the table keeps the options it already has.
        const std::optional<Roles> data = _viewModel->data();
        if (!data)
            return;
        // One snapshot serves the row count, keys, column texts and cells, so roles.at(row) stays
        // in range for rows below rowCount even if the model loads a shorter list meanwhile.
        // Copying the QList into each closure is cheap, as it is implicitly shared.
        const Roles roles = *data;
        ManagementTableOptions options;
        options.headers = {QStringLiteral("角色"), QStringLiteral("类型"), QStringLiteral("说明"),
                           QStringLiteral("状态"), QStringLiteral("侧栏显示"), QStringLiteral("操作")};
        auto name = [roles](int row) -> std::optional<QString> { return roles.at(row).roleName; };
        auto description = [roles](int row) -> std::optional<QString> {
            return roles.at(row).description.value_or(QString());
        };
        // Headers, columns and the switch in cellBuilder share one order and must change together.
        // Index 3, for example, is 状态 in the headers, a fixed 120 here and the ManagementStatus
        // case below.
        options.columns = {TableColumn::flexible(80, 220, name), TableColumn::fixed(110),
                           TableColumn::flexible(160, std::numeric_limits<qreal>::infinity(), description),
                           TableColumn::fixed(120), TableColumn::fixed(120), TableColumn::fixed(300)};
        options.rowCount = static_cast<int>(roles.size());
        options.showIndex = true;
        options.indexWidth = 60;
        options.rowHeight = 76;
        options.headerHeight = 42;
        options.cellPadding = QMargins(10, 0, 10, 0);
        // Keyed by role id rather than row number, so a role keeps its key when its position
        // changes.
        options.rowKey = [roles](int row) { return RolesView::rowKey(roles.at(row)); };

        const QPointer<RolesViewModel> model(_viewModel);
        const QPointer<QWidget> screen(this);
        const bool saving = _viewModel->saving();
        // Switches need idle, the action buttons below only need that nothing is being saved.
        // During a reload with saving false, the switches get no handler while a permitted 权限管理
        // button still works.
        const bool idle = !saving && !_viewModel->loading();
        options.cellBuilder = [roles, model, screen, saving, idle](int row, int column) -> QWidget * {
            if (!model)
                return nullptr;
            // A reference into the captured snapshot. The handlers below capture role by value,
            // which copies the entry, so they stay valid after the next sync replaces these
            // options.
            const RoleEntry &role = roles.at(row);
            switch (column) {
            case 0:
                return new TableValue(role.roleName);
            case 1:
                // Any kind other than "CUSTOM" is labelled as built in.
                return new TableValue(role.roleKind == QStringLiteral("CUSTOM") ? QStringLiteral("自定义角色")
                                                                                : QStringLiteral("平台内置角色"));
            case 2:
                return new TableValue(role.description.value_or(QString()));
            case 3: {
                ManagementStatus status;
                status.status = role.roleStatus;
                status.name = role.roleName;
                status.key = RolesView::statusKey(role);
                // Left unset when busy or not permitted, so the status is still displayed but
                // carries no toggle handler.
                if (idle && model->canUpdate(role))
                    status.onToggle = [screen, model, role]() { return switchStatus(screen, model, role); };
                return status.build();
            }
            case 4: {
                auto *control = new LabeledSwitch;
                control->setSwitchKey(RolesView::sidebarKey(role));
                control->setValue(role.showInSidebar);
                control->setLabel(role.showInSidebar ? QStringLiteral("显示") : QStringLiteral("隐藏"));
                control->setSemanticsLabel(role.roleName + QStringLiteral("侧栏显示"));
                if (idle && model->canConfigureSidebar(role)) {
                    // The new switch position is ignored; switchSidebar works from the value
                    // stored in the entry.
                    control->setOnChanged([screen, model, role](bool) {
                        detach(switchSidebar(screen, model, role), "role sidebar switch");
                    });
                } else {
                    control->setOnChanged({});
                }
                return control;
            }
            default:
                break;
            }
            // Reached for column 5, the one index without a case of its own.
            auto *actions = new QWidget;
            auto *flow = new FlowLayout(actions, 5, 4);
            flow->setContentsMargins(0, 0, 0, 0);
            // Captures by reference, which is fine because it is called only while this cell is
            // being built. A disabled button receives an empty function in place of its action.
            auto add = [&](const QString &label, const QString &key, bool enabled, bool danger,
                           std::function<void()> run) {
                auto *button = new ActionButton(label, enabled ? std::move(run) : std::function<void()>(),
                                                QStringLiteral("default"), false, danger);
                button->setObjectName(key);
                flow->addWidget(button);
            };
            // The show checks decide whether a button exists at all, the can checks whether it
            // reacts for this particular role.
            if (model->showEdit()) {
                add(QStringLiteral("权限管理"), RolesView::permissionsKey(role), !saving && model->canAuthorize(role),
                    false, [screen, model, role] { detach(editPermissions(screen, model, role), "role permissions"); });
            }
            if (model->showAssign()) {
                add(QStringLiteral("用户授权"), RolesView::assignKey(role), !saving && model->canAssign(role), false,
                    [screen, model, role] { detach(assignUsers(screen, model, role), "role users"); });
            }
            if (model->showDelete()) {
                add(QStringLiteral("删除角色"), RolesView::deleteKey(role), !saving && model->canDelete(role), true,
                    [screen, model, role] { detach(deleteRole(screen, model, role), "role delete"); });
            }
            return actions;
        };
        _table->setOptions(std::move(options));
    }

    QPointer<RolesViewModel> _viewModel;
    ManagementTable *_table;
};

} // namespace

// viewModel must not be null, as it is dereferenced at once. Read and create permissions are
// sampled here a single time, so a later change in them does not rebuild the toolbar or swap the
// body.
RolesView::RolesView(RolesViewModel *viewModel, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("roles-view"));
    const QPointer<RolesViewModel> model(viewModel);
    const QPointer<QWidget> screen(this);
    const bool readable = viewModel->canRead();

    ManagementToolbarOptions options;
    options.searchHint = QStringLiteral("搜索角色名称");
    options.showSearch = readable;
    options.onSearch = [model](const QString &text) {
        if (model)
            detach(model->search(text), "roles search");
    };
    // Without the create permission onAction stays empty.
    if (viewModel->canCreate()) {
        options.onAction = [screen, model] { detach(createRole(screen, model), "role create"); };
    }
    _toolbar = new ManagementToolbar(std::move(options));

    QWidget *body = nullptr;
    if (!readable) {
        auto *text = new QLabel(QStringLiteral("当前角色没有角色列表查看权限"));
        text->setObjectName(QStringLiteral("roles-no-access"));
        text->setAlignment(Qt::AlignCenter);
        body = text;
    } else {
        auto *resource = new ResourceBody<Roles>(
            viewModel, [viewModel](const Roles &) { return new RolesContent(viewModel); });
        // The identity is the same for each load. RolesContent can live with that because it
        // fetches new rows itself on the changed signal instead of relying on being rebuilt.
        resource->setIdentity([](const Roles &) { return QVariant(1); });
        resource->setObjectName(QStringLiteral("roles-body"));
        body = resource;
    }
    _panel = new WorkPanel(body, header, {_toolbar});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_panel);
}

// Searches the whole subtree by object name, so it finds nothing before RolesContent exists or
// when reading is not permitted. Visibility is judged relative to this view, so a table still
// counts as shown when the page itself is hidden.
ManagementTable *RolesView::table() const
{
    auto *table = findChild<ManagementTable *>(QStringLiteral("roles-table"));
    return table && table->isVisibleTo(const_cast<RolesView *>(this)) ? table : nullptr;
}

// The name must pass requiredText and is limited to 80 characters; the description has no
// validator and may stay empty. onSave holds a QPointer, so an editor that outlives the page gets
// the StateFailure from saveRole.
EditorDialogOptions RolesView::createOptions(QPointer<RolesViewModel> viewModel)
{
    EditorDialogOptions options;
    options.title = QStringLiteral("添加角色");
    options.note = QStringLiteral("角色只属于当前公司，需手动分配给用户。");
    EditField name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("角色名称");
    name.validator = [](const QString &text) { return requiredText(text); };
    name.maxLength = 80;
    EditField description;
    description.key = QStringLiteral("description");
    description.label = QStringLiteral("说明（可选）");
    description.maxLength = 255;
    options.fields = {name, description};
    options.onSave = [viewModel](EditorValues values) { return saveRole(viewModel, std::move(values)); };
    return options;
}

// The name is joined by concatenation, not by arg(), so a role called "A%1" appears in the
// question unchanged.
QString RolesView::enableQuestion(const QString &name)
{
    return QStringLiteral("启用角色“") + name
           + QStringLiteral("”？已分配该角色的账号将恢复该角色在公司当前有效授权范围内的功能权限。");
}

QString RolesView::disableQuestion(const QString &name)
{
    return QStringLiteral("该角色提供的功能权限将不可访问，确认要禁用角色“") + name + QStringLiteral("”？");
}

QString RolesView::deleteQuestion(const QString &name)
{
    return QStringLiteral("确认要删除角色“") + name + QStringLiteral("”？");
}

} // namespace quorvine::tenancy
