/*
 * Builds the frame of the history table with its six columns; the caller supplies the cells, and
 * the same frame serves records and skeleton.
 */
#include "analytics/ui/ai_records/ai_history_table.h"

#include "foundation/components/table/management_table.h"

namespace quorvine::analytics {

using foundation::TableColumn;

foundation::ManagementTable *aiHistoryTable(foundation::ManagementTableOptions::CellBuilder cells, const QString &key,
                                            int rowCount, std::optional<int> sortColumn, bool sortAscending,
                                            std::function<void(int, std::optional<bool>)> onSort)
{
    foundation::ManagementTableOptions options;
    options.headers = {QStringLiteral("发起分析时间"), QStringLiteral("完成分析时间"), QStringLiteral("模型"),
                       QStringLiteral("输入"),         QStringLiteral("输出"),         QStringLiteral("成本")};
    // The fixed columns take 2 × 176 + 2 × 110 + 100 = 672, and the model column gets the rest.
    // The order must match the column switch in the cell builders.
    options.columns = {TableColumn::fixed(176),     TableColumn::fixed(176), TableColumn::flexible(150),
                       TableColumn::fixed(110),     TableColumn::fixed(110), TableColumn::fixed(100)};
    options.rowCount = rowCount;
    options.cellBuilder = std::move(cells);
    // Without a callback no column is sortable, and the sort column and direction passed in are
    // ignored; the skeleton is built that way.
    if (onSort) {
        options.sortableColumns = {0, 1};
        options.sortColumnIndex = sortColumn;
        options.sortAscending = sortAscending;
        options.onSort = std::move(onSort);
    }
    options.rowHeight = 50;
    options.autoRowHeight = true;
    options.shrinkWrap = true;
    options.headerHeight = 42;
    options.cellPadding = QMargins(10, 6, 10, 6);
    options.cellAlignment = Qt::AlignCenter;
    auto *table = new foundation::ManagementTable(std::move(options));
    table->setObjectName(key);
    return table;
}

} // namespace quorvine::analytics
