/*
 * Sets up the general button as a fixed 64 by 32 footer button: first the look, then the action
 * and last the busy state.
 */
#include "foundation/components/buttons/dialog_action_button.h"

#include "foundation/ui/app_palette.h"

namespace quorvine::foundation {

DialogActionButton::DialogActionButton(const QString &label, std::function<void()> onPressed, const QString &type,
                                       bool solid, bool busy, bool pill, QWidget *parent)
    : AppButton(label, type, parent)
{
    setObjectName(QStringLiteral("dialog-action-button"));
    setPlain(!solid);
    setRound(pill);
    AppButtonStyle style;
    style.minimumSize = QSize(64, 32);
    style.maximumSize = QSize(64, 32);
    style.padding = QMargins(0, 0, 0, 0);
    style.pill = pill;
    AppTextStyle text;
    // Only the size is set here, so the large label style underneath supplies the rest.
    text.size = 14;
    style.textStyle = text.mergedOver(AppPalette::of(this).labelLarge);
    setButtonStyle(style);
    setFixedSize(64, 32);
    // An empty function leaves the button disabled.
    setOnPressed(std::move(onPressed));
    setLoading(busy);
}

} // namespace quorvine::foundation
