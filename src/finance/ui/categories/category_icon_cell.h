#pragma once

#include "finance/data/finance_category.h"

#include <QWidget>

namespace quorvine::foundation {
class ImageCache;
}

namespace quorvine::finance {

class FinanceCategoriesViewModel;
class FinanceIconSelection;
class IconSelector;

//! The icon of one category row: with write permission a chooser whose
//! choice saves the category at once, else the plain icon or "无".
class CategoryIconCell final : public QWidget
{
    Q_OBJECT

public:
    static QString key(const FinanceCategory &category);
    static QString pickerKey(const FinanceCategory &category);

    //! `selection` (none without write permission) is the row's, kept by the
    //! page across rebuilds of the table.
    CategoryIconCell(const FinanceCategory &category, const FinanceCategoriesViewModel &viewModel,
                     FinanceIconSelection *selection, bool enabled, foundation::ImageCache *images,
                     QWidget *parent = nullptr);

    IconSelector *selector() const { return _selector; }

private:
    IconSelector *_selector = nullptr;
};

} // namespace quorvine::finance
