#pragma once

#include "foundation/components/table/table_column.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace quorvine::foundation {

//! Everything a screen tells a `ManagementTable`. The screen builds a fresh
//! value in its `sync()` and passes it again; each pass rebuilds the table.
//!
//! A business column is an index into `headers` and `columns`. With
//! `showIndex` the displayed columns are the running-number column followed by
//! the business columns: every callback and map is keyed by business column,
//! while `dragHandleColumn` counts displayed columns.
struct ManagementTableOptions
{
    using CellBuilder = std::function<QWidget *(int row, int column)>;
    using HeaderBuilder = std::function<QWidget *(int column)>;

    QStringList headers;
    QList<TableColumn> columns;
    int rowCount = 0;
    std::function<bool(int row)> rowDimmed;
    std::function<std::optional<QColor>(int row)> rowColor;
    //! Content of a data cell; a null widget leaves the cell empty. The table
    //! owns what it returns.
    CellBuilder cellBuilder;

    bool showIndex = false;
    //! The number shown for row 0; paged screens pass (page − 1) × page size + 1.
    int indexBase = 1;
    qreal indexWidth = 60;

    QSet<int> sortableColumns;
    std::optional<int> sortColumnIndex;
    bool sortAscending = true;
    //! Asked for the next sort state of a column: false descending, true
    //! ascending, none the default order.
    std::function<void(int column, std::optional<bool> ascending)> onSort;
    //! Replaces a header's content when it returns a widget.
    HeaderBuilder headerBuilder;

    qreal rowHeight = 50;
    std::optional<int> visibleRows;
    bool autoRowHeight = false;
    bool shrinkWrap = false;
    QMargins cellPadding{10, 0, 10, 0};
    QHash<int, QMargins> columnPadding;
    Qt::Alignment cellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    qreal headerHeight = 42;

    //! Identity of a row: the same item gives the same key across passes.
    std::function<QString(int row)> rowKey;
    //! Called once per successful drop, never with equal indexes.
    std::function<void(int from, int to)> onReorder;
    //! Optional veto of a place: false refuses it, true or none accept it.
    std::function<std::optional<bool>(int from, int to)> canReorder;
    bool reorderable = false;
    //! Displayed column whose cell is the drag handle; none drags whole rows.
    std::optional<int> dragHandleColumn;

    //! Rows can be dragged: `reorderable` with `onReorder` and `rowKey`.
    bool reorderingEnabled() const { return reorderable && onReorder && rowKey; }
};

} // namespace quorvine::foundation
