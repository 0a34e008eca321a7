/*
 * Draws the departments and positions screen: tabs, a toolbar with search and a department filter,
 * and one table, all fed by a view model held through a weak pointer. A tab, search, filter, drag
 * or row button starts work on the view model; its changed signal runs sync() for tabs and
 * toolbar, while the resource body calls applyTable() to give the table new options. applyTable()
 * stores a snapshot of the data in the table's callbacks, and buildCell() makes widgets from it.
 * Editing, deleting and status switching are static coroutines taking weak pointers, because the
 * view can be destroyed while a dialog is open.
 */
#include "tenancy/ui/organization/organization_view.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/compact_dropdown.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_text.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/failure.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/validation.h"
#include "tenancy/models/refused.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/common/management_status.h"
#include "tenancy/ui/common/run_switch_action.h"
#include "tenancy/ui/common/screen_toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

// Names what a column shows, not where it stands; columnsOf() gives the positions.
enum class Column { Department, Name, Description, Status, Actions };

// The status that counts as enabled in status(); an entry with any other value is offered
// enabling.
const QString enabledStatus = QStringLiteral("ENABLED");

// The list index is the table's column index, so applyTable() and its cell builder must use the
// same list. For positions with manage permission, 0 is Department and 4 is Actions; for
// departments without it, 0 is Name and 2 is Status, the last.
QList<Column> columnsOf(DirectoryKind kind, bool manage)
{
    QList<Column> columns;
    if (kind == DirectoryKind::Positions)
        columns.append(Column::Department);
    columns << Column::Name << Column::Description << Column::Status;
    if (manage)
        columns.append(Column::Actions);
    return columns;
}

