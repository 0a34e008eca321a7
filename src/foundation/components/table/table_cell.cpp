/*
 * Holds one content widget inside a padded box and paints the cell's grid lines. Setting content,
 * changing the alignment and resizing all end in the same placement step, which works from the
 * content's size hints and the current rectangle. The height query reads the same padding and
 * hints but moves nothing, so it can be asked about a width the cell does not have yet.
 */
#include "foundation/components/table/table_cell.h"

#include <QLayoutItem>
#include <QPainter>

#include <algorithm>
#include <QStyle>

namespace quorvine::foundation {

void retireWidget(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

TableCell::TableCell(QMargins padding, Qt::Alignment alignment, bool rightLine, QColor lineColor, QWidget *parent)
    : QWidget(parent)
    , _padding(padding)
    , _alignment(alignment)
    , _rightLine(rightLine)
    , _lineColor(std::move(lineColor))
{
}

void TableCell::setContent(QWidget *content)
{
    // Without this return, passing the current content again would schedule its deletion and then
    // show it as if it were kept.
    if (_content == content)
        return;
    retireWidget(_content);
    _content = content;
    if (content) {
        content->setParent(this);
        // Sized before it is shown: a content never sized would first be
        // laid out at the size of its own hint, then again in its place.
        content->resize(rect().marginsRemoved(_padding).size().expandedTo(QSize(0, 0)));
        content->show(); // a hidden widget asks for no room
        placeContent();
    }
}

void TableCell::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    placeContent();
}

int TableCell::contentHeight(int width) const
{
    const int vertical = _padding.top() + _padding.bottom();
    if (!_content)
        return vertical;
    // With 10 px of padding on each side, a width of 100 measures the content at 80. A width
    // smaller than the padding counts as 0.
    const int inner = qMax(0, width - _padding.left() - _padding.right());
    // What a layout would give the content: its hint within its own limits.
    const QWidgetItem item(_content);
    const int height = item.hasHeightForWidth() ? item.heightForWidth(inner) : item.sizeHint().height();
    return qMax(height, item.minimumSize().height()) + vertical;
}

void TableCell::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void TableCell::placeContent()
{
    if (!_content)
        return;
    const QRect inner = rect().marginsRemoved(_padding);
    const QWidgetItem item(_content);
    QSize size = item.sizeHint();
    if (!(_alignment & Qt::AlignHorizontal_Mask) || (item.expandingDirections() & Qt::Horizontal))
        size.setWidth(std::min(inner.width(), item.maximumSize().width()));
    // Asked only once the width is settled, because wrapped text grows taller as it gets narrower.
    if (item.hasHeightForWidth())
        size.setHeight(item.heightForWidth(qMin(size.width(), inner.width())));
    // Content larger than the padded area is cut down to it, and an area made negative by the
    // padding gives size 0.
    size = size.boundedTo(inner.size()).expandedTo(QSize(0, 0));
    Qt::Alignment alignment = _alignment;
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    // The layout direction mirrors left and right alignment in right-to-left layouts.
    _content->setGeometry(QStyle::alignedRect(layoutDirection(), alignment, size, inner));
}

void TableCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), _lineColor);
    if (_rightLine)
        painter.fillRect(QRect(width() - 1, 0, 1, height()), _lineColor);
}

} // namespace quorvine::foundation
