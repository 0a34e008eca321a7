/*
 * Measures how fast a category tree answers with its children by parent and its options by id,
 * relative to one sort of the same records. The tree is built once from 2,000 generated
 * categories, loops included, and is first checked to have kept them all. The time to build it is
 * reported as a counter of its own.
 */
#include "bench_support.h"

#include "finance/data/finance_category_tree.h"

#include <QList>
#include <QString>

#include <algorithm>

using namespace quorvine;
using finance::FinanceCategory;
using finance::FinanceCategoryTree;

namespace {

// Index 1 gives id 2, sort 4 and code CATEGORY_B1919. As 7919 shares no factor with 2000, the
// numbers in the codes differ for all 2,000 indices and come in scattered order. The sort values
// repeat from 0 to 8, so the code often has to decide.
FinanceCategory made(int index, std::optional<int> parent)
{
    FinanceCategory category{.id = foundation::DomainId(QString::number(index + 1))};
    if (parent)
        category.parentId = foundation::DomainId(QString::number(*parent + 1));
    category.code = QStringLiteral("CATEGORY_%1").arg(QChar(u'A' + index % 26)) + QString::number(index * 7919 % 2000);
    category.name = QStringLiteral("分类%1项").arg(index);
    category.sort = (index * 31) % 9;
    return category;
}

//! 1,950 categories four levels deep (20, 100, 400, 1,430) and 50 more in 25
//! loops of two that hang from nothing: 2,000 in all.
QList<FinanceCategory> categories()
{
    QList<FinanceCategory> list;
    const int levels[] = {20, 100, 400, 1430};
    int first = 0;
    int previousFirst = 0;
    int previousCount = 0;
    for (int level = 0; level < 4; ++level) {
        for (int i = 0; i < levels[level]; ++i) {
            // The top level must not reach the remainder, as previousCount is still 0 there. On
            // the second level, i = 2 gives 26 % 20 = 6, so its parent is index 6.
            const std::optional<int> parent
                = level == 0 ? std::nullopt : std::optional<int>(previousFirst + (i * 13) % previousCount);
            list.append(made(first + i, parent));
        }
        previousFirst = first;
        previousCount = levels[level];
        first += levels[level];
    }
    for (int pair = 0; pair < 25; ++pair) {
        // The levels end at index 1949, so the pairs run from 1950 and 1951 to 1998 and 1999, each
        // the parent of the other.
        const int a = first + pair * 2;
        list.append(made(a, a + 1));
        list.append(made(a + 1, a));
    }
    return list;
}

void BM_CategoryTree(benchmark::State &state)
{
    const QList<FinanceCategory> list = categories();
    const FinanceCategoryTree tree(list);
    if (tree.optionsById().size() != 2000) {
        state.SkipWithError("a category went missing");
        return;
    }
    const double baseline = bench::fastestSeconds([&] {
        // As the tree sorts: the records stay in place, references move.
        QList<const FinanceCategory *> sorted;
        sorted.reserve(list.size());
        for (const FinanceCategory &category : list)
            sorted.append(&category);
        std::sort(sorted.begin(), sorted.end(), [](const FinanceCategory *left, const FinanceCategory *right) {
            if (left->sort != right->sort)
                return left->sort < right->sort;
            return left->code < right->code;
        });
        return sorted;
    }, 20);
    bench::measureAgainst(state, baseline, 4.0, [&] {
        const auto children = tree.childrenByParent();
        const auto options = tree.optionsById();
        benchmark::DoNotOptimize(children.roots.size());
        benchmark::DoNotOptimize(options.size());
    });
    state.counters["baseline_ms"] = baseline * 1000;
    // Not in the ratio: a tree is built once per reply, then asked for rows
    // and options many times.
    state.counters["build_ms"] = bench::fastestSeconds([&] { return FinanceCategoryTree(list); }, 5) * 1000;
}
BENCHMARK(BM_CategoryTree)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