QString headerOf(Column column, DirectoryKind kind)
{
    switch (column) {
    case Column::Department:
        return QStringLiteral("所属部门");
    case Column::Name:
        return kind == DirectoryKind::Departments ? QStringLiteral("部门") : QStringLiteral("职位名称");
    case Column::Description:
        return QStringLiteral("说明");
    case Column::Status:
        return QStringLiteral("状态");
    case Column::Actions:
        return QStringLiteral("操作");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

// Blank both for a position without a parent and for a parent whose path the data cannot resolve.
QString departmentText(const OrganizationData &data, const DirectoryEntry &position)
{
    if (!position.parentId)
        return {};
    return data.pathOf(*position.parentId).value_or(QString());
}

// A department is named by its path, which tells equal names under different parents apart, and by
// its bare name if no path is found. A position needs only its name, as its department has a
// column of its own.
QString nameText(const OrganizationData &data, DirectoryKind kind, const DirectoryEntry &entry)
{
    if (kind == DirectoryKind::Positions)
        return entry.name;
    return data.pathOf(entry.id).value_or(entry.name);
}

//! Plain text in at most two lines; a longer text ends in an ellipsis and
//! shows whole in its tooltip.
class TwoLineText final : public QLabel
{
public:
    // The font has to be set before fit(), which measures with it. This first fit uses the width
    // the label has before any layout; resizeEvent() corrects it once the cell gives the real one.
    explicit TwoLineText(QString text, QWidget *parent = nullptr)
        : QLabel(parent)
        , _text(std::move(text))
    {
        // Entry text is user data, so markup in it must appear as typed.
        setTextFormat(Qt::PlainText);
        setFont(tableTextFont(AppPalette::forAppearance(this)));
        // fit() breaks the lines itself; wrapping by the label could add a third.
        setWordWrap(false);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // As wide as the cell gives; always room for two lines, so refitting
        // to a new width never needs a new height.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        fit();
    }

    bool cut() const { return _cut; }

    QSize sizeHint() const override
    {
        // The height is two lines even for short or empty text, which keeps rows steady. The width
        // is capped: a text 900 pixels wide asks for 480, one of 120 asks for 120.
        const QFontMetrics metrics = fontMetrics();
        return {std::min(metrics.horizontalAdvance(_text), 480), metrics.lineSpacing() * 2};
    }
    // Zero width lets the column shrink below the text, which fit() then cuts.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing() * 2}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Only the width decides where lines break, so a change of height alone needs no new fit.
        if (event->size().width() != event->oldSize().width())
            fit();
    }

private:
    // Lays the text out at the current width, keeps the first line as broken and squeezes
    // everything after it into the second. Starts from _text each time, never from the shown text,
    // so a cell that grows wider gets its hidden words back.
    void fit()
    {
        // Before the first layout, or in a very narrow cell, the contents may have no width; at
        // least 1 keeps the line width positive.
        const qreal width = std::max(1, contentsRect().width());
        QString flat = _text;
        // Typed line breaks would use up the two lines. One character replaces one, so the
        // layout's offsets stay valid for flat.
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(flat, font());
        QTextOption option;
        // Breaks inside a word when no word boundary fits, so a long unbroken string still fills
        // the first line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        bool more = false;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // True on the second pass, when one line is stored. If a text would wrap into lines A,
            // B and C, A is already in the list and rest is B and C together, elided to one line.
            if (lines.size() == 1) {
                // The second line takes the rest, cut to fit.
                const QString rest = flat.mid(line.textStart());
                const QString elided = fontMetrics().elidedText(rest, Qt::ElideRight, int(width));
                // elidedText() returns the text unchanged when it fits, so a difference means
                // something was cut.
                more = elided != rest;
                lines.append(elided);
                break;
            }
            lines.append(flat.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        _cut = more;
        // The explicit line break makes the label draw exactly the lines measured here.
        setText(lines.join(QLatin1Char('\n')));
        // The tooltip gets the original with its own line breaks, escaped because Qt would render
        // a tooltip that looks like markup as rich text. Text that fits clears the tooltip left by
        // a narrower width.
        setToolTip(_cut ? escapedToolTip(_text) : QString());
    }

    QString _text;
    // Result of the latest fit(), so it can change with each new width.
    bool _cut = false;
};

// Stands in for an action whose view or view model is gone. The co_return makes this a coroutine,
// so the failure is thrown to whoever awaits the task and not at the call itself.
QCoro::Task<> notShown()
{
    throw StateFailure(QStringLiteral("页面已关闭"));
    co_return;
}

} // namespace

// Builds the parts that stay for the view's life; the toolbar and the filter are left to sync(),
// which may replace them. A null view model or leading widget is accepted.
OrganizationView::OrganizationView(OrganizationViewModel *viewModel, QWidget *leading, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("organization-view"));

    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    if (leading)
        headerRow->addWidget(leading);
    _tabs = new AppSegmentedTabs<int>;
    // Named first: the segments take their keys from it.
    _tabs->setObjectName(QStringLiteral("organization-tabs"));
    _tabs->setItems({{int(DirectoryKind::Departments), directoryKindLabel(DirectoryKind::Departments)},
                     {int(DirectoryKind::Positions), directoryKindLabel(DirectoryKind::Positions)}});
    // The callbacks below are held by other objects, so they keep a weak pointer and check it
    // before each use.
    const QPointer<OrganizationView> self(this);
    _tabs->setOnChanged([self](int kind) {
        if (self && self->_viewModel)
            detach(self->_viewModel->selectKind(DirectoryKind(kind)), "organization tab");
    });
    headerRow->addWidget(_tabs);
    headerRow->addStretch(1);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    _toolbarBox = new QVBoxLayout;
    _toolbarBox->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_toolbarBox);

    _noRead = new QLabel(QStringLiteral("当前角色没有部门职位查看权限"));
    _noRead->setObjectName(QStringLiteral("organization-no-read"));
    _noRead->setAlignment(Qt::AlignCenter);
    column->addWidget(_noRead, 1);

    // Read permission is tested here once. Without it _body stays null, the notice fills the
    // screen and table() returns null.
    if (_viewModel && _viewModel->canRead()) {
        _noRead->hide();
        _body = new ResourceBody<OrganizationData>(_viewModel.data(), [self](const OrganizationData &) -> QWidget * {
            auto *table = new ManagementTable;
            // The updater and table() find the table by this name, so all three places must change
            // together.
            table->setObjectName(QStringLiteral("organization-table"));
            QWidget *box = tableAtTop(table);
            if (self)
                self->applyTable(table);
            return box;
        });
        // One table for the screen's life: every notification passes it new options.
        _body->setIdentity([](const OrganizationData &) { return QVariant(1); });
        // Reuses the existing table: content is the box returned by the builder above, and the
        // table is searched for inside it. applyTable() accepts null if none is found.
        _body->setUpdater([self](QWidget *content, const OrganizationData &) {
            if (self)
                self->applyTable(content->findChild<ManagementTable *>(QStringLiteral("organization-table")));
        });
        _body->setObjectName(QStringLiteral("organization-body"));
        column->addWidget(_body, 1);
    }

    auto *panel = new WorkPanel(body, header);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);

    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    // The signal reports later changes only; this call sets the first tab and creates the first
    // toolbar.
    sync();
}

