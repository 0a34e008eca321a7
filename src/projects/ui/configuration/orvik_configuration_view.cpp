/*
 * Shows one page of model definitions or route chains as a searchable, sortable table and runs the
 * row actions on it. Data comes from the view model: its changed signal drives one sync() in the
 * outer view for the toolbar and another in ConfigurationContent, which rebuilds the whole table
 * description. Input goes the other way, from a cell or toolbar callback into a detached coroutine
 * that asks for the administrator password where it writes directly, then calls the view model.
 * Widgets and view model can vanish while a coroutine is suspended, so the flows hold QPointers
 * and test them again after waiting. The text lists, headers, column widths and column indexes in
 * options() depend on one another and must be changed together.
 */
#include "projects/ui/configuration/orvik_configuration_view.h"

#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/admin_password_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/feedback/app_toast.h"
#include "foundation/components/menus/menu_selector.h"
#include "foundation/components/pager/follow_pages.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/failure.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/root_navigator.h"
#include "projects/ui/configuration/orvik_configuration_cells.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <limits>

namespace quorvine::projects {

using namespace foundation;

namespace {

using Page = OrvikConfigurationPage;
using Model = QPointer<OrvikConfigurationViewModel>;
// Used as the second argument of TableColumn::flexible, where other columns give a finite figure
// such as 160 or 260, for columns that get no numeric limit.
constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();

//! The six digits, or none when the dialog was closed or the screen went.
QCoro::Task<std::optional<QString>> askPassword(QPointer<QWidget> cell)
{
    // Without a widget there is nothing to open the dialog on, so the answer is the same as for a
    // cancelled dialog.
    if (!cell)
        co_return std::nullopt;
    auto asking = showAdminPasswordDialog(cell.data());
    std::optional<QString> digits = co_await std::move(asking);
    // The widget can be destroyed while the dialog is open, hence the second test. An empty entry
    // counts as a cancel too, so callers only have to test for none, and a returned value also
    // means the widget was still there.
    if (!cell || !digits || digits->isEmpty())
        co_return std::nullopt;
    co_return digits;
}

// Parameters are taken by value because the task is detached from the menu callback: the coroutine
// frame must own what it uses after the callback, and perhaps its cell, is gone.
QCoro::Task<> changeStatus(QPointer<QWidget> cell, Model model, OrvikConfigurationItem item, QString status)
{
    // Tested before the password is asked, so the user isn't prompted for a write that can't
    // start.
    if (!model || !model->editable())
        co_return;
    auto asking = askPassword(cell);
    std::optional<QString> digits = co_await std::move(asking);
    // The QPointer only notices a deleted view model; disposed() covers one that still exists but
    // has been shut down while the dialog was open.
    if (!digits || !model || model->disposed())
        co_return;
    auto changing = model->setStatus(std::move(status), AdminPassword(*digits), std::move(item));
    const bool changed = co_await std::move(changing);
    // A false result ends quietly here, and so does a success whose widget has gone in the
    // meantime.
    if (cell && changed)
        AppToast::success(cell.data(), QStringLiteral("配置已更新"));
}

// Follows the same steps as changeStatus, but has three outcomes to report and can't count on the
// starting widget for its toasts.
QCoro::Task<> removeItem(QPointer<QWidget> cell, Model model, OrvikConfigurationItem item)
{
    if (!model || !model->editable())
        co_return;
    auto asking = askPassword(cell);
    std::optional<QString> digits = co_await std::move(asking);
    if (!digits || !model || model->disposed())
        co_return;
    // The reload removes the row; the toasts go to the root navigator, which outlives it.
    const QPointer<QWidget> root(dialogNavigatorOf(cell.data()));
    // Worked out before the removal is awaited, because the view model may be gone afterwards. It
    // prefixes the messages below, giving for example "模型已删除" or "降级链已删除".
    const QString noun =
        model->kind() == OrvikConfigurationKind::Models ? QStringLiteral("模型") : QStringLiteral("降级链");
    auto removing = model->remove(std::move(item), AdminPassword(*digits));
    const OrvikConfigurationDeletion outcome = co_await std::move(removing);
    // Only the report is dropped here; the removal has already run to its outcome.
    if (!root)
        co_return;
    switch (outcome) {
    case OrvikConfigurationDeletion::Deleted:
        AppToast::success(root.data(), noun + QStringLiteral("已删除"));
        break;
    case OrvikConfigurationDeletion::InUse: {
        // The view model's own refusal text is preferred. If that is absent or empty, or the view
        // model is gone, the general text is built from the noun, such as "降级链正在被使用中".
        const std::optional<QString> refusal = model ? model->refusal() : std::nullopt;
        AppToast::info(root.data(), refusal && !refusal->isEmpty() ? *refusal : noun + QStringLiteral("正在被使用中"));
        break;
    }
    case OrvikConfigurationDeletion::Failed:
        // The resource body shows the view model's error text.
        break;
    }
}

// Creates a second chain from a stored one without opening the editor. Only the name and the route
// plan go into the new configuration, so a further field of a chain would have to be added here to
// be copied.
QCoro::Task<> copyChain(QPointer<QWidget> cell, Model model, OrvikConfigurationItem item)
{
    if (!model || !model->editable())
        co_return;
    // Built before the password is asked, so an item whose values don't read ends with an error
    // toast and no prompt.
    Json configuration = Json::object();
    try {
        // A chain named "main" is submitted as "main_COPY", and copying that one gives
        // "main_COPY_COPY". Whether the name is already taken isn't checked here.
        configuration["name"] = (item.text("name") + QStringLiteral("_COPY")).toStdString();
        const auto plan = item.raw().find("route_plan");
        // An item without a route plan still submits the key, with a null value, rather than
        // leaving it out.
        configuration["route_plan"] = plan == item.raw().end() ? Json() : *plan;
    } catch (const std::exception &) {
        if (cell)
            AppToast::error(cell.data(), QStringLiteral("请联系管理员"));
        co_return;
    }
    auto asking = askPassword(cell);
    std::optional<QString> digits = co_await std::move(asking);
    if (!digits || !model || model->disposed())
        co_return;
    const QPointer<QWidget> root(dialogNavigatorOf(cell.data()));
    auto creating = model->createChain(std::move(configuration), AdminPassword(*digits));
    const bool created = co_await std::move(creating);
    // The toast needs both a successful creation and a surviving root; a failed creation shows
    // nothing from here.
    if (created && root)
        AppToast::success(root.data(), QStringLiteral("降级链已复制"));
}

// The key becomes the object name, by which a cell can be found with findChild; summaryCell does
// the same.
QWidget *textCell(const QString &text, const QString &key)
{
    auto *cell = new TableValue(text);
    cell->setObjectName(key);
    return cell;
}

//! The route summary: at most three lines, cut with an ellipsis.
QWidget *summaryCell(const QString &text, const QString &key)
{
    auto *label = new QLabel;
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setToolTip(text.toHtmlEscaped());
    const QFontMetrics metrics(label->font());
    // The limit follows the label's font: with a line spacing of 16 pixels it is 16 * 3 + 2 = 50.
    label->setMaximumHeight(metrics.lineSpacing() * 3 + 2);
    label->setText(text);
    label->setProperty("fullText", text);
    return label;
}

// Builds the selector centred in a box of its own. The editable flag is passed in from the table
// pass, so the status cells of one pass share one answer.
QWidget *statusCell(QPointer<QWidget> screen, Model model, const OrvikConfigurationItem &item, bool editable)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    auto *selector = new MenuSelector<QString>;
    selector->setObjectName(OrvikConfigurationView::statusKey(item));
    selector->setSelectorWidth(108);
    const OrvikConfigurationKind kind = model->kind();
    selector->setItems(statusOptions(kind));
    std::optional<QString> status;
    // An unreadable status must not stop the row from being built. The exception leaves the status
    // at none, which shows the malformed text and, below, keeps the selector without a change
    // handler.
    try {
        status = item.status();
    } catch (const std::exception &) {
    }
    selector->setValue(status);
    selector->setLabel(status ? statusLabel(kind, *status) : malformedText());
    if (editable && status) {
        // Cells are made again on every change of the list; the flows run
        // against the screen, which stays.
        selector->setOnChanged([screen, model, item, current = *status](QString chosen) {
            // Picking the status the cell was built with asks for no password and writes nothing.
            if (chosen == current)
                return;
            detach(changeStatus(screen, model, item, std::move(chosen)), "configuration status");
        });
    }
    line->addWidget(selector, 0, Qt::AlignCenter);
    return box;
}

// Builds the row's buttons, which differ by kind: models get edit or view plus delete, chains get
// edit, copy and delete.
QWidget *actionsCell(QPointer<QWidget> screen, Model model, const OrvikConfigurationItem &item)
{
    auto *actions = new QWidget;
    auto *flow = new FlowLayout(actions, 5, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    const bool editable = model->editable();
    // Weaker than editable on purpose of the model branch below: it only requires that no load or
    // save is running.
    const bool idle = !model->loading() && !model->saving();
    const QPointer<QWidget> cell(screen);
    // A disabled action is expressed by an empty callback, so there is nothing to run on a click.
    // Capturing by reference is fine because add is only called within this function.
    auto add = [&](const QString &label, const QString &key, bool enabled, bool danger, std::function<void()> run) {
        auto *button = new ActionButton(label, enabled ? std::move(run) : std::function<void()>(),
                                        QStringLiteral("default"), false, danger);
        button->setObjectName(key);
        flow->addWidget(button);
    };
    // The item is captured by value, so the editor opens on the row as it was drawn even if the
    // list has been replaced since.
    auto edit = [cell, model, item] { detach(openConfigurationEditor(cell, model, item), "configuration editor"); };
    if (model->kind() == OrvikConfigurationKind::Models) {
        // A model can be opened while the list isn't writable, labelled "查看" instead of "编辑". The
        // chain actions below require editable instead.
        add(model->writable() ? QStringLiteral("编辑") : QStringLiteral("查看"), OrvikConfigurationView::editKey(item),
            idle, false, edit);
    } else {
        add(QStringLiteral("编辑"), OrvikConfigurationView::editKey(item), editable, false, edit);
        add(QStringLiteral("复制"), OrvikConfigurationView::copyKey(item), editable, false,
            [cell, model, item] { detach(copyChain(cell, model, item), "configuration copy"); });
    }
    add(QStringLiteral("删除"), OrvikConfigurationView::deleteKey(item), editable, true,
        [cell, model, item] { detach(removeItem(cell, model, item), "configuration delete"); });
    return actions;
}

//! The notice, the table and the pager of a loaded page, brought up to
//! date on every change of the view model.
class ConfigurationContent final : public QWidget
{
public:
    // The view model is dereferenced here, so it must not be null; later access goes through the
    // QPointer.
    explicit ConfigurationContent(OrvikConfigurationViewModel *viewModel)
        : _viewModel(viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        _notice = new QLabel(QStringLiteral("Orvik管理接口尚未配置，业务配置仅可查看。"));
        _notice->setObjectName(QStringLiteral("configuration-publishing-notice"));
        _notice->setTextFormat(Qt::PlainText);
        _notice->setWordWrap(true);
        column->addWidget(_notice);
        _table = new ManagementTable;
        _table->setObjectName(QStringLiteral("configuration-table"));
        column->addWidget(_table, 1);
        _pager = new TablePagination;
        _pager->setObjectName(QStringLiteral("configuration-pagination"));
        followPages(_pager, viewModel, "configuration page", "configuration page size");
        column->addWidget(_pager);
        connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
        // The signal only reports later changes, so the page that is already loaded has to be
        // applied once by hand.
        sync();
    }

private:
    // Keeps the last table on display while the view model has no data, instead of emptying it.
    void sync()
    {
        if (!_viewModel)
            return;
        const std::optional<Page> page = _viewModel->data();
        if (!page)
            return;
        _notice->setVisible(!page->publishingAvailable);
        // Either activity locks the pager and, in options(), removes the sort callback.
        const bool busy = _viewModel->loading() || _viewModel->saving();
        _pager->setState(page->page, int(page->pageSize), page->total, busy);
        _table->setOptions(options(*page, busy));
    }

    // Describes the table from scratch on each pass. The callbacks stored in the result outlive
    // this call, so they capture copies of the items and texts and a QPointer to the view model,
    // never references to locals.
    ManagementTableOptions options(const Page &page, bool busy) const
    {
        const QList<OrvikConfigurationItem> items = _viewModel->items();
        const OrvikConfigurationKind kind = _viewModel->kind();
        const bool models = kind == OrvikConfigurationKind::Models;
        // Every text is read once per pass: the measuring and the cells share it.
        QList<QStringList> texts;
        // Each inner list is indexed by column number, so its order must match the headers. A
        // model has entries 0 to 6 and a chain 0 and 1; the status and action columns that follow
        // have no text and must not be looked up here.
        texts.reserve(items.size());
        for (const OrvikConfigurationItem &item : items) {
            if (models)
                texts.append({cellText([&] { return item.name(); }), cellText([&] { return item.text("model_id"); }),
                              cellText([&] { return item.text("provider"); }),
                              cellText([&] { return capabilitiesText(item); }),
                              cellText([&] { return supportText(item, "reasoning"); }),
                              cellText([&] { return supportText(item, "web_search"); }),
                              cellText([&] { return attachmentSummary(item); })});
            else
                texts.append({cellText([&] { return item.name(); }), cellText([&] { return routeSummary(item); })});
        }
        // Returns a measuring function for one column. It holds its own copy of the texts, which
        // is cheap because QList shares its data until written.
        const auto textOf = [texts](int column) {
            return [texts, column](int row) -> std::optional<QString> { return texts.at(row).at(column); };
        };

        ManagementTableOptions options;
        if (models) {
            options.headers = {QStringLiteral("模型名称"), QStringLiteral("模型 ID"), QStringLiteral("厂商"),
                               QStringLiteral("能力"),     QStringLiteral("思考"),   QStringLiteral("联网"),
                               QStringLiteral("附件限制"), QStringLiteral("状态"),   QStringLiteral("操作")};
            // One entry per header, in the same order. Columns 4 and 5 have a fixed width and need
            // no measuring text, though their cells still draw from the text list.
            options.columns = {TableColumn::flexible(120, unbounded, textOf(0)),
                               TableColumn::flexible(100, 260, textOf(1)),
                               TableColumn::flexible(64, 160, textOf(2)),
                               TableColumn::flexible(120, unbounded, textOf(3)),
                               TableColumn::fixed(80),
                               TableColumn::fixed(80),
                               TableColumn::flexible(140, unbounded, textOf(6)),
                               TableColumn::fixed(120),
                               TableColumn::fixed(230)};
        } else {
            options.headers = {QStringLiteral("名称"), QStringLiteral("节点"), QStringLiteral("状态"),
                               QStringLiteral("操作")};
            options.columns = {TableColumn::flexible(120, 260, textOf(0)),
                               TableColumn::flexible(240, unbounded, textOf(1)), TableColumn::fixed(120),
                               TableColumn::fixed(230)};
        }
        // Counts from 0: column 7 of 0 to 8 for models, column 2 of 0 to 3 for chains. The cell
        // builder takes the next column for the actions, so those two must stay adjacent and in
        // this order.
        const int statusColumn = models ? 7 : 2;
        // Models sort by "厂商" and chains by "名称"; no other column is offered for sorting.
        const int sortColumn = models ? 2 : 0;
        options.rowCount = int(items.size());
        options.showIndex = true;
        options.indexWidth = 60;
        // Numbers rows across pages: page 3 with 20 rows per page starts at (3 - 1) * 20 + 1 = 41.
        options.indexBase = int((page.page - 1) * page.pageSize + 1);
        options.rowHeight = 88;
        options.headerHeight = 42;
        options.cellPadding = QMargins(10, 0, 10, 0);
        options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The 108-wide selector fits the 120-wide column only with narrower insets.
        options.columnPadding.insert(statusColumn, QMargins(6, 0, 6, 0));
        // Keyed by the item's id and not its position, so a row keeps its key when it is moved.
        options.rowKey = [items](int row) { return OrvikConfigurationView::rowKey(items.at(row)); };
        // Supplies a header only for the status column, centred to match the centred selector
        // below it; a null result means no custom header for the column.
        options.headerBuilder = [statusColumn, headers = options.headers](int column) -> QWidget * {
            if (column != statusColumn)
                return nullptr;
            auto *label = new QLabel(headers.at(column));
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            return label;
        };
        options.sortableColumns = {sortColumn};
        // With no direction set, no column is marked as sorted.
        if (const std::optional<bool> ascending = _viewModel->ascending()) {
            options.sortColumnIndex = sortColumn;
            options.sortAscending = *ascending;
        }
        const Model model(_viewModel);
        if (!busy) {
            // The column argument is ignored because just one column is sortable; the new
            // direction may be none.
            options.onSort = [model](int, std::optional<bool> next) {
                if (model)
                    detach(model->sort(next), "configuration sort");
            };
        }
        options.reorderable = _viewModel->canReorder();
        options.dragHandleColumn = 0;
        // Set whether or not reordering is allowed; the reorderable flag above carries that
        // decision.
        options.onReorder = [model](int from, int to) {
            if (model)
                detach(model->reorder(from, to), "configuration reorder");
        };
        const bool editable = _viewModel->editable();
        // The method is const, but the flows started from the cells need a mutable widget. This
        // widget is handed to them rather than a cell, since cells are replaced on each pass.
        const QPointer<QWidget> screen(const_cast<ConfigurationContent *>(this));
        options.cellBuilder = [items, texts, model, screen, models, statusColumn, editable](int row,
                                                                                         int column) -> QWidget * {
            // The table may still hold this builder after the view model is gone; the item copies
            // survive that, but the status and action cells need the model.
            if (!model)
                return nullptr;
            const OrvikConfigurationItem &item = items.at(row);
            if (column == statusColumn)
                return statusCell(screen, model, item, editable);
            // Must come before the text lookup below, because the text lists end before the status
            // column.
            if (column == statusColumn + 1)
                return actionsCell(screen, model, item);
            const QString key = OrvikConfigurationView::cellKey(item, column);
            // The route and the attachment limits take several lines.
            if ((!models && column == 1) || (models && column == 6))
                return summaryCell(texts.at(row).at(column), key);
            return textCell(texts.at(row).at(column), key);
        };
        return options;
    }

    QPointer<OrvikConfigurationViewModel> _viewModel;
    QLabel *_notice;
    ManagementTable *_table;
    TablePagination *_pager;
};

} // namespace

// Requires a view model that isn't null, since it is read directly here. Its kind is read once for
// the search hint and the create button, so a view serves one kind for its lifetime.
OrvikConfigurationView::OrvikConfigurationView(OrvikConfigurationViewModel *viewModel, QWidget *header,
                                               QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("orvik-configuration-view"));
    const Model model(viewModel);
    const bool models = viewModel->kind() == OrvikConfigurationKind::Models;
    ManagementToolbarOptions options;
    options.searchHint = models ? QStringLiteral("搜索名称、模型 ID、厂商") : QStringLiteral("搜索降级链名称");
    options.initialKeyword = viewModel->keyword();
    options.searchKey = QStringLiteral("management-search");
    options.maxSearchLength = 100;
    options.showSearchButton = true;
    options.onSearch = [model](const QString &text) {
        if (model)
            detach(model->search(text), "configuration search");
    };
    // Only chains can be created from the toolbar; for models no action is set up.
    if (!models) {
        options.actionLabel = QStringLiteral("新增");
        const QPointer<QWidget> screen(this);
        // Tested at the click as well, since sync() shows the button by writable() while opening
        // the editor needs editable().
        options.onAction = [screen, model] {
            if (model && model->editable())
                detach(openConfigurationEditor(screen, model, std::nullopt), "configuration create");
        };
    }
    _toolbar = new ManagementToolbar(std::move(options));

