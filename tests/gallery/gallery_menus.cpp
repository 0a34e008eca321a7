/*
 * Draws a menu surface with its items and a row of menu triggers and table menu cells, with looks
 * that would normally need a pointer. Colours and paddings come from AppMenuStyle, read at build
 * time, so a rebuild after a theme change gives the other look. Hovered and pressed looks are
 * forced onto the buttons instead of being produced by events.
 */
#include "gallery_registry.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/app_menu_style.h"
#include "foundation/components/menus/app_menu_surface.h"
#include "foundation/ui/material_icons.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// A disabled state is applied twice, as a forced look and by disabling the button itself, so the
// two agree.
AppButton *item(const AppMenuStyle &style, const QString &text, bool selected, InteractionStates states)
{
    auto *button = AppButton::textButton(text);
    button->setButtonStyle(style.itemStyle(selected));
    button->setForcedStates(states);
    button->setEnabled(!states.disabled);
    return button;
}

QWidget *menuSurface()
{
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(12, 12, 12, 20);
    auto *surface = new AppMenuSurface;
    const AppMenuStyle style = AppMenuStyle::of(nullptr);
    auto *items = new QWidget;
    auto *layout = new QVBoxLayout(items);
    const QMargins padding = style.menuStyle().padding;
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    layout->addWidget(item(style, QStringLiteral("每页 10 条（静止）"), false, {}));
    // Designated initialisers set just the state under test; the others keep their defaults.
    layout->addWidget(item(style, QStringLiteral("每页 20 条（悬停）"), false, {.hovered = true}));
    layout->addWidget(item(style, QStringLiteral("每页 30 条（按下）"), false, {.pressed = true}));
    layout->addWidget(item(style, QStringLiteral("每页 50 条（已选）"), true, {}));
    layout->addWidget(item(style, QStringLiteral("每页 100 条（已选悬停）"), true, {.hovered = true}));
    layout->addWidget(item(style, QStringLiteral("不可用的选项"), false, {.disabled = true}));
    surface->setChild(items);
    // The width is measured from the label of the selected and hovered item, so a longer label
    // added above needs this text changed too.
    surface->setFixedWidth(style.measureItem(items, QStringLiteral("每页 100 条（已选悬停）")).width() + 8);
    outerLayout->addWidget(surface);
    return outer;
}

QWidget *triggers()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    const AppMenuStyle style = AppMenuStyle::of(nullptr);
    for (const bool pressed : {false, true}) {
        auto *trigger = AppButton::textButton(pressed ? QStringLiteral("按下的触发器") : QStringLiteral("20 条/页"));
        trigger->setGlyph(glyphs::expandMore);
        trigger->setButtonStyle(style.triggerStyle());
        trigger->setForcedStates({.pressed = pressed});
        layout->addWidget(trigger);
    }
    for (const bool selected : {false, true}) {
        auto *cell = AppButton::textButton(selected ? QStringLiteral("表格菜单（已选）") : QStringLiteral("表格菜单"));
        // The cell style is worked out against a background, so it gets white in the light theme
        // and a dark grey in the dark one.
        cell->setButtonStyle(style.tableItemStyle(style.light() ? Qt::white : QColor(0x2A2A2A), selected));
        layout->addWidget(cell);
    }
    layout->addStretch();
    return row;
}

} // namespace

QUORVINE_GALLERY_PAGE(menus)
{
    page.add(QStringLiteral("app-menu-surface"), QStringLiteral("items"), menuSurface);
    page.add(QStringLiteral("app-menu-trigger"), QStringLiteral("rest-pressed-table"), triggers);
}
