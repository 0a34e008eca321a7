/*
 * Shows the category tree as one flat table and runs the actions started from its rows.
 * categoryRows() flattens the tree, and syncTable() compares a snapshot of what it would show with
 * the last one and sets new table options only on a difference. The page keeps what would be lost
 * when cells are rebuilt: the expanded ids and the icon selections by category. A change of the
 * view model reaches the table through CategoriesContent and the add button through syncPage().
 * Slow work is started detached and holds guarded pointers, since the page may go first.
 */
#include "finance/ui/categories/finance_categories_view.h"

#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/category_drawer.h"
#include "finance/ui/categories/category_icon_cell.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/popconfirm.h"
#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/panels/work_panel.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_text.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/material_icons.h"
#include "foundation/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr int indentStep = 16;
constexpr int drawerWidth = 420;

//! One line of plain text cut with an ellipsis to its width.
class ElidedTitle final : public QLabel
{
public:
    explicit ElidedTitle(QString text)
        : _text(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setFont(tableTextFont(AppPalette::forAppearance(this)));
        // Lets the layout ignore the size hint, so a long title cannot hold its column open.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(_text);
    }

    // Measured from the full text rather than the shown one, so cutting the title does not shrink
    // the hint.
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(_text), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cut anew from the full text, so a wider cell brings back what was hidden. Both hints
        // depend on _text and not on the shown text, so setting it here does not alter them.
        setText(fontMetrics().elidedText(_text, Qt::ElideRight, std::max(0, contentsRect().width())));
    }

private:
    QString _text;
};

QString parentLabel(const FinanceCategoryTree &tree, const FinanceCategory &category)
{
    if (!category.parentId)
        return QStringLiteral("无");
    const auto parent = tree.byId().constFind(*category.parentId);
    // A parent id that the tree does not contain is shown like no parent at all.
    return parent == tree.byId().constEnd() ? QStringLiteral("无") : parent->label();
}

} // namespace

//! The table and its empty text over the loaded tree, brought up to date on
//! every change of the view model.
class CategoriesContent final : public QWidget
{
    Q_OBJECT

public:
    explicit CategoriesContent(FinanceCategoriesView *view)
        : _view(view)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        _table = new ManagementTable;
        _table->setObjectName(FinanceCategoriesView::tableKey);
        grid->addWidget(_table, 0, 0);
        _empty = new QLabel(QStringLiteral("暂无收支分类"));
        _empty->setObjectName(FinanceCategoriesView::emptyKey);
        _empty->setAlignment(Qt::AlignCenter);
        // The text shares the table's grid cell and lies over it, so without this it would catch
        // the clicks meant for the table.
        _empty->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->addWidget(_empty, 0, 0);
        connect(view->viewModel(), &ChangeNotifier::changed, this, [this] { sync(); });
        // If the snapshot of an earlier table were kept, syncTable() could find nothing changed
        // and return, leaving this table without options. The reset therefore has to come before
        // sync().
        view->_shown.reset(); // a new table has nothing shown yet
        // Gives toggleExpanded() a way to refresh the table without a change of the view model.
        view->_content = this;
        sync();
    }

    void sync()
    {
        if (_view)
            _view->syncTable(_table, _empty);
    }

private:
    QPointer<FinanceCategoriesView> _view;
    ManagementTable *_table;
    QLabel *_empty;
};

// Lists the visible rows in display order, with the depth of each. With roots P and Q, and P
// expanded over R and S, the stack starts as Q, P; taking P pushes S, R, so the rows come out as P
// at 0, R at 1, S at 1 and Q at 0.
QList<CategoryRow> categoryRows(const FinanceCategoryChildren &children, const QSet<DomainId> &expanded)
{
    QList<CategoryRow> rows;
    QSet<DomainId> placed;
    // Depth first without recursion: chains of any depth are harmless.
    struct Pending
    {
        FinanceCategory category;
        int depth;
    };
    QList<Pending> stack;
    // Pushed in reverse, because takeLast() takes from the end and the first root has to come out
    // first.
    for (auto it = children.roots.crbegin(); it != children.roots.crend(); ++it)
        stack.append({*it, 0});
    while (!stack.isEmpty()) {
        Pending next = stack.takeLast();
        // An id gets one row at most. This also ends the walk if parent links lead back to a
        // category already placed.
        if (placed.contains(next.category.id))
            continue;
        placed.insert(next.category.id);
        const auto kids = children.byParent.constFind(next.category.id);
        // Found whether or not the category is expanded, since a collapsed row needs its toggle as
        // well.
        const bool hasChildren = kids != children.byParent.constEnd() && !kids->isEmpty();
        rows.append({next.category, next.depth, hasChildren});
        if (hasChildren && expanded.contains(next.category.id)) {
            for (auto it = kids->crbegin(); it != kids->crend(); ++it)
                stack.append({*it, next.depth + 1});
        }
    }
    return rows;
}

