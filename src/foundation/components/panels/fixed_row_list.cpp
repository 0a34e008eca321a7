#include "foundation/components/panels/fixed_row_list.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace quorvine::foundation {

FixedRowList::FixedRowList(int rowHeight, RowFactory factory, RowBinder binder, QWidget *parent)
    : QAbstractScrollArea(parent)
    , _rowHeight(std::max(1, rowHeight))
    , _factory(std::move(factory))
    , _binder(std::move(binder))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(_rowHeight);
}

FixedRowList::FixedRowList(RowHeight rowHeight, RowFactory factory, RowBinder binder, QWidget *parent)
    : FixedRowList(20, std::move(factory), std::move(binder), parent)
{
    _heightOf = std::move(rowHeight);
}

void FixedRowList::setRowCount(int count, int unchangedRows)
{
    _rowCount = std::max(0, count);
    measure(unchangedRows);
    updateRange();
    layoutRows(true);
}

int FixedRowList::offset() const
{
    return verticalScrollBar()->value();
}

void FixedRowList::setOffset(int offset)
{
    // An offset asked for wins over the row the view was kept at.
    ensureMeasured();
    _topsChanged = false;
    updateRange();
    verticalScrollBar()->setValue(std::clamp(offset, 0, maxOffset()));
    if (_heightOf && _estimate > 0)
        layoutRows(false);
}

int FixedRowList::maxOffset() const
{
    return std::max(0, contentHeight() - viewHeight());
}

bool FixedRowList::rowWhollyVisible(int index) const
{
    if (index < 0 || index >= _rowCount)
        return false;
    const int top = rowTop(index) - offset();
    return top >= 0 && rowTop(index + 1) - offset() <= viewHeight();
}

int FixedRowList::rowTop(int index) const
{
    index = std::clamp(index, 0, _rowCount);
    if (!_heightOf)
        return index * _rowHeight;
    ensureMeasured();
    return index < _tops.size() ? _tops.at(index) : 0;
}

int FixedRowList::rowAt(int y) const
{
    if (_rowCount <= 0)
        return 0;
    if (!_heightOf)
        return std::clamp(y / _rowHeight, 0, _rowCount - 1);
    ensureMeasured();
    // The last top at or above y.
    const auto found = std::upper_bound(_tops.cbegin(), _tops.cbegin() + _rowCount, y);
    return std::clamp(int(found - _tops.cbegin()) - 1, 0, _rowCount - 1);
}

void FixedRowList::ensureRowVisible(int index)
{
    if (index < 0 || index >= _rowCount)
        return;
    // Rows measured on the way in may move the row: a few passes settle it.
    for (int pass = 0; pass < 4; ++pass) {
        const int top = rowTop(index);
        const int bottom = rowTop(index + 1);
        if (top < offset() || bottom - top > viewHeight())
            setOffset(top);
        else if (bottom > offset() + viewHeight())
            setOffset(bottom - viewHeight());
        if (_estimate <= 0 || rowWhollyVisible(index) || (bottom - top > viewHeight() && offset() == rowTop(index)))
            break;
    }
}

QWidget *FixedRowList::rowForKey(const QString &key)
{
    if (!_keyOf)
        return nullptr;
    for (int index = 0; index < _rowCount; ++index) {
        if (_keyOf(index) == key) {
            ensureRowVisible(index);
            return rowWidget(index);
        }
    }
    return nullptr;
}

