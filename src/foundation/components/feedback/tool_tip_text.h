#pragma once

#include <QString>

namespace quorvine::foundation {

//! A tooltip that shows `text` literally, line breaks kept, whatever markup or
//! entities it holds. Qt reads a tooltip as rich text only when it looks like
//! markup: such a text goes escaped and marked as rich, any other as it is.
QString escapedToolTip(const QString &text);

} // namespace quorvine::foundation
