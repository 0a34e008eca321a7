/*
 * Builds the user management page: a toolbar with search and filters, a paged table, and the
 * coroutines behind its row buttons. The view model holds the page data and permissions; each of
 * its change signals runs sync, which copies that state into the toolbar, filters and pager, while
 * the table is refilled through applyTable by the list body. User input goes the other way, as
 * detached tasks on the view model. The coroutines wait on dialogs and requests during which the
 * view, dialog or model can be destroyed, so they hold guarded pointers and test them again after
 * waiting. The editor flow in edit is the longest: it creates an editor model, shows the dialog,
 * then asks that model whether an account was created.
 */
#include "tenancy/ui/users/users_view.h"

#include "foundation/api_failure.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/compact_dropdown.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/theme.h"
#include "foundation/validation.h"
#include "tenancy/models/organization_data.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/user_editor_view_model.h"
#include "tenancy/models/user_input_rules.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/ui/common/created_account_dialog.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"
#include "tenancy/ui/common/screen_toast.h"
#include "tenancy/ui/users/user_assignments_value.h"
#include "tenancy/ui/users/user_editor_extras.h"
#include "tenancy/ui/users/user_permissions_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

using Page = PageResult<UserEntry>;

// Numbers the columns from 0 in the order of the headers and column list in applyTable, and
// buildCell casts an index back to it. A new column has to go into the same place in all of them;
// StaffNo, for example, is 4 and matches the fifth header.
enum Column { UserName, Nickname, Phone, Email, StaffNo, Assignments, Status, Actions };
constexpr int staffNoColumn = StaffNo;

const QString enabledStatus = QStringLiteral("ENABLED");

// Gives the assignments column its text, while the cell itself is a UserAssignmentsValue. At most
// two assignments count, so a user with five yields the same text as one with just the first two.
// A missing position leaves the department name followed by a space, and no assignments give an
// empty string.
QString assignmentsMeasure(const QList<UserAssignment> &assignments)
{
    QStringList parts;
    for (qsizetype i = 0; i < qMin<qsizetype>(2, assignments.size()); ++i)
        parts.append(assignments.at(i).departmentName + QLatin1Char(' ')
                     + assignments.at(i).positionName.value_or(QString()));
    return parts.join(QStringLiteral("    "));
}

//! The row of the shown page with the id of `user`, else `user` itself.
UserEntry currentUser(const UsersViewModel *users, const UserEntry &user)
{
    // The editor keeps the copy of the user it was opened with, while the page may have been
    // reloaded since. Matching by id picks up the newer row; a user no longer on the shown page,
    // or a missing page, falls back to the given copy.
    if (users) {
        if (const std::optional<Page> page = users->data()) {
            for (const UserEntry &row : page->items()) {
                if (row.id == user.id)
                    return row;
            }
        }
    }
    return user;
}

// Asks for confirmation over the editor dialog, then has the view model reset the password.
// Nothing is caught here, so a failing request skips the success toast and reaches whoever awaits
// this task, which is the form's runAction.
QCoro::Task<> resetPassword(QPointer<UsersView> view, QPointer<QWidget> dialog, UserEntry user)
{
    if (!view || !dialog)
        co_return;
    const QString message = QStringLiteral("是否确认重置") + user.nickname + QStringLiteral("账号的密码？\n")
        + QStringLiteral("重置成功后，该账号的所有登录会话将立即失效，用户下次登录时需自行设置密码。");
    auto asking = confirmAction(dialog, message, QStringLiteral("warning"));
    const bool confirmed = co_await std::move(asking);
    // The question can stay open for any length of time, so every pointer used below is tested
    // again, not just the answer.
    if (!confirmed || !view || !dialog || !view->viewModel())
        co_return;
    // The toast goes to the window, which outlives the editor.
    const QPointer<QWidget> host(dialogNavigatorOf(view));
    auto resetting = view->viewModel()->resetPassword(user);
    co_await std::move(resetting);
    if (host)
        screenToast(host, QStringLiteral("重置密码成功"), QStringLiteral("success"));
}

