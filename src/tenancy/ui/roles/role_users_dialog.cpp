/*
 * Shows a searchable, paged list of users with a switch per row that assigns or withdraws one
 * role. The dialog takes ownership of the view model, starts its first load and ends its work on
 * closing. The table content reads the current page from the model and rebuilds its options on
 * each notification, so a flipped switch travels through the model and returns as new row data.
 * While a load or save runs, the switches have no handler; the search is held back by saving
 * alone.
 */
#include "tenancy/ui/roles/role_users_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "tenancy/ui/common/run_switch_action.h"

#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

using Page = RoleUsersViewModel::Page;

// Asks for the dialog's full body size but accepts any narrower width, so a small window can
// squeeze the table while its height stays put.
class BodyBox final : public QWidget
{
public:
    QSize sizeHint() const override { return {RoleUsersDialog::bodyWidth, RoleUsersDialog::bodyHeight}; }
    QSize minimumSizeHint() const override { return {0, RoleUsersDialog::bodyHeight}; }
};

// The model can disappear between the click and the moment the action runs, so it is tested at the
// start; a missing model counts as not toggled.
QCoro::Task<bool> toggleIfAlive(QPointer<RoleUsersViewModel> model, RoleUserEntry entry)
{
    if (!model)
        co_return false;
    auto toggle = model->toggle(std::move(entry));
    co_return co_await std::move(toggle);
}

QCoro::Task<> toggleUser(QPointer<QWidget> context, QPointer<RoleUsersViewModel> model, RoleUserEntry entry)
{
    if (!context || !model)
        co_return;
    // The entry describes the binding before the flip, so an assigned user gets the message for
    // withdrawal and an unassigned one the message for assignment.
    const QString message = entry.capabilities.assigned ? QStringLiteral("取消分配角色成功")
                                                        : QStringLiteral("分配角色成功");
    // The lambda is not itself a coroutine: it hands its captures by value to one, whose frame
    // then owns them. A coroutine lambda would read them from the closure, which might be gone
    // after a suspension.
    std::function<QCoro::Task<bool>()> action = [model, entry]() { return toggleIfAlive(model, entry); };
    auto running = runSwitchAction(context.data(), std::move(action), model.data(), message);
    co_await std::move(running);
}

//! The table over one page and the pager under it, brought up to date on
//! every change of the view model.
class UsersContent final : public QWidget
{
public:
    explicit UsersContent(RoleUsersViewModel *viewModel)
        : _viewModel(viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        _table = new ManagementTable;
        _table->setObjectName(QStringLiteral("role-users-table"));
        column->addWidget(_table, 1);
        _pager = new TablePagination;
        followPages(_pager, viewModel, "role users page", "role users page size");
        column->addWidget(_pager);
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

private:
    void sync()
    {
        // Without a model or a loaded page the table and pager keep their last state.
        if (!_viewModel)
            return;
        const std::optional<Page> page = _viewModel->data();
        if (!page)
            return;
        // The callbacks below each capture this copy, so row numbers keep matching the page they
        // were built from even after the model moves on. QList shares its data, so the copies are
        // cheap.
        const QList<RoleUserEntry> entries = page->items();
        _pager->setState(_viewModel->page(), _viewModel->pageSize(), page->total(),
                         _viewModel->loading() || _viewModel->saving());

        ManagementTableOptions options;
        options.headers = {QStringLiteral("用户昵称"), QStringLiteral("手机号"), QStringLiteral("工号"),
                           QStringLiteral("账号状态"), QStringLiteral("操作")};
        auto nickname = [entries](int row) -> std::optional<QString> { return entries.at(row).user.nickname; };
        auto phone = [entries](int row) -> std::optional<QString> {
            const QString value = entries.at(row).user.phone;
            return value.isEmpty() ? QStringLiteral("暂无") : value;
        };
        // A missing staff number becomes an empty string. Like the two lambdas above, this one
        // always returns a value, which the cell builder relies on when it dereferences the
        // result.
        auto staff = [entries](int row) -> std::optional<QString> {
            return entries.at(row).user.staffNo.value_or(QString());
        };
        // The nickname has no upper width and can take the spare room, while phone and staff
        // number stop at 140.
        options.columns = {TableColumn::flexible(100, std::numeric_limits<qreal>::infinity(), nickname),
                           TableColumn::flexible(90, 140, phone), TableColumn::flexible(64, 140, staff),
                           TableColumn::fixed(90), TableColumn::fixed(150)};
        options.rowCount = static_cast<int>(entries.size());
        options.showIndex = true;
        // Numbers rows across pages, with pages counted from 1: page 3 at 20 rows each starts at
        // (3 - 1) * 20 + 1 = 41.
        options.indexBase = static_cast<int>((_viewModel->page() - 1) * _viewModel->pageSize() + 1);
        options.indexWidth = 60;
        options.rowHeight = 76;
        options.headerHeight = 42;
        options.cellPadding = QMargins(10, 0, 10, 0);
        // Identifies a row by user, not by position, so the key stays with the user when the order
        // changes.
        options.rowKey = [entries](int row) { return entries.at(row).user.id.toString(); };
        const QPointer<RoleUsersViewModel> model(_viewModel);
        const QPointer<QWidget> context(this);
        const bool idle = !_viewModel->loading() && !_viewModel->saving();
        options.cellBuilder = [entries, nickname, phone, staff, model, context, idle](int row,
                                                                                    int column) -> QWidget * {
            const RoleUserEntry &entry = entries.at(row);
            switch (column) {
            case 0:
                return new TableValue(*nickname(row));
            case 1:
                return new TableValue(*phone(row));
            case 2:
                return new TableValue(*staff(row));
            case 3:
                // Any status other than "ENABLED" is shown as disabled, including values unknown
                // here.
                return new TableValue(entry.user.status == QStringLiteral("ENABLED") ? QStringLiteral("启用")
                                                                                     : QStringLiteral("禁用"));
            default:
                break;
            }
            auto *control = new LabeledSwitch;
            control->setSwitchKey(RoleUsersDialog::switchKey(entry));
            control->setValue(entry.capabilities.assigned);
            control->setLabel(RoleUsersDialog::bindingLabel(entry.capabilities));
            control->setSemanticsLabel(entry.user.nickname + QStringLiteral("：")
                                       + (entry.capabilities.assigned ? QStringLiteral("已分配")
                                                                      : QStringLiteral("未分配")));
            // Rows the operator may not change explain why in a tip. A row that is merely waiting
            // for a load or save loses its handler but gets no such tip.
            const bool changeable = model && model->canChange(entry);
            if (!changeable)
                control->setTip(entry.capabilities.reason.value_or(QStringLiteral("当前不可更改此绑定")));
            if (changeable && idle) {
                // The switch's new value is ignored; the direction follows from the captured
                // entry, as it does for the message.
                control->setOnChanged([context, model, entry](bool) { detach(toggleUser(context, model, entry), "role user switch"); });
            } else {
                control->setOnChanged({});
            }
            return control;
        };
        _table->setOptions(std::move(options));
    }

    QPointer<RoleUsersViewModel> _viewModel;
    ManagementTable *_table;
    TablePagination *_pager;
};

} // namespace

