#pragma once

#include "foundation/components/buttons/app_button_style.h"
#include "foundation/components/buttons/interaction_states.h"
#include "foundation/ui/app_text_style.h"

#include <QColor>
#include <QMargins>
#include <QSize>

#include <optional>

class QMenu;
class QWidget;

namespace quorvine::foundation {

//! The outline of every menu panel.
struct MenuShape
{
    qreal cornerRadius = 10;
    QColor borderColor;
    qreal borderWidth = 1; //!< drawn inside the outline
};

//! The panel of an anchored pop-up menu.
struct MenuPanelStyle
{
    QColor background;
    QColor shadow;
    QColor surfaceTint;
    qreal elevation = 12;
    QMargins padding{4, 4, 4, 4};
    MenuShape shape;
    //! Opens below the anchor, aligned with its start edge.
    Qt::Alignment alignment = Qt::AlignBottom | Qt::AlignLeading;
};

//! The one look of all pop-up menus, for the light or the dark workspace.
//! An immutable value; every operation returns a new style.
class AppMenuStyle
{
public:
    AppMenuStyle(bool light, AppTextStyle labelStyle);

    //! The style at `position`: light or dark from `WorkspaceAppearance`
    //! (falling back to the theme), the theme's large label style.
    static AppMenuStyle of(const QWidget *position);

    bool light() const { return _light; }
    const AppTextStyle &labelStyle() const { return _labelStyle; }

    QColor menuBackground() const;
    QColor borderColor() const;
    QColor itemTextColor() const;
    QColor triggerBackground() const;
    static QColor shadow();

    MenuPanelStyle menuStyle() const;
    MenuShape shape() const;
    AppButtonStyle itemStyle(bool selected = false, std::optional<AppTextStyle> textStyle = std::nullopt) const;
    AppButtonStyle tableItemStyle(const QColor &background, bool selected,
                                  std::optional<AppTextStyle> textStyle = std::nullopt) const;
    AppButtonStyle triggerStyle() const;
    QColor hoverBackground() const;
    QColor selectedBackground() const;
    QColor chevronColor(bool enabled) const;
    //! A style carrying only family, fallback, size, weight and spacing, so a
    //! menu item never inherits a caller's colour or line height.
    AppTextStyle naturalTextStyle(std::optional<AppTextStyle> base = std::nullopt,
                                  std::optional<qreal> fontSize = std::nullopt) const;
    //! The size one item needs, fitting its text at weights 400 and 700.
    QSize measureItem(const QWidget *position, const QString &text,
                      std::optional<AppTextStyle> textStyle = std::nullopt) const;
    //! The white overlay opacity of an item in `states`.
    qreal interactionOpacity(const InteractionStates &states) const;

    //! The style sheet that gives a stock `QMenu` this look.
    QString menuStyleSheet() const;
    //! Applies `menuStyleSheet` and a translucent frameless panel to `menu`.
    void applyTo(QMenu *menu) const;

private:
    bool _light;
    AppTextStyle _labelStyle;
};

} // namespace quorvine::foundation
