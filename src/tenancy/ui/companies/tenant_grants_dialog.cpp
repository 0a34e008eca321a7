/*
 * Shows one company's modules as a tree table and turns cell clicks into grant changes through a
 * view model it owns. Each change notification runs sync(), which gives the shown table new
 * options, built by tableOptions() from the loaded data and the set of expanded nodes, and then
 * refits the height. Cell callbacks hold copies of the rows they were built from and start static
 * coroutines, which ask the user where a choice is needed and then call the view model. Those
 * coroutines hold the dialog weakly, since it may close while they wait.
 */
#include "tenancy/ui/companies/tenant_grants_dialog.h"

#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/ui/material_icons.h"
#include "tenancy/models/refused.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

const QString notInEffectTip = QStringLiteral("授权已启用，实际可用时间以生效及到期时间为准");

// Sets plain text explicitly, because QLabel's default detection would render a module name that
// looks like markup as rich text. An empty key leaves the object name unset.
QLabel *plainLabel(const QString &text, const QString &key = {})
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

//! The whole name cell of a node with children: one flat button.
class ExpandCell final : public QAbstractButton
{
public:
    ExpandCell() { setCheckable(true); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(1);
        painter.setPen(pen);
        // A one-pixel outline reaches one pixel past the rectangle's size, so a 200 by 56 cell
        // draws 199 by 55 to keep its right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The inner labels show the state; a click only asks the dialog.
    void nextCheckState() override {}
};

//! The body asks for its full width and gives way in a narrow window.
class BodyBox final : public QWidget
{
public:
    // The height hint is the current height, which fitHeight() fixes. fitHeight() can therefore
    // subtract it from the dialog's whole hint to learn what the frame around the body takes.
    QSize sizeHint() const override { return {TenantGrantsDialog::bodyWidth, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }
};

// Runs the rename for the editor's save. It throws when the view model is gone, because finishing
// normally would look like a completed save. Arguments are taken by value, so the coroutine owns
// them while suspended.
QCoro::Task<> renameIn(QPointer<TenantGrantsViewModel> viewModel, ModuleOption module, QString name)
{
    if (!viewModel || viewModel->disposed())
        throw ApiFailure(QStringLiteral("保存失败，请重试"));
    auto renaming = viewModel->renameModule(std::move(module), std::move(name));
    co_await std::move(renaming);
}

} // namespace

TenantGrantsDialog::TenantGrantsDialog(TenantGrantsViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("tenant-grants-dialog"));
    setMinimumWidth(280);
    // As a child the view model is deleted with the dialog, so whoever passed it in must not
    // delete it.
    if (_viewModel)
        _viewModel->setParent(this);
    const QPointer<TenantGrantsDialog> self(this);
    const QString title = _viewModel ? _viewModel->tenant().tenantName : QString();
    auto *header = new AppDialogHeader(title, [self] {
        if (self)
            closeAppDialog(self);
    });

    _body = new BodyBox;
    _body->setObjectName(QStringLiteral("tenant-grants-body"));
    _body->setMaximumWidth(bodyWidth);
    auto *column = new QVBoxLayout(_body);
    column->setContentsMargins(0, 0, 0, 0);
    // Builds the table for loaded data. Capturing `this` holds because the resource body sits
    // inside the dialog and goes with it. Later changes reuse this table: sync() finds it through
    // table() and replaces its options.
    auto *resource = new ResourceBody<GrantData>(_viewModel.data(), [this](const GrantData &data) -> QWidget * {
        auto *table = new ManagementTable(tableOptions(data));
        table->setObjectName(QStringLiteral("tenant-grants-table"));
        return table;
    });
    _resource = resource;
    column->addWidget(resource);

    auto *surface = new AppAlertDialog(header, _body, {});
    // Lifts any width limit on the surface, so that the body's maximum of bodyWidth decides how
    // wide it gets.
    surface->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    if (_viewModel) {
        // Connected before refresh(), so no notification of the load is missed. The sync() in
        // between sizes the body before the load starts.
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
        detach(_viewModel->refresh(), "tenant grants load");
    }
}

