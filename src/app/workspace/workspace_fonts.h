#pragma once

#include <QFont>
#include <QStringList>

namespace quorvine::app {

//! The family every sidebar font falls back to.
inline const QString cjkFallbackFamily = QStringLiteral("Noto Sans CJK SC");

//! The weight to ask for `weight` in the first of `families` that is
//! installed: the weight itself when a style has it, else the nearest one
//! (so 900 becomes the heaviest weight installed).
int installedWeight(const QStringList &families, int weight);

//! A sidebar font: `family` (when not empty) then the CJK fallback, at
//! `pixelSize` pixels, with absolute letter spacing.
QFont workspaceFont(const QString &family, int pixelSize, int weight = 400, qreal letterSpacing = 0);

} // namespace quorvine::app