// Works on the view model and dialog alone, without the view. A sole administrator is turned away
// before any question is asked. A failed deletion leaves as an exception for the form's runAction,
// and a successful one closes the editor.
QCoro::Task<> deleteAccount(QPointer<UsersViewModel> users, QPointer<QWidget> dialog, UserEntry user)
{
    if (!users || !dialog || user.soleAdministrator)
        co_return;
    const QString message = QStringLiteral("是否真的要注销") + user.nickname + QStringLiteral("账号？\n")
        + QStringLiteral("账号注销后不可恢复，手机号保留用于历史追溯。");
    auto asking = confirmAction(dialog, message, QStringLiteral("danger"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !dialog || !users)
        co_return;
    auto deleting = users->deleteUser(user);
    const bool deleted = co_await std::move(deleting);
    // With the dialog gone there is nothing left to close or to report in, so the outcome is
    // dropped.
    if (!dialog)
        co_return;
    if (!deleted) {
        // The model reports failure as false and keeps the text in its error. The general message
        // steps in when the model is gone, or when its error is unset or empty.
        const std::optional<QString> error = users ? users->error() : std::nullopt;
        throw ApiFailure(error && !error->isEmpty() ? *error : QStringLiteral("账号注销失败，请重试"));
    }
    // Closing the dialog lets edit continue past its wait on showAppDialog.
    closeAppDialog(dialog, true);
}

// Loads the roles for the permissions dialog, which may call this after the page has closed. It
// throws in that case, because an empty list would look like a user without roles.
QCoro::Task<QList<UserRoleEntry>> rolePermissionsOf(QPointer<UsersViewModel> model, DomainId id)
{
    if (!model)
        throw StateFailure(QStringLiteral("页面已关闭"));
    auto loading = model->rolePermissions(id);
    co_return co_await std::move(loading);
}

} // namespace

