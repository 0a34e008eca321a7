// The departments screen over 2,000 departments (up to six levels deep)
// against the same screen over 100, from loaded data to the first painted
// frame, measured in the same run. Target: at most twice the small screen's
// time, and at most 150 ms for 2,000.
#include "foundation/async/task.h"
#include "foundation/components/table/management_table.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/ui/organization/organization_view.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <QHash>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

using namespace quorvine;
using namespace quorvine::tenancy;

namespace {

constexpr QSize windowSize(1200, 800);

//! Answers a fixed department list at once; writes do nothing.
class ListedDirectory final : public DirectoryRepository
{
public:
    explicit ListedDirectory(QList<DirectoryEntry> departments)
        : _departments(std::move(departments))
    {
    }

    QCoro::Task<QList<DirectoryEntry>> list(DirectoryKind, bool, std::optional<foundation::DomainId>,
                                            QString) override
    {
        co_return _departments;
    }
    QCoro::Task<> save(DirectoryKind, std::optional<foundation::DomainId>, QString, std::optional<QString>,
                       std::optional<foundation::DomainId>, QString) override
    {
        co_return;
    }
    QCoro::Task<> remove(DirectoryKind, foundation::DomainId) override { co_return; }
    QCoro::Task<> reorder(DirectoryKind, std::optional<foundation::DomainId>, QString, QList<foundation::DomainId>,
                          QList<foundation::DomainId>) override
    {
        co_return;
    }

    qsizetype size() const { return _departments.size(); }

private:
    QList<DirectoryEntry> _departments;
};

//! `count` departments in a tree up to six levels deep: each new one hangs
//! below an earlier one picked at random (the same every run), or below that
//! one's parent when it would come deeper than six levels.
QList<DirectoryEntry> departments(int count)
{
    QList<DirectoryEntry> list;
    std::vector<int> depth;
    std::vector<int> parentOf;
    std::minstd_rand random(7919);
    for (int i = 0; i < count; ++i) {
        DirectoryEntry entry{foundation::DomainId(QString::number(i + 1)), QStringLiteral("部门%1").arg(i + 1),
                             i % 17 == 0 ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED"),
                             QStringLiteral("负责区域%1的业务与人员").arg(i), std::nullopt};
        int level = 1;
        int parent = -1;
        // A few departments stand at the top; the rest hang below others.
        if (i > 0 && i % 50 != 0) {
            parent = int(random() % std::uint_fast32_t(i));
            while (depth[std::size_t(parent)] >= 6)
                parent = parentOf[std::size_t(parent)];
            entry.parentId = foundation::DomainId(QString::number(parent + 1));
            level = depth[std::size_t(parent)] + 1;
        }
        depth.push_back(level);
        parentOf.push_back(parent);
        list.append(std::move(entry));
    }
    return list;
}

//! How many levels deep the tree of `list` goes.
int levelsOf(const QList<DirectoryEntry> &list)
{
    QHash<QString, int> depth;
    int deepest = 0;
    for (const DirectoryEntry &entry : list) {
        const int level = entry.parentId ? depth.value(entry.parentId->value()) + 1 : 1;
        depth.insert(entry.id.value(), level);
        deepest = std::max(deepest, level);
    }
    return deepest;
}

QCoro::Task<> noRefresh()
{
    co_return;
}

authorization::AccessSnapshot manager()
{
    return bench::administratorSnapshot({QStringLiteral("SYSTEM_DEPARTMENT_POSITION.READ"), QStringLiteral("SYSTEM_DEPARTMENT_POSITION.WRITE")});
}

//! Builds the screen over already loaded data and paints its first frame;
//! answers the time that took, leaving out the teardown.
double buildScreen(const std::shared_ptr<ListedDirectory> &directory)
{
    OrganizationViewModel model(directory, manager(), [] { return noRefresh(); });
    // The list answers at once: the data is loaded before the clock starts.
    foundation::detach(model.initialize(), "bench load");
    if (!model.data() || model.data()->entries().size() != directory->size())
        return -1;
    const double start = bench::threadSeconds();
    QWidget window;
    auto *view = new OrganizationView(&model, nullptr, &window);
    view->resize(windowSize);
    window.resize(windowSize);
    window.show();
    QCoreApplication::processEvents();
    QImage image(windowSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    window.render(&painter);
    painter.end();
    const double seconds = bench::threadSeconds() - start;
    model.dispose();
    delete view;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
}

// The small screen is built in the same iterations as the measured one, so
// both see the same load of the shared machine.
void measure(benchmark::State &state, int count)
{
    auto small = std::make_shared<ListedDirectory>(departments(100));
    auto measured = std::make_shared<ListedDirectory>(departments(count));
    // Fonts, styles and glyph caches warm up over the first builds.
    for (int i = 0; i < 3; ++i) {
        buildScreen(small);
        buildScreen(measured);
    }
    double smallSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double baseline = buildScreen(small);
        const double one = buildScreen(measured);
        if (one < 0 || baseline < 0) {
            state.SkipWithError("the departments did not load");
            return;
        }
        smallSeconds += baseline;
        seconds += one;
    }
    const double runs = double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["ms_per_build"] = seconds / runs * 1000;
    state.counters["ms_100_departments"] = smallSeconds / runs * 1000;
    state.counters["x_100_departments"] = seconds / smallSeconds;
    state.counters["levels"] = levelsOf(departments(count));
}

} // namespace

static void BM_OrganizationScreen100(benchmark::State &state)
{
    measure(state, 100);
}
BENCHMARK(BM_OrganizationScreen100)->Unit(benchmark::kMillisecond);

static void BM_OrganizationScreen2000(benchmark::State &state)
{
    measure(state, 2000);
}
BENCHMARK(BM_OrganizationScreen2000)->Unit(benchmark::kMillisecond);
