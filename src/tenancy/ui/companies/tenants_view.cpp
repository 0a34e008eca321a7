/*
 * Lists companies page by page with search, reordering, status switching, editing and deletion,
 * all carried out by a view model it does not own. Each change notification leads through sync()
 * to fill(), which rebuilds the options of the shown table and the pager state from the loaded
 * page. Actions are static coroutines that hold the view weakly and ask before deleting or
 * disabling. Saves from the company editor run through rememberSave(), which shares their progress
 * and result with edit() in a SaveMemo.
 */
#include "tenancy/ui/companies/tenants_view.h"

#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/ui/workspace_group_catalog.h"
#include "foundation/validation.h"
#include "tenancy/models/refused.h"
#include "tenancy/models/tenant_grants_view_model.h"
#include "tenancy/models/user_input_rules.h"
#include "tenancy/ui/common/created_account_dialog.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"
#include "tenancy/ui/companies/tenant_grants_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QStyleOption>
#include <QTextLayout>
#include <QVBoxLayout>

#include <limits>
#include <memory>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

constexpr int indexWidth = 52;
constexpr int rowHeight = 76;
constexpr int headerHeight = 42;

//! What the editor of one opening started last.
struct SaveMemo
{
    // Completes when the latest save attempt ends, well or badly; empty as long as none was
    // started.
    std::optional<AsyncCompletion<void>> last;
    // Set only when a save returned an account to show; `name` is the company name of that save.
    std::optional<CreatedAccount> account;
    QString name;
};

// Saves for the editor and records the progress in the memo, so that edit() can still wait for the
// save and show the account after the editor has closed. The shared pointer keeps the memo alive
// for whichever ends last.
QCoro::Task<> rememberSave(std::shared_ptr<SaveMemo> memo, QPointer<TenantsViewModel> viewModel, EditorValues values,
                           std::optional<TenantEntry> company)
{
    AsyncCompletion<void> done;
    // Stored before the first suspension, so edit() finds it as soon as a save has begun. Another
    // attempt replaces it.
    memo->last = done;
    const QString name = editorValue(values, QStringLiteral("name")).trimmed();
    try {
        if (!viewModel || viewModel->disposed())
            throw ApiFailure(QStringLiteral("保存失败，请重试"));
        auto saving = viewModel->saveTenant(std::move(values), std::move(company));
        const std::optional<CreatedAccount> account = co_await std::move(saving);
        if (account) {
            // Stored before complete(), so that edit() finds the account when it wakes.
            memo->account = account;
            memo->name = name;
        }
    } catch (...) {
        // A failed save must complete too, or edit() would wait forever. Rethrowing then hands the
        // failure to the editor.
        done.complete();
        throw;
    }
    done.complete();
}

} // namespace

ModuleSummaryButton::ModuleSummaryButton(const QString &summary, QWidget *parent)
    : QAbstractButton(parent)
    , _summary(summary)
{
    setText(summary);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Splits the summary into at most two lines. QTextLayout finds where the first line breaks, and
// the remaining text goes on the second, elided if too wide: when 18 of 30 characters fit, the
// head is those 18 and the other 12 follow.
QStringList ModuleSummaryButton::shownLines() const
{
    const int width = std::max(1, this->width());
    const QFontMetrics metrics(font());
    QTextLayout layout(_summary, font());
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {};
    }
    first.setLineWidth(width);
    layout.endLayout();
    const QString head = _summary.mid(first.textStart(), first.textLength());
    const QString rest = _summary.mid(first.textStart() + first.textLength());
    if (rest.isEmpty())
        return {head};
    return {head, metrics.elidedText(rest, Qt::ElideRight, width)};
}

// Asks for two lines and the full text up to 320 px: a 500 px summary with 16 px lines gives 322
// by 36.
QSize ModuleSummaryButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::min(metrics.horizontalAdvance(_summary), 320) + 2, metrics.height() * 2 + 4};
}

// One line and about four characters are enough, so the button does not hold a narrow column open.
QSize ModuleSummaryButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 4, metrics.height() + 4};
}

