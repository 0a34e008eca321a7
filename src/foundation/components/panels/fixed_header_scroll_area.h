#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace quorvine::foundation {

//! A wide table frame: a header band that stays at the top while the body
//! scrolls vertically under it, and both scroll sideways together under an
//! always visible horizontal scroll bar. The content is at least
//! `minimumContentWidth` wide and otherwise as wide as the frame.
class FixedHeaderScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    //! Takes ownership of `header` and `body`.
    FixedHeaderScrollArea(QWidget *header, QWidget *body, int minimumContentWidth, QWidget *parent = nullptr);

    QWidget *header() const { return _header; }
    QWidget *body() const { return _body; }
    //! The inner area that scrolls the body vertically.
    QScrollArea *bodyArea() const { return _bodyArea; }
    int minimumContentWidth() const { return _minimumWidth; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    QWidget *_content;
    QWidget *_header;
    QWidget *_body;
    QScrollArea *_bodyArea;
    int _minimumWidth;
};

} // namespace quorvine::foundation