TenantGrantsDialog::~TenantGrantsDialog()
{
    dispose();
}

// Called by showTenantGrants() on closing and again by the destructor, where the disposed() check
// makes it do nothing. The destructor runs before QWidget deletes its children, so the view model
// still exists there.
void TenantGrantsDialog::dispose()
{
    if (_viewModel && !_viewModel->disposed())
        _viewModel->dispose();
}

// Visibility counts because a closed dialog can exist for a while before it is deleted, and a
// coroutine resuming in that time must not save.
bool TenantGrantsDialog::live() const
{
    return _viewModel && !_viewModel->disposed() && isVisible();
}

ManagementTable *TenantGrantsDialog::table() const
{
    if (!_resource || _resource->shown() != ResourceBodyBase::Shown::Content)
        return nullptr;
    return qobject_cast<ManagementTable *>(_resource->content());
}

QString TenantGrantsDialog::typeText(const ModuleOption &module)
{
    if (!module.builtin)
        return QStringLiteral("业务模块");
    return module.platformAudience ? QStringLiteral("平台模块") : QStringLiteral("内置模块");
}

// A permanent module ignores the dates of its grant: the start reads "-" and the expiry "永久".
// Otherwise a set date is formatted, a grant without an expiry reads "永久", and a missing start or
// a missing grant reads "-".
QString TenantGrantsDialog::timeText(const TenantGrantsViewModel &viewModel, const ModuleOption &module,
                                     const std::optional<ModuleGrant> &grant, GrantTimeField field)
{
    const bool permanent = viewModel.isPermanent(module);
    if (!permanent && grant) {
        const std::optional<QDateTime> &value = field == GrantTimeField::startsAt ? grant->startsAt : grant->expiresAt;
        if (value)
            return TenantGrantsViewModel::formatGrantTime(*value);
    }
    if (field == GrantTimeField::expiresAt && (permanent || grant))
        return QStringLiteral("永久");
    return QStringLiteral("-");
}

// Lists the nodes visible under the expanded ones. A node without a module is a plain group, and a
// module without a grant is not opened for this company; the cells tell these apart by the two
// optionals.
QList<TenantGrantsDialog::Row> TenantGrantsDialog::rowsOf(const GrantData &data) const
{
    QList<Row> rows;
    const QList<MenuRow> visible = data.tree().visibleRows(_expanded);
    rows.reserve(visible.size());
    for (const MenuRow &menuRow : visible) {
        Row row{menuRow.code, menuRow.depth, data.moduleFor(menuRow.code), std::nullopt};
        if (row.module)
            row.grant = data.grantOf(row.module->id);
        rows.append(std::move(row));
    }
    return rows;
}

// Counts visible rows only, so opening a node makes the dialog grow: three rows give 3 * 56 + 42 =
// 210. Data without rows leaves just the 42 px header, while no data at all gives 240.
int TenantGrantsDialog::naturalBodyHeight() const
{
    const std::optional<GrantData> data = _viewModel ? _viewModel->data() : std::nullopt;
    // A reload keeps the data it replaces, so the dialog keeps its height while
    // the body shows the loading state instead of collapsing and growing back.
    if (!data)
        return emptyBodyHeight;
    return static_cast<int>(data->tree().visibleRows(_expanded).size()) * rowHeight + headerHeight;
}

// Fits the body to its rows but keeps the whole dialog within four fifths of its window. With a
// window 1000 high the limit is 800; a frame of 250 leaves 550, so ten rows wanting 602 are cut to
// 550. While the dialog is its own window there is no limit.
void TenantGrantsDialog::fitHeight()
{
    int height = naturalBodyHeight();
    QWidget *top = window();
    if (top && top != this) {
        const int limit = top->height() * 4 / 5;
        setMaximumHeight(limit);
        const int frame = sizeHint().height() - _body->height();
        height = std::max(0, std::min(height, limit - std::max(0, frame)));
        // The filter moves along when the dialog gets another window, and the old one is released
        // so that its resizes no longer count.
        if (_watchedWindow != top) {
            if (_watchedWindow)
                _watchedWindow->removeEventFilter(this);
            _watchedWindow = top;
            top->installEventFilter(this);
        }
    }
    _body->setFixedHeight(height);
}