// Null without read permission and while the body has no content, so callers must check.
ManagementTable *OrganizationView::table() const
{
    QWidget *content = _body ? _body->content() : nullptr;
    return content ? content->findChild<ManagementTable *>(QStringLiteral("organization-table")) : nullptr;
}

bool OrganizationView::busy() const
{
    return _viewModel && (_viewModel->loading() || _viewModel->saving());
}

// The one gate for the add button, dragging, the status switch and the row buttons. It closes
// during loading as well as saving, so no change starts from rows about to be replaced.
bool OrganizationView::openToChanges() const
{
    return _viewModel && _viewModel->canManage() && !busy();
}

// Leaves the table alone, as the resource body updates that. Tabs are locked only while saving, so
// the kind can still be changed during a load.
void OrganizationView::sync()
{
    if (!_viewModel)
        return;
    _tabs->setSelected(int(_viewModel->kind()));
    _tabs->setEnabled(!_viewModel->saving());
    syncToolbar();
}

void OrganizationView::syncToolbar()
{
    const DirectoryKind kind = _viewModel->kind();
    // The hint, the object name and the filter holder depend on the kind, so switching tabs makes
    // a new toolbar; otherwise the present one is kept and the text being typed is not disturbed
    // by a rebuild.
    if (!_toolbar || _toolbarKind != kind) {
        if (_toolbar) {
            // deleteLater() waits for the event loop, so without hide() the old and new toolbars
            // would show together for a moment.
            _toolbar->hide();
            _toolbar->deleteLater();
        }
        // The filter sits in the holder given to the old toolbar. Clearing these before the
        // rebuild keeps syncFilter() from touching widgets that are going away, and makes it
        // create a new filter.
        _filter = nullptr;
        _filterKey.clear();
        _filterBox = nullptr;
        ManagementToolbarOptions options;
        options.searchHint = QStringLiteral("搜索") + directoryKindLabel(kind) + QStringLiteral("名称");
        options.initialKeyword = _viewModel->keyword();
        options.showSearch = _viewModel->canRead();
        const QPointer<OrganizationView> self(this);
        options.onSearch = [self](const QString &text) {
            if (self && self->_viewModel)
                detach(self->_viewModel->search(text), "organization search");
        };
        if (_viewModel->canManage()) {
            options.onAction = [self] {
                if (self)
                    detach(edit(self, self.data(), std::nullopt), "organization add");
            };
        }
        // Only positions can be filtered by department; for departments _filterBox stays null and
        // syncFilter() returns at once.
        if (kind == DirectoryKind::Positions) {
            auto *holder = new QWidget;
            _filterBox = new QHBoxLayout(holder);
            _filterBox->setContentsMargins(0, 0, 0, 0);
            holder->setMinimumWidth(200);
            options.leading.append(holder);
        }
        _toolbar = new ManagementToolbar(std::move(options));
        _toolbar->setObjectName(QStringLiteral("organization-toolbar-") + directoryKindName(kind));
        _toolbarBox->addWidget(_toolbar);
        _toolbar->show();
        _toolbarKind = kind;
    }
    _toolbar->setInitialKeyword(_viewModel->keyword());
    _toolbar->setToolbarEnabled(!_viewModel->saving());
    // Hidden, not just disabled, while the view is busy.
    if (ActionButton *action = _toolbar->actionButton())
        action->setVisible(openToChanges());
    syncFilter();
}

