#include "foundation/components/menus/menu_selector_geometry.h"

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

MenuSelectorGeometry menuSelectorGeometry(const MenuSelectorGeometryInput &input)
{
    MenuSelectorGeometry geometry;
    const bool panel = input.panel.has_value();

    // Rows and width of a plain menu.
    if (input.maxVisibleRows) {
        int height = 32;
        int width = input.width;
        for (const QSize &size : input.itemSizes) {
            height = std::max(height, size.height());
            width = std::max(width, size.width());
        }
        geometry.rowHeight = height;
        geometry.menuWidth = width;
    } else {
        geometry.rowHeight = 32;
        geometry.menuWidth = input.width;
    }

    if (input.compact)
        geometry.padding = QMargins();
    else if (panel)
        geometry.padding = input.panel->padding;
    else
        geometry.padding = QMargins(4, 4, 4, 4);
    geometry.gap = panel ? input.panel->gap : 0;

    if (panel) {
        const int minimumRow = static_cast<int>(std::ceil(input.textScale * 16));
        if (input.fitted) {
            geometry.rowHeight = std::max(input.fittedLabels.height(), minimumRow);
            geometry.padding = QMargins(11, 11, 11, 11);
            geometry.gap = 15;
            geometry.menuWidth = input.fittedLabels.width() + 10 + 7 + 22;
        } else {
            geometry.rowHeight = std::max(input.panelLabels.height(), minimumRow);
            geometry.padding.setTop(std::max(0, (46 - geometry.rowHeight) / 2));
            geometry.menuWidth = std::max(input.width, input.panelLabels.width() + geometry.padding.left()
                                                           + geometry.padding.right() + 24);
        }
    }

    const int rows = input.rowCount + (input.hasHeader ? 1 : 0);
    geometry.visibleRows = input.maxVisibleRows ? std::min(std::max(1, *input.maxVisibleRows), rows) : rows;
    if (input.maxVisibleRows)
        geometry.visibleRows = std::max(1, geometry.visibleRows);

    const int vertical = geometry.padding.top() + geometry.padding.bottom();
    if (panel) {
        geometry.maxHeight = geometry.visibleRows * geometry.rowHeight
                             + std::max(geometry.visibleRows - 1, 0) * geometry.gap + vertical;
    } else if (input.maxVisibleRows) {
        geometry.maxHeight = *input.maxVisibleRows * geometry.rowHeight + vertical;
    } else {
        geometry.maxHeight = 360;
    }

    if (panel) {
        geometry.overAnchor = true;
        geometry.offset = input.fitted ? QPoint(-1, -1) : QPoint(0, 0);
        if (input.fitted) {
            geometry.radius = 4;
            geometry.borderColor = QColor::fromRgba(0xFFCCCCCCu);
            geometry.borderWidth = 1;
        } else {
            geometry.radius = input.panel->radius;
            geometry.borderColor = input.panel->borderColor;
            geometry.borderWidth = input.panel->borderWidth;
        }
    } else {
        geometry.overAnchor = false;
        geometry.offset = input.compact ? QPoint(0, 0) : QPoint(0, 4);
    }

    geometry.innerRowWidth = geometry.menuWidth - geometry.padding.left() - geometry.padding.right();
    return geometry;
}

} // namespace quorvine::foundation