// A resized window changes the height limit. The event is only observed: returning the base result
// lets the window handle it as usual.
bool TenantGrantsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _watchedWindow && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

// Brings the dialog in line with the view model and _expanded. The height is refitted even without
// a table, because the natural height depends on the data and not on what the body shows.
void TenantGrantsDialog::sync()
{
    if (!_viewModel)
        return;
    if (ManagementTable *shown = table()) {
        if (const std::optional<GrantData> data = _viewModel->data())
            shown->setOptions(tableOptions(*data));
    }
    fitHeight();
}

// The set holds node codes, not row numbers, so what is open survives reloads and reordering.
void TenantGrantsDialog::toggle(const QString &node)
{
    if (_expanded.contains(node))
        _expanded.remove(node);
    else
        _expanded.insert(node);
    sync();
}

// Describes the table for one snapshot. The callbacks capture the rows by value, so an index they
// receive refers to the rows these options were made with, whatever the view model loads
// afterwards.
ManagementTableOptions TenantGrantsDialog::tableOptions(const GrantData &data) const
{
    const QList<Row> rows = rowsOf(data);
    // Collapsed levels do not count, so the name column's minimum grows only as far as the tree is
    // open: 160 + 16 * 2 = 192 at depth 2.
    int deepest = 0;
    for (const Row &row : rows)
        deepest = std::max(deepest, row.depth);
    const QPointer<TenantGrantsViewModel> model = _viewModel;

    ManagementTableOptions options;
    options.headers = {QStringLiteral("功能模块"), QStringLiteral("模块类型"), QStringLiteral("生效时间"),
                       QStringLiteral("到期时间"), QStringLiteral("授权状态"), QStringLiteral("操作")};
    // Sizing text for the name column. The cell stacks label and code, so the one with more
    // characters stands for both; a group has an empty code and uses its label.
    auto nameText = [rows, data](int index) -> std::optional<QString> {
        const Row &row = rows.at(index);
        const QString label = data.tree().label(row.node);
        const QString code = row.module ? row.module->moduleCode : QString();
        // The indent and the arrow slot take about three characters a level.
        return QString(row.depth * 2 + 3, QLatin1Char(' ')) + (label.size() >= code.size() ? label : code);
    };
    auto typeOf = [rows](int index) -> std::optional<QString> {
        const Row &row = rows.at(index);
        return row.module ? std::optional(typeText(*row.module)) : std::nullopt;
    };
    auto timeOf = [rows, model](GrantTimeField field) {
        return [rows, model, field](int index) -> std::optional<QString> {
            const Row &row = rows.at(index);
            if (!row.module || !model)
                return std::nullopt;
            return timeText(*model, *row.module, row.grant, field);
        };
    };
    // Same order as the headers and the column numbers in cellBuilder; moving or adding a column
    // means changing all three.
    options.columns = {
        TableColumn::flexible(160 + indentStep * deepest, std::numeric_limits<qreal>::infinity(), nameText),
        TableColumn::flexible(64, 100, typeOf),
        TableColumn::flexible(64, 160, timeOf(GrantTimeField::startsAt)),
        TableColumn::flexible(64, 160, timeOf(GrantTimeField::expiresAt)),
        TableColumn::fixed(110),
        TableColumn::fixed(200),
    };
    options.rowCount = static_cast<int>(rows.size());
    options.showIndex = true;
    options.indexBase = 1;
    options.rowHeight = rowHeight;
    options.headerHeight = headerHeight;
    options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    // This method is const, but the callbacks toggle nodes and change grants, hence the
    // const_cast. They do nothing once the dialog is gone.
    const QPointer<TenantGrantsDialog> self(const_cast<TenantGrantsDialog *>(this));
    options.cellBuilder = [self, rows, data](int index, int column) -> QWidget * {
        if (!self || index < 0 || index >= rows.size())
            return nullptr;
        const Row &row = rows.at(index);
        if (column == 0)
            return self->nameCell(row, data);
        // A group row has only a name. Returning here also guarantees a module to timeCell(),
        // statusCell() and actionsCell(), which dereference it unchecked.
        if (!row.module)
            return nullptr;
        switch (column) {
        case 1:
            return plainLabel(typeText(*row.module));
        case 2:
            return self->timeCell(row, GrantTimeField::startsAt);
        case 3:
            return self->timeCell(row, GrantTimeField::expiresAt);
        case 4:
            return self->statusCell(row);
        case 5:
            return self->actionsCell(row);
        default:
            return nullptr;
        }
    };
    // Modules are keyed by id and groups by node code, so a key stays with its row when the order
    // or expansion changes.
    options.rowKey = [rows](int index) {
        const Row &row = rows.at(index);
        return QStringLiteral("module-row-") + (row.module ? row.module->id.value() : row.node);
    };
    options.reorderable = model && model->canReorder();
    options.dragHandleColumn = 0;
    // Rows of an open branch can lie between two siblings, so distance says nothing and the tree
    // is asked.
    options.canReorder = [rows, data](int from, int to) -> std::optional<bool> {
        if (from < 0 || to < 0 || from >= rows.size() || to >= rows.size())
            return false;
        return data.tree().areSiblings(rows.at(from).node, rows.at(to).node);
    };
    // Sends node codes, because row indices depend on which nodes are expanded.
    options.onReorder = [self, rows](int from, int to) {
        if (!self || !self->_viewModel || from < 0 || to < 0 || from >= rows.size() || to >= rows.size())
            return;
        detach(self->_viewModel->reorder(rows.at(from).node, rows.at(to).node), "module reorder");
    };
    return options;
}

