#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include <functional>

namespace quorvine::foundation {

//! A vertical list of rows of one fixed height whose row widgets exist only
//! while they are in view: scrolling rebinds a small pool of widgets, so a
//! list of 9,000 rows costs what a list of ten does, and any scroll offset
//! follows from a row number alone. No scroll bar is shown; the wheel and
//! `setOffset` scroll it.
class FixedRowList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    //! Makes an empty row widget (parented by the list).
    using RowFactory = std::function<QWidget *(QWidget *parent)>;
    //! Shows row `index` in `row`, a widget the factory made.
    using RowBinder = std::function<void(QWidget *row, int index)>;

    FixedRowList(int rowHeight, RowFactory factory, RowBinder binder, QWidget *parent = nullptr);

    int rowHeight() const { return _rowHeight; }
    int rowCount() const { return _rowCount; }
    //! Replaces the number of rows; every row in view is bound again.
    void setRowCount(int count);

    int offset() const;
    //! Scrolls to `offset`, clamped to 0 and `maxOffset()`.
    void setOffset(int offset);
    int maxOffset() const;
    //! Whether row `index` lies wholly inside the visible part.
    bool rowWhollyVisible(int index) const;
    //! The widget showing row `index` now, or null when it is out of view.
    QWidget *rowWidget(int index) const { return _active.value(index, nullptr); }
    //! How many row widgets exist (in view or pooled).
    int builtRows() const { return static_cast<int>(_active.size() + _pool.size()); }

    //! Binds every row in view again (after the state they show changed).
    void refresh();

    QSize sizeHint() const override;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    int viewHeight() const;
    void updateRange();
    void layoutRows(bool rebindAll);

    int _rowHeight;
    int _rowCount = 0;
    RowFactory _factory;
    RowBinder _binder;
    QHash<int, QWidget *> _active;
    QList<QWidget *> _pool;
};

} // namespace quorvine::foundation
