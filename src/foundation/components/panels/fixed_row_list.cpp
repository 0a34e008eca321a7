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
    updateRange();
    verticalScrollBar()->setValue(std::clamp(offset, 0, maxOffset()));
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
    const int top = rowTop(index);
    const int bottom = rowTop(index + 1);
    if (top < offset() || bottom - top > viewHeight())
        setOffset(top);
    else if (bottom > offset() + viewHeight())
        setOffset(bottom - viewHeight());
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
    int top = from > 0 ? _tops.at(from) : 0;
    for (int index = from; index < _rowCount; ++index) {
        _tops[index] = top;
        top += std::max(1, _heightOf(index, width));
    }
    _tops[_rowCount] = top;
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
}

} // namespace quorvine::foundation
