#pragma once

#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/buttons/interaction_states.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace quorvine::foundation {

//! One entry of a drop-down menu: a button that takes the keyboard focus and
//! repaints when hovered; the menu's own row class paints it from `rowStyle()`
//! in the colours of its current states.
class MenuRow : public QAbstractButton
{
public:
    MenuRow(const QString &text, AppButtonStyle style, QWidget *parent);

    InteractionStates states() const;
    QColor background() const;
    QColor foreground() const;
    const AppButtonStyle &rowStyle() const { return _style; }
    //! The font of the style's text, over the row's own.
    const QFont &textFont() const { return _textFont; }

protected:
    bool event(QEvent *event) override;

private:
    AppButtonStyle _style;
    QFont _textFont;
};

//! What a key pressed on the menu row at `row` of `count` rows asks for.
struct MenuRowKey
{
    enum class Action { None, Focus, Choose, Close };
    Action action = Action::None;
    //! With `Focus`: the row to move the keyboard to, kept within the rows.
    int row = -1;
};

//! Down and Up step to the next and previous row, stopping at the ends; Home
//! and End go to the first and last; Return, Enter and Space choose the row;
//! Tab and Backtab close the menu. Other keys are the row's own.
MenuRowKey menuRowKey(int key, int row, int count);

} // namespace quorvine::foundation
