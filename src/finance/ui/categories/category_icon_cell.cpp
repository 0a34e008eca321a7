/*
 * Picks one of three forms for a category's icon when the cell is built: a selector, a plain icon
 * or a text. The choice is not revisited, so a change of permission or a switch between having an
 * icon and having none in the plain form needs a new cell. The selection is passed in and merely
 * handed on to the selector; the cell does not take it over.
 */
#include "finance/ui/categories/category_icon_cell.h"

#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/flow_icon.h"
#include "foundation/components/table/table_text.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/app_palette.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvine::finance {

using namespace foundation;

namespace {

constexpr int iconSide = 32;

QWidget *none()
{
    auto *text = new TableValue(QStringLiteral("无"));
    return text;
}

} // namespace

QString CategoryIconCell::key(const FinanceCategory &category)
{
    return QStringLiteral("category-icon-") + category.id.value();
}

QString CategoryIconCell::pickerKey(const FinanceCategory &category)
{
    return QStringLiteral("category-icon-picker-") + category.id.value();
}

CategoryIconCell::CategoryIconCell(const FinanceCategory &category, const FinanceCategoriesViewModel &viewModel,
                                   FinanceIconSelection *selection, bool enabled, ImageCache *images, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key(category));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Write permission without a selection falls through to the plain forms, and selector() then
    // stays null.
    if (viewModel.canWrite() && selection) {
        QLabel *placeholder = nullptr;
        // A category that has an icon passes a null placeholder. The label is fixed to the same
        // side of 32 that the selector gets.
        if (!category.iconAssetId) {
            placeholder = new QLabel(QStringLiteral("无"));
            placeholder->setFont(tableTextFont(AppPalette::forAppearance(this)));
            placeholder->setAlignment(Qt::AlignCenter);
            placeholder->setFixedSize(iconSide, iconSide);
        }
        _selector = new IconSelector(selection, enabled, pickerKey(category), placeholder, iconSide, images);
        row->addWidget(_selector);
    } else if (category.iconAssetId) {
        row->addWidget(new FlowIcon(iconSide, viewModel.iconUrl(*category.iconAssetId), std::nullopt, images));
    } else {
        row->addWidget(none());
    }
    // Takes up the spare width, so the icon stays at the left edge of the cell.
    row->addStretch(1);
}

} // namespace quorvine::finance