RoleUsersDialog::RoleUsersDialog(RoleUsersViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("role-users-dialog"));
    setAccessibleName(QStringLiteral("分配用户 · ") + viewModel->role().roleName);
    // Makes the dialog the owner. Child objects are deleted after the destructor body has run, so
    // the model still exists when the destructor disposes it.
    viewModel->setParent(this);
    const QPointer<RoleUsersDialog> self(this);
    QWidget *title = nullptr;
    if (viewModel->canRead()) {
        ManagementToolbarOptions options;
        options.searchHint = QStringLiteral("搜索用户昵称、手机号或工号");
        const QPointer<RoleUsersViewModel> model(viewModel);
        options.onSearch = [model](const QString &text) {
            if (model)
                detach(model->search(text), "role users search");
        };
        _toolbar = new ManagementToolbar(std::move(options));
        title = _toolbar;
    } else {
        // Without read permission there is no search; the header gets an empty widget and sync
        // skips the toolbar.
        title = new QWidget;
    }
    _header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self, false);
    });

    auto *body = new BodyBox;
    body->setObjectName(QStringLiteral("role-users-body"));
    body->setMaximumWidth(bodyWidth);
    body->setFixedHeight(bodyHeight);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto *resource =
        new ResourceBody<Page>(viewModel, [viewModel](const Page &) { return new UsersContent(viewModel); });
    // Every page has the same identity, so a new page does not count as different content.
    // UsersContent can stay in place and update itself from the model, which is also why the
    // builder ignores its page argument.
    resource->setIdentity([](const Page &) { return QVariant(1); });
    column->addWidget(resource);

    auto *surface = new AppAlertDialog(_header, body, {});
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
    // Started last, so the widgets and the connection are ready for the notifications of the first
    // load.
    detach(viewModel->initialize(), "role users load");
}

RoleUsersDialog::~RoleUsersDialog()
{
    dispose();
}

// Runs both after the dialog closes and from the destructor; the disposed check makes the second
// call do nothing.
void RoleUsersDialog::dispose()
{
    if (_viewModel && !_viewModel->disposed())
        _viewModel->dispose();
}

QString RoleUsersDialog::switchKey(const RoleUserEntry &entry)
{
    return QStringLiteral("role-user-") + entry.user.id.toString();
}

QString RoleUsersDialog::bindingLabel(const RoleBindingCapabilities &capabilities)
{
    // Whether the binding is effective matters only once it is assigned, giving three labels:
    // unassigned, assigned, and assigned but not in effect.
    if (!capabilities.assigned)
        return QStringLiteral("未分配");
    return capabilities.effective ? QStringLiteral("已分配") : QStringLiteral("已分配（未生效）");
}

void RoleUsersDialog::sync()
{
    // Loading does not disable the toolbar, so the operator can enter another search while results
    // are on their way.
    if (_toolbar && _viewModel)
        _toolbar->setToolbarEnabled(!_viewModel->saving());
}

// Hands the view model over to the new dialog, so the caller must not delete it afterwards.
QCoro::Task<std::optional<bool>> showRoleUsersDialog(QWidget *context, RoleUsersViewModel *viewModel)
{
    auto *dialog = new RoleUsersDialog(viewModel);
    const QPointer<RoleUsersDialog> guard(dialog);
    AppDialogSettings settings;
    settings.key = QStringLiteral("role-users-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> result = co_await std::move(waiting);
    // The dialog may already be deleted when the wait ends. If it still exists, the model is
    // disposed now instead of at the dialog's later destruction.
    if (guard)
        guard->dispose();
    co_return result;
}

} // namespace quorvine::tenancy
