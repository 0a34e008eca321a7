#pragma once

#include "finance/data/finance_category_tree.h"
#include "finance/ui/flows/cascade_picker.h"

#include <functional>

namespace quorvine::finance {

//! What a `CategoryPicker` is built from.
struct CategoryPickerSettings
{
    FinanceCategoryTree tree{};
    QString shownValue{};
    std::function<QWidget *(QWidget *parent)> leading{};
    //! The icon of a category in the menu; null: an empty 20 x 20 box keeps
    //! the labels aligned.
    std::function<QWidget *(const FinanceCategory &category, QWidget *parent)> menuIcon{};
    //! Called with the chosen category id's decimal text.
    std::function<void(const QString &id)> onSelect{};
    std::function<void()> onManage{};
};

//! The category field of the flow editor ("收支分类"): the category tree as
//! a cascade picker keyed "finance-category-picker", with "分类管理".
class CategoryPicker : public CascadePicker
{
    Q_OBJECT

public:
    explicit CategoryPicker(CategoryPickerSettings settings, QWidget *parent = nullptr);

    void setCategorySettings(CategoryPickerSettings settings);

    //! The tree in the finance screens' order: by `sort`, then the fixed
    //! list of the user payment codes, then by code. A category whose parent
    //! is missing, or that its parents never reach, stands at the top.
    static QList<CascadeItem> items(const FinanceCategoryTree &tree,
                                    const std::function<QWidget *(const FinanceCategory &, QWidget *)> &menuIcon = {});

private:
    static CascadePickerSettings pickerSettings(CategoryPickerSettings settings);
};

} // namespace quorvine::finance