// Creates the widgets once; later changes only adjust them through sync. Whether the table and
// pager or the no-permission label is built depends on read() at this moment, so _body and _pager
// are set only in the first case and other methods test them for null.
UsersView::UsersView(UsersViewModel *viewModel, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("users-view"));
    const QPointer<UsersViewModel> model(viewModel);
    new ErrorToastListener(this, viewModel, [model]() -> std::optional<QString> {
        return model ? model->organizationFiltersError() : std::nullopt;
    });

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *actionRow = new QHBoxLayout;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    auto *filters = new QWidget;
    _filterBox = new QHBoxLayout(filters);
    _filterBox->setContentsMargins(0, 0, 0, 0);
    _filterBox->setSpacing(12);

    ManagementToolbarOptions options;
    options.searchHint = QStringLiteral("搜索姓名、用户名、手机号、工号");
    options.showSearch = read();
    options.showSearchButton = true;
    options.leading.append(filters);
    // The callbacks capture this guarded pointer instead of this, since they may run after the
    // view is destroyed; the pointer is null by then and the call does nothing.
    const QPointer<UsersView> self(this);
    options.onSearch = [self](const QString &text) {
        if (self && self->_viewModel)
            detach(self->_viewModel->search(text), "users search");
    };
    // The add action is given to the toolbar only if creating is allowed now. syncToolbar later
    // shows or hides the button, and allows for there being none.
    if (_viewModel && _viewModel->canCreate()) {
        options.onAction = [self] {
            if (self)
                detach(edit(self, std::nullopt), "users add");
        };
    }
    _toolbar = new ManagementToolbar(std::move(options));
    actionRow->addWidget(_toolbar, 1);
    _retryFilters = AppButton::textButton(QStringLiteral("重试部门岗位"), QStringLiteral("primary"));
    _retryFilters->setObjectName(QStringLiteral("users-retry-filters"));
    _retryFilters->setOnPressed([self] {
        if (self && self->_viewModel)
            detach(self->_viewModel->loadOrganizationFilters(), "users option retry");
    });
    actionRow->addWidget(_retryFilters);
    column->addLayout(actionRow);

    if (!read()) {
        auto *noRead = new QLabel(QStringLiteral("当前角色没有用户列表查看权限"));
        noRead->setObjectName(QStringLiteral("users-no-read"));
        noRead->setAlignment(Qt::AlignCenter);
        column->addWidget(noRead, 1);
    } else {
        // Runs when the body needs new content. The table's object name is how the updater below
        // and table() find it again inside the box, so the three uses of that name must agree;
        // applyTable does not accept a null table.
        auto *listBody = new ResourceBody<Page>(viewModel, [self](const Page &) -> QWidget * {
            auto *table = new ManagementTable;
            table->setObjectName(QStringLiteral("users-table"));
            QWidget *box = tableAtTop(table);
            if (self)
                self->applyTable(table);
            return box;
        });
        // Every page gets the same identity, whatever its rows, and the updater refills the
        // existing table in place.
        listBody->setIdentity([](const Page &) { return QVariant(1); });
        listBody->setUpdater([self](QWidget *content, const Page &) {
            if (self)
                self->applyTable(content->findChild<ManagementTable *>(QStringLiteral("users-table")));
        });
        listBody->setObjectName(QStringLiteral("users-body"));
        _body = listBody;
        column->addWidget(listBody, 1);
        _pager = new TablePagination;
        _pager->setObjectName(QStringLiteral("users-pager"));
        _pager->setOnPageChanged([self](qint64 page) {
            if (self && self->_viewModel)
                detach(self->_viewModel->goToPage(page), "users page");
        });
        _pager->setOnPageSizeChanged([self](int size) {
            if (self && self->_viewModel)
                detach(self->_viewModel->changePageSize(size), "users page size");
        });
        column->addWidget(_pager);
    }

    auto *panel = new WorkPanel(body, header);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    // Brings the widgets to the model's present state, as no change signal has arrived yet. It
    // must stay after the widgets are built, because sync uses the toolbar, retry button and
    // filter box without testing them.
    sync();
}

UsersView::~UsersView() = default;

UsersViewModel *UsersView::viewModel() const
{
    return _viewModel.data();
}

// Unset, empty and blank text all become the placeholder. Other text is returned as stored,
// untrimmed: " a " keeps its spaces.
QString UsersView::optionalValue(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return QStringLiteral("暂无");
    return *text;
}

// Null when the view was built without read permission, or while the body has no content.
ManagementTable *UsersView::table() const
{
    QWidget *content = _body ? _body->content() : nullptr;
    return content ? content->findChild<ManagementTable *>(QStringLiteral("users-table")) : nullptr;
}

bool UsersView::read() const
{
    return _viewModel && _viewModel->canRead();
}

// The common gate for toolbar, pager, filters, sorting and row buttons: closed while the model
// loads or saves, and also when there is no model.
bool UsersView::idle() const
{
    return _viewModel && !_viewModel->loading() && !_viewModel->saving();
}

// Runs on each change signal. The early return is what lets syncToolbar and syncFilters use the
// model without their own test. Without a loaded page the pager is given a total of 0.
void UsersView::sync()
{
    if (!_viewModel)
        return;
    syncToolbar();
    syncFilters();
    if (_pager) {
        const std::optional<Page> page = _viewModel->data();
        _pager->setState(_viewModel->page(), _viewModel->pageSize(), page ? page->total() : 0, !idle());
    }
}

void UsersView::syncToolbar()
{
    _toolbar->setInitialKeyword(_viewModel->keyword());
    _toolbar->setToolbarEnabled(idle());
    if (ActionButton *action = _toolbar->actionButton())
        action->setVisible(_viewModel->canCreate());
    const bool failed = _viewModel->organizationFiltersError().has_value();
    // The retry button appears only while the last load of departments and positions has an error,
    // and is disabled while a load is running so that a second one cannot be started from it.
    _retryFilters->setVisible(failed);
    _retryFilters->setEnabled(!_viewModel->loadingOrganizationFilters());
}