// Centres the lines as a block: in a 76 px cell with 16 px lines, two lines start at 22 and a
// single one at 30.
void ModuleSummaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QStringList lines = shownLines();
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    int y = (height() - lineHeight * static_cast<int>(lines.size())) / 2;
    QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Link);
    if (underMouse() && isEnabled())
        color = color.lighter(120);
    painter.setPen(color);
    for (const QString &line : lines) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Puts either the list or a notice about missing read access below the toolbar. Read and create
// rights are taken once for this layout, while the rights to write and reorder are asked again
// whenever the table is filled. The view model is not reparented, so deleting it stays with its
// owner.
TenantsView::TenantsView(TenantsViewModel *viewModel, QWidget *header, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("tenants-view"));
    const QPointer<TenantsView> self(this);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("tenants-body"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    ManagementToolbarOptions toolbar;
    toolbar.searchHint = QStringLiteral("搜索公司名称或编码");
    toolbar.initialKeyword = QString();
    toolbar.showSearch = read();
    toolbar.showSearchButton = false;
    toolbar.onSearch = [self](const QString &keyword) {
        if (self && self->_viewModel)
            detach(self->_viewModel->search(keyword), "company search");
    };
    if (_viewModel && _viewModel->canCreate()) {
        toolbar.onAction = [self] {
            if (self)
                detach(edit(self, std::nullopt), "company editor");
        };
    }
    _toolbar = new ManagementToolbar(std::move(toolbar));
    layout->addWidget(_toolbar);

    // Without read access _resource stays null; table() and pagination() then return null and
    // sync() has nothing to fill.
    if (!read()) {
        auto *denied = new QLabel(QStringLiteral("当前角色没有公司列表查看权限"));
        denied->setObjectName(QStringLiteral("tenants-no-read"));
        denied->setAlignment(Qt::AlignCenter);
        layout->addWidget(denied, 1);
    } else {
        auto *resource = new ResourceBody<TenantsViewModel::Page>(
            _viewModel.data(), [this](const TenantsViewModel::Page &page) { return buildContent(page); });
        _resource = resource;
        layout->addWidget(resource, 1);
    }

    auto *panel = new WorkPanel(column, header);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    // No change may have been announced yet, so the toolbar's enabled state is set once here.
    sync();
}

bool TenantsView::read() const
{
    return _viewModel && _viewModel->canRead();
}

// Visibility does not count, unlike in the grants dialog, so an action continues when the view is
// merely hidden.
bool TenantsView::live() const
{
    return _viewModel && !_viewModel->disposed();
}

// The content is the container from buildContent(), so the table is looked up by object name;
// changing that name there would stop sync() from updating the rows.
ManagementTable *TenantsView::table() const
{
    if (!_resource || _resource->shown() != ResourceBodyBase::Shown::Content || !_resource->content())
        return nullptr;
    return _resource->content()->findChild<ManagementTable *>(QStringLiteral("tenants-table"));
}

TablePagination *TenantsView::pagination() const
{
    if (!_resource || _resource->shown() != ResourceBodyBase::Shown::Content || !_resource->content())
        return nullptr;
    return _resource->content()->findChild<TablePagination *>();
}

// Reduces the enabled modules to their first menu level, each once and in order of appearance:
// paths A/B, A/C and D give "A、D". A name without a path stands for itself.
QString TenantsView::moduleSummary(const TenantEntry &company)
{
    QStringList firsts;
    QSet<QString> seen;
    for (const QString &name : company.enabledModules) {
        const QStringList path = menuPath(name);
        const QString first = path.isEmpty() ? name : path.first();
        if (seen.contains(first))
            continue;
        seen.insert(first);
        firsts.append(first);
    }
    return firsts.join(QStringLiteral("、"));
}