// Brings the dropdown in line with the view model in one of three ways: a new dropdown when the
// selection changed, new items when only the departments changed, otherwise just the enabled
// state.
void OrganizationView::syncFilter()
{
    if (!_filterBox)
        return;
    const std::optional<DomainId> &selected = _viewModel->selectedDepartment();
    // Stands for the selection the dropdown was built with: id d7 gives "department-filter-d7", no
    // selection gives "department-filter-null".
    const QString key = QStringLiteral("department-filter-") + (selected ? selected->value() : QStringLiteral("null"));
    const std::optional<OrganizationData> data = _viewModel->data();
    // While no data is held, the last known departments are used, so the list does not empty
    // during a reload.
    const QList<DirectoryEntry> departments = data ? data->departments() : _filterDepartments;

    QList<DropdownEntry<QString>> items;
    // The null string is the id for no filter; it is also the initial value when nothing is
    // selected and what onChanged sends for a missing value.
    items.append({QString(), QStringLiteral("全部部门"), {}, {}, std::nullopt});
    if (selected) {
        const bool loaded = std::any_of(departments.cbegin(), departments.cend(),
                                        [&](const DirectoryEntry &department) { return department.id == *selected; });
        // A selected department absent from the list still gets an entry, so the dropdown has
        // something to show for its value.
        if (!loaded)
            items.append({selected->value(), QStringLiteral("已选部门"), {}, {}, std::nullopt});
    }
    for (const DirectoryEntry &department : departments) {
        const QString label = data ? data->pathOf(department.id).value_or(department.name) : department.name;
        items.append({department.id.value(), label, {}, {}, std::nullopt});
    }

    // The selection is passed in as an initial value, so another selection needs another dropdown.
    if (!_filter || _filterKey != key) {
        if (_filter) {
            _filter->hide();
            _filter->deleteLater();
        }
        AppDropdownFieldOptions<QString> options;
        options.initialValue = selected ? selected->value() : QString();
        options.items = items;
        options.decoration = compactDropdownDecoration();
        const QPointer<OrganizationView> self(this);
        options.onChanged = [self](std::optional<QString> value) {
            if (self && self->_viewModel)
                detach(self->_viewModel->selectDepartment(value.value_or(QString())), "organization filter");
        };
        _filter = new AppDropdownField<QString>(std::move(options));
        _filter->setObjectName(key);
        _filter->setFixedHeight(compactDropdownHeight);
        _filterBox->addWidget(_filter);
        _filter->show();
        // Without data both lists are the same, so the full path labels set earlier are not
        // replaced by bare names.
        _filterKey = key;
    } else if (departments != _filterDepartments) {
        _filter->setItems(std::move(items));
    }
    // Stored only after the comparison above, which needs the previous list.
    _filterDepartments = departments;
    _filter->setEnabled(!busy());
}

// Gives the table a complete new set of options. The callbacks own copies of the data, entries and
// columns, so row numbers keep matching the snapshot they were made from even after the view model
// moves on.
void OrganizationView::applyTable(ManagementTable *table) const
{
    if (!_viewModel || !table)
        return;
    const std::optional<OrganizationData> data = _viewModel->data();
    const DirectoryKind kind = _viewModel->kind();
    const QList<Column> columns = columnsOf(kind, _viewModel->canManage());
    const QList<DirectoryEntry> entries = data ? data->entries() : QList<DirectoryEntry>();

    ManagementTableOptions options;
    // Zero rows without data, which is what permits the text callbacks below to dereference data:
    // they are meant for existing rows only.
    options.rowCount = int(entries.size());
    options.showIndex = true;
    for (const Column column : columns) {
        options.headers.append(headerOf(column, kind));
        switch (column) {
        case Column::Department:
            options.columns.append(TableColumn::flexible(80, 200, [data, entries](int row) -> std::optional<QString> {
                return departmentText(*data, entries.at(row));
            }));
            break;
        case Column::Name:
            options.columns.append(
                TableColumn::flexible(80, 240, [data, entries, kind](int row) -> std::optional<QString> {
                    return nameText(*data, kind, entries.at(row));
                }));
            break;
        case Column::Description:
            // Description, status and actions give no text here; their content comes from the cell
            // builder alone.
            options.columns.append(TableColumn::flexible(160));
            break;
        case Column::Status:
        case Column::Actions:
            options.columns.append(TableColumn::fixed(120));
            break;
        }
    }
    // Keyed by id and not by position, so a row keeps its key when it is dragged elsewhere.
    options.rowKey = [entries](int row) { return QStringLiteral("organization-row-") + entries.at(row).id.value(); };
    options.reorderable = openToChanges();
    // This method is const, but the callbacks lead to reorder(), which is not.
    const QPointer<OrganizationView> self(const_cast<OrganizationView *>(this));
    options.onReorder = [self](int from, int to) {
        if (self)
            self->reorder(from, to);
    };
    if (data) {
        options.cellBuilder = [self, data = *data, columns](int row, int column) -> QWidget * {
            // Guards the lookup in columns, which turns an index into a Column: for positions
            // index 1 is Name, for departments it is Description.
            if (!self || column < 0 || column >= columns.size())
                return nullptr;
            return self->buildCell(data, row, int(columns.at(column)));
        };
    }
    table->setOptions(std::move(options));
}

