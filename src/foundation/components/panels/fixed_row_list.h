#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

namespace quorvine::foundation {

//! A vertical list of rows whose row widgets exist only while they are in
//! view: scrolling rebinds a small pool of widgets, so a list of 9,000 rows
//! costs what a list of ten does. Rows have one fixed height, so any scroll
//! offset follows from a row number alone, or a height per row and width,
//! whose offsets are summed once per row count, width or `refresh`. No
//! scroll bar is shown unless asked for; the wheel and `setOffset` scroll it.
class FixedRowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    //! Makes an empty row widget (parented by the list).
    using RowFactory = std::function<QWidget *(QWidget *parent)>;
    //! Shows row `index` in `row`, a widget the factory made.
    using RowBinder = std::function<void(QWidget *row, int index)>;

    //! The height of row `index` when the list is `width` wide.
    using RowHeight = std::function<int(int index, int width)>;
    //! The key the row widget of `index` answers to (see `rowForKey`).
    using RowKey = std::function<QString(int index)>;

    FixedRowList(int rowHeight, RowFactory factory, RowBinder binder, QWidget *parent = nullptr);
    //! Rows of a height per (row, width); heights below 1 count as 1.
    FixedRowList(RowHeight rowHeight, RowFactory factory, RowBinder binder, QWidget *parent = nullptr);

    //! The fixed height; 0 for rows of a height per row.
    int rowHeight() const { return _heightOf ? 0 : _rowHeight; }
    int rowCount() const { return _rowCount; }
    //! Replaces the number of rows; every row in view is bound again. Rows
    //! of a height per row keep the heights of the first `unchangedRows`
    //! (when the width is the same), so a list that grows at its end
    //! measures only what is new.
    void setRowCount(int count, int unchangedRows = 0);

    int offset() const;
    //! Scrolls to `offset`, clamped to 0 and `maxOffset()`.
    void setOffset(int offset);
    int maxOffset() const;
    //! Whether row `index` lies wholly inside the visible part.
    bool rowWhollyVisible(int index) const;
    //! The content offset of row `index`'s top (the content height for `rowCount()`).
    int rowTop(int index) const;
    int contentHeight() const { return rowTop(_rowCount); }
    //! Scrolls as little as needed for row `index` to be wholly in view
    //! (its top when it is taller than the view).
    void ensureRowVisible(int index);
    //! Names the rows for `rowForKey`.
    void setRowKeys(RowKey keyOf) { _keyOf = std::move(keyOf); }
    //! Scrolls the row named `key` into view and answers its widget; null
    //! without keys or when no row has that key.
    QWidget *rowForKey(const QString &key);
    //! Shows the vertical scroll bar while the content is taller than the view.
    void setScrollBarShown(bool shown);
    //! The widget showing row `index` now, or null when it is out of view.
    QWidget *rowWidget(int index) const { return _active.value(index, nullptr); }
    //! How many row widgets exist (in view or pooled).
    int builtRows() const { return static_cast<int>(_active.size() + _pool.size()); }

    //! Rows of a height per row are measured only in and near the view; the
    //! others count as `height` high until they come near it. A row above the
    //! view that changes height moves the offset with it, so what is shown
    //! stays put. 0 (the default) measures every row.
    void setEstimatedRowHeight(int height);

    //! Binds every row in view again (after the state they show changed).
    void refresh();

    QSize sizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int viewHeight() const;
    //! The width rows are measured and laid out at.
    int rowWidth() const;
    //! The row holding content offset `y`.
    int rowAt(int y) const;
    //! Measures rows `from` on; earlier rows keep their heights while the
    //! width is the one they were measured at.
    void measure(int from = 0);
    //! Measures again when the width changed since (a hidden list is resized
    //! without events).
    void ensureMeasured() const;
    void updateRange();
    void layoutRows(bool rebindAll);
    //! Sums the tops from `from` on, estimated rows counting as estimated.
    void sumTops(int from);
    //! Measures the rows in and near the view kept at the anchor row, then
    //! scrolls so the anchor stays where it was.
    void measureNearView();

    int _rowHeight;
    RowHeight _heightOf;
    RowKey _keyOf;
    //! Row tops and the content height, for rows of a height per row.
    QList<int> _tops;
    int _measuredWidth = -1;
    //! Measured heights, for rows measured near the view; 0 for rows not measured.
    QList<int> _heights;
    int _estimate = 0;
    //! The row at the view's top and how far into it the view starts, as
    //! last laid out; kept while heights change.
    int _anchorRow = 0;
    int _anchorInRow = 0;
    bool _topsChanged = false;
    bool _laying = false;
    int _rowCount = 0;
    RowFactory _factory;
    RowBinder _binder;
    QHash<int, QWidget *> _active;
    QList<QWidget *> _pool;
};

} // namespace quorvine::foundation
