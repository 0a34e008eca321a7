/*
 * Times three pieces of permission and role work, each against a smaller baseline run in the same
 * iteration: building the picker's data, asking the group state of every node, and painting the
 * roles screen. Module names and permission items are made once and shared, while repositories and
 * loaders are replaced by coroutines that finish without awaiting anything. That matters because
 * the code uses a model straight after detaching its load, with no event loop run in between. Only
 * the measured side is reported as iteration time, so the benchmarks are registered with manual
 * time.
 */
#include "authorization/access_snapshot.h"
#include "foundation/async/task.h"
#include "foundation/json.h"
#include "tenancy/data/repositories/role_repository.h"
#include "tenancy/models/module_menu_tree.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/models/selection_data.h"
#include "tenancy/models/selection_view_model.h"
#include "tenancy/ui/roles/roles_view.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QSet>

#include <chrono>
#include <memory>

using namespace quorvine;
using namespace quorvine::tenancy;

namespace {

constexpr int moduleCount = 500;
constexpr int permissionCount = 3000;

//! 500 modules in five groups of ten sections of ten, six permissions each.
const QList<QPair<QString, QString>> &moduleNames()
{
    static const QList<QPair<QString, QString>> names = [] {
        QList<QPair<QString, QString>> made;
        // Section numbers run on across groups, so no two groups share a section name: module 234
        // is M234 under centre 2, section 23.
        for (int i = 0; i < moduleCount; ++i)
            made.append({QStringLiteral("M%1").arg(i), QStringLiteral("中心%1:部门%2:模块%3").arg(i / 100).arg(i / 10).arg(i)});
        return made;
    }();
    return names;
}

const QList<SelectionItem> &items()
{
    static const QList<SelectionItem> list = [] {
        // Stepping by 7 spreads neighbouring permissions over different modules: P1 goes to M7 and
        // P72 to M4, since 504 % 500 is 4. As 7 and 500 share no factor, each run of 500
        // permissions reaches every module once. A module count divisible by 7 would leave most
        // modules empty.
        QList<SelectionItem> made;
        for (int i = 0; i < permissionCount; ++i)
            made.append({QStringLiteral("P%1").arg(i), QStringLiteral("权限%1").arg(i),
                         QStringLiteral("M%1").arg((i * 7) % moduleCount)});
        return made;
    }();
    return list;
}

template<typename Work>
double secondsOf(Work work)
{
    // The steady clock cannot jump backwards when the system time is set. The result of the work
    // is dropped, so the callers pass theirs to DoNotOptimize to keep the compiler from removing
    // it.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

//! Times `measured` and `baseline` in every iteration of one run; "ratio" is
//! measured over baseline.
template<typename Measured, typename Baseline>
void compare(benchmark::State &state, Measured measured, Baseline baseline)
{
    double measuredTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        // Measured runs before baseline, and only its time goes to SetIterationTime. Without
        // UseManualTime on the registration, the reported time would cover both.
        const double time = secondsOf(measured);
        baselineTotal += secondsOf(baseline);
        measuredTotal += time;
        state.SetIterationTime(time);
    }
    // The total is turned into milliseconds and the library divides it by the iterations: three
    // baselines of 2 ms give 2 here, and with three measured runs of 6 ms the ratio is 18 / 6 = 3.
    // The ratio uses totals, and is 0 if the baseline took no measurable time.
    state.counters["baseline_ms"] = benchmark::Counter(baselineTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0 ? measuredTotal / baselineTotal : 0;
}

// The co_return is what makes this a coroutine; the repository's write methods hand back its
// finished task.
QCoro::Task<> nothing()
{
    co_return;
}

//! Every third permission saved.
OrderedSet<QString> savedCodes()
{
    // Every module ends up partly selected, with two of its six permissions saved. M0 holds P0,
    // P500, P1000, P1500, P2000 and P2500, of which only P0 and P1500 are multiples of three.
    OrderedSet<QString> saved;
    for (int i = 0; i < permissionCount; i += 3)
        saved.insert(QStringLiteral("P%1").arg(i));
    return saved;
}

// Taken by value, so the coroutine holds its own copy and does not depend on the caller's object.
QCoro::Task<SelectionData> loadNow(SelectionData data)
{
    co_return data;
}

QCoro::Task<> saveNothing(QStringList)
{
    co_return;
}

//! A fixed list of roles answered at once.
class FixedRoles final : public RoleRepository
{
public:
    explicit FixedRoles(int count)
    {
        // The steps of 5, 3 and 2 overlap to mix the cases: role 15 is a disabled administrator
        // with the last flag false, role 30 the same with it true. Ids start at 1.
        for (int i = 1; i <= count; ++i) {
            _roles.append(RoleEntry{foundation::DomainId(QString::number(i)), QStringLiteral("角色%1").arg(i),
                                    i % 5 == 0 ? QStringLiteral("ADMINISTRATOR") : QStringLiteral("CUSTOM"),
                                    i % 3 == 0 ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED"),
                                    QStringLiteral("第%1个角色的说明").arg(i), i % 2 == 0});
        }
    }
    // The argument is ignored, so any query gets the whole list.
    QCoro::Task<QList<RoleEntry>> list(QString) override { return rolesOf(_roles); }
    QCoro::Task<> create(RoleDraft) override { return nothing(); }
    QCoro::Task<> update(foundation::DomainId, RoleDraft) override { return nothing(); }
    QCoro::Task<> remove(foundation::DomainId) override { return nothing(); }
    QCoro::Task<PageResult<RoleUserEntry>> users(foundation::DomainId, QString, qint64, int) override
    {
        return noUsers();
    }
    QCoro::Task<> setUserBinding(foundation::DomainId, foundation::DomainId, bool) override { return nothing(); }
    QCoro::Task<> assignPermissions(foundation::DomainId, OrderedSet<QString>) override { return nothing(); }
    QCoro::Task<OrderedSet<QString>> assignedPermissions(foundation::DomainId) override { return noCodes(); }
    QCoro::Task<QList<PermissionModule>> permissionModules(foundation::DomainId) override { return noModules(); }
    QCoro::Task<> setSidebarVisibility(foundation::DomainId, bool) override { return nothing(); }

private:
    // Static, with the list passed by value, so the running coroutine refers to neither the
    // repository nor its field.
    static QCoro::Task<QList<RoleEntry>> rolesOf(QList<RoleEntry> roles) { co_return roles; }
    static QCoro::Task<PageResult<RoleUserEntry>> noUsers() { co_return PageResult<RoleUserEntry>(); }
    static QCoro::Task<OrderedSet<QString>> noCodes() { co_return OrderedSet<QString>(); }
    static QCoro::Task<QList<PermissionModule>> noModules() { co_return QList<PermissionModule>(); }
    // Filled in the constructor and not changed afterwards, since the write methods do nothing.
    QList<RoleEntry> _roles;
};

authorization::AccessSnapshot administrator()
{
    foundation::Json context = foundation::Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "管理员";
    context["tenant_name"] = "公司";
    context["administrator"] = true;
    context["super_administrator"] = false;
    context["permissions"] = foundation::Json::array(
        {"SYSTEM_ROLE_PERMISSION.READ", "SYSTEM_ROLE_PERMISSION.WRITE", "SYSTEM_USER_MANAGEMENT.READ",
         "SYSTEM_USER_MANAGEMENT.WRITE"});
    return authorization::AccessSnapshot::fromJson(context, foundation::Json::array());
}

//! From the data to the first offscreen paint of the roles screen.
void paintRoles(int count)
{
    // All of this is inside the timed work, including making the role entries, the model and the
    // view.
    auto repository = std::make_shared<FixedRoles>(count);
    RolesViewModel model(repository, administrator(), {});
    RolesView view(&model);
    // The same size for both role counts, so the area painted does not differ between them.
    view.resize(1280, 800);
    // The view already exists when the load runs, so the loaded roles reach it through the model,
    // as the grab below needs.
    foundation::detach(model.initialize(), "bench roles");
    const QPixmap shot = view.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
    // The view was declared after the model it points to, so it is destroyed first, while the
    // model object still exists.
    model.dispose();
}

} // namespace

// The picker's data against the module tree of the same modules alone.
void BM_SelectionDataPermissions(benchmark::State &state)
{
    const OrderedSet<QString> saved = savedCodes();
    compare(
        state,
        [&saved] {
            const SelectionData data = SelectionData::permissions(items(), saved, moduleNames());
            benchmark::DoNotOptimize(data.roots().size());
        },
        [] {
            const ModuleMenuTree tree(moduleNames());
            benchmark::DoNotOptimize(tree.nodeCount());
        });
}
BENCHMARK(BM_SelectionDataPermissions)->UseManualTime()->Unit(benchmark::kMillisecond);

// The group state of every node of the fully opened table against one
// membership pass over the items.
void BM_GroupSelectionPass(benchmark::State &state)
{
    const SelectionData data = SelectionData::permissions(items(), savedCodes(), moduleNames());
    // The loader captures a copy of the data and passes another to the coroutine, so the model can
    // load again without relying on this function's local.
    SelectionViewModel model([data] { return loadNow(data); }, saveNothing);
    foundation::detach(model.refresh(), "bench selection");
    QStringList nodes;
    // Walks breadth first from the roots, queueing the children of each node taken. Nothing marks
    // visited nodes, so the walk ends only because the children form a tree.
    QStringList pending = data.roots();
    while (!pending.isEmpty()) {
        const QString node = pending.takeFirst();
        nodes.append(node);
        pending.append(data.childrenOf(node));
    }
    // Kept in a local so that both iterators below come from the same list, even if each call
    // returns a new one.
    const QStringList selected = model.selected();
    const QSet<QString> chosen(selected.cbegin(), selected.cend());
    compare(
        state,
        [&model, &nodes] {
            // Counts the nodes whose state is an empty optional, neither selected nor unselected.
            // The sum exists to keep the calls from being optimised away.
            int mixed = 0;
            for (const QString &node : nodes)
                mixed += model.groupSelection(node).has_value() ? 0 : 1;
            benchmark::DoNotOptimize(mixed);
        },
        [&data, &chosen] {
            // One hash lookup per item, with no grouping, is the cheapest pass that still touches
            // every permission.
            int count = 0;
            for (const SelectionItem &item : data.items())
                count += chosen.contains(item.code) ? 1 : 0;
            benchmark::DoNotOptimize(count);
        });
    // Counts the nodes visited by the walk, not the permissions.
    state.counters["rows"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_GroupSelectionPass)->UseManualTime()->Unit(benchmark::kMillisecond);

// The roles screen over 2,000 roles against 100, data to first paint.
void BM_RolesViewPaint(benchmark::State &state)
{
    // There are 20 times as many roles on the measured side, so a ratio near 20 would mean the
    // time grows in step with the roles.
    compare(state, [] { paintRoles(2000); }, [] { paintRoles(100); });
}
// The fixed count replaces the library's own choice; five iterations make ten paints, one of each
// size per iteration.
BENCHMARK(BM_RolesViewPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
