/*
 * Shows tabs, segmented tabs, switches and count badges, with several states of a control placed
 * side by side in one widget where that saves samples. The builders return a parentless widget,
 * and the parts inside it belong to it through layouts or explicit parents. Change handlers are
 * empty, but leaving one out matters for the switches.
 */
#include "gallery_registry.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "foundation/components/tabs/app_segmented_tabs.h"
#include "foundation/components/tabs/menu_tab.h"
#include "foundation/components/tabs/tab_index.h"
#include "foundation/components/toggles/labeled_switch.h"

#include <QHBoxLayout>

using namespace quorvine::foundation;

namespace {

QWidget *menuTab()
{
    // The count given to TabIndex has to match the three labels.
    auto *tabs = new MenuTab({"业务流水", "投资与借款", "收入与分红"}, new TabIndex(3));
    // The index object is created without a parent; this makes it end with the tabs.
    tabs->controller()->setParent(tabs);
    tabs->controller()->setIndex(1);
    tabs->setObjectName(QStringLiteral("finance-tabs"));
    return tabs;
}

// With targets set, colours and font size are given explicitly; otherwise the control keeps its
// own. Radius, weights and selection are shared by both forms.
QWidget *segmented(bool targets)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    auto *tabs = new AppSegmentedTabs<int>;
    if (targets) {
        tabs->setObjectName(QStringLiteral("finance-target-kind"));
        tabs->setItems({{0, "收入"}, {1, "支出"}});
        tabs->setBoxSize(QSize(96, 34));
        // fromRgba reads 0xAARRGGBB, so the leading FF makes these colours opaque. Being fixed
        // values, they stay the same in every theme.
        tabs->setForegroundColor(QColor::fromRgba(0xFF333333u));
        tabs->setBackgroundColor(QColor::fromRgba(0xFFF5F5F5u));
        tabs->setSelectedBackgroundColor(QColor::fromRgba(0xFF54FF9Au));
        tabs->setFontSize(14);
    } else {
        tabs->setObjectName(QStringLiteral("organisation-kind"));
        tabs->setItems({{0, "部门"}, {1, "职位"}});
        tabs->setBoxSize(QSize(200, 46));
    }
    tabs->setRadius(8);
    tabs->setFontWeights(400, 500);
    // Both item lists have an item with the value 0, so this selects the first one in either form.
    tabs->setSelected(0);
    tabs->setOnChanged([](int) {});
    layout->addWidget(tabs);
    layout->addStretch(1);
    return row;
}

QWidget *switches()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    const struct { bool value; bool enabled; const char *label; } states[] = {
        {true, true, "启用"}, {false, true, "禁用"}, {true, false, "启用"}, {false, false, "停用"}};
    for (const auto &state : states) {
        auto *control = new LabeledSwitch;
        control->setValue(state.value);
        control->setLabel(QString::fromUtf8(state.label));
        // A switch is shown as disabled by giving it no handler; its value is set all the same.
        if (state.enabled)
            control->setOnChanged([](bool) {});
        layout->addWidget(control);
    }
    layout->addStretch(1);
    return row;
}

QWidget *badges()
{
    auto *row = new QWidget;
    row->setMinimumSize(280, 60);
    // Placed by hand, without a layout: the buttons start at 10 and 110, x ends at 210, and the
    // lone badge lands at 220, inside the row's minimum width of 280.
    int x = 10;
    for (const int count : {1, 1234}) {
        auto *button = new AppButton(QStringLiteral("提现"), QStringLiteral("default"), row);
        button->setGeometry(x, 18, 64, 32);
        auto *badge = new AppCountBadge;
        badge->setBadgeSize(16);
        badge->setCount(count);
        // The badge is made without a parent and is tied to its button here, once its size and
        // count are set.
        badge->attachTo(button);
        x += 100;
    }
    auto *alone = new AppCountBadge(row);
    alone->setBadgeSize(14);
    alone->setCount(7);
    alone->move(x + 10, 26);
    return row;
}

} // namespace

QUORVINE_GALLERY_PAGE(status_controls)
{
    page.add("menu-tab", "three", menuTab);
    page.add("app-segmented-tabs", "theme", [] { return segmented(false); });
    page.add("app-segmented-tabs", "finance-target-kind", [] { return segmented(true); });
    page.add("labeled-switch", "on-off-disabled", switches);
    page.add("app-count-badge", "1-1234", badges);
}
