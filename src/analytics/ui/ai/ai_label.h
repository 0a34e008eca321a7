#pragma once

#include <QString>

class QLabel;

namespace quorvine::analytics {

enum class AiTextTone { normal, secondary };

//! A selectable plain-text label of the AI screens at `pixelSize`, centred;
//! service texts are never read as rich text.
QLabel *aiLabel(const QString &text, int pixelSize, AiTextTone tone = AiTextTone::normal);

} // namespace quorvine::analytics