// Lays out arrow slot, name and module code. A node with children becomes one ExpandCell button,
// whether or not it carries a module; a leaf gets a plain widget with the same layout.
QWidget *TenantGrantsDialog::nameCell(const Row &row, const GrantData &data) const
{
    const ModuleMenuTree &tree = data.tree();
    const QString label = tree.label(row.node);
    const bool parent = !tree.children(row.node).isEmpty();
    const bool open = _expanded.contains(row.node);

    QWidget *cell = nullptr;
    if (parent) {
        auto *button = new ExpandCell;
        button->setObjectName(QStringLiteral("module-expand-") + row.node);
        button->setChecked(open);
        button->setToolTip(foundation::escapedToolTip((open ? QStringLiteral("收起") : QStringLiteral("展开")) + label));
        button->setAccessibleName(label);
        button->setAccessibleDescription(open ? QStringLiteral("已展开") : QStringLiteral("已收起"));
        button->setCursor(Qt::PointingHandCursor);
        const QPointer<TenantGrantsDialog> self(const_cast<TenantGrantsDialog *>(this));
        const QString node = row.node;
        QObject::connect(button, &QAbstractButton::clicked, button, [self, node] {
            if (self)
                self->toggle(node);
        });
        cell = button;
    } else {
        cell = new QWidget;
    }
    auto *line = new QHBoxLayout(cell);
    // At depth 2 the content starts 32 px in and the name 24 px later, after the arrow slot, which
    // a leaf keeps empty so that names line up.
    line->setContentsMargins(indentStep * row.depth, 0, 0, 0);
    line->setSpacing(0);
    auto *slot = new QWidget;
    slot->setObjectName(QStringLiteral("module-arrow-slot"));
    slot->setFixedWidth(24);
    // The slot and both labels let the mouse through, so a click on them reaches the ExpandCell
    // underneath.
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *slotLayout = new QHBoxLayout(slot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    if (parent) {
        auto *arrow = new GlyphIcon(open ? glyphs::expandMore : glyphs::chevronRight, 18,
                                    cell->palette().color(QPalette::WindowText));
        arrow->setObjectName(QStringLiteral("module-arrow"));
        slotLayout->addWidget(arrow, 0, Qt::AlignCenter);
    }
    line->addWidget(slot);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    QLabel *name = plainLabel(label, row.module ? QStringLiteral("module-name-") + row.module->id.value() : QString());
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(name);
    if (row.module) {
        QLabel *code = plainLabel(row.module->moduleCode, QStringLiteral("module-code-") + row.module->id.value());
        QPalette palette = code->palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        code->setPalette(palette);
        code->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(code);
    }
    line->addLayout(texts, 1);
    return cell;
}

QWidget *TenantGrantsDialog::timeCell(const Row &row, GrantTimeField field) const
{
    const ModuleOption &module = *row.module;
    const TenantGrantsViewModel &model = *_viewModel;
    const QString label = grantTimeLabel(field);
    // Without a grant there is no date to edit; the module is opened through actionsCell() first.
    // Editing also waits until no load or save is running.
    const bool pressable = row.grant && !model.saving() && !model.loading() && model.canEdit(module);
    QString tip;
    // The first reason that applies wins: the platform company, then a built-in module, then a
    // missing grant.
    if (model.permanent())
        tip = QStringLiteral("平台公司模块永久有效");
    else if (module.builtin)
        tip = QStringLiteral("内置模块由所有公司自带，永久有效");
    else if (!row.grant)
        tip = QStringLiteral("未开通");
    else if (pressable)
        tip = QStringLiteral("点击设置") + label;
    else
        tip = label;

    AppButton *button = AppButton::textButton(timeText(model, module, row.grant, field));
    button->setObjectName(QStringLiteral("module-") + grantTimeMember(field) + QStringLiteral("-") + module.id.value());
    button->setToolTip(tip);
    if (pressable) {
        const QPointer<TenantGrantsDialog> self(const_cast<TenantGrantsDialog *>(this));
        button->setOnPressed([self, module, grant = *row.grant, field] {
            detach(editTime(self, module, grant, field), "grant time");
        });
    } else {
        button->setOnPressed({});
    }
    return button;
}

// Without a grant there is nothing to switch, so a plain label takes the switch's place. Otherwise
// onToggle is set only when the user may edit grants, no request is running and the module is not
// permanent.
QWidget *TenantGrantsDialog::statusCell(const Row &row) const
{
    const ModuleOption &module = *row.module;
    if (!row.grant)
        return plainLabel(QStringLiteral("未开通"), QStringLiteral("module-unopened-") + module.id.value());
    const TenantGrantsViewModel &model = *_viewModel;
    const ModuleGrant grant = *row.grant;
    ManagementStatus status;
    status.status = grant.entitlementStatus;
    status.name = module.moduleName;
    status.key = QStringLiteral("module-status-") + module.id.value();
    if (!model.saving() && !model.loading() && model.canEditGrants() && !model.isPermanent(module)) {
        const QPointer<TenantGrantsDialog> self(const_cast<TenantGrantsDialog *>(this));
        status.onToggle = [self, module, grant] { return switchGrant(self, module, grant); };
    }
    LabeledSwitch *control = status.build();
    // An enabled grant may still not be in force, which the switch alone cannot show. Built-in
    // modules are left out of this tip.
    const bool notInEffect = !module.builtin && grant.entitlementStatus == QStringLiteral("ENABLED")
                          && !model.effective(grant);
    control->setTip(notInEffect ? notInEffectTip : QString());
    return control;
}

// Offers 编辑 with either 开通 or both 续期 and 删除, depending on the grant. The buttons are built even
// when not allowed, with an empty callback, so the row keeps its shape while a request runs.
QWidget *TenantGrantsDialog::actionsCell(const Row &row) const
{
    const ModuleOption &module = *row.module;
    const TenantGrantsViewModel &model = *_viewModel;
    const bool idle = !model.saving() && !model.loading();
    const bool editable = idle && model.canEdit(module);
    const QPointer<TenantGrantsDialog> self(const_cast<TenantGrantsDialog *>(this));

    auto *cell = new QWidget;
    auto *line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    std::function<void()> edit;
    // Renaming concerns the module and not this company's grant, so it asks canWrite() instead of
    // canEdit(module).
    if (idle && model.canWrite())
        edit = [self, module] { detach(editModule(self, module), "module rename"); };
    auto *editButton = new ActionButton(QStringLiteral("编辑"), edit);
    editButton->setObjectName(QStringLiteral("module-edit-") + module.id.value());
    line->addWidget(editButton);
    if (!row.grant) {
        std::function<void()> open;
        if (editable)
            open = [self, module] { detach(pickExpiry(self, module, std::nullopt), "grant open"); };
        auto *openButton = new ActionButton(QStringLiteral("开通"), open);
        openButton->setObjectName(QStringLiteral("module-open-") + module.id.value());
        line->addWidget(openButton);
    } else {
        const ModuleGrant grant = *row.grant;
        std::function<void()> renew;
        std::function<void()> remove;
        if (editable) {
            renew = [self, module, grant] { detach(pickExpiry(self, module, grant), "grant renewal"); };
            remove = [self, module, grant] { detach(removeGrant(self, module, grant), "grant removal"); };
        }
        auto *renewButton = new ActionButton(QStringLiteral("续期"), renew);
        renewButton->setObjectName(QStringLiteral("module-renew-") + module.id.value());
        line->addWidget(renewButton);
        auto *deleteButton = new ActionButton(QStringLiteral("删除"), remove, QStringLiteral("default"), false, true);
        deleteButton->setObjectName(QStringLiteral("module-delete-") + module.id.value());
        line->addWidget(deleteButton);
    }
    line->addStretch(1);
    return cell;
}

// Asks for a new start or expiry day and saves it. This and the other actions are static and take
// a weak pointer, because a member coroutine would resume on a dangling `this` if the dialog were
// deleted while the picker is open.
QCoro::Task<> TenantGrantsDialog::editTime(QPointer<TenantGrantsDialog> self, ModuleOption module, ModuleGrant grant,
                                           GrantTimeField field)
{
    if (!self || !self->live())
        co_return;
    AppDateTimePickerOptions options;
    options.mode = AppDateTimePickerMode::date;
    options.range = AppDateRange::any;
    options.now = self->_viewModel->today();
    const std::optional<QDateTime> &current = field == GrantTimeField::startsAt ? grant.startsAt : grant.expiresAt;
    // Converted to display time before the date is taken, since the day can differ: 17:00 UTC is
    // already the next day in a zone eight hours ahead. The picker then gets that bare day at
    // midnight UTC.
    if (current)
        options.initial = QDateTime(AppTime::toDisplay(*current).date(), QTime(0, 0), Qt::UTC);
    options.confirmLabel = QStringLiteral("确定");
    options.showSummary = field == GrantTimeField::startsAt;
    auto picking = showAppDateTimePicker(self, std::move(options));
    const std::optional<QDateTime> chosen = co_await std::move(picking);
    if (!chosen || !self || !self->live())
        co_return;
    auto saving = self->_viewModel->updateDate(module, grant, field, chosen->date());
    co_await std::move(saving);
}

// Serves both opening, with no grant, and renewal, with the current one. The expiry is today at
// the earliest, or permanent.
QCoro::Task<> TenantGrantsDialog::pickExpiry(QPointer<TenantGrantsDialog> self, ModuleOption module,
                                             std::optional<ModuleGrant> grant)
{
    if (!self || !self->live())
        co_return;
    AppDateTimePickerOptions options;
    options.mode = AppDateTimePickerMode::date;
    options.range = AppDateRange::onOrAfterToday;
    options.now = self->_viewModel->today();
    options.confirmLabel = QStringLiteral("确定");
    options.showSummary = false;
    options.shortcuts = {AppDateShortcut{QStringLiteral("永久"), std::nullopt}};
    auto picking = showAppDateTimeChoice(self, std::move(options));
    const std::optional<AppDateTimeChoice> choice = co_await std::move(picking);
    if (!choice || !self || !self->live())
        co_return;
    // Two levels of optional: an empty choice has already ended the action above, while a choice
    // without a value is the 永久 shortcut and is passed on as no day.
    const std::optional<QDate> day = choice->value ? std::optional(choice->value->date()) : std::nullopt;
    auto saving = self->_viewModel->setGrantExpiry(module, grant, day);
    co_await std::move(saving);
}

// Works on the copies taken when the row was built, so the question and the request concern the
// same grant even if the table changed meanwhile.
QCoro::Task<> TenantGrantsDialog::removeGrant(QPointer<TenantGrantsDialog> self, ModuleOption module,
                                              ModuleGrant grant)
{
    if (!self || !self->live())
        co_return;
    auto asking = confirmAction(self, QStringLiteral("删除“") + module.moduleName
                                          + QStringLiteral("”授权？该公司将无法使用此模块，全局模块和角色配置保留。"));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !self->live())
        co_return;
    auto saving = self->_viewModel->deleteGrant(module, grant);
    co_await std::move(saving);
}

