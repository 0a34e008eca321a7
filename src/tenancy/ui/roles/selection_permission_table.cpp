/*
 * Builds a permission tree as a flat column of row widgets and keeps its checkboxes in step with a
 * view model. The constructor sets a header over a scrolling column and calls rebuild, which walks
 * the open nodes and makes the rows anew; sync then writes state and usability into the boxes that
 * rebuild registered by key. Opening a module touches only the table's own open set and rebuilds.
 * Ticking a box calls the view model instead, and its changed signal leads back to sync, which
 * leaves the set of rows as it is.
 */
#include "tenancy/ui/roles/selection_permission_table.h"

#include "foundation/components/feedback/tool_tip_text.h"
#include "foundation/components/media/module_icon.h"
#include "foundation/components/panels/fixed_header_scroll_area.h"
#include "foundation/components/toggles/model_check_box.h"
#include "foundation/ui/theme_manager.h"
#include "tenancy/models/selection_view_model.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

const QString separator = QStringLiteral("、");

//! One line of plain text cut with an ellipsis; the whole text as tooltip
//! when asked. Pressable when it has an action.
class TextCell final : public QAbstractButton
{
public:
    TextCell(const QString &text, int weight, bool tip, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , _weight(weight)
    {
        setText(text);
        QFont font = this->font();
        font.setWeight(QFont::Weight(weight));
        setFont(font);
        if (tip && !text.isEmpty())
            setToolTip(foundation::escapedToolTip(text));
        // Ignored horizontally, so a long text cannot push its column wider; the layout hands out
        // the width and paintEvent cuts the text to it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Keeps the text out of the tab order. Where a cell is pressable, the toggle or box in the
        // same row does the same thing.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    bool isElided() const { return fontMetrics().horizontalAdvance(text()) > width(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = palette().color(QPalette::WindowText);
        // The cell paints itself, so the look of a disabled one has to be made here; sync disables
        // a permission's name together with its box.
        if (!isEnabled())
            color.setAlphaF(0.5);
        painter.setPen(color);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    int _weight;
};

//! The first cell of a module that can open: arrow, icon and label, a button
//! that tells assistive technology whether the node is open.
class ModuleToggle final : public QAbstractButton
{
public:
    ModuleToggle(const QString &label, int depth, bool open, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        // The checked state only reports whether the node is open. It is set once, because opening
        // or closing a node replaces this widget through rebuild.
        setCheckable(true);
        setChecked(open);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(label);
        setAccessibleDescription(open ? QStringLiteral("已展开") : QStringLiteral("已收起"));
        auto *row = new QHBoxLayout(this);
        // Each level shifts the content by 20 px: at depth 2 the left margin is 12 + 2 * 20 = 52.
        row->setContentsMargins(12 + depth * SelectionPermissionTable::indentPerLevel, 0, 12, 0);
        row->setSpacing(0);
        auto *arrow = new QLabel(open ? QStringLiteral("▾") : QStringLiteral("▸"));
        arrow->setObjectName(QStringLiteral("permission-module-arrow"));
        // The arrow takes 24 - 6 = 18 px and the spacing after it the other 6, so the icon lines
        // up with that of a module without an arrow, whose margin in moduleRow includes the full
        // arrowPlace.
        arrow->setFixedWidth(SelectionPermissionTable::arrowPlace - 6);
        row->addWidget(arrow);
        row->addSpacing(6);
        auto *icon = new ModuleIcon(label, 20);
        row->addWidget(icon);
        row->addSpacing(8);
        auto *text = new TextCell(label, depth == 0 ? 600 : 400, false);
        text->setObjectName(QStringLiteral("permission-module-label"));
        row->addWidget(text, 1);
        // The label is a button itself and would take the press. With the children transparent to
        // the mouse, a click anywhere in the cell reaches the toggle.
        for (QWidget *child : {static_cast<QWidget *>(arrow), static_cast<QWidget *>(icon),
                               static_cast<QWidget *>(text)})
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    // The base class leaves painting to its subclasses; here the child widgets draw all there is
    // to see.
    void paintEvent(QPaintEvent *) override {}
    // Stops a click from flipping the checked state. The open set of the table decides it, and the
    // toggle made by the next rebuild shows it.
    void nextCheckState() override {}
};

// A positive width fixes the column; 0 lets the cell take what the row has left. Null content
// still yields a box of that width, so the cells after it stay in their columns.
QWidget *cell(QWidget *content, int width, QMargins insets)
{
    auto *box = new QWidget;
    if (width > 0)
        box->setFixedWidth(width);
    else
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(insets);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content, 1);
    else
        layout->addStretch(1);
    return box;
}

// Rows without a shade show the dialog's surface, not the scroll area's
// window colour, so the shaded header and modules stand out in both themes.
class RowsSurface final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme &theme = ThemeManager::instance().theme();
        QPainter(this).fillRect(rect(), theme.dialog.background.isValid() ? theme.dialog.background
                                                                          : theme.colors.surface);
    }
};

