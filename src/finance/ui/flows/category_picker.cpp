/*
 * Turns a category tree into the items and settings of a cascade picker. The constructor and the
 * setter both go through the same settings builder, which has the tree walked level by level, each
 * level sorted before its children are visited. One visited set is shared by the whole walk, so an
 * id yields at most one item. New data or a new choice means building the items afresh.
 */
#include "finance/ui/flows/category_picker.h"

#include <QSet>
#include <QWidget>

#include <algorithm>

namespace quorvine::finance {

namespace {

// The four listed codes rank 0 to 3 and everything else 4, so ORVIK_USER_REFUND gives 2 and an
// unknown code sorts after it. The 4 has to stay equal to the length of the list.
int fixedPosition(const QString &code)
{
    static const QStringList order{QStringLiteral("ORVIK_USER_PAYMENT"), QStringLiteral("ORVIK_USER_PAYMENT_FEE"),
                                   QStringLiteral("ORVIK_USER_REFUND"), QStringLiteral("ORVIK_KOL_WITHDRAW")};
    const qsizetype at = order.indexOf(code);
    return at < 0 ? 4 : static_cast<int>(at);
}

void sortGroup(QList<FinanceCategory> &group)
{
    std::stable_sort(group.begin(), group.end(), [](const FinanceCategory &a, const FinanceCategory &b) {
        if (a.sort != b.sort)
            return a.sort < b.sort;
        const int left = fixedPosition(a.code);
        const int right = fixedPosition(b.code);
        if (left != right)
            return left < right;
        return a.code < b.code;
    });
}

using MenuIcon = std::function<QWidget *(const FinanceCategory &, QWidget *)>;

// Takes the group by value because it is sorted in place; the tree's own lists keep their order.
QList<CascadeItem> itemsOf(QList<FinanceCategory> group, const FinanceCategoryChildren &children,
                           const MenuIcon &menuIcon, QSet<QString> &visited)
{
    sortGroup(group);
    QList<CascadeItem> items;
    items.reserve(group.size());
    for (const FinanceCategory &category : std::as_const(group)) {
        if (visited.contains(category.id.value()))
            continue;
        // Marked before the descent: in a loop A > B > A the inner A is skipped, which ends the
        // recursion.
        visited.insert(category.id.value());
        CascadeItem item;
        item.value = category.id.value();
        item.label = category.label();
        item.children = itemsOf(children.byParent.value(category.id), children, menuIcon, visited);
        // Holds copies of the category and the icon function, since it can run after this walk has
        // ended. An icon function that returns null also falls back to the box.
        item.leading = [menuIcon, category](QWidget *parent) -> QWidget * {
            QWidget *icon = menuIcon ? menuIcon(category, parent) : nullptr;
            if (icon)
                return icon;
            auto *box = new QWidget(parent);
            box->setFixedSize(20, 20);
            return box;
        };
        items.append(std::move(item));
    }
    return items;
}

} // namespace

CategoryPicker::CategoryPicker(CategoryPickerSettings settings, QWidget *parent)
    : CascadePicker(pickerSettings(std::move(settings)), parent)
{
}

void CategoryPicker::setCategorySettings(CategoryPickerSettings settings)
{
    setSettings(pickerSettings(std::move(settings)));
}

QList<CascadeItem> CategoryPicker::items(const FinanceCategoryTree &tree, const MenuIcon &menuIcon)
{
    // The tree's grouping already lifts categories that no root reaches
    // (a missing parent, a loop) to the top level; the visited set guards
    // the walk all the same.
    const FinanceCategoryChildren children = tree.childrenByParent();
    QSet<QString> visited;
    return itemsOf(children.roots, children, menuIcon, visited);
}

// Called in the constructor's initializer list, before the base exists, so it must work from its
// argument alone.
CascadePickerSettings CategoryPicker::pickerSettings(CategoryPickerSettings settings)
{
    CascadePickerSettings picker;
    picker.leading = std::move(settings.leading);
    picker.fullText = true;
    picker.key = QStringLiteral("finance-category-picker");
    picker.title = QStringLiteral("收支分类");
    picker.shownValue = std::move(settings.shownValue);
    picker.managementLabel = QStringLiteral("分类管理");
    picker.items = items(settings.tree, settings.menuIcon);
    picker.onSelect = std::move(settings.onSelect);
    picker.onManage = std::move(settings.onManage);
    return picker;
}

} // namespace quorvine::finance
