#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/menu_selector.h"

#include <benchmark/benchmark.h>

#include <QWidget>

#include <chrono>
#include <memory>

using namespace quorvine::foundation;

namespace {

constexpr int controlCount = 100;

const QList<std::pair<int, QString>> &statusItems()
{
    static const QList<std::pair<int, QString>> items{
        {0, "草稿"}, {1, "待审核"}, {2, "已启用"}, {3, "已停用"}, {4, "已归档"}};
    return items;
}

// The status cells of a table: 100 compact selectors of five items each.
void buildSelectors(QWidget *table)
{
    for (int i = 0; i < controlCount; ++i) {
        auto *selector = new MenuSelector<int>(table);
        selector->setObjectName(QStringLiteral("status-%1").arg(i));
        selector->setCompact(true);
        selector->setFilled(false);
        selector->setSelectorWidth(108);
        selector->setItems(statusItems());
        selector->setValue(i % 5);
        selector->setLabel(statusItems().at(i % 5).second);
        selector->setOnChanged([](int) {});
    }
}

// The same cells as plain buttons: the baseline.
void buildButtons(QWidget *table)
{
    for (int i = 0; i < controlCount; ++i) {
        auto *button = AppButton::textButton(statusItems().at(i % 5).second, QStringLiteral("default"), table);
        button->setObjectName(QStringLiteral("status-%1").arg(i));
        button->setOnPressed([] {});
    }
}

double secondsOf(void (*build)(QWidget *))
{
    auto table = std::make_unique<QWidget>();
    const auto start = std::chrono::steady_clock::now();
    build(table.get());
    // Polished as a table does before showing its cells: setters applied,
    // styles resolved.
    table->ensurePolished();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

} // namespace

// Reports the time of the selectors; "ratio" is selectors over buttons, both
// built in every iteration of the same run.
void BM_CompactSelectorsAgainstButtons(benchmark::State &state)
{
    double selectors = 0;
    double buttons = 0;
    for (auto _ : state) {
        const double selectorTime = secondsOf(buildSelectors);
        const double buttonTime = secondsOf(buildButtons);
        selectors += selectorTime;
        buttons += buttonTime;
        state.SetIterationTime(selectorTime);
    }
    state.counters["buttons_ms"] = benchmark::Counter(buttons * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = buttons > 0 ? selectors / buttons : 0;
}
BENCHMARK(BM_CompactSelectorsAgainstButtons)->UseManualTime()->Unit(benchmark::kMillisecond);
