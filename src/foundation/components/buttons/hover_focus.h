#pragma once

#include <QObject>

class QWidget;

namespace quorvine::foundation {

//! Gives `widget` the keyboard focus whenever the pointer enters it, as menu
//! entries do: the hovered entry and the keyboard's entry are one.
class HoverFocus : public QObject
{
    Q_OBJECT

public:
    //! Installs itself on `widget`, which owns it.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HoverFocus(QObject *parent);
};

} // namespace quorvine::foundation
