/*
 * Shows the menu selector in four looks and the date selector in two, closed and with a menu open.
 * Both sample functions put the selector at the top of a box, whose minimum size grows when a menu
 * is to open. Opening is queued on a zero timer, so it happens in the event loop after the builder
 * has returned the box. The page body stores lambdas that make a new box on each run.
 */
#include "gallery_registry.h"

#include "foundation/components/dates/date_selector.h"
#include "foundation/components/menus/menu_selector.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// Panel and Fitted share one setup and differ in width and the fitted flag.
enum class Look { Plain, Compact, Panel, Fitted };

QList<std::pair<int, QString>> modules()
{
    return {{1, "工作台"}, {2, "用户管理"}, {3, "财务中心"}, {4, "数据看板"}, {5, "系统设置"}};
}

// A sample with room below the selector for its open menu.
QWidget *selectorSample(Look look, bool open, bool enabled = true)
{
    auto *box = new QWidget;
    box->setMinimumSize(open ? QSize(320, 340) : QSize(240, 60));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *selector = new MenuSelector<int>(box);
    selector->setObjectName(QStringLiteral("workspace-module"));
    selector->setItems(modules());
    // Value and label are set separately, so they have to be kept in step: 3 is the id of the
    // module whose name is used as the label.
    selector->setValue(3);
    selector->setLabel(QStringLiteral("财务中心"));
    switch (look) {
    case Look::Plain:
        selector->setSelectorWidth(200);
        break;
    case Look::Compact:
        selector->setSelectorWidth(108);
        selector->setCompact(true);
        selector->setFilled(false);
        break;
    case Look::Panel:
    case Look::Fitted:
        // Fitted passes a width of 0 in place of a fixed one; Panel uses 118.
        selector->setSelectorWidth(look == Look::Fitted ? 0 : 118);
        selector->setFitted(look == Look::Fitted);
        selector->setPanel(PageMenuPanel::datePanel());
        selector->setSelectedFirst(true);
        selector->setMaxVisibleRows(10);
        break;
    }
    // Nothing calls setEnabled here. The disabled sample is a selector that was given no change
    // handler.
    if (enabled)
        selector->setOnChanged([](int) {});
    layout->addWidget(selector);
    layout->addStretch(1);
    // The selector is the context object, so the queued call is dropped if the box is deleted
    // before it runs.
    if (open)
        QTimer::singleShot(0, selector, [selector] { selector->openMenu(); });
    return box;
}

QWidget *dateSample(bool compact, bool open)
{
    auto *box = new QWidget;
    box->setMinimumSize(open ? QSize(420, 640) : QSize(420, 60));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *selector = new DateSelector(box);
    selector->setCompact(compact);
    selector->setKeys("dashboard-year", "dashboard-month", "dashboard-day", "dashboard-filter-menu");
    selector->setYears({2024, 2025, 2026});
    selector->setMonths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    QList<int> days;
    // The day list is filled by hand and does not follow the month. All 31 days fit the month
    // chosen below, March; a shorter month would need a shorter list.
    for (int day = 1; day <= 31; ++day)
        days.append(day);
    selector->setDays(days);
    selector->setYear(2026);
    selector->setMonth(3);
    // The compact form leaves out the day, though the day list and its handler are still set.
    selector->setShowDay(!compact);
    selector->setOnYearChanged([](int) {});
    selector->setOnMonthChanged([](std::optional<int>) {});
    selector->setOnDayChanged([](std::optional<int>) {});
    layout->addWidget(selector);
    layout->addStretch(1);
    if (open) {
        // Of the menus in the date selector, the month's is the one opened.
        MenuSelectorBase *month = selector->monthSelector();
        QTimer::singleShot(0, month, [month] { month->openMenu(); });
    }
    return box;
}

} // namespace

QUORVINE_GALLERY_PAGE(selectors)
{
    const std::pair<Look, const char *> looks[] = {
        {Look::Plain, "plain"}, {Look::Compact, "compact"}, {Look::Panel, "panel"}, {Look::Fitted, "fitted"}};
    for (const auto &[look, name] : looks) {
        // The builders run after this loop has ended, so each keeps its own copy of the look. A
        // plain local is captured because structured bindings can't be captured before C++20.
        const Look chosen = look;
        page.add(QStringLiteral("menu-selector-%1").arg(name), "closed", [chosen] { return selectorSample(chosen, false); });
        page.add(QStringLiteral("menu-selector-%1").arg(name), "open", [chosen] { return selectorSample(chosen, true); });
    }
    page.add("menu-selector-plain", "disabled", [] { return selectorSample(Look::Plain, false, false); });
    page.add("date-selector", "closed", [] { return dateSample(false, false); });
    page.add("date-selector", "open", [] { return dateSample(false, true); });
    page.add("date-selector-compact", "closed", [] { return dateSample(true, false); });
    page.add("date-selector-compact", "open", [] { return dateSample(true, true); });
}
