/*
 * Nests two scroll areas: the outer one moves header and body sideways together, and the inner one
 * scrolls only the body vertically. fit() sizes the shared content by hand, at construction and on
 * each resize.
 */
#include "foundation/components/panels/fixed_header_scroll_area.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::foundation {

FixedHeaderScrollArea::FixedHeaderScrollArea(QWidget *header, QWidget *body, int minimumContentWidth,
                                             QWidget *parent)
    : QScrollArea(parent)
    , _content(new QWidget)
    , _header(header)
    , _body(body)
    , _bodyArea(new QScrollArea)
    , _minimumWidth(minimumContentWidth)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Leaves the content's size to fit(), which keeps the minimum width.
    setWidgetResizable(false);

    _bodyArea->setFrameShape(QFrame::NoFrame);
    _bodyArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _bodyArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _bodyArea->setWidgetResizable(true);
    _bodyArea->setWidget(_body);

    auto *column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_header);
    // The stretch gives the body all the height the header leaves.
    column->addWidget(_bodyArea, 1);
    setWidget(_content);
    fit();
}

void FixedHeaderScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

void FixedHeaderScrollArea::fit()
{
    // The horizontal bar shows only when the content cannot shrink to the
    // room; the height it takes is then left out of the content's height.
    const QSize room = maximumViewportSize();
    const bool scrolls = room.width() < _minimumWidth;
    const int bar = scrolls ? horizontalScrollBar()->sizeHint().height() : 0;
    // With a minimum of 900 and a bar 15 high, a room of 600 x 400 gives 900 x 385, and one of
    // 1200 x 400 is filled exactly.
    _content->resize(std::max(_minimumWidth, room.width()), std::max(0, room.height() - bar));
}

} // namespace quorvine::foundation