// Opens the name editor and leaves saving to its onSave callback, so nothing is left to do when it
// closes. The module code is shown only as a note.
QCoro::Task<> TenantGrantsDialog::editModule(QPointer<TenantGrantsDialog> self, ModuleOption module)
{
    if (!self || !self->live())
        co_return;
    const QPointer<TenantGrantsViewModel> viewModel = self->_viewModel;
    EditorDialogOptions options;
    options.title = QStringLiteral("编辑功能模块");
    options.note = QStringLiteral("模块编码 ") + module.moduleCode;
    EditField name;
    name.key = QStringLiteral("name");
    name.label = QStringLiteral("名称（一级:二级:…，英文冒号分级）");
    name.initialValue = module.moduleName;
    name.validator = [](const QString &text) { return TenantGrantsViewModel::validateMenuName(text); };
    name.maxLength = 100;
    options.fields = {name};
    options.onSave = [viewModel, module](EditorValues values) {
        return renameIn(viewModel, module, editorValue(values, QStringLiteral("name")));
    };
    auto editing = showEditorDialog(self, std::move(options));
    co_await std::move(editing);
}

// Switches a grant on or off. The message is chosen from the status before the switch, so a grant
// that was ENABLED reports 禁用成功.
QCoro::Task<> TenantGrantsDialog::switchGrant(QPointer<TenantGrantsDialog> self, ModuleOption module,
                                              ModuleGrant grant)
{
    if (!self || !self->live())
        co_return;
    const QPointer<TenantGrantsViewModel> viewModel = self->_viewModel;
    const QString message = grant.entitlementStatus == QStringLiteral("ENABLED") ? QStringLiteral("禁用成功")
                                                                                 : QStringLiteral("启用成功");
    // The action may run after the view model is gone; refused() then supplies the task it has to
    // return.
    std::function<QCoro::Task<bool>()> action = [viewModel, module, grant] {
        return viewModel ? viewModel->toggleStatus(module, grant) : refused();
    };
    auto running = runSwitchAction(self, std::move(action), viewModel.data(), message);
    co_await std::move(running);
}

// Stays suspended until the dialog has closed. The weak pointer is needed because the dialog may
// already be deleted by then.
QCoro::Task<> showTenantGrants(QWidget *context, TenantGrantsViewModel *viewModel)
{
    auto *dialog = new TenantGrantsDialog(viewModel);
    const QPointer<TenantGrantsDialog> guard(dialog);
    AppDialogSettings settings;
    settings.key = QStringLiteral("tenant-grants-route");
    auto waiting = showAppDialog(context, dialog, std::move(settings));
    co_await std::move(waiting);
    // The route deletes the dialog later; its requests end with it now.
    if (guard)
        guard->dispose();
}

} // namespace quorvine::tenancy
