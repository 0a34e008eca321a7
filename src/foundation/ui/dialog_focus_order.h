#pragma once

#include <QList>

class QWidget;

namespace quorvine::foundation {

//! The keyboard order of a dialog, read from where its controls stand: the
//! fields top to bottom (left to right within a row), then the footer's
//! actions, the header's close button last. Read anew at every use, so a
//! field made anew by a rebuild takes its visual place at once.
QList<QWidget *> dialogFocusOrder(const QWidget *content);

//! The first field of `order` that takes typing (a text field, a number
//! field), or null.
QWidget *firstEditableField(const QList<QWidget *> &order);

//! Whether `widget` takes Tab focus now: enabled, shown and not proxied.
bool takesTabFocus(const QWidget *widget);

//! The header's close button of `content`, when shown and enabled, or null.
QWidget *dialogCloseButton(const QWidget *content);

} // namespace quorvine::foundation