// Rebuilds the choices of both filters from the model. The pair is hidden together unless both the
// user list and the organization data may be read. Until the options have loaded, the fields show
// just their leading entry and get no handler.
void UsersView::syncFilters()
{
    if (!read() || !_viewModel->canReadOrganization()) {
        _filterBox->parentWidget()->hide();
        return;
    }
    const std::optional<OrganizationOptions> &loaded = _viewModel->organizationFilters();
    const QList<DirectoryEntry> departments = loaded ? loaded->departments() : QList<DirectoryEntry>();
    const QList<DirectoryEntry> positions = loaded ? loaded->positions() : QList<DirectoryEntry>();
    const std::optional<DomainId> &department = _viewModel->departmentId();
    const std::optional<DomainId> &position = _viewModel->positionId();
    const bool usable = idle() && !_viewModel->loadingOrganizationFilters() && loaded.has_value();
    const QPointer<UsersView> self(this);

    // Updates a filter field, or replaces it when its key differs. The key ends in the chosen id
    // and the value is handed over only on creation, so a new selection needs a new field:
    // choosing department 7 turns "user-department-filter-" into "user-department-filter-7". The
    // field is taken by reference to a pointer so that the member itself is replaced.
    const auto place = [this](AppDropdownField<QString> *&field, const QString &key,
                              QList<DropdownEntry<QString>> items, const QString &value,
                              std::function<void(std::optional<QString>)> onChanged, int index) {
        if (!field || field->objectName() != key) {
            if (field) {
                // Hidden at once because deletion waits for the event loop. The deletion is
                // deferred since this can run inside the old field's own change handler, when a
                // selection makes the model signal a change.
                field->hide();
                field->deleteLater();
            }
            AppDropdownFieldOptions<QString> options;
            options.initialValue = value;
            options.items = items;
            options.decoration = compactDropdownDecoration();
            field = new AppDropdownField<QString>(std::move(options));
            field->setObjectName(key);
            field->setFixedSize(160, compactDropdownHeight);
            _filterBox->insertWidget(index, field);
        } else {
            field->setItems(std::move(items));
        }
        // Set on every pass, also for a kept field, because the handler is taken away while the
        // filters are unusable and given back afterwards.
        field->setOnChanged(std::move(onChanged));
    };

    const auto paths = departmentPaths(departments);
    // The leading entry carries the same QString() that is passed as the value when no department
    // is chosen, so it is the one shown then. Choosing it hands that value to selectDepartment.
    QList<DropdownEntry<QString>> departmentItems{{QString(), QStringLiteral("全部部门"), {}, {}, std::nullopt}};
    for (const DirectoryEntry &entry : departments)
        departmentItems.append({entry.id.value(), paths.value(entry.id, entry.name), {}, {}, std::nullopt});
    place(_departmentFilter, QStringLiteral("user-department-filter-") + (department ? department->value() : QString()),
          std::move(departmentItems), department ? department->value() : QString(),
          usable ? std::function<void(std::optional<QString>)>([self](std::optional<QString> value) {
              if (self && self->_viewModel)
                  detach(self->_viewModel->selectDepartment(value.value_or(QString())), "users department filter");
          })
                 : std::function<void(std::optional<QString>)>(),
          0);

    QList<DropdownEntry<QString>> positionItems{{QString(), QStringLiteral("全部岗位"), {}, {}, std::nullopt}};
    for (const DirectoryEntry &entry : positions) {
        // Positions belong to a department: with department 3 chosen, those whose parent is 3 are
        // listed and those under 5 are not. With none chosen only the leading entry remains, and
        // the field gets no handler.
        if (department && entry.parentId == department)
            positionItems.append({entry.id.value(), entry.name, {}, {}, std::nullopt});
    }
    place(_positionFilter, QStringLiteral("user-position-filter-") + (position ? position->value() : QString()),
          std::move(positionItems), position ? position->value() : QString(),
          usable && department ? std::function<void(std::optional<QString>)>([self](std::optional<QString> value) {
              if (self && self->_viewModel)
                  detach(self->_viewModel->selectPosition(value.value_or(QString())), "users position filter");
          })
                               : std::function<void(std::optional<QString>)>(),
          1);
    _filterBox->parentWidget()->show();
}

