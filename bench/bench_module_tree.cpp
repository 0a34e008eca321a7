#include "foundation/ui/workspace_group_catalog.h"
#include "tenancy/models/module_menu_tree.h"
#include "tenancy/models/module_order.h"

#include <benchmark/benchmark.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace quorvine;

namespace {

constexpr int moduleCount = 1000;

const QStringList &syllables()
{
    static const QStringList words{"财务", "用户", "计划", "产品", "仓库", "报表", "客户", "订单", "系统", "营销"};
    return words;
}

//! 1,000 modules four levels deep: ten groups of ten groups of ten modules,
//! each name "group:group:group:module".
const QList<QPair<QString, QString>> &modules()
{
    static const QList<QPair<QString, QString>> list = [] {
        QList<QPair<QString, QString>> made;
        for (int i = 0; i < moduleCount; ++i) {
            const QString name = QStringLiteral("%1中心:%2部:%3组:%4模块%5")
                                     .arg(syllables().at(i / 100), syllables().at(i / 10 % 10),
                                          syllables().at(i % 10), syllables().at((i * 7) % 10))
                                     .arg(i);
            made.append({QStringLiteral("MODULE_%1").arg(i), name});
        }
        return made;
    }();
    return list;
}

template<typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

//! Times `measured` and `baseline` in every iteration of the same run; the
//! benchmark's time is the measured one, "ratio" measured over baseline.
template<typename Measured, typename Baseline>
void compare(benchmark::State &state, Measured measured, Baseline baseline)
{
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        const double time = secondsOf(measured);
        baselineTotal += secondsOf(baseline);
        measuredTotal += time;
        state.SetIterationTime(time);
    }
    state.counters["baseline_ms"] = benchmark::Counter(baselineTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

//! The plain recursive walk over a children map: the baseline of the rows.
void walk(const QHash<QString, QStringList> &children, const QSet<QString> &expanded, const QString &node, int depth,
          QList<tenancy::MenuRow> &rows)
{
    rows.append(tenancy::MenuRow{node, depth});
    if (!expanded.contains(node))
        return;
    for (const QString &child : children.value(node))
        walk(children, expanded, child, depth + 1, rows);
}

} // namespace

// The tree build against splitting every name with menuPath in the same run.
void BM_ModuleTreeBuild(benchmark::State &state)
{
    compare(
        state,
        [] {
            const tenancy::ModuleMenuTree tree(modules());
            benchmark::DoNotOptimize(tree.nodeCount());
        },
        [] {
            int levels = 0;
            for (const auto &[key, name] : modules())
                levels += static_cast<int>(foundation::menuPath(name).size());
            benchmark::DoNotOptimize(levels);
        });
}
BENCHMARK(BM_ModuleTreeBuild)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every row of the fully expanded tree against a recursive walk of the same children.
void BM_ModuleTreeVisibleRows(benchmark::State &state)
{
    const tenancy::ModuleMenuTree tree(modules());
    QSet<QString> expanded;
    QHash<QString, QStringList> children;
    for (const QString &node : tree.nodes()) {
        expanded.insert(node);
        const QStringList below = tree.children(node);
        if (!below.isEmpty())
            children.insert(node, below);
    }
    compare(
        state,
        [&] {
            const QList<tenancy::MenuRow> rows = tree.visibleRows(expanded);
            benchmark::DoNotOptimize(rows.size());
        },
        [&] {
            QList<tenancy::MenuRow> rows;
            for (const QString &root : tree.roots())
                walk(children, expanded, root, 0, rows);
            benchmark::DoNotOptimize(rows.size());
        });
}
BENCHMARK(BM_ModuleTreeVisibleRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ordering 1,000 Chinese names against transliterating each of them with one
// transliterator made before the loop.
void BM_OrderModulesByName(benchmark::State &state)
{
    QStringList names;
    for (const auto &[key, name] : modules())
        names.append(name.section(QLatin1Char(':'), -1));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Traditional-Simplified; Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        state.SkipWithError("no transliterator");
        return;
    }
    // The shared transliterator is made on first use; that is not what is measured.
    benchmark::DoNotOptimize(tenancy::moduleNameInitial(names.first()));
    compare(
        state,
        [&] {
            const QList<QString> result = tenancy::orderModulesByName(names, [](const QString &name) { return name; });
            benchmark::DoNotOptimize(result.size());
        },
        [&] {
            int letters = 0;
            for (const QString &name : std::as_const(names)) {
                icu::UnicodeString value(reinterpret_cast<const UChar *>(name.utf16()),
                                         static_cast<int32_t>(name.size()));
                transliterator->transliterate(value);
                letters += value.length();
            }
            benchmark::DoNotOptimize(letters);
        });
}
BENCHMARK(BM_OrderModulesByName)->UseManualTime()->Unit(benchmark::kMillisecond);

// Sorting 2,000 module names the first time, against sorting the same names
// again: the readings are kept, so the second sort is mostly comparing.
// Every iteration makes names the converter has never seen.
void BM_SortModuleNamesAgain(benchmark::State &state)
{
    constexpr int nameCount = 2000;
    benchmark::DoNotOptimize(tenancy::moduleNameInitial(QStringLiteral("预热")));
    quint32 seed = 1;
    double firstTotal = 0;
    double againTotal = 0;
    for (auto _ : state) {
        QRandomGenerator random(seed++);
        QStringList names;
        for (int i = 0; i < nameCount; ++i) {
            QString name;
            const int length = 2 + int(random.bounded(3u));
            for (int c = 0; c < length; ++c)
                name.append(QChar(char16_t(0x4E00 + random.bounded(0x9FA5u - 0x4E00u))));
            names.append(name + QStringLiteral("管理"));
        }
        const auto sort = [&names] {
            const QList<QString> result = tenancy::orderModulesByName(names, [](const QString &name) { return name; });
            benchmark::DoNotOptimize(result.size());
        };
        const double first = secondsOf(sort);
        const double again = secondsOf(sort);
        firstTotal += first;
        againTotal += again;
        state.SetIterationTime(first);
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_first_sort"] = firstTotal / runs * 1000;
    state.counters["ms_second_sort"] = againTotal / runs * 1000;
    state.counters["x_first_sort"] = firstTotal > 0 ? againTotal / firstTotal : 0;
}
BENCHMARK(BM_SortModuleNamesAgain)->UseManualTime()->Unit(benchmark::kMillisecond);