void FixedRowList::setScrollBarShown(bool shown)
{
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

int FixedRowList::rowWidth() const
{
    // The viewport once shown and laid out; before that (a hidden list gets
    // its resize events only when shown) the widget's own box.
    if (isVisible() && viewport()->width() > 0)
        return viewport()->width();
    return std::max(0, contentsRect().width());
}

void FixedRowList::ensureMeasured() const
{
    if (_heightOf && (rowWidth() != _measuredWidth || _tops.size() != _rowCount + 1))
        const_cast<FixedRowList *>(this)->measure();
}

void FixedRowList::measure(int from)
{
    if (!_heightOf)
        return;
    const int width = rowWidth();
    // Tops up to the last measured row are known; a new width knows none.
    const int known = width == _measuredWidth ? int(_tops.size()) - 1 : 0;
    from = std::clamp(from, 0, std::max(0, std::min(known, _rowCount)));
    _measuredWidth = width;
    _tops.resize(_rowCount + 1);
    if (_estimate > 0) {
        _heights.resize(_rowCount);
        std::fill(_heights.begin() + from, _heights.end(), 0);
        sumTops(from);
        _topsChanged = true;
        return;
    }
    _heights.clear();
    int top = from > 0 ? _tops.at(from) : 0;
    for (int index = from; index < _rowCount; ++index) {
        _tops[index] = top;
        top += std::max(1, _heightOf(index, width));
    }
    _tops[_rowCount] = top;
}

void FixedRowList::sumTops(int from)
{
    int top = from > 0 ? _tops.at(from) : 0;
    for (int index = from; index < _rowCount; ++index) {
        _tops[index] = top;
        const int height = _heights.at(index);
        top += height > 0 ? height : _estimate;
    }
    _tops[_rowCount] = top;
}

void FixedRowList::measureNearView()
{
    ensureMeasured();
    if (_rowCount <= 0) {
        _anchorRow = 0;
        _anchorInRow = 0;
        return;
    }
    if (_topsChanged) {
        _anchorRow = std::clamp(_anchorRow, 0, _rowCount - 1);
    } else {
        _anchorRow = rowAt(offset());
        _anchorInRow = offset() - rowTop(_anchorRow);
    }
    _topsChanged = false;
    // A view at the end stays at the end.
    const bool atEnd = offset() > 0 && offset() >= maxOffset();
    // A view's height above and below (at least 200 px) is measured, so the
    // content height near the end is the real one.
    const int margin = std::max(200, viewHeight());
    for (;;) {
        const int at = _tops.at(_anchorRow) + _anchorInRow;
        const int first = rowAt(at - margin);
        const int last = rowAt(at + viewHeight() + margin);
        int changedFrom = -1;
        for (int index = first; index <= last; ++index) {
            if (_heights.at(index) > 0)
                continue;
            _heights[index] = std::max(1, _heightOf(index, _measuredWidth));
            if (changedFrom < 0)
                changedFrom = index;
        }
        if (changedFrom < 0)
            break;
        sumTops(changedFrom);
    }
    _anchorInRow = std::min(_anchorInRow, _tops.at(_anchorRow + 1) - _tops.at(_anchorRow) - 1);
    const int wanted = atEnd ? maxOffset() : std::clamp(_tops.at(_anchorRow) + _anchorInRow, 0, maxOffset());
    updateRange();
    if (wanted != offset())
        verticalScrollBar()->setValue(wanted);
}

void FixedRowList::setEstimatedRowHeight(int height)
{
    _estimate = std::max(0, height);
    if (_heightOf) {
        measure();
        updateRange();
        layoutRows(true);
    }
}

int FixedRowList::viewHeight() const
{
    // The widget's own box: valid before the first show, when the viewport
    // has not been laid out yet.
    return contentsRect().height();
}

void FixedRowList::refresh()
{
    measure();
    updateRange();
    layoutRows(true);
}

QSize FixedRowList::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), contentHeight());
}

void FixedRowList::scrollContentsBy(int, int)
{
    layoutRows(false);
}

void FixedRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (_heightOf && rowWidth() != _measuredWidth)
        measure();
    updateRange();
    layoutRows(false);
}

bool FixedRowList::viewportEvent(QEvent *event)
{
    // Rows are real widgets on the viewport; the viewport itself paints nothing.
    if (event->type() == QEvent::Paint)
        return true;
    // A scroll bar coming or going changes the width rows are measured at.
    if (event->type() == QEvent::Resize && _heightOf && rowWidth() != _measuredWidth) {
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        measure();
        updateRange();
        layoutRows(false);
        return handled;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FixedRowList::updateRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(std::max(1, viewHeight()));
    bar->setRange(0, maxOffset());
}

void FixedRowList::layoutRows(bool rebindAll)
{
    // Setting the offset below lays out again through scrollContentsBy.
    if (_laying)
        return;
    if (_heightOf && _estimate > 0) {
        _laying = true;
        measureNearView();
        _laying = false;
    }
    const int top = offset();
    const int height = viewHeight();
    int first = 0;
    int last = -1;
    if (_rowCount > 0 && height > 0) {
        first = rowAt(top);
        last = std::clamp(rowAt(top + height - 1), first, _rowCount - 1);
    }
    // Rows that left the view go back to the pool; a pooled row that held
    // the focus gives it up, so the focus never sits on a row of another index.
    for (auto it = _active.begin(); it != _active.end();) {
        if (it.key() < first || it.key() > last) {
            QWidget *row = it.value();
            if (row->hasFocus() || row->isAncestorOf(QApplication::focusWidget()))
                setFocus(Qt::OtherFocusReason);
            row->hide();
            // A pooled row answers to no key: only rows in view can be found.
            row->setObjectName(QString());
            const QList<QWidget *> inner = row->findChildren<QWidget *>();
            for (QWidget *child : inner)
                child->setObjectName(QString());
            _pool.append(row);
            it = _active.erase(it);
        } else {
            ++it;
        }
    }
    const int width = _heightOf ? rowWidth() : contentsRect().width();
    for (int index = first; index <= last; ++index) {
        QWidget *row = _active.value(index, nullptr);
        const bool fresh = row == nullptr;
        if (fresh) {
            row = _pool.isEmpty() ? _factory(viewport()) : _pool.takeLast();
            if (row->parentWidget() != viewport())
                row->setParent(viewport());
            _active.insert(index, row);
        }
        if (fresh || rebindAll)
            _binder(row, index);
        row->setGeometry(0, rowTop(index) - top, width, rowTop(index + 1) - rowTop(index));
        row->show();
    }
    if (_rowCount > 0) {
        _anchorRow = rowAt(top);
        _anchorInRow = top - rowTop(_anchorRow);
    }
}

} // namespace quorvine::foundation