QWidget *row(QWidget *first, QWidget *second, QWidget *third, std::optional<QColor> shade)
{
    auto *line = new QWidget;
    line->setMinimumHeight(SelectionPermissionTable::minimumRowHeight);
    // Qt fills a plain widget with its palette's Window colour only when auto-fill is on, so both
    // settings are needed. Without a shade the line stays transparent and RowsSurface shows
    // through.
    if (shade) {
        line->setAutoFillBackground(true);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, *shade);
        line->setPalette(palette);
    }
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(first);
    layout->addWidget(second, 1);
    layout->addWidget(third);
    return line;
}

const QMargins textInsets(12, 14, 12, 14);
const QMargins boxInsets(8, 0, 0, 0);

QColor shadeColor()
{
    return ThemeManager::instance().theme().colors.surfaceContainerHighest;
}

QWidget *header()
{
    auto bold = [](const QString &text) {
        auto *label = new TextCell(text, 600, false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    // Built with the same row and cell helpers and column widths as the body, which keeps the
    // titles above their columns.
    return row(cell(bold(QStringLiteral("模块名称")), SelectionPermissionTable::moduleColumnWidth, textInsets),
               cell(bold(QStringLiteral("具体权限")), 0, textInsets),
               cell(bold(QStringLiteral("操作")), SelectionPermissionTable::actionColumnWidth, textInsets),
               shadeColor());
}

} // namespace

SelectionPermissionTable::SelectionPermissionTable(SelectionViewModel *viewModel, SelectionData data,
                                                   QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
    , _data(std::move(data))
{
    setObjectName(QStringLiteral("permission-table"));
    _rows = new RowsSurface;
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    _area = new FixedHeaderScrollArea(header(), _rows, minimumWidth);
    _area->setObjectName(QStringLiteral("permission-table-scroll"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_area);
    if (_viewModel)
        connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    rebuild();
}

// Looks one level down only: a child adds its label, not its items. A node with own item A and
// children labelled X and Y gives "A、X、Y"; a node with neither items nor children gives an empty
// text.
QString SelectionPermissionTable::summaryOf(const SelectionData &data, const QString &node)
{
    QStringList parts;
    const QStringList children = data.childrenOf(node);
    if (children.isEmpty()) {
        for (const SelectionItem &item : data.itemsInGroup(node))
            parts.append(item.name);
    } else {
        for (const SelectionItem &item : data.itemsDirectlyIn(node))
            parts.append(item.name);
        for (const QString &child : children)
            parts.append(data.labelOf(child));
    }
    return parts.join(separator);
}

void SelectionPermissionTable::toggleNode(const QString &node)
{
    // remove returns true when the node was in the set, so one call both tests and closes. Open
    // sub-modules stay in the set while their parent is closed and are open again when it reopens.
    if (!_expanded.remove(node))
        _expanded.insert(node);
    rebuild();
}

void SelectionPermissionTable::rebuild()
{
    _rows->setUpdatesEnabled(false);
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // closing stretch is an item without a widget.
    while (QLayoutItem *item = _rowsLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of the tree at once, deleted once the click that asked has ended.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    // The old boxes live on until their deferred deletion, so their guarded pointers are not null
    // yet. Without clearing, sync would go on updating boxes of rows that are no longer shown.
    _groupBoxes.clear();
    _itemBoxes.clear();
    _itemNames.clear();
    _shownModules.clear();

    // Depth-first with a visited set: a node is shown once, however often
    // the children map reaches it.
    QSet<QString> visited;
    std::vector<std::pair<QString, int>> pending;
    const QStringList &roots = _data.roots();
    // The last entry pushed is the first one shown, hence the reverse order. With roots A, B and A
    // open onto C, D, the stack goes B, A and then B, D, C, which shows A, C, D, B.
    for (auto it = roots.crbegin(); it != roots.crend(); ++it)
        pending.emplace_back(*it, 0);
    while (!pending.empty()) {
        auto [node, depth] = std::move(pending.back());
        pending.pop_back();
        // Needed besides the check at pushing, as two parents can both push a node before it is
        // first taken. It also ends the walk when the children form a cycle.
        if (visited.contains(node))
            continue;
        visited.insert(node);
        _rowsLayout->addWidget(moduleRow(node, depth));
        _shownModules.append(node);
        if (!_expanded.contains(node))
            continue;
        for (const SelectionItem &item : _data.itemsDirectlyIn(node))
            _rowsLayout->addWidget(permissionRow(item));
        const QStringList children = _data.childrenOf(node);
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            if (!visited.contains(*it))
                pending.emplace_back(*it, depth + 1);
        }
    }
    _rowsLayout->addStretch(1);
    // The new boxes get their state and usability here, before updates are turned on again, so
    // they are not painted without them.
    sync();
    _rows->setUpdatesEnabled(true);
}

QWidget *SelectionPermissionTable::moduleRow(const QString &node, int depth)
{
    const QString label = _data.labelOf(node);
    // Items decide whether the row gets a group box, while items or children decide whether it can
    // open. A node with children but no items in its group opens and has no box.
    const bool hasItems = !_data.itemsInGroup(node).isEmpty();
    const bool hasChildren = !_data.childrenOf(node).isEmpty();
    const std::optional<QColor> shade = depth == 0 ? std::optional<QColor>(shadeColor()) : std::nullopt;

    if (!hasItems && !hasChildren) {
        auto *plain = new QWidget;
        plain->setObjectName(moduleKey(node));
        auto *line = new QHBoxLayout(plain);
        line->setContentsMargins(12 + depth * indentPerLevel + arrowPlace, 0, 12, 0);
        line->setSpacing(8);
        line->addWidget(new ModuleIcon(label, 20));
        auto *text = new TextCell(label, depth == 0 ? 600 : 400, false);
        text->setObjectName(QStringLiteral("permission-module-label"));
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(text, 1);
        plain->setFixedWidth(moduleColumnWidth);
        return row(plain, cell(nullptr, 0, textInsets), cell(nullptr, actionColumnWidth, boxInsets), shade);
    }

    const bool open = _expanded.contains(node);
    auto *toggle = new ModuleToggle(label, depth, open);
    toggle->setObjectName(moduleKey(node));
    toggle->setFixedWidth(moduleColumnWidth);
    // The node is captured by value because the reference passed in belongs to rebuild's walk,
    // which is over by the time of a click.
    connect(toggle, &QAbstractButton::clicked, this, [this, node] { toggleNode(node); });

    auto *summary = new TextCell(summaryOf(_data, node), 400, true);
    summary->setObjectName(summaryKey(node));
    connect(summary, &QAbstractButton::clicked, this, [this, node] { toggleNode(node); });

    QWidget *third = nullptr;
    if (hasItems) {
        auto *box = new ModelCheckBox;
        box->setObjectName(groupKey(node));
        box->setAccessibleName(label + QStringLiteral("全部权限"));
        const QPointer<SelectionViewModel> model = _viewModel;
        // The box asks the model to change and does not settle its own state here; sync sets that
        // from the model. The guarded pointer makes a click do nothing once the model is gone.
        box->setOnToggle([model, node] {
            if (model)
                model->toggleGroup(node);
        });
        _groupBoxes.insert(node, box);
        third = box;
    }
    return row(toggle, cell(summary, 0, textInsets), cell(third, actionColumnWidth, boxInsets), shade);
}

QWidget *SelectionPermissionTable::permissionRow(const SelectionItem &item)
{
    const QPointer<SelectionViewModel> model = _viewModel;
    const QString code = item.code;
    // Shared by the name and the box. It reads the selection at the moment of the click, so it
    // turns over the current state and not the one at build time.
    auto flip = [model, code] {
        if (model)
            model->toggle(code, !model->isSelected(code));
    };

    auto *name = new TextCell(item.name, 400, true);
    name->setObjectName(QStringLiteral("permission-name-") + code);
    connect(name, &QAbstractButton::clicked, this, flip);

    auto *box = new ModelCheckBox;
    box->setObjectName(itemKey(code));
    box->setAccessibleName(_data.labelOf(item.group) + QStringLiteral("：") + item.name);
    box->setOnToggle(flip);
    _itemBoxes.insert(code, box);
    _itemNames.insert(code, name);
    return row(cell(nullptr, moduleColumnWidth, textInsets), cell(name, 0, textInsets),
               cell(box, actionColumnWidth, boxInsets), std::nullopt);
}

void SelectionPermissionTable::sync()
{
    if (!_viewModel)
        return;
    const bool idle = !_viewModel->loading() && !_viewModel->saving() && !_viewModel->disposed();
    for (auto it = _groupBoxes.cbegin(); it != _groupBoxes.cend(); ++it) {
        if (!it.value())
            continue;
        it.value()->setState(_viewModel->groupSelection(it.key()));
        it.value()->setUsable(_viewModel->canToggleGroup(it.key()));
    }
    for (auto it = _itemBoxes.cbegin(); it != _itemBoxes.cend(); ++it) {
        // An item code the data does not know leaves the box unusable.
        const SelectionItem *item = _data.item(it.key());
        const bool usable = idle && item && _viewModel->canToggle(*item);
        if (it.value()) {
            it.value()->setState(_viewModel->isSelected(it.key()));
            it.value()->setUsable(usable);
        }
        // A disabled button emits no click, so the name stops flipping the permission when the box
        // does.
        if (QWidget *name = _itemNames.value(it.key()))
            name->setEnabled(usable);
    }
}

} // namespace quorvine::tenancy