// Fills the table from the current page, for both the builder and the updater of the body. The
// callbacks capture their own copy of the row list, so row numbers keep matching the rows that
// were counted here even after the model has moved to another page.
void UsersView::applyTable(ManagementTable *table) const
{
    if (!_viewModel)
        return;
    const std::optional<Page> page = _viewModel->data();
    const QList<UserEntry> users = page ? page->items() : QList<UserEntry>();

    ManagementTableOptions options;
    options.rowCount = int(users.size());
    options.showIndex = true;
    // Continues the numbering across pages, which count from 1: page 3 with 20 rows per page
    // starts at (3 - 1) * 20 + 1 = 41.
    options.indexBase = int((_viewModel->page() - 1) * _viewModel->pageSize() + 1);
    options.headers = {QStringLiteral("用户名"), QStringLiteral("昵称"), QStringLiteral("手机号"),
                       QStringLiteral("邮箱"),   QStringLiteral("工号"), QStringLiteral("部门/岗位"),
                       QStringLiteral("状态"),   QStringLiteral("操作")};
    options.columns = {
        TableColumn::flexible(80, 200, [users](int row) -> std::optional<QString> {
            return optionalValue(users.at(row).username);
        }),
        TableColumn::flexible(64, 160, [users](int row) -> std::optional<QString> { return users.at(row).nickname; }),
        TableColumn::flexible(90, 140, [users](int row) -> std::optional<QString> {
            return optionalValue(users.at(row).phone);
        }),
        TableColumn::flexible(80, 240, [users](int row) -> std::optional<QString> {
            return optionalValue(users.at(row).email);
        }),
        TableColumn::flexible(64, 140, [users](int row) -> std::optional<QString> {
            return optionalValue(users.at(row).staffNo);
        }),
        TableColumn::flexible(180, std::numeric_limits<qreal>::infinity(),
                              [users](int row) -> std::optional<QString> {
                                  return assignmentsMeasure(users.at(row).assignments);
                              }),
        TableColumn::fixed(120),
        TableColumn::fixed(160),
    };
    options.rowHeight = 76;
    options.autoRowHeight = true;
    options.headerHeight = 42;
    options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    options.rowKey = [users](int row) { return QStringLiteral("user-row-") + users.at(row).id.value(); };
    if (idle())
        options.sortableColumns = {staffNoColumn};
    // The sort order has three states: ascending, descending, or unset. When it is unset, no
    // column is marked as sorted.
    if (const std::optional<bool> &ascending = _viewModel->staffNoAscending()) {
        options.sortColumnIndex = staffNoColumn;
        options.sortAscending = *ascending;
    }
    // The handlers need a non-const view, for reorder among others, although this method changes
    // nothing in the view itself.
    const QPointer<UsersView> self(const_cast<UsersView *>(this));
    options.onSort = [self](int column, std::optional<bool> ascending) {
        // Tested again at the click, because loading or saving may have begun since the options
        // were set.
        if (self && self->_viewModel && column == staffNoColumn && self->idle())
            detach(self->_viewModel->sortStaffNo(ascending), "users sort");
    };
    options.reorderable = _viewModel->canReorder();
    options.dragHandleColumn = 0;
    options.onReorder = [self](int from, int to) {
        if (self)
            self->reorder(from, to);
    };
    options.cellBuilder = [self, users](int row, int column) -> QWidget * {
        if (!self || row < 0 || row >= users.size())
            return nullptr;
        return self->buildCell(users.at(row), column);
    };
    table->setOptions(std::move(options));
}

