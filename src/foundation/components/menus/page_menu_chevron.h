#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace quorvine::foundation {

//! The selector's painted chevron, 10 x 8, pointing down (or up when turned).
class PageMenuChevron : public QWidget
{
    Q_OBJECT

public:
    explicit PageMenuChevron(QColor color = Qt::black, QWidget *parent = nullptr);

    QColor color() const { return _color; }
    //! Repaints only when the colour differs.
    void setColor(const QColor &color);
    void setTurned(bool turned);
    bool turned() const { return _turned; }

    QSize sizeHint() const override { return {10, 8}; }

    //! Paints the chevron into `box` (10 x 8 at its natural size).
    static void paint(QPainter &painter, const QRectF &box, const QColor &color, bool turned);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    bool _turned = false;
};

} // namespace quorvine::foundation
