/*
 * Wraps items greedily into rows, measuring and placing them with the same routine. arrange()
 * serves heightForWidth() as a dry run and setGeometry() for real, so the height reported for a
 * width fits the rows later placed at that width. The setters and the item changes call
 * invalidate(), so cached sizes are asked for again. Items that report isEmpty(), such as hidden
 * widgets, take neither room nor spacing.
 */
#include "foundation/ui/flow_layout.h"

#include <QWidget>

namespace quorvine::foundation {

namespace {

// Holds the hint between minimum and maximum, then narrows it to the row, but not below the
// minimum. With hint 300 and minimum 120, 200 available gives 200, while 100 available gives 120
// and the item sticks out. The height is asked last because it may depend on the final width.
QSize itemSize(const QLayoutItem *item, int available)
{
    QSize size = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(item->maximumSize());
    if (size.width() > available)
        size.setWidth(std::max(item->minimumSize().width(), available));
    if (item->hasHeightForWidth())
        size.setHeight(item->heightForWidth(size.width()));
    return size;
}

} // namespace

FlowLayout::FlowLayout(QWidget *parent, int spacing, int runSpacing)
    : QLayout(parent)
    , _spacing(spacing)
    , _runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and takeAt() answers null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacing(int spacing)
{
    _spacing = spacing;
    invalidate();
}

void FlowLayout::setRunSpacing(int runSpacing)
{
    _runSpacing = runSpacing;
    invalidate();
}

void FlowLayout::setRowAlignment(RowAlignment alignment)
{
    _rowAlignment = alignment;
    invalidate();
}

void FlowLayout::setCrossAlignment(CrossAlignment alignment)
{
    _crossAlignment = alignment;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    // Ownership passes to the caller here; the layout keeps no pointer to the item.
    QLayoutItem *item = _items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// The largest single item is enough, since at the narrowest each item can stand on its own row.
// The height that wrapping then needs comes from heightForWidth().
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : _items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row holding everything.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        width += size.width();
        height = std::max(height, size.height());
        ++visible;
    }
    if (visible > 1)
        width += _spacing * (visible - 1);
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int available = std::max(0, area.width());

    struct Placed
    {
        QLayoutItem *item;
        QSize size;
    };
    QList<QList<Placed>> rows;
    QList<Placed> row;
    int rowWidth = 0;
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize size = itemSize(item, available);
        // With 200 available and spacing 8, items of 90, 90 and 50 need 90, 188 and 246, so the
        // third opens a new row. An empty row accepts its item at any width, so no row stays
        // empty.
        const int needed = row.isEmpty() ? size.width() : rowWidth + _spacing + size.width();
        if (!row.isEmpty() && needed > available) {
            rows.append(row);
            row.clear();
            rowWidth = size.width();
        } else {
            rowWidth = needed;
        }
        row.append({item, size});
    }
    if (!row.isEmpty())
        rows.append(row);

    int y = area.y();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QList<Placed> &current = rows.at(r);
        int height = 0;
        int used = 0;
        for (const Placed &placed : current) {
            height = std::max(height, placed.size.height());
            used += placed.size.width();
        }
        const int gaps = static_cast<int>(current.size()) - 1;
        int gap = _spacing;
        int x = area.x();
        // Three items using 150 of 200 with spacing 10 leave 30 free. SpaceBetween splits that
        // over two gaps, making each 25; a remainder of the integer division stays at the row's
        // end.
        const int free = std::max(0, available - used - gap * gaps);
        switch (_rowAlignment) {
        case RowAlignment::Start:
            break;
        case RowAlignment::End:
            x += free;
            break;
        case RowAlignment::Center:
            x += free / 2;
            break;
        case RowAlignment::SpaceBetween:
            if (gaps > 0)
                gap += free / gaps;
            break;
        }
        if (apply) {
            for (const Placed &placed : current) {
                int top = y;
                if (_crossAlignment == CrossAlignment::Center)
                    top += (height - placed.size.height()) / 2;
                else if (_crossAlignment == CrossAlignment::End)
                    top += height - placed.size.height();
                const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
                QRect target(QPoint(x, top), placed.size);
                // Mirrors the item inside the area: QRect::right() is inclusive, so in an area
                // from 0 to 199 an item at 0 to 49 moves to 150.
                if (rtl)
                    target.moveLeft(area.x() + area.right() - target.right());
                placed.item->setGeometry(target);
                x += placed.size.width() + gap;
            }
        }
        y += height;
        if (r + 1 < rows.size())
            y += _runSpacing;
    }
    // The margins go back in because callers expect the outer height; subtracting area.y() makes
    // the answer independent of where `rect` stands.
    return y - area.y() + margins.top() + margins.bottom();
}

} // namespace quorvine::foundation
