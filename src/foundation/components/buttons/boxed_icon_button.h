#pragma once

#include <QString>

class QWidget;

namespace quorvine::foundation {

class AppButton;

//! An icon button of exactly `box` x `box` with no padding, drawing `glyph`
//! at `iconSize`, with `tooltip`: the step, clear and search buttons of the kit.
AppButton *boxedIconButton(char32_t glyph, int box, int iconSize, const QString &tooltip, QWidget *parent = nullptr);

} // namespace quorvine::foundation
