#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace quorvine::finance {

//! The 10 x 10 mark of a trend series: a filled circle for actual amounts, a
//! dashed ring for targets.
class TrendLegendMark : public QWidget
{
    Q_OBJECT

public:
    static constexpr int size = 10;

    TrendLegendMark(QColor color, bool target, QWidget *parent = nullptr);

    void setColor(QColor color);
    void setTarget(bool target);
    QColor color() const { return _color; }
    bool target() const { return _target; }

    //! Paints the mark into `box`; the tooltip rows draw it without a widget.
    static void paint(QPainter &painter, const QRectF &box, const QColor &color, bool target);

    QSize sizeHint() const override { return {size, size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    bool _target;
};

} // namespace quorvine::finance
