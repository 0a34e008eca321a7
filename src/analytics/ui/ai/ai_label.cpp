/*
 * Makes a text label at exactly the pixel size it is given; the text scale is not applied here.
 */
#include "analytics/ui/ai/ai_label.h"

#include "foundation/ui/theme_manager.h"

#include <QLabel>

namespace quorvine::analytics {

QLabel *aiLabel(const QString &text, int pixelSize, AiTextTone tone)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    // The colour is copied from the theme once. A label already made keeps it when the theme
    // changes.
    if (tone == AiTextTone::secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, foundation::ThemeManager::instance().theme().colors.onSurfaceVariant);
        label->setPalette(palette);
    }
    return label;
}

} // namespace quorvine::analytics
