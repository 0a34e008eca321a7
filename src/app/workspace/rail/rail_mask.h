#pragma once

#include <QWidget>

namespace quorvine::app {

//! Half-black cover over a rail picture, with one control centred on it
//! (the upload spinner or the edit glyph). Rounded to `radius`; a radius of
//! half the side makes it a circle. It takes no mouse input.
class RailMask : public QWidget
{
    Q_OBJECT

public:
    RailMask(QWidget *centred, qreal radius, QWidget *parent);

    void setRadius(qreal radius);
    qreal radius() const { return _radius; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *_centred;
    qreal _radius;
};

} // namespace quorvine::app
