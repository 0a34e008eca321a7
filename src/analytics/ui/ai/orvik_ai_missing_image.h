#pragma once

#include <QWidget>

namespace quorvine::analytics {

//! The stand-in of a picture that is missing or failed to load: a filled
//! box, framed in the light theme, with the image-not-supported glyph at
//! 30 % of its size.
class OrvikAiMissingImage final : public QWidget
{
public:
    explicit OrvikAiMissingImage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorvine::analytics
