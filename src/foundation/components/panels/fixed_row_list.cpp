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

void FixedRowList::setRowCount(int count)
{
    _rowCount = std::max(0, count);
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
    return std::max(0, _rowCount * _rowHeight - viewHeight());
}

bool FixedRowList::rowWhollyVisible(int index) const
{
    if (index < 0 || index >= _rowCount)
        return false;
    const int top = index * _rowHeight - offset();
    return top >= 0 && top + _rowHeight <= viewHeight();
}

int FixedRowList::viewHeight() const
{
    // The widget's own box: valid before the first show, when the viewport
    // has not been laid out yet.
    return contentsRect().height();
}

void FixedRowList::refresh()
{
    layoutRows(true);
}

QSize FixedRowList::sizeHint() const
{
    return QSize(QAbstractScrollArea::sizeHint().width(), _rowCount * _rowHeight);
}

void FixedRowList::scrollContentsBy(int, int)
{
    layoutRows(false);
}

void FixedRowList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    layoutRows(false);
}

bool FixedRowList::viewportEvent(QEvent *event)
{
    // Rows are real widgets on the viewport; the viewport itself paints nothing.
    if (event->type() == QEvent::Paint)
        return true;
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
        first = std::clamp(top / _rowHeight, 0, _rowCount - 1);
        last = std::clamp((top + height - 1) / _rowHeight, first, _rowCount - 1);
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
    const int width = contentsRect().width();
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
        row->setGeometry(0, index * _rowHeight - top, width, _rowHeight);
        row->show();
    }
}

} // namespace quorvine::foundation
