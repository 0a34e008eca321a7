#pragma once

#include <QWidget>

namespace quorvine::foundation {

//! The panel of a menu that a control draws in its own overlay: the menu
//! background, the menu outline drawn over the content, the menu shadow.
//! Its look follows `AppMenuStyle::of(this)`.
class AppMenuSurface : public QWidget
{
    Q_OBJECT

public:
    explicit AppMenuSurface(QWidget *parent = nullptr);

    //! Puts `child` into the panel (owned by the panel); replaces any earlier one.
    void setChild(QWidget *child);
    QWidget *child() const { return _child; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void restyle();

    QWidget *_child = nullptr;
    QWidget *_outline = nullptr;
};

} // namespace quorvine::foundation