// Makes a new widget for one cell, or null for a row outside the data. The column comes as an int
// holding a Column value, not a position, because the enum is local to this source file.
QWidget *OrganizationView::buildCell(const OrganizationData &data, int row, int column) const
{
    if (row < 0 || row >= data.entries().size())
        return nullptr;
    // Copied, because the button and switch callbacks outlive this call and must act on the entry
    // the row showed.
    const DirectoryEntry entry = data.entries().at(row);
    const DirectoryKind kind = _viewModel->kind();
    // Read once, so the cell keeps this state until it is built again.
    const bool open = openToChanges();
    const QPointer<OrganizationView> self(const_cast<OrganizationView *>(this));
    switch (Column(column)) {
    case Column::Department:
        return new TableValue(departmentText(data, entry));
    case Column::Name:
        return new TableValue(nameText(data, kind, entry));
    case Column::Description: {
        auto *text = new TwoLineText(entry.description.value_or(QString()));
        text->setObjectName(QStringLiteral("organization-description-") + entry.id.value());
        return text;
    }
    case Column::Status: {
        ManagementStatus status{entry.status, entry.name, false, {},
                                QStringLiteral("organization-status-") + entry.id.value()};
        // Without a handler the status is display only.
        if (open) {
            status.onToggle = [self, entry]() -> QCoro::Task<> {
                // The class name is needed because the local variable status hides the member
                // function.
                return self ? OrganizationView::status(self, self.data(), entry) : notShown();
            };
        }
        return status.build();
    }
    case Column::Actions: {
        auto *cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        AppButton *editButton = AppButton::iconButton(glyphs::edit);
        editButton->setObjectName(QStringLiteral("organization-edit-") + entry.id.value());
        editButton->setToolTip(QStringLiteral("编辑"));
        AppButton *deleteButton = AppButton::iconButton(glyphs::deleteOutline, QStringLiteral("danger"));
        deleteButton->setObjectName(QStringLiteral("organization-delete-") + entry.id.value());
        deleteButton->setToolTip(QStringLiteral("删除"));
        if (open) {
            editButton->setOnPressed([self, entry] {
                if (self)
                    detach(edit(self, self.data(), entry), "organization edit");
            });
            deleteButton->setOnPressed([self, entry] {
                if (self)
                    detach(remove(self, self.data(), entry), "organization delete");
            });
        }
        editButton->setEnabled(open);
        deleteButton->setEnabled(open);
        row->addWidget(editButton);
        row->addWidget(deleteButton);
        row->addStretch(1);
        return cell;
    }
    }
    return nullptr;
}

void OrganizationView::reorder(int from, int to)
{
    // A row dropped where it started changes nothing and must not start a save.
    if (from == to || !_viewModel)
        return;
    detach(_viewModel->reorder(from, to), "organization reorder");
}

// Shows the form for a new entry when entry is empty, otherwise for changing that one. The
// arguments are taken by value, so they live in the coroutine's frame while the dialog is open.
QCoro::Task<> OrganizationView::edit(QPointer<OrganizationView> self, QPointer<QWidget> context,
                                     std::optional<DirectoryEntry> entry)
{
    if (!self || !self->_viewModel || !context)
        co_return;
    // Held separately from self, since saving needs the view model even if the view has gone by
    // then.
    QPointer<OrganizationViewModel> viewModel = self->_viewModel;
    const DirectoryKind kind = viewModel->kind();
    const QString label = directoryKindLabel(kind);
    const bool departments = kind == DirectoryKind::Departments;

    OrganizationData::Options choices;
    if (const std::optional<OrganizationData> data = viewModel->data()) {
        std::optional<DomainId> excluded;
        // A department being edited is left out of its own parent choices.
        if (departments && entry)
            excluded = entry->id;
        choices = data->parentOptions(excluded, entry ? entry->parentId : std::nullopt);
    }
    // A new position must have a department, so with none on offer the form could not be
    // completed; a hint is shown instead.
    if (!departments && !entry && choices.isEmpty()) {
        screenToast(self, QStringLiteral("请先添加并启用部门"), QStringLiteral("info"));
        co_return;
    }

    const auto offered = [&choices](const QString &id) {
        return std::any_of(choices.cbegin(), choices.cend(),
                           [&](const QPair<QString, QString> &choice) { return choice.first == id; });
    };
    QString initialParent;
    if (entry && entry->parentId)
        initialParent = entry->parentId->value();
    else if (const auto &selected = viewModel->selectedDepartment(); selected && offered(selected->value()))
        initialParent = selected->value();

    QList<EditField> fields;
    // An existing position gets no department field, so its form holds just the name and
    // description.
    if (departments || !entry) {
        EditField parent;
        parent.key = QStringLiteral("department_id");
        parent.label = departments ? QStringLiteral("上级部门") : QStringLiteral("所属部门");
        parent.initialValue = initialParent;
        QList<QPair<QString, QString>> options;
        options.append({QString(), departments ? QStringLiteral("无（顶级部门）") : QStringLiteral("请选择部门")});
        options.append(choices);
        // A parent the list does not hold stays chosen rather than silently
        // turning into the top level on save.
        if (!initialParent.isEmpty() && !offered(initialParent))
            options.append({initialParent, QStringLiteral("已选部门")});
        parent.options = std::move(options);
        // A blank parent is a valid choice for a department, meaning top level, but not for a
        // position.
        if (!departments)
            parent.validator = [](const QString &value) { return requiredText(value); };
        parent.maxLength = 128;
        fields.append(std::move(parent));
    }
    EditField name;
    name.key = QStringLiteral("name");
    name.label = label + QStringLiteral("名称");
    name.initialValue = entry ? entry->name : QString();
    name.validator = [](const QString &value) { return requiredText(value); };
    name.maxLength = 80;
    fields.append(std::move(name));
    EditField description;
    description.key = QStringLiteral("description");
    description.label = QStringLiteral("说明（可选）");
    description.initialValue = entry ? entry->description.value_or(QString()) : QString();
    description.maxLength = 255;
    fields.append(std::move(description));

    EditorDialogOptions options;
    options.title = (entry ? QStringLiteral("编辑") : QStringLiteral("添加")) + label;
    options.fields = std::move(fields);
    options.onSave = [viewModel, entry](EditorValues values) -> QCoro::Task<> {
        // If the view model is gone, the task throws, so the save does not pass for a success.
        return viewModel ? viewModel->save(std::move(values), entry) : notShown();
    };
    auto showing = showEditorDialog(context, std::move(options));
    co_await std::move(showing);
}

