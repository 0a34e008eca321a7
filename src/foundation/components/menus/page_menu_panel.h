#pragma once

#include <QColor>
#include <QMargins>

namespace quorvine::foundation {

//! The look of a selector menu drawn as a panel over its own trigger.
struct PageMenuPanel
{
    QMargins padding;     //!< left, top, right, bottom
    int gap = 0;          //!< between rows
    QColor background;
    QColor borderColor;
    qreal borderWidth = 0; //!< drawn inside the outline
    qreal radius = 0;
    qreal elevation = 0;

    //! The kit's one panel, that of the date selector.
    static PageMenuPanel datePanel()
    {
        return PageMenuPanel{QMargins(15, 15, 5, 15), 15, Qt::white, QColor::fromRgba(0x33444444u), 2, 5, 0};
    }

    bool operator==(const PageMenuPanel &) const = default;
};

} // namespace quorvine::foundation
