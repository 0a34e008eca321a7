#pragma once

#include <QColor>
#include <QProgressBar>

namespace quorvine::foundation {

//! A determinate circular progress indicator filling its box: a full track
//! circle and an arc from twelve o'clock, clockwise, for the share done.
//! Being a progress bar, it reports its value to accessibility as the
//! percentage ("37%"). It never takes the mouse: what it surrounds stays usable.
class RingProgress : public QProgressBar
{
    Q_OBJECT

public:
    explicit RingProgress(QWidget *parent = nullptr);

    void setStrokeWidth(qreal width);
    qreal strokeWidth() const { return _strokeWidth; }
    void setTrackColor(const QColor &color);
    QColor trackColor() const { return _trackColor; }
    void setArcColor(const QColor &color);
    QColor arcColor() const { return _arcColor; }
    //! The share done, 0..1.
    qreal fraction() const;

    QSize sizeHint() const override { return {40, 40}; }
    QSize minimumSizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal _strokeWidth = 2.5;
    QColor _trackColor = QColor::fromRgba(0xFFDDDDDD);
    QColor _arcColor = QColor::fromRgba(0xFF222222);
};

} // namespace quorvine::foundation
