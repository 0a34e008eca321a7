/*
 * Works out a menu row's colours from its live widget state at each call, and maps a key press to
 * a focus move, a choice or a close. The key mapping only returns what was asked for; the menu
 * that holds the rows has to carry it out.
 */
#include "foundation/components/menus/menu_row.h"

#include <QEvent>

#include <algorithm>

namespace quorvine::foundation {

MenuRow::MenuRow(const QString &text, AppButtonStyle style, QWidget *parent)
    : QAbstractButton(parent)
    , _style(std::move(style))
{
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt send the hover events on which `event()` repaints the row.
    setAttribute(Qt::WA_Hover);
    _textFont = _style.textStyle ? _style.textStyle->font(font()) : font();
}

InteractionStates MenuRow::states() const
{
    InteractionStates states;
    states.disabled = !isEnabled();
    states.hovered = underMouse();
    states.focused = hasFocus();
    states.pressed = isDown();
    return states;
}

QColor MenuRow::background() const
{
    return _style.background ? _style.background->resolve(states()) : QColor(Qt::transparent);
}

QColor MenuRow::foreground() const
{
    return _style.foreground ? _style.foreground->resolve(states()) : QColor(Qt::black);
}

bool MenuRow::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

MenuRowKey menuRowKey(int key, int row, int count)
{
    if (count <= 0)
        return {};
    const int last = count - 1;
    switch (key) {
    case Qt::Key_Down:
        // With 3 rows, Down on row 2 gives clamp(3, 0, 2) = 2: the focus stays on the last row and
        // does not wrap.
        return {MenuRowKey::Action::Focus, std::clamp(row + 1, 0, last)};
    case Qt::Key_Up:
        return {MenuRowKey::Action::Focus, std::clamp(row - 1, 0, last)};
    case Qt::Key_Home:
        return {MenuRowKey::Action::Focus, 0};
    case Qt::Key_End:
        return {MenuRowKey::Action::Focus, last};
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return {MenuRowKey::Action::Choose, row};
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {MenuRowKey::Action::Close, row};
    default:
        return {};
    }
}

} // namespace quorvine::foundation
