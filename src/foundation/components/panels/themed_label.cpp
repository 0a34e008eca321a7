/*
 * Applies a theme-dependent font and text colour to a plain text label, once at construction and
 * again on each appearance notification.
 */
#include "foundation/components/panels/themed_label.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

namespace quorvine::foundation {

ThemedLabel::ThemedLabel(const QString &text, QString key, StyleOf style, QWidget *parent)
    : QLabel(text, parent)
    , _style(std::move(style))
{
    setObjectName(std::move(key));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    // `_style` must be callable by now: an empty function would throw here.
    restyle();
}

void ThemedLabel::restyle()
{
    const Theme &theme = AppPalette::of(this);
    const AppTextStyle style = _style(theme);
    setFont(style.font(font()));
    // Starts from the label's current palette so that the other colour roles are kept.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, style.color.value_or(theme.textColor));
    setPalette(palette);
}

} // namespace quorvine::foundation
