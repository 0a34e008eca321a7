#pragma once

#include <QWidget>

namespace quorvine::foundation {

//! A placeholder line: a line box `lineHeight` tall holding, left-aligned, a
//! bar `widthFactor` of the box wide and 70% of the line tall, corner radius
//! 3, in the on-surface colour at 9%. Painted once, not animated.
class SkeletonBar : public QWidget
{
    Q_OBJECT

public:
    SkeletonBar(qreal widthFactor, qreal lineHeight, QWidget *parent = nullptr);

    qreal widthFactor() const { return _widthFactor; }
    //! The bar's rectangle inside the line box.
    QRectF barRect() const;
    QSize sizeHint() const override;

    //! The height of one line of the default text at the current text scale,
    //! measured on "Ag收支0123".
    static qreal lineHeight(const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _widthFactor;
    qreal _lineHeight;
};

} // namespace quorvine::foundation
