/*
 * Presets an AppButton with a compact look by laying a partial style over the computed one; the
 * fields left unset here, such as the colours, still follow type and state.
 */
#include "foundation/components/buttons/action_button.h"

#include "foundation/ui/app_palette.h"

namespace quorvine::foundation {

ActionButton::ActionButton(const QString &label, std::function<void()> onPressed, const QString &type, bool solid,
                           bool danger, std::optional<char32_t> icon, QWidget *parent)
    : AppButton(label, danger ? QStringLiteral("danger") : type, parent)
{
    setObjectName(QStringLiteral("action-button"));
    setPlain(!solid);
    setRound(false);
    if (icon) {
        setGlyph(*icon);
        setIconSize(16);
    }
    AppButtonStyle style;
    style.minimumSize = QSize(54, 30);
    style.padding = QMargins(10, 8, 10, 8);
    // Only the size is set, so the other text attributes come from the large label style.
    AppTextStyle text;
    text.size = 12;
    style.textStyle = text.mergedOver(AppPalette::of(this).labelLarge);
    setButtonStyle(style);
    setOnPressed(std::move(onPressed));
}

} // namespace quorvine::foundation
