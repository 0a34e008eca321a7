#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {

//! One cell of a management table: its content placed inside the padding by
//! the alignment (filling the width when the alignment has no horizontal
//! part), with a 1 px line at the bottom and, unless it is the last column, at
//! the right.
class TableCell final : public QWidget
{
public:
    TableCell(QMargins padding, Qt::Alignment alignment, bool rightLine, QColor lineColor, QWidget *parent = nullptr);

    QWidget *content() const { return _content; }
    //! Puts `content` in the cell; the previous content is retired.
    void setContent(QWidget *content);
    void setAlignment(Qt::Alignment alignment);
    //! The height the content asks for at the cell's width, with the padding.
    int contentHeight(int width) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placeContent();

    QPointer<QWidget> _content;
    QMargins _padding;
    Qt::Alignment _alignment;
    bool _rightLine;
    QColor _lineColor;
};

//! Hides `widget` and deletes it on the next turn of the event loop: a cell's
//! button whose click makes the screen rebuild the table must outlive its own
//! click. Until then it is a hidden child, so lookups look for visible widgets.
void retireWidget(QWidget *widget);

} // namespace quorvine::foundation