// Asks first and checks the view again afterwards, as it may have closed meanwhile. True therefore
// also means that self and its view model exist, which remove() and status() rely on right after
// it.
QCoro::Task<bool> OrganizationView::confirmed(QPointer<OrganizationView> self, QPointer<QWidget> context,
                                              QString message)
{
    auto asking = confirmAction(context, message, QStringLiteral("danger"));
    const bool yes = co_await std::move(asking);
    co_return yes && self && self->_viewModel;
}

QCoro::Task<> OrganizationView::remove(QPointer<OrganizationView> self, QPointer<QWidget> context,
                                       DirectoryEntry entry)
{
    if (!self || !self->_viewModel || !context)
        co_return;
    const QString label = directoryKindLabel(self->_viewModel->kind());
    const QString message = QStringLiteral("删除") + label + QStringLiteral("“") + entry.name
        + QStringLiteral("”？删除后不可恢复，相关任职中的") + label + QStringLiteral("信息将移除。");
    auto asking = confirmed(self, context, message);
    if (!co_await std::move(asking))
        co_return;
    // The entry is moved only now, because the message above needed its name.
    auto removing = self->_viewModel->remove(std::move(entry));
    co_await std::move(removing);
}

// Asks, then switches to the opposite of the status the entry had when the row was built. An entry
// with ENABLED gets the disabling question and success text, any other the enabling ones.
QCoro::Task<> OrganizationView::status(QPointer<OrganizationView> self, QPointer<QWidget> context,
                                       DirectoryEntry entry)
{
    if (!self || !self->_viewModel || !context)
        co_return;
    const QString label = directoryKindLabel(self->_viewModel->kind());
    const bool enabled = entry.status == enabledStatus;
    const QString message = (enabled ? QStringLiteral("禁用") : QStringLiteral("启用")) + label + QStringLiteral("“")
        + entry.name + QStringLiteral("”？停用后不可被新选择，已有任职信息保留。");
    auto asking = confirmed(self, context, message);
    if (!co_await std::move(asking))
        co_return;
    // The action is handed on to run later, so it carries its own weak pointer and answers with
    // refused() if the view model has gone.
    QPointer<OrganizationViewModel> viewModel = self->_viewModel;
    std::function<QCoro::Task<bool>()> action = [viewModel, entry]() {
        return viewModel ? viewModel->toggleStatus(entry) : refused();
    };
    // The success text is chosen from the status before the switch, so it names what was just
    // done.
    auto switching = runSwitchAction<OrganizationData>(self, std::move(action), viewModel.data(),
                                                       enabled ? QStringLiteral("禁用成功")
                                                               : QStringLiteral("启用成功"));
    co_await std::move(switching);
}

} // namespace quorvine::tenancy
