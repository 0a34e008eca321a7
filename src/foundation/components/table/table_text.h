#pragma once

#include "foundation/components/feedback/tool_tip_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace quorvine::foundation {

struct Theme;

//! The text of a management table: the theme's family at 12 px times the
//! text scale.
QFont tableTextFont(const Theme &theme);
//! Metrics of `font`, made once per font and kept.
const QFontMetricsF &tableFontMetrics(const QFont &font);
//! Width of `text` laid out on one line in `font`.
qreal tableTextWidth(const QFont &font, const QString &text);

} // namespace quorvine::foundation
