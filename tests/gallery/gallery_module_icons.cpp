/*
 * Draws a grid of module icons at two sizes, with a row per workspace group and a column per
 * appearance. The rows come from the catalogue, so a new group shows up by itself. One extra row
 * uses a name outside the catalogue to show the fallback.
 */
#include "gallery_registry.h"

#include "foundation/components/media/module_icon.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/workspace_group_catalog.h"

#include <QGridLayout>
#include <QLabel>

using namespace quorvine::foundation;

namespace {

QWidget *iconGrid(int size)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setHorizontalSpacing(16);
    const QColor text = ThemeManager::instance().theme().textColor;
    QStringList names;
    for (const WorkspaceGroup &group : workspaceGroupCatalog())
        names << group.label + QStringLiteral(":示例模块");
    names << QStringLiteral("其他:未登记的分组");
    const QStringList columns{QStringLiteral("跟随主题"), QStringLiteral("选中"), QStringLiteral("浅色"),
                              QStringLiteral("深色")};
    for (int c = 0; c < columns.size(); ++c) {
        auto *header = new QLabel(columns[c]);
        header->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
        layout->addWidget(header, 0, c + 1);
    }
    // Row 0 holds the column headers and column 0 the group titles, which is why icons start at
    // row 1 and column c + 1.
    int row = 1;
    for (const QString &name : names) {
        auto *title = new QLabel(menuPath(name).first());
        title->setStyleSheet(QStringLiteral("color: %1;").arg(text.name()));
        layout->addWidget(title, row, 0);
        // Column 0 is left untouched and follows the theme; columns 2 and 3 pin the light and dark
        // variants whatever the theme is.
        for (int c = 0; c < 4; ++c) {
            auto *icon = new ModuleIcon(name, size);
            if (c == 1)
                icon->setSelected(true);
            if (c == 2)
                icon->setLight(true);
            if (c == 3)
                icon->setLight(false);
            // A group without a catalogue icon is given an opaque grey explicitly.
            if (!workspaceGroupIcon(menuPath(name).first()))
                icon->setColor(QColor::fromRgba(0xFF909399));
            layout->addWidget(icon, row, c + 1);
        }
        ++row;
    }
    return grid;
}

} // namespace

QUORVINE_GALLERY_PAGE(module_icons)
{
    page.add(QStringLiteral("module-icon"), QStringLiteral("size-20"), [] { return iconGrid(20); });
    page.add(QStringLiteral("module-icon"), QStringLiteral("size-40"), [] { return iconGrid(40); });
}
