#pragma once

#include "foundation/components/menus/page_menu_panel.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QSize>

#include <optional>

namespace quorvine::foundation {

//! What the geometry of a selector menu depends on. Text measurements are
//! taken by the caller, so the computation itself is pure.
struct MenuSelectorGeometryInput
{
    int width = 0;
    int rowCount = 0;
    bool hasHeader = false;
    std::optional<int> maxVisibleRows;
    bool compact = false;
    bool fitted = false;
    std::optional<PageMenuPanel> panel;
    double textScale = 1.0;
    //! `AppMenuStyle::measureItem` of every row label (read with
    //! `maxVisibleRows` and no panel).
    QList<QSize> itemSizes;
    //! The widest and tallest row label in the panel text style at weights
    //! 400 and 700, rounded up (read with a panel, not fitted).
    QSize panelLabels;
    //! The same for the trigger label and every row label in the fitted
    //! text style (read in the fitted look).
    QSize fittedLabels;
};

struct MenuSelectorGeometry
{
    int rowHeight = 32;
    int menuWidth = 0;
    QMargins padding;
    int gap = 0;
    int visibleRows = 0;
    int maxHeight = 0;
    //! Over the trigger (top-left on top-left) or below it.
    bool overAnchor = false;
    QPoint offset;
    int innerRowWidth = 0;
    qreal radius = 10;
    QColor borderColor;
    qreal borderWidth = 1;

    bool operator==(const MenuSelectorGeometry &) const = default;
};

//! The rows, sizes and place of a selector's menu.
MenuSelectorGeometry menuSelectorGeometry(const MenuSelectorGeometryInput &input);

} // namespace quorvine::foundation