// Creates the widget for one cell. Permissions and the idle state are read while building, so a
// cell shows them as they were then and changes only when it is built again.
QWidget *UsersView::buildCell(const UserEntry &user, int column) const
{
    const QPointer<UsersView> self(const_cast<UsersView *>(this));
    const bool open = idle();
    switch (Column(column)) {
    case UserName:
        return new TableValue(optionalValue(user.username));
    case Nickname:
        return new TableValue(user.nickname);
    case Phone:
        return new TableValue(optionalValue(user.phone));
    case Email:
        return new TableValue(optionalValue(user.email));
    case StaffNo:
        return new TableValue(optionalValue(user.staffNo));
    case Assignments:
        return new UserAssignmentsValue(user.assignments);
    case Status: {
        ManagementStatus status{user.status, user.nickname, user.deleted, {},
                                QStringLiteral("user-status-") + user.id.value()};
        if (open && _viewModel->canChangeStatus(user)) {
            // The toggle is left unset when the model is busy or the change is not allowed. The
            // class name is needed in the call, since the local variable status hides the method.
            status.onToggle = [self, user]() -> QCoro::Task<> { return UsersView::status(self, user); };
        }
        return status.build();
    }
    case Actions: {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // There are three outcomes: no button for a deleted user or when the editor may not be
        // opened, a disabled button with a reason when this user may not be updated, and otherwise
        // a working one that is enabled while idle.
        if (!user.deleted && _viewModel->canOpenEditor()) {
            ActionButton *editButton = nullptr;
            if (_viewModel->canUpdate(user)) {
                editButton = new ActionButton(QStringLiteral("编辑"), [self, user] {
                    if (self)
                        detach(edit(self, user), "users edit");
                });
                editButton->setEnabled(open);
            } else {
                editButton = new ActionButton(QStringLiteral("编辑"), {});
                editButton->setEnabled(false);
                editButton->setToolTip(QStringLiteral("权限不足"));
            }
            editButton->setObjectName(QStringLiteral("user-edit-") + user.id.value());
            row->addWidget(editButton);
            row->addSpacing(8);
        }
        const QPointer<UsersViewModel> model(_viewModel);
        auto *permissions = new ActionButton(QStringLiteral("权限"), [self, model, user] {
            if (!self || !model)
                return;
            // The loader can run well after the click, so it leaves the test for a destroyed model
            // to rolePermissionsOf.
            detach(showUserPermissions(self, user.nickname,
                                       [model, id = user.id] { return rolePermissionsOf(model, id); }),
                   "user permissions");
        });
        permissions->setObjectName(QStringLiteral("user-permissions-") + user.id.value());
        permissions->setEnabled(open);
        row->addWidget(permissions);
        row->addStretch(1);
        return cell;
    }
    }
    return nullptr;
}

void UsersView::reorder(int from, int to)
{
    // Dropping a row where it was picked up sends no request.
    if (from == to || !_viewModel)
        return;
    detach(_viewModel->reorder(from, to), "users reorder");
}