    // The page argument is unused: the content reads the page from the view model itself, on
    // creation and on each later change.
    auto *body = new ResourceBody<Page>(viewModel, [viewModel](const Page &) {
        return new ConfigurationContent(viewModel);
    });
    // Gives every page the same identity, so moving from page 1 to page 2 doesn't present itself
    // as different content. ConfigurationContent relies on its own sync() to show the new rows.
    body->setIdentity([](const Page &) { return QVariant(1); });
    body->setObjectName(QStringLiteral("configuration-body"));
    _panel = new WorkPanel(body, header, {_toolbar});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_panel);
    connect(viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

// Locks the toolbar during a load or save and puts the view model's keyword back into the search
// field.
void OrvikConfigurationView::sync()
{
    if (!_viewModel)
        return;
    _toolbar->setToolbarEnabled(!_viewModel->loading() && !_viewModel->saving());
    _toolbar->setInitialKeyword(_viewModel->keyword());
    // The button can be absent, so it is tested before use.
    if (ActionButton *action = _toolbar->actionButton())
        action->setVisible(_viewModel->writable());
}

// Looked up on each call because the table belongs to content that is built separately and may not
// exist yet. It also gives null when the table or a parent below this view is hidden; the view
// itself needn't be on screen.
ManagementTable *OrvikConfigurationView::table() const
{
    auto *table = findChild<ManagementTable *>(QStringLiteral("configuration-table"));
    return table && table->isVisibleTo(const_cast<OrvikConfigurationView *>(this)) ? table : nullptr;
}

// An item with id "c1" gives "configuration-row-c1". The keys below differ in their prefix, so the
// controls of one row don't share a name.
QString OrvikConfigurationView::rowKey(const OrvikConfigurationItem &item)
{
    return QStringLiteral("configuration-row-") + item.id().value();
}

QString OrvikConfigurationView::statusKey(const OrvikConfigurationItem &item)
{
    return QStringLiteral("configuration-status-") + item.id().value();
}

QString OrvikConfigurationView::editKey(const OrvikConfigurationItem &item)
{
    return QStringLiteral("configuration-edit-") + item.id().value();
}

QString OrvikConfigurationView::copyKey(const OrvikConfigurationItem &item)
{
    return QStringLiteral("configuration-copy-") + item.id().value();
}

QString OrvikConfigurationView::deleteKey(const OrvikConfigurationItem &item)
{
    return QStringLiteral("configuration-delete-") + item.id().value();
}

// Carries the column as well, since a row has several text cells: id "c1" in column 3 gives
// "configuration-cell-c1-3".
QString OrvikConfigurationView::cellKey(const OrvikConfigurationItem &item, int column)
{
    return QStringLiteral("configuration-cell-%1-%2").arg(item.id().value()).arg(column);
}

// Runs until the dialog has closed. An item of none opens the editor on a new chain; the toolbar's
// create action is the caller that passes it.
QCoro::Task<> openConfigurationEditor(QPointer<QWidget> context, QPointer<OrvikConfigurationViewModel> viewModel,
                                      std::optional<OrvikConfigurationItem> item)
{
    if (!context || !viewModel || viewModel->disposed())
        co_return;
    OrvikConfigurationEditor *editor = nullptr;
    try {
        // Built without a parent and then handed to showAppDialog. If the constructor throws, no
        // dialog is opened and the user sees only the toast.
        editor = new OrvikConfigurationEditor(viewModel.data(), std::move(item));
    } catch (const std::exception &) {
        // A stored chain whose nodes do not read cannot be edited safely.
        AppToast::error(context.data(), QStringLiteral("请联系管理员"));
        co_return;
    }
    AppDialogSettings settings;
    settings.key = QStringLiteral("orvik-configuration-editor-route");
    // The editor decides when it may close: its close button, which Escape
    // presses, refuses while a save or a price action runs.
    settings.barrierDismissible = false;
    auto shown = showAppDialog(context.data(), editor, std::move(settings));
    co_await std::move(shown);
}

} // namespace quorvine::projects
