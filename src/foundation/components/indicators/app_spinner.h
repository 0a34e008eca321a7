/*
 * Declares a spinner whose square, fixed size follows its diameter and which starts and stops with
 * its visibility, so callers only show or hide it.
 */
#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace quorvine::foundation {

//! An indeterminate circular progress indicator.
class AppSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit AppSpinner(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return _color; }
    void setStrokeWidth(qreal width);
    void setDiameter(int diameter);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor _color = Qt::black;
    qreal _strokeWidth = 2;
    int _diameter = 16;
    // Degrees turned clockwise from twelve o'clock, written by _rotation's value changes and read
    // by paintEvent.
    qreal _angle = 0;
    QVariantAnimation *_rotation;
};

} // namespace quorvine::foundation
