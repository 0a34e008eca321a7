#pragma once

#include "foundation/components/buttons/state_color.h"
#include "foundation/ui/app_text_style.h"

#include <QMargins>
#include <QSize>

#include <optional>

namespace quorvine::foundation {

//! The look of a button or menu item. Every property is optional: a caller's
//! style replaces only the properties it sets (`mergedOver`).
struct AppButtonStyle
{
    std::optional<StateColor> foreground; //!< text and icons
    std::optional<StateColor> background;
    std::optional<StateColor> overlay;    //!< the press/hover wash over the background
    std::optional<StateColor> border;     //!< a transparent colour draws no border
    std::optional<qreal> borderWidth;
    std::optional<qreal> cornerRadius;    //!< a value of at least half the height draws a pill
    std::optional<bool> pill;
    std::optional<QSize> minimumSize;
    std::optional<QSize> maximumSize;
    std::optional<QMargins> padding;
    std::optional<int> iconSize;
    std::optional<AppTextStyle> textStyle;
    std::optional<int> animationMs;
    //! Where the content sits inside the padding; centred when unset.
    std::optional<Qt::Alignment> alignment;

    //! This style over `base`: properties set here win.
    AppButtonStyle mergedOver(const AppButtonStyle &base) const;
};

} // namespace quorvine::foundation
