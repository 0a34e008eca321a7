/*
 * Times moving one root of a four-level module tree past the other roots, and relates it to
 * building a whole menu tree from the same 1,000 modules. The modules are created once and feed
 * both the grant data and the entry list for the baseline. Each iteration runs the move first and
 * the build second, but reports only the move as its time; the build goes into the counters.
 */
#include "foundation/domain_id.h"
#include "tenancy/data/module_option.h"
#include "tenancy/models/grant_data.h"
#include "tenancy/models/module_menu_tree.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

using namespace quorvine;

namespace {

// Must be a multiple of the root count, since the division below sets the size of each root: 1000
// / 4 = 250.
constexpr int moduleCount = 1000;
constexpr int rootCount = 4;

//! 1,000 modules four levels deep under four roots of 250 modules each:
//! "根r:部b:组c:模块i".
const QList<tenancy::ModuleOption> &modules()
{
    static const QList<tenancy::ModuleOption> list = [] {
        QList<tenancy::ModuleOption> made;
        for (int i = 0; i < moduleCount; ++i) {
            // Module 260 falls under root 1, with 260 / 25 % 10 = 0 and 260 / 5 % 5 = 2, so its
            // name is "根1:部0:组2:模块260".
            const int root = i / (moduleCount / rootCount);
            made.append(tenancy::ModuleOption{
                foundation::DomainId(QString::number(i + 1)),
                QStringLiteral("根%1:部%2:组%3:模块%4").arg(root).arg(i / 25 % 10).arg(i / 5 % 5).arg(i),
                QStringLiteral("MODULE_%1").arg(i)});
        }
        return made;
    }();
    return list;
}

QList<QPair<QString, QString>> treeEntries()
{
    QList<QPair<QString, QString>> entries;
    for (const tenancy::ModuleOption &module : modules())
        entries.append({module.moduleCode, module.moduleName});
    return entries;
}

template<typename Work>
double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

//! Moving the first root, a quarter of the modules, past the other three;
//! the baseline in the same iteration builds the menu tree of the modules.
void BM_GrantMoveRoot(benchmark::State &state)
{
    const tenancy::GrantData data(modules(), {});
    const QList<QPair<QString, QString>> entries = treeEntries();
    const QString from = data.tree().roots().first();
    const QString to = data.tree().roots().last();
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        // The data is const, so every iteration moves the root from the same starting order.
        const double time = secondsOf([&] { benchmark::DoNotOptimize(data.move(from, to)); });
        baselineTotal += secondsOf([&] {
            tenancy::ModuleMenuTree tree(entries);
            benchmark::DoNotOptimize(tree.nodeCount());
        });
        measuredTotal += time;
        // Hands over the time of the move alone. It takes effect because the benchmark is
        // registered with UseManualTime().
        state.SetIterationTime(time);
    }
    state.counters["baseline_ms"] = benchmark::Counter(baselineTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

} // namespace

BENCHMARK(BM_GrantMoveRoot)->UseManualTime()->Unit(benchmark::kMicrosecond);
