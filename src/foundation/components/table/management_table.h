#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/components/table/management_table_options.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;

namespace quorvine::foundation {

class TableCell;
class TableRow;
struct Theme;

//! The data table of the list pages: a header band that stays put while the
//! rows scroll vertically and scrolls horizontally with them, columns
//! measured from their texts and fitted to the width, sortable headers, an
//! optional running-number column, dimmed or coloured rows and drag
//! reordering of rows.
//!
//! With fixed row heights only the visible rows have widgets, recycled as
//! they scroll; `shrinkWrap` and `autoRowHeight` lay out every row. Each pass
//! of options is a build: `cellBuilder` is asked again for the visible cells
//! and replaced cell widgets are deleted later, never inside their own event.
//!
//! Dragging is the table's own mouse tracking (no nested event loop): a
//! vertical move past the platform's drag distance lifts a picture of the
//! row, the rows between its origin and the pointer slide aside, the list
//! scrolls near its edges, and a drop reports (from, to). Escape or losing the
//! mouse cancels.
class ManagementTable final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ManagementTable(QWidget *parent = nullptr);
    explicit ManagementTable(ManagementTableOptions options, QWidget *parent = nullptr);
    ~ManagementTable() override;

    const ManagementTableOptions &options() const { return _options; }
    //! Rebuilds the table with `options`; a drag in progress survives only
    //! when the dragged row is still the same row at the same index.
    void setOptions(ManagementTableOptions options);

    //! The built row widget of the row with `key`, or null when it is not built.
    QWidget *rowForKey(const QString &key) const;
    //! The built row widget of `row`, or null.
    QWidget *rowWidget(int row) const;
    //! The content of a built data cell (displayed column), or null.
    QWidget *cellWidget(int row, int displayedColumn) const;
    //! Rows that have widgets now, in ascending order.
    QList<int> builtRows() const;
    //! The row under `pos` in the table's own coordinates, or none.
    std::optional<int> rowAt(const QPoint &pos) const;

    //! Resolved width of each displayed column, and their sum.
    const QList<qreal> &columnWidths() const { return _widths; }
    qreal totalWidth() const { return _totalWidth; }
    //! The measured width of each displayed column (0 for a fixed one).
    const QList<qreal> &measuredWidths() const { return _measured; }

    bool isDragging() const { return _drag.has_value(); }
    std::optional<int> dragRow() const;
    std::optional<int> gapRow() const { return _gap; }
    //! The shift a row is moving to while a drag opens a gap.
    qreal rowShift(int row) const;

    //! Timers of the edge scrolling while dragging (the system's by default).
    void setScheduler(Scheduler &scheduler) { _scheduler = &scheduler; }
    bool isAutoScrolling() const { return _autoScroll.active(); }

    //! The text font the table measures with, for the theme in effect here.
    QFont textFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Drag
    {
        QString key;
        int index = 0;
    };
    struct Press
    {
        QPointF global;
        int row = 0;
    };

    void build();
    void measure();
    void resolveWidths();
    void buildHeader();
    void layoutAll();
    void updateScrollBars();
    void updateRows();
    void fillRow(TableRow *row, int index);
    void sizeRow(TableRow *row);
    void placeRows();
    TableRow *takeRow();
    void recycle(TableRow *row);
    qreal rowTop(int row) const;
    qreal rowHeightOf(int row) const;
    qreal contentHeight() const;
    bool laysOutEveryRow() const { return _options.shrinkWrap || _options.autoRowHeight; }
    int verticalOffset() const;
    std::optional<int> rowAtContentY(qreal y) const;
    std::optional<int> rowAtGlobal(const QPointF &global, bool requireInside) const;
    QWidget *makeIndexCell(int row) const;
    QWidget *makeHeaderLabel(const QString &text, Qt::Alignment alignment) const;
    int businessColumnCount() const;

    // Dragging.
    void syncReorderFilter();
    bool handlePress(QWidget *target, const QPointF &global);
    void handleMove(const QPointF &global);
    void startDrag();
    void updateDrag(const QPointF &global);
    void hover(int row);
    bool accepts(int row) const;
    void drop(const QPointF &global);
    void endDrag();
    void autoScrollStep();

    //! What the cells of a row are made with; rows keep their cells while it holds.
    struct CellLayout
    {
        qsizetype columns = -1;
        bool showIndex = false;
        QMargins padding;
        QHash<int, QMargins> columnPadding;
        Qt::Alignment alignment;
        std::optional<int> handle;
        bool reordering = false;
        QColor line;

        bool operator==(const CellLayout &) const = default;
    };

    ManagementTableOptions _options;
    CellLayout _cellLayout;
    QList<TableColumn> _displayed;
    QList<qreal> _measured;
    QList<qreal> _widths;
    qreal _totalWidth = 0;
    QList<qreal> _rowTops; //!< every row's top, when every row is laid out
    qreal _autoContentHeight = 0;

    QWidget *_body = nullptr;
    QWidget *_header = nullptr;
    QWidget *_rowsClip = nullptr;
    QWidget *_border = nullptr;
    QList<TableCell *> _headerCells;
    QHash<int, TableRow *> _rows;
    QList<TableRow *> _spareRows;
    int _layoutDepth = 0;
    bool _filterInstalled = false;
    bool _horizontalScrolls = false;

    std::optional<Drag> _drag;
    std::optional<int> _gap;
    qreal _rowOffset = 0;
    std::optional<Press> _press;
    qreal _grabOffset = 0;
    QPointF _lastPointer;
    QPointer<QLabel> _feedback;
    Scheduler *_scheduler = &Scheduler::system();
    ScheduledCall _autoScroll;
    int _autoScrollDirection = 0;
};

} // namespace quorvine::foundation