// Switches a user between enabled and disabled after a confirmation. The arguments are taken by
// value because the coroutine outlives the call that started it.
QCoro::Task<> UsersView::status(QPointer<UsersView> self, UserEntry user)
{
    if (!self || !self->_viewModel)
        co_return;
    // Any status other than ENABLED is treated as one to enable. This is decided once, so the
    // question and the success message name the same direction.
    const bool enabling = user.status != enabledStatus;
    const QString message = (enabling ? QStringLiteral("启用") : QStringLiteral("禁用")) + QLatin1Char(' ')
        + user.nickname + QStringLiteral("？该用户的现有会话将失效。");
    auto asking = confirmAction(self, message, QStringLiteral("danger"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->_viewModel)
        co_return;
    QPointer<UsersViewModel> viewModel = self->_viewModel;
    // The action may start after the model is destroyed, and then answers with refused() instead
    // of calling it.
    std::function<QCoro::Task<bool>()> action = [viewModel, user]() {
        return viewModel ? viewModel->toggleStatus(user) : refused();
    };
    auto switching = runSwitchAction<Page>(self, std::move(action), viewModel.data(),
                                           enabling ? QStringLiteral("启用成功") : QStringLiteral("禁用成功"));
    co_await std::move(switching);
}

// Runs the editor from opening to clean-up, for a new account when no user is given and for an
// existing one otherwise. _editorOpen allows one editor at a time: it is set before the first
// wait, so a second click returns at once. Failures inside the try block end in a toast, and the
// clean-up after it still runs.
QCoro::Task<> UsersView::edit(QPointer<UsersView> self, std::optional<UserEntry> user)
{
    if (!self || !self->_viewModel || self->_editorOpen)
        co_return;
    self->_editorOpen = true;
    QPointer<UsersViewModel> users = self->_viewModel;
    QPointer<UserEditorViewModel> editor;
    try {
        const bool isNew = !user;
        const bool canEdit = isNew ? users->canCreate() : users->canUpdate(*user);
        const bool canAssignRoles = isNew ? true : users->canAssignRolesTo(*user);
        // The view is passed as the owner, so the editor can vanish during any wait below; that is
        // why it is held in a guarded pointer.
        editor = new UserEditorViewModel(users.data(), user, canAssignRoles, canEdit, self.data());
        // Not awaited, so the dialog can open while the options are still loading.
        detach(editor->loadOptions(), "user editor options");
        auto *extras = new UserEditorExtras(users.data(), editor.data(), editor.data());

        EditorDialogOptions options;
        options.title = isNew ? QStringLiteral("添加用户") : QStringLiteral("用户信息");
        const QString storedPhone = user ? user->phone.trimmed() : QString();
        EditField phone;
        phone.key = QStringLiteral("phone");
        phone.label = storedPhone.isEmpty() ? QStringLiteral("手机号（可选）") : QStringLiteral("手机号");
        phone.initialValue = user ? user->phone : QString();
        phone.validator = [isNew, storedPhone](const QString &value) -> std::optional<QString> {
            // An unchanged number of an existing user passes without a format check, so old data
            // does not block saving other fields. With "123" stored, " 123 " passes because both
            // sides are trimmed, while "124" or a cleared field goes to phoneError.
            if (!isNew && value.trimmed() == storedPhone)
                return std::nullopt;
            return isNew ? optionalPhoneError(value) : phoneError(value);
        };
        phone.maxLength = 32;
        EditField nickname;
        nickname.key = QStringLiteral("nickname");
        nickname.label = QStringLiteral("姓名");
        nickname.initialValue = user ? user->nickname : QString();
        nickname.validator = [](const QString &value) { return userNameError(value); };
        nickname.maxLength = 80;
        // Typing is filtered only for new accounts; the name validator applies to both.
        if (isNew)
            nickname.inputFormatters.append(userNameInputFormatter());
        EditField staffNo;
        staffNo.key = QStringLiteral("staff_no");
        staffNo.label = QStringLiteral("工号（可选）");
        staffNo.initialValue = user ? user->staffNo.value_or(QString()) : QString();
        staffNo.maxLength = 32;
        EditField email;
        email.key = QStringLiteral("email");
        email.label = QStringLiteral("邮箱（可选）");
        email.initialValue = user ? user->email.value_or(QString()) : QString();
        email.maxLength = 128;
        options.fields = {phone, nickname, staffNo, email};
        options.viewModel = editor->form();
        options.sectioned = !isNew;
        // Fields and roles are locked separately. If only roles may be assigned, lockFields is
        // true and readOnly false, so the dialog stays usable for the roles.
        options.readOnly = !canEdit && !canAssignRoles;
        options.lockFields = !canEdit;
        options.saveEnabled = editor->ready();
        // Ends the editor model's work without deleting the object, which is still asked for its
        // result after the dialog has closed.
        options.onDispose = [editor] {
            if (editor)
                editor->dispose();
        };
        const QPointer<UserEditorExtras> extrasGuard(extras);
        options.extraContent = [extrasGuard](bool busy) -> QWidget * {
            return extrasGuard ? extrasGuard->build(busy) : nullptr;
        };
        // The actions are rebuilt while they run, so they work in the dialog,
        // which stays.
        auto shownDialog = std::make_shared<QPointer<EditorDialog>>();
        if (user) {
            const UserEntry given = *user;
            // These actions have to be defined before the dialog exists, as they are part of its
            // options. They share the slot shownDialog, which is filled right after construction;
            // a copied pointer would stay null.
            options.extraActions = [self, users, editor, given, shownDialog](bool busy) -> QList<QWidget *> {
                QList<QWidget *> actions;
                if (!users || !editor)
                    return actions;
                // Permissions are checked on the current row, so a rebuilt action list follows
                // changes made since the editor opened.
                const UserEntry current = currentUser(users, given);
                if (users->canDelete(current)) {
                    auto *remove = new AppButton(QStringLiteral("注销该账号"), QStringLiteral("danger"));
                    remove->setObjectName(QStringLiteral("delete-user-account"));
                    remove->setEnabled(!busy);
                    remove->setOnPressed([users, editor, given, shownDialog] {
                        const QPointer<QWidget> anchor(shownDialog->data());
                        if (!editor || !anchor)
                            return;
                        // The user is looked up again when the action runs, since the row may have
                        // changed after the button was built. Running through the form lets it
                        // handle the failure that deleteAccount throws.
                        detach(editor->form()->runAction([users, anchor, given]() -> QCoro::Task<> {
                                   return deleteAccount(users, anchor, currentUser(users, given));
                               }),
                               "user delete");
                    });
                    actions.append(remove);
                }
                if (users->canResetPassword(current)) {
                    auto *reset = new AppButton(QStringLiteral("重置密码"), QStringLiteral("warning"));
                    reset->setObjectName(QStringLiteral("reset-user-password"));
                    reset->setEnabled(!busy);
                    reset->setOnPressed([self, users, editor, given, shownDialog] {
                        const QPointer<QWidget> context(shownDialog->data());
                        if (!editor || !context)
                            return;
                        detach(editor->form()->runAction([self, users, context, given]() -> QCoro::Task<> {
                                   return resetPassword(self, context, currentUser(users, given));
                               }),
                               "user password reset");
                    });
                    actions.append(reset);
                }
                return actions;
            };
        }

        auto *dialog = new EditorDialog(std::move(options));
        dialog->closeWith(self.data());
        const QPointer<EditorDialog> dialogGuard(dialog);
        *shownDialog = dialog;
        extras->setDialog(dialog);
        AppDialogSettings settings;
        settings.key = QStringLiteral("editor-dialog-route");
        auto showing = showAppDialog<bool>(self, dialog, std::move(settings));
        co_await std::move(showing);
        // The dialog may already have been destroyed while it was shown, hence the guard.
        if (dialogGuard)
            dialogGuard->dispose();

        // The dialog's own result is ignored; the editor model tells whether an account was
        // created. The account dialog follows only if there is one and the view still exists.
        if (editor) {
            auto completing = editor->complete();
            const std::optional<CreatedAccount> account = co_await std::move(completing);
            if (account && self) {
                auto showingAccount = showCreatedAccount(self, *account);
                co_await std::move(showingAccount);
            }
        }
    } catch (const std::exception &failure) {
        if (self)
            screenToast(self, failureMessage(failure), QStringLiteral("error"));
    }
    // Reached after success and failure alike. The pointer is null if the view has already taken
    // the editor with it.
    if (editor)
        editor->deleteLater();
    // Cleared last, so no second editor can open while the created account is still being shown.
    if (self)
        self->_editorOpen = false;
}

} // namespace quorvine::tenancy
