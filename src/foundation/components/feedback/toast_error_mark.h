#pragma once

#include <QColor>
#include <QWidget>

namespace quorvine::foundation {

//! The painted mark of an error toast: a ring with a dot, 16 × 16.
class ToastErrorMark : public QWidget
{
    Q_OBJECT

public:
    explicit ToastErrorMark(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return _color; }
    //! Repaints only when the colour changes.
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
};

} // namespace quorvine::foundation