// Creates the container for a loaded page. The argument is unused, since fill() reads the data
// from the view model. fill() is called directly because table() finds the new table only once
// this widget has become the content.
QWidget *TenantsView::buildContent(const TenantsViewModel::Page &)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("tenants-content"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *table = new ManagementTable;
    table->setObjectName(QStringLiteral("tenants-table"));
    layout->addWidget(table, 1);
    auto *pager = new TablePagination;
    pager->setObjectName(QStringLiteral("tenants-pagination"));
    const QPointer<TenantsView> self(this);
    pager->setOnPageChanged([self](qint64 page) {
        if (self && self->_viewModel)
            detach(self->_viewModel->goToPage(page), "company page");
    });
    pager->setOnPageSizeChanged([self](int size) {
        if (self && self->_viewModel)
            detach(self->_viewModel->changePageSize(size), "company page size");
    });
    layout->addWidget(pager);
    fill(table, pager);
    return content;
}

void TenantsView::sync()
{
    // Only a save disables the toolbar; the user can still search during a load.
    if (_toolbar && _viewModel)
        _toolbar->setToolbarEnabled(!_viewModel->saving());
    if (ManagementTable *shown = table())
        fill(shown, pagination());
}

// Writes the current page into table and pager, when they are created and on each change. The
// callbacks capture the company list by value, so their row numbers keep matching the rows they
// were made with after another page arrives.
void TenantsView::fill(ManagementTable *shown, TablePagination *pager)
{
    if (!_viewModel || !shown)
        return;
    const std::optional<TenantsViewModel::Page> page = _viewModel->data();
    if (!page)
        return;
    const QList<TenantEntry> companies = page->items();

    ManagementTableOptions options;
    options.headers = {QStringLiteral("公司名称"), QStringLiteral("公司编码"), QStringLiteral("权限模块"),
                       QStringLiteral("状态"), QStringLiteral("操作")};
    // Headers, columns and the cases of cellBuilder follow the same order and must be changed
    // together.
    options.columns = {
        TableColumn::flexible(100, std::numeric_limits<qreal>::infinity(),
                              [companies](int row) -> std::optional<QString> { return companies.at(row).tenantName; }),
        TableColumn::flexible(80, 220,
                              [companies](int row) -> std::optional<QString> {
                                  const QString code = companies.at(row).tenantCode;
                                  return code.isEmpty() ? QStringLiteral("—") : code;
                              }),
        TableColumn::flexible(200, std::numeric_limits<qreal>::infinity(),
                              [companies](int row) -> std::optional<QString> {
                                  return moduleSummary(companies.at(row));
                              }),
        TableColumn::fixed(112),
        TableColumn::fixed(146),
    };
    options.rowCount = static_cast<int>(companies.size());
    options.showIndex = true;
    // Numbers run on across pages: page 3 at 20 per page starts at (3 - 1) * 20 + 1 = 41.
    options.indexBase = static_cast<int>((_viewModel->page() - 1) * _viewModel->pageSize() + 1);
    options.indexWidth = indexWidth;
    options.rowHeight = rowHeight;
    options.headerHeight = headerHeight;
    options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    const QPointer<TenantsView> self(this);
    options.cellBuilder = [self, companies](int row, int column) -> QWidget * {
        if (!self || row < 0 || row >= companies.size())
            return nullptr;
        const TenantEntry &company = companies.at(row);
        switch (column) {
        case 0: {
            auto *label = new QLabel(company.tenantName);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case 1: {
            auto *label = new QLabel(company.tenantCode.isEmpty() ? QStringLiteral("—") : company.tenantCode);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case 2:
            return self->moduleCell(company);
        case 3:
            return self->statusCell(company);
        case 4:
            return self->actionsCell(company);
        default:
            return nullptr;
        }
    };
    options.rowKey = [companies](int row) { return QStringLiteral("tenant-row-") + companies.at(row).id.value(); };
    options.reorderable = _viewModel->canReorder();
    options.dragHandleColumn = 0;
    // These are row numbers within the page on show, unlike the node codes the grants dialog
    // sends.
    options.onReorder = [self](int from, int to) {
        if (self && self->_viewModel)
            detach(self->_viewModel->reorder(from, to), "company reorder");
    };
    shown->setOptions(std::move(options));
    // The counts come from the page on show, and the last argument is true while a load or save
    // runs.
    if (pager)
        pager->setState(page->page(), static_cast<int>(page->pageSize()), page->total(),
                        _viewModel->loading() || _viewModel->saving());
}

// The button shows first levels only, so the tip lists the full module names, one per line. They
// are escaped because Qt would otherwise render markup in a tip. Only a save or missing read
// access disables the button.
QWidget *TenantsView::moduleCell(const TenantEntry &company) const
{
    auto *button = new ModuleSummaryButton(moduleSummary(company));
    button->setObjectName(QStringLiteral("tenant-modules-") + company.id.value());
    button->setToolTip(foundation::escapedToolTip(company.enabledModules.join(QLatin1Char('\n'))));
    button->setEnabled(!_viewModel->saving() && read());
    const QPointer<TenantsView> self(const_cast<TenantsView *>(this));
    QObject::connect(button, &QAbstractButton::clicked, button, [self, company] {
        if (self)
            detach(openGrants(self, company), "company grants");
    });
    return button;
}

// Without onToggle the switch only shows the status. It is set for a mutable company when the user
// may write and no request is running.
QWidget *TenantsView::statusCell(const TenantEntry &company) const
{
    ManagementStatus status;
    status.status = company.tenantStatus;
    status.name = company.tenantName;
    status.key = QStringLiteral("tenant-status-") + company.id.value();
    if (!_viewModel->saving() && !_viewModel->loading() && company.isMutable() && _viewModel->canWrite()) {
        const QPointer<TenantsView> self(const_cast<TenantsView *>(this));
        status.onToggle = [self, company] { return switchStatus(self, company); };
    }
    return status.build();
}

// Without write access the column stays empty. With it both buttons are built, and an empty
// callback leaves a button without an action. Editing requires a CUSTOMER company, while deletion
// asks isMutable().
QWidget *TenantsView::actionsCell(const TenantEntry &company) const
{
    if (!_viewModel->canWrite())
        return nullptr;
    const bool idle = !_viewModel->saving() && !_viewModel->loading();
    const bool customer = company.tenantType == QStringLiteral("CUSTOMER");
    const QPointer<TenantsView> self(const_cast<TenantsView *>(this));
    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    std::function<void()> onEdit;
    if (idle && customer)
        onEdit = [self, company] { detach(edit(self, company), "company editor"); };
    auto *editButton = new ActionButton(QStringLiteral("编辑"), onEdit);
    editButton->setObjectName(QStringLiteral("tenant-edit-") + company.id.value());
    editButton->setToolTip(customer ? QStringLiteral("编辑公司") : QStringLiteral("平台内置公司不可编辑"));
    line->addWidget(editButton);
    std::function<void()> onDelete;
    if (idle && company.isMutable())
        onDelete = [self, company] { detach(remove(self, company), "company delete"); };
    auto *deleteButton = new ActionButton(QStringLiteral("删除"), onDelete, QStringLiteral("default"), false, true);
    deleteButton->setObjectName(QStringLiteral("tenant-delete-") + company.id.value());
    deleteButton->setToolTip(customer ? QStringLiteral("删除公司") : QStringLiteral("平台内置公司不可删除"));
    line->addWidget(deleteButton);
    line->addStretch(1);
    return cell;
}

// The pointer from grants() passes to the dialog, which takes it over, so it must not be used here
// afterwards.
QCoro::Task<> TenantsView::openGrants(QPointer<TenantsView> self, TenantEntry company)
{
    if (!self || !self->live())
        co_return;
    TenantGrantsViewModel *grants = self->_viewModel->grants(company);
    auto showing = showTenantGrants(self, grants);
    co_await std::move(showing);
}

// Adds a company when `company` is empty and otherwise edits it. Code, administrator phone and
// name are asked only when adding; an existing company shows its code as text. Once the editor has
// closed, a save still running is awaited and an account it returned is shown.
QCoro::Task<> TenantsView::edit(QPointer<TenantsView> self, std::optional<TenantEntry> company)
{
    if (!self || !self->live())
        co_return;
    const QPointer<TenantsViewModel> viewModel = self->_viewModel;
    auto memo = std::make_shared<SaveMemo>();

    EditorDialogOptions options;
    options.title = company ? QStringLiteral("编辑公司") : QStringLiteral("添加公司");
    EditField name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("公司名称");
    name.initialValue = company ? company->tenantName : QString();
    name.validator = [](const QString &text) { return requiredText(text); };
    name.maxLength = 120;
    options.fields.append(name);
    if (!company) {
        EditField code;
        code.key = QStringLiteral("tenant_code");
        code.label = QStringLiteral("公司编码（选填，留空自动生成）");
        code.validator = [](const QString &text) { return TenantsViewModel::codeError(text); };
        code.maxLength = 64;
        EditField phone;
        phone.key = QStringLiteral("phone");
        phone.label = QStringLiteral("管理员手机号（可选）");
        phone.validator = [](const QString &text) { return optionalPhoneError(text); };
        phone.maxLength = 32;
        EditField nickname;
        nickname.key = QStringLiteral("nickname");
        nickname.label = QStringLiteral("超级管理员姓名");
        nickname.validator = [](const QString &text) { return userNameError(text); };
        nickname.maxLength = 80;
        options.fields.append({code, phone, nickname});
    } else {
        const QString shownCode = company->tenantCode.isEmpty() ? QStringLiteral("—") : company->tenantCode;
        options.extraContent = [shownCode](bool) -> QWidget * {
            auto *box = new QWidget;
            auto *layout = new QVBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(6);
            auto *label = new QLabel(QStringLiteral("公司编码"));
            label->setTextFormat(Qt::PlainText);
            layout->addWidget(label);
            auto *value = new QLabel(shownCode);
            value->setObjectName(QStringLiteral("tenant-readonly-code"));
            value->setTextFormat(Qt::PlainText);
            // Selectable and focusable, so the code can be copied by mouse or keyboard though not
            // edited.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            value->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(value);
            return box;
        };
    }
    // Holds the view model and the memo but not the view, so a save can finish after the view is
    // gone.
    options.onSave = [memo, viewModel, company](EditorValues values) {
        return rememberSave(memo, viewModel, std::move(values), company);
    };

    auto editing = showEditorDialog(self, std::move(options));
    co_await std::move(editing);
    // Empty when the editor closed without a save. The wait must come before the account check,
    // because the account is stored only at the end of the save.
    if (memo->last) {
        // The editor may have been closed while its save still ran.
        auto waiting = memo->last->wait();
        co_await std::move(waiting);
    }
    if (!memo->account || !self || !self->live())
        co_return;
    auto showing = showCreatedAccount(self, *memo->account, memo->name);
    co_await std::move(showing);
}

// The view is checked again after the question, since it may have gone while the user was
// deciding.
QCoro::Task<> TenantsView::remove(QPointer<TenantsView> self, TenantEntry company)
{
    if (!self || !self->live())
        co_return;
    auto asking = confirmAction(self, QStringLiteral("删除公司“") + company.tenantName
                                          + QStringLiteral("”？公司及所属用户将软删除，所有登录会话将失效。"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->live())
        co_return;
    auto removing = self->_viewModel->remove(company);
    co_await std::move(removing);
}

// Only disabling asks first, because it ends the users' sessions; enabling runs at once.
// `disabling` is read before the switch, so the message names the change made and not the earlier
// state.
QCoro::Task<> TenantsView::switchStatus(QPointer<TenantsView> self, TenantEntry company)
{
    if (!self || !self->live())
        co_return;
    const bool disabling = company.enabled();
    if (disabling) {
        auto asking = confirmAction(
            self, QStringLiteral("禁用 ") + company.tenantName
                      + QStringLiteral("？所属用户的所有登录会话将立即失效，禁用期间无法登录，员工账号状态不变。"));
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !self || !self->live())
            co_return;
    }
    const QPointer<TenantsViewModel> viewModel = self->_viewModel;
    // Holds the view model weakly; refused() takes over if it is gone when the action runs.
    std::function<QCoro::Task<bool>()> action = [viewModel, company] {
        return viewModel ? viewModel->toggleStatus(company) : refused();
    };
    auto running = runSwitchAction(self, std::move(action), viewModel.data(),
                                   disabling ? QStringLiteral("禁用成功") : QStringLiteral("启用成功"));
    co_await std::move(running);
}

} // namespace quorvine::tenancy