QString FinanceCategoriesView::rowKey(const FinanceCategory &category)
{
    return QStringLiteral("category-row-") + category.id.value();
}

QString FinanceCategoriesView::expandKey(const FinanceCategory &category)
{
    return QStringLiteral("category-expand-") + category.id.value();
}

QString FinanceCategoriesView::editKey(const FinanceCategory &category)
{
    return QStringLiteral("category-edit-") + category.id.value();
}

QString FinanceCategoriesView::deleteKey(const FinanceCategory &category)
{
    return QStringLiteral("category-delete-") + category.id.value();
}

QString FinanceCategoriesView::deleteQuestion(const FinanceCategory &category)
{
    return QStringLiteral("确定删除收支分类“") + category.label() + QStringLiteral("”（") + category.code
           + QStringLiteral("）吗？");
}

QString FinanceCategoriesView::dragHint(const FinanceCategory &category)
{
    return category.label() + QStringLiteral(" · 拖动调整同级顺序");
}

FinanceCategoriesView::FinanceCategoriesView(FinanceCategoriesViewModel *viewModel, QWidget *header,
                                             ImageCache *images, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _images(images)
{
    setObjectName(QStringLiteral("finance-categories-view"));
    const QPointer<FinanceCategoriesView> self(this);

    auto *body = new ResourceBody<FinanceCategoryTree>(
        viewModel, [self](const FinanceCategoryTree &) -> QWidget * {
            return self ? new CategoriesContent(self) : nullptr;
        }, true);
    // One table for the life of the page; it follows every reload itself.
    body->setIdentity([](const FinanceCategoryTree &) { return QVariant(1); });
    body->setObjectName(QStringLiteral("category-body"));

    QList<QWidget *> actions;
    // The permission is read once, at construction. Without it _add stays null, which syncPage()
    // allows for.
    if (viewModel->canWrite()) {
        _add = new ActionButton(QStringLiteral("新增分类"), [self] {
            if (self)
                self->openEditor(std::nullopt);
        }, QStringLiteral("default"), false, false, glyphs::add);
        _add->setObjectName(addKey);
        actions.append(_add);
    }
    _panel = new WorkPanel(body, header, actions, WorkPanel::modulePadding());
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(_panel);
    _host = new EndDrawerHost(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_host);

    connect(viewModel, &ChangeNotifier::changed, this, [this] { syncPage(); });
    syncPage();
}

FinanceCategoriesView::~FinanceCategoriesView()
{
    // The selections are children of the page and are freed after this body, so they can still be
    // disposed of here.
    for (FinanceIconSelection *selection : std::as_const(_cellSelections))
        selection->dispose();
}

ManagementTable *FinanceCategoriesView::table() const
{
    auto *table = findChild<ManagementTable *>(tableKey);
    // A table that is built but hidden counts as none. isVisibleTo() asks whether it would show if
    // the page did, so the answer does not depend on the page being on screen.
    return table && table->isVisibleTo(const_cast<FinanceCategoriesView *>(this)) ? table : nullptr;
}

CategoryDrawer *FinanceCategoriesView::drawer() const
{
    // Null when the host has no content or content of another type.
    return qobject_cast<CategoryDrawer *>(_host->content());
}

bool FinanceCategoriesView::writeEnabled() const
{
    // canWrite() alone decides which controls are built; this decides whether they work now, and
    // turns false while the view model loads or saves.
    return _viewModel && _viewModel->canWrite() && !_viewModel->loading() && !_viewModel->saving();
}

void FinanceCategoriesView::syncPage()
{
    // Data is required too, because openEditor() does nothing without a tree.
    if (_add)
        _add->setEnabled(writeEnabled() && _viewModel->data().has_value());
}

void FinanceCategoriesView::openEditor(std::optional<FinanceCategory> category)
{
    if (!_viewModel || !_viewModel->canWrite())
        return;
    // The drawer works on a copy of the tree as it is now, so a later reload does not change the
    // parents it offers.
    const std::optional<FinanceCategoryTree> tree = _viewModel->data();
    if (!tree)
        return;
    // An id of 7 gives "category-drawer-7", and a new category gives "category-drawer-new".
    const QString key = QStringLiteral("category-drawer-") + (category ? category->id.value() : QStringLiteral("new"));
    const QPointer<FinanceCategoriesView> self(this);
    const QPointer<FinanceCategoriesViewModel> model(_viewModel);
    const QPointer<ImageCache> images(_images);
    _host->open(key, drawerWidth, [self, model, images, tree, category]() -> QWidget * {
        auto close = [self] {
            if (self)
                self->_host->close();
        };
        auto *drawer = new CategoryDrawer(*tree, category, model, images, close);
        // The drawer reports false while a save or an upload runs, which keeps the host from
        // closing it, and true once that is over.
        connect(drawer, &CategoryDrawer::closeEnabledChanged, self->_host,
                [host = QPointer<EndDrawerHost>(self->_host)](bool enabled) {
                    if (host)
                        host->setCloseEnabled(enabled);
                });
        return drawer;
    });
    // CategoryDrawer reports changes alone and starts from true, so the host has to start there as
    // well. A false left behind by an earlier drawer would otherwise stay in force.
    _host->setCloseEnabled(true);
}

void FinanceCategoriesView::toggleExpanded(const DomainId &id)
{
    if (_expanded.contains(id))
        _expanded.remove(id);
    else
        _expanded.insert(id);
    // Expansion is state of the page, so no notice from the view model would refresh the table.
    if (_content)
        _content->sync();
}

FinanceIconSelection *FinanceCategoriesView::cellSelection(const FinanceCategory &category)
{
    if (!_viewModel || !_viewModel->canWrite())
        return nullptr;
    // A rebuilt cell gets the same selection again, so a choice still in progress is not lost with
    // the old cell.
    if (FinanceIconSelection *known = _cellSelections.value(category.id))
        return known;
    const QPointer<FinanceCategoriesViewModel> model(_viewModel);
    const DomainId id = category.id;
    // Holds the id rather than the category and looks the category up when the choice is made.
    // After a reload the copy from this call could be stale; if the category has gone, nothing is
    // saved.
    auto saveChoice = [model, id](std::optional<DomainId> icon) {
        if (!model || !model->loadedData())
            return;
        const auto current = model->loadedData()->byId().constFind(id);
        if (current != model->loadedData()->byId().constEnd())
            detach(model->setIcon(*current, std::move(icon)), "category icon change");
    };
    FinanceIconSelection *selection = _viewModel->iconSelection(category.iconAssetId, std::move(saveChoice));
    // A missing selection is not stored, so the next build of the cell asks for it again.
    if (!selection)
        return nullptr;
    selection->setParent(this);
    _cellSelections.insert(category.id, selection);
    return selection;
}

void FinanceCategoriesView::restoreCellChoices()
{
    if (!_viewModel || !_viewModel->loadedData())
        return;
    const auto &byId = _viewModel->loadedData()->byId();
    // Brings the kept selections back in line with the loaded data. If one holds icon 5 while its
    // category now has icon 3, it is set back to 3.
    for (auto it = _cellSelections.cbegin(); it != _cellSelections.cend(); ++it) {
        FinanceIconSelection *selection = it.value();
        const auto category = byId.constFind(it.key());
        // A busy selection is left alone, since its choice is not settled yet; a later sync can
        // still correct it. Categories no longer in the tree have nothing to compare with.
        if (category == byId.constEnd() || selection->busy())
            continue;
        if (selection->selectedId() != category->iconAssetId)
            selection->restoreChoice(category->iconAssetId);
    }
}

void FinanceCategoriesView::dropCellSelections(const QSet<DomainId> &keep)
{
    for (auto it = _cellSelections.begin(); it != _cellSelections.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->dispose();
        // Deletion is put off until control returns to the event loop, because cells of the table
        // may still refer to the selection until syncTable() has set the new options.
        it.value()->deleteLater();
        // erase() returns the entry after the removed one, so the loop must not advance as well.
        it = _cellSelections.erase(it);
    }
}

void FinanceCategoriesView::confirmDelete(QWidget *anchor, const FinanceCategory &category)
{
    struct Ask
    {
        // A static function keeps its arguments in the coroutine frame. A coroutine lambda with
        // captures would lose them as soon as the lambda object is gone, which is before the user
        // has answered.
        static QCoro::Task<> run(QPointer<FinanceCategoriesView> self, QPointer<QWidget> anchor,
                                 FinanceCategory category)
        {
            if (!self || !anchor)
                co_return;
            auto asking = showPopconfirm(anchor, FinanceCategoriesView::deleteQuestion(category),
                                         QStringLiteral("确认删除"));
            // The table may be rebuilt during this wait and the anchor destroyed with it. The
            // steps below use just the page and the copied category.
            const bool confirmed = co_await std::move(asking);
            // A confirmation that returns after the page has gone does nothing.
            if (!confirmed || !self || !self->_viewModel)
                co_return;
            auto removing = self->_viewModel->deleteCategory(category.id);
            co_await std::move(removing);
        }
    };
    detach(Ask::run(this, anchor, category), "category delete");
}

void FinanceCategoriesView::syncTable(ManagementTable *table, QLabel *empty)
{
    if (!_viewModel)
        return;
    const std::optional<FinanceCategoryTree> data = _viewModel->data();
    if (!data)
        return;
    // Must come before the early return below: a selection can differ from the data even when the
    // snapshot is unchanged, and would then keep showing the wrong icon.
    restoreCellChoices();
    const QHash<DomainId, qint64> pending = _viewModel->pendingSortOrders();
    const bool enabled = writeEnabled();
    const bool canWrite = _viewModel->canWrite();
    // Gathers what the rows and cells are drawn from. With write permission a default value stands
    // in for the catalogue's icons, so a change there alone does not rebuild the selectors;
    // without it the cells show plain icons by URL, and the icons are compared.
    Shown shown{data->categories(), _expanded, pending, enabled,
                canWrite ? FinanceIconCatalog::Icons() : (_viewModel->iconCatalog()
                                                             ? _viewModel->iconCatalog()->icons()
                                                             : FinanceIconCatalog::Icons())};
    if (_shown && *_shown == shown)
        return;
    // A change of the icons alone keeps the rows.
    const bool sameRows = _shown && _shown->categories == shown.categories && _shown->expanded == shown.expanded
                          && _shown->pending == shown.pending;
    // Stored after the comparison above, which still needs the former snapshot.
    _shown = shown;

    const FinanceCategoryTree tree = *data;
    // A change of `enabled` keeps the rows too, but the options are still set anew, because
    // buttons and dragging depend on it.
    if (!sameRows)
        _rows = categoryRows(tree.childrenByParent(pending), _expanded);
    // The callbacks below capture this copy, so their row indexes stay valid for the table they
    // belong to even after _rows is replaced.
    const QList<CategoryRow> rows = _rows;
    QSet<DomainId> shownIds;
    int deepest = 0;
    for (const CategoryRow &row : rows) {
        shownIds.insert(row.category.id);
        deepest = std::max(deepest, row.depth);
    }
    // Rows under a collapsed parent are not in the set, so their selections are dropped too;
    // cellSelection() makes new ones when the parent is opened again.
    dropCellSelections(shownIds);
    empty->setVisible(rows.isEmpty());

    ManagementTableOptions options;
    options.headers = {QStringLiteral("标题"), QStringLiteral("CODE"), QStringLiteral("图标"), QStringLiteral("上级")};
    auto title = [rows](int row) -> std::optional<QString> { return rows.at(row).category.label(); };
    auto code = [rows](int row) -> std::optional<QString> { return rows.at(row).category.code; };
    auto parent = [rows, tree](int row) -> std::optional<QString> { return parentLabel(tree, rows.at(row).category); };
    // The first column's lower limit grows with the deepest visible row, so indentation does not
    // eat up its title: depth 2 gives 2 * 16 + 120 = 152.
    options.columns = {TableColumn::flexible(deepest * indentStep + 120, std::numeric_limits<qreal>::infinity(), title),
                       TableColumn::flexible(120, std::numeric_limits<qreal>::infinity(), code),
                       TableColumn::fixed(80), TableColumn::flexible(64, 320, parent)};
    // Header and column are added together to keep the two lists the same length. This is column
    // 4, which the cell builder handles after its switch.
    if (canWrite) {
        options.headers.append(QStringLiteral("操作"));
        options.columns.append(TableColumn::fixed(184));
    }
    options.rowCount = int(rows.size());
    options.showIndex = false;
    options.rowHeight = 52;
    options.headerHeight = 42;
    options.cellPadding = QMargins(10, 0, 10, 0);
    options.cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    options.rowKey = [rows](int row) { return rowKey(rows.at(row).category); };

    const QPointer<FinanceCategoriesView> self(this);
    const QPointer<FinanceCategoriesViewModel> model(_viewModel);
    // Dragging needs at least two rows and is off while the view model loads or saves.
    if (enabled && rows.size() > 1) {
        options.reorderable = true;
        options.dragHandleColumn = 0;
        options.canReorder = [rows](int from, int to) -> std::optional<bool> {
            // Rows can change places among siblings alone. Two roots both have an empty parent id,
            // which compares equal, so roots can be reordered as well.
            return rows.at(from).category.parentId == rows.at(to).category.parentId;
        };
        options.onReorder = [model, rows](int from, int to) {
            if (!model)
                return;
            // `from` and `to` are positions among the visible rows, so those rows go along in the
            // same order to give the numbers their meaning.
            QList<FinanceCategory> shownRows;
            shownRows.reserve(rows.size());
            for (const CategoryRow &row : rows)
                shownRows.append(row.category);
            detach(model->reorder(std::move(shownRows), from, to), "category reorder");
        };
    }

    const QPointer<ImageCache> images(_images);
    options.cellBuilder = [self, model, rows, tree, enabled, canWrite, images](int index, int column) -> QWidget * {
        // The table keeps this builder and may call it after the page or the view model has gone.
        if (!self || !model)
            return nullptr;
        const CategoryRow &row = rows.at(index);
        const FinanceCategory &category = row.category;
        switch (column) {
        case 0: {
            auto *cell = new QWidget;
            auto *line = new QHBoxLayout(cell);
            // Depth 2 shifts the toggle and title by 2 * 16 = 32.
            line->setContentsMargins(row.depth * indentStep, 0, 0, 0);
            line->setSpacing(0);
            if (row.hasChildren) {
                const bool open = self->_expanded.contains(category.id);
                AppButton *toggle = AppButton::iconButton(open ? glyphs::expandMore : glyphs::chevronRight);
                toggle->setObjectName(expandKey(category));
                toggle->setIconSize(18);
                toggle->setPadding(QMargins(0, 0, 0, 0));
                toggle->setConstraints(ButtonConstraints{QSize(24, 32), QSize(24, 32)});
                toggle->setToolTip(escapedToolTip((open ? QStringLiteral("收起") : QStringLiteral("展开"))
                                                  + category.label()));
                // Copied for the handler, which outlives this call and could not keep the
                // reference.
                const DomainId id = category.id;
                toggle->setOnPressed([self, id] {
                    if (self)
                        self->toggleExpanded(id);
                });
                line->addWidget(toggle);
            } else {
                // As wide as the toggle, so titles of the same depth line up with and without
                // children.
                line->addSpacing(24);
            }
            // The hint about dragging is given to those with write permission; others get the
            // plain table text.
            if (canWrite) {
                auto *label = new ElidedTitle(category.label());
                label->setToolTip(escapedToolTip(dragHint(category)));
                line->addWidget(label, 1);
            } else {
                line->addWidget(new TableValue(category.label()), 1);
            }
            return cell;
        }
        case 1:
            return new TableValue(category.code);
        case 2:
            // Without write permission cellSelection() returns null, and the cell falls back to
            // the plain icon or text.
            return new CategoryIconCell(category, *model, self->cellSelection(category), enabled, images);
        case 3:
            return new TableValue(parentLabel(tree, category));
        default:
            break;
        }
        auto *actions = new QWidget;
        auto *line = new QHBoxLayout(actions);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        // While writing is blocked the button is built without a handler. The next sync after the
        // block ends sees `enabled` changed and builds it with one.
        auto *edit = new ActionButton(QStringLiteral("编辑"), enabled ? std::function<void()>([self, category] {
            if (self)
                self->openEditor(category);
        }) : std::function<void()>(), QStringLiteral("default"), false, false, glyphs::edit);
        edit->setObjectName(editKey(category));
        line->addWidget(edit);
        auto *remove = new ActionButton(QStringLiteral("删除"), {}, QStringLiteral("danger"), false, true,
                                        glyphs::deleteOutline);
        remove->setObjectName(deleteKey(category));
        if (enabled) {
            // The handler is set after construction because it needs the button itself as the
            // anchor of the confirmation. The pointer is guarded, as a rebuild of the table may
            // destroy the button.
            const QPointer<QWidget> anchor(remove);
            remove->setOnPressed([self, anchor, category] {
                if (self && anchor)
                    self->confirmDelete(anchor, category);
            });
        }
        line->addWidget(remove);
        line->addStretch(1);
        return actions;
    };
    // Comes last, once the outdated selections are disposed of and the callbacks hold their copies
    // of the rows.
    table->setOptions(std::move(options));
}

} // namespace quorvine::finance

#include "finance_categories_view.moc"
