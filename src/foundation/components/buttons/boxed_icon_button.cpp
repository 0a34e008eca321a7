/*
 * Makes a default-type icon button and pins it to a square, through both the button's own
 * constraints and the widget's fixed size.
 */
#include "foundation/components/buttons/boxed_icon_button.h"

#include "foundation/components/buttons/app_button.h"

namespace quorvine::foundation {

AppButton *boxedIconButton(char32_t glyph, int box, int iconSize, const QString &tooltip, QWidget *parent)
{
    auto *button = AppButton::iconButton(glyph, QStringLiteral("default"), parent);
    button->setToolTip(tooltip);
    button->setIconSize(iconSize);
    // Zero margins are a set value, unlike an empty option.
    button->setPadding(QMargins());
    button->setConstraints(ButtonConstraints{QSize(box, box), QSize(box, box)});
    button->setFixedSize(box, box);
    return button;
}

} // namespace quorvine::foundation
