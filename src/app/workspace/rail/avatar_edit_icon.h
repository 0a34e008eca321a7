#pragma once

#include <QWidget>

namespace quorvine::app {

//! The 12 × 12 white edit glyph over a hovered logo or avatar: an open ring
//! with a pencil across its gap. It takes no mouse input.
class AvatarEditIcon : public QWidget
{
    Q_OBJECT

public:
    explicit AvatarEditIcon(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvine::app
