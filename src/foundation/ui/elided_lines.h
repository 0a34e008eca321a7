#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quorvine::foundation {

//! The lines `text` wraps into at `width` in `font`, at most `maxLines`; the
//! last one holds the rest, cut with an ellipsis.
QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace quorvine::foundation
