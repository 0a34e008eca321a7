#pragma once

#include <QSize>

class QWidget;

namespace quorvine::marketing {

//! Lays `body` under `header` on an alert surface that fills `dialog`, and
//! sizes `dialog` to `window` less `margin` on each axis, at most `maximum`.
void placeOnSurface(QWidget *dialog, QWidget *header, QWidget *body, QSize window, QSize maximum, int margin);

} // namespace quorvine::marketing
