#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/components/table/management_table_options.h"
#include "foundation/components/table/table_row_heights.h"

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
//! Only the rows in view have widgets, recycled as they scroll. Fixed-height
//! rows are placed by arithmetic. Auto-height rows are measured when they are
//! built (the rows in view and one row's height beyond either edge) and
//! estimated at the mean of the first rows measured until then; when a
//! measurement moves the rows above the view, the scroll position follows so
//! that what is in view stays where it is. `shrinkWrap` builds every row.
//! Each pass of options is a build: `cellBuilder` is asked again for the
//! cells of the built rows, header cells are made again only where their
//! column's look changed, and replaced widgets are deleted later, never
//! inside their own event.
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

    //! A place in the rows that stays put while heights above it change: a
    //! row and how far the view's top is into it, or the end of the rows.
    struct Anchor
    {
        int row = 0;
        qreal within = 0;
        bool atEnd = false;
    };
    //! What a header cell shows; a cell whose identity holds is kept.
    struct HeaderIdentity
    {
        enum class Kind { Number, Label, Sort, Custom };
        Kind kind = Kind::Label;
        QString text;
        bool active = false;
        bool ascending = true;
        bool clickable = false;
        bool last = false;

        bool operator==(const HeaderIdentity &) const = default;
    };
    //! What every header cell is drawn with; a change makes them all again.
    struct HeaderStyle
    {
        bool dark = false;
        QString font;
        QColor text;
        QColor muted;
        QColor line;
        int padding = -1;

        bool operator==(const HeaderStyle &) const = default;
    };

    void build();
    void measure();
    void resolveWidths();
    void buildHeader();
    void layoutAll();
    void updateScrollBars();
    void updateRows(std::optional<Anchor> anchor);
    void updateAutoRows(std::optional<Anchor> anchor);
    bool buildRow(int index);
    void fillRow(TableRow *row, int index);
    //! Lays out the cells of `row`; answers whether an auto height it
    //! records changed the rows' extent.
    bool sizeRow(TableRow *row);
    //! Gives the row's cells their columns' places at `height`.
    void placeCells(TableRow *row, int height);
    void placeRows();
    TableRow *takeRow();
    void recycle(TableRow *row);
    void recycleOutside(int first, int last);
    std::optional<Anchor> viewAnchor() const;
    void keepAnchor(const std::optional<Anchor> &anchor);
    qreal rowTop(int row) const;
    qreal contentHeight() const;
    bool laysOutEveryRow() const { return _options.shrinkWrap; }
    bool naturalHeight() const { return _options.shrinkWrap || _options.autoRowHeight; }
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
    TableRowHeights _heights; //!< auto heights, measured or estimated
    bool _estimated = false;  //!< the estimate follows the rows measured first
    std::optional<Anchor> _pendingAnchor;

    QWidget *_body = nullptr;
    QWidget *_header = nullptr;
    QWidget *_rowsClip = nullptr;
    QWidget *_border = nullptr;
    QList<TableCell *> _headerCells;
    QList<HeaderIdentity> _headerIdentities;
    HeaderStyle _headerStyle;
    QHash<int, TableRow *> _rows;
    QList<TableRow *> _spareRows;
    int _layoutDepth = 0;
    bool _relayout = false; //!< asked for again while laying out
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

//! A box holding `table` at its top: a table only as tall as its rows stays
//! under the toolbar instead of sitting in the middle of its panel.
QWidget *tableAtTop(ManagementTable *table);

} // namespace quorvine::foundation
