/*
 * Measures the route chain editor over an in-memory repository: opening it with 500 models against
 * 10, and one drag step in the list of nodes against a whole opening. A rig holds the repository,
 * a stored chain, the list cache and the list view model, and opens a fresh editor on demand. The
 * chain has 100 nodes whatever the number of models, so the opening ratio shows the cost of the
 * models alone. Replies come from coroutines that finish without waiting, which keeps network time
 * out of the results.
 */
#include "bench_support.h"

#include "foundation/failure.h"
#include "projects/data/repositories/orvik_configuration_repository.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "projects/ui/configuration/orvik_configuration_editor.h"
#include "projects/ui/configuration/route_node_list.h"

#include <QApplication>
#include <QElapsedTimer>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::projects;

namespace {

constexpr int nodeCount = 100;
constexpr int providerCount = 10;

// Takes the value by copy or move, because a coroutine keeps its parameters in its own frame; a
// reference could dangle if the task were awaited later.
template<typename T>
QCoro::Task<T> now(T value)
{
    co_return value;
}

QCoro::Task<> done()
{
    co_return;
}

//! `modelCount` enabled chat models over ten providers, answered from memory
//! in pages as the service does.
class MemoryConfiguration final : public OrvikConfigurationRepository
{
public:
    explicit MemoryConfiguration(int modelCount)
    {
        // Ids start at 1 and providers repeat every ten: 10 models give one per provider, 500 give
        // fifty.
        for (int i = 0; i < modelCount; ++i) {
            const std::string provider = "provider-" + std::to_string(i % providerCount);
            _models.append(OrvikConfigurationItem::fromJson(
                Json{{"id", std::to_string(i + 1)}, {"provider", provider}, {"model_id", "model-" + std::to_string(i)},
                     {"model_name", "模型 " + std::to_string(i)}, {"capabilities", Json::array({"CHAT"})},
                     {"reasoning", "OPTIONAL"}, {"web_search", "UNSUPPORTED"}, {"status", "ENABLED"}}));
        }
    }

    const QList<OrvikConfigurationItem> &models() const { return _models; }

    QCoro::Task<OrvikConfigurationPage> list(OrvikConfigurationKind, int page, int pageSize, QString,
                                             std::optional<bool>) override
    {
        OrvikConfigurationPage answer;
        answer.page = page;
        answer.pageSize = pageSize;
        answer.total = _models.size();
        answer.publishingAvailable = true;
        // Pages count from 1: page 2 of 20 starts at index 20. The last page may be short, and one
        // past the end is empty, while the total always names the full number. Widening the page
        // before multiplying keeps the offset from overflowing an int.
        answer.items = _models.mid(qsizetype(page - 1) * pageSize, pageSize);
        return now(answer);
    }
    // This and the other changing calls succeed without altering the models, so each opening finds
    // the same data.
    QCoro::Task<> reorder(OrvikConfigurationKind, QString, int, int, QList<DomainId>, QList<DomainId>) override
    {
        return done();
    }
    QCoro::Task<> setStatus(OrvikConfigurationKind, DomainId, AdminPassword, QString, QString) override
    {
        return done();
    }
    QCoro::Task<> remove(OrvikConfigurationKind, DomainId, AdminPassword) override { return done(); }
    QCoro::Task<> createChain(Json, AdminPassword) override { return done(); }
    QCoro::Task<> edit(OrvikConfigurationKind, DomainId, Json, AdminPassword) override { return done(); }
    QCoro::Task<QList<OrvikConfigurationItem>> modelPrices(DomainId) override
    {
        return now(QList<OrvikConfigurationItem>());
    }
    QCoro::Task<> revisePrice(DomainId, Json, AdminPassword) override { return done(); }
    QCoro::Task<> cancelScheduledPrice(DomainId, AdminPassword) override { return done(); }

private:
    QList<OrvikConfigurationItem> _models;
};

//! A stored chain of 100 nodes, each on one of the models.
OrvikConfigurationItem chainOver(const QList<OrvikConfigurationItem> &models)
{
    Json nodes = Json::array();
    for (int i = 0; i < nodeCount; ++i) {
        // Wraps around when there are fewer models than nodes: 10 models carry ten nodes each,
        // while of 500 the first 100 carry one each. The list must not be empty, as the remainder
        // would divide by zero.
        const OrvikConfigurationItem &model = models.at(i % models.size());
        nodes.push_back(Json{{"provider", model.text("provider").toStdString()},
                             {"model_id", model.text("model_id").toStdString()},
                             {"attempts", 1},
                             {"max_output_tokens", 4096},
                             {"reasoning", false},
                             {"web_search", false}});
    }
    return OrvikConfigurationItem::fromJson(
        Json{{"id", "900"}, {"name", "长链"}, {"route_plan", std::move(nodes)}, {"status", "ACTIVE"}});
}

//! The list view model and the stored chain an editor opens over.
struct EditorRig
{
    explicit EditorRig(int modelCount)
        : repository(modelCount)
        , item(chainOver(repository.models()))
    {
        OrvikConfigurationArguments arguments;
        arguments.kind = OrvikConfigurationKind::RouteChains;
        arguments.canRead = true;
        arguments.canWrite = true;
        arguments.cache = &cache;
        list = std::make_unique<OrvikConfigurationViewModel>(repository, arguments);
    }

    ~EditorRig() { list->dispose(); }

    //! Opens the editor, lets its models load and lays the dialog out.
    std::unique_ptr<OrvikConfigurationEditor> open()
    {
        // Every opening reads the models anew, as after a reload of the list.
        cache.clear();
        auto editor = std::make_unique<OrvikConfigurationEditor>(list.get(), item);
        editor->resize(1000, 820);
        QElapsedTimer waited;
        waited.start();
        // The node list stands for a loaded editor. Events are processed until it exists, for at
        // most 10 seconds, and only then is the dialog shown and laid out.
        while (!editor->findChild<RouteNodeList *>() && waited.elapsed() < 10'000)
            QCoreApplication::processEvents();
        editor->show();
        QCoreApplication::processEvents();
        // The editor points to the list view model and must be destroyed before the rig.
        return editor;
    }

    // Declared before the item, whose initializer reads its models. The cache likewise comes
    // before the view model that holds its address, so it is destroyed after it.
    MemoryConfiguration repository;
    OrvikConfigurationItem item;
    OrvikConfigurationListCache cache;
    std::unique_ptr<OrvikConfigurationViewModel> list;
};

void BM_ChainEditorOpening(benchmark::State &state)
{
    EditorRig few(10);
    EditorRig many(500);
    const double baseline = bench::fastestSeconds([&] { return few.open(); }, 3);
    // Allows the opening over fifty times as many models one and a half times the baseline.
    bench::measureAgainst(state, baseline, 1.5, [&] { return many.open(); });
    state.counters["baseline_ms"] = baseline * 1000;
}
BENCHMARK(BM_ChainEditorOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChainEditorDragStep(benchmark::State &state)
{
    EditorRig rig(500);
    const double opening = bench::fastestSeconds([&] { return rig.open(); }, 3);
    std::unique_ptr<OrvikConfigurationEditor> editor = rig.open();
    auto *nodes = editor->findChild<RouteNodeList *>();
    // A missing or incomplete list would make the steps look cheap, so the number of cards is
    // checked before the drag and again after it.
    if (!nodes || nodes->cards().size() != nodeCount) {
        state.SkipWithError("the editor did not show its nodes");
        return;
    }
    const QPoint origin = nodes->mapToGlobal(nodes->cards().at(0)->geometry().center());
    nodes->pressHandle(0, origin);
    // The first move starts the drag, and its events are processed before timing, so the steps do
    // not include the cost of picking the card up.
    nodes->moveTo(origin + QPoint(0, 40));
    if (!nodes->isDragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    QCoreApplication::processEvents();
    int step = 0;
    // The bound is a share of the opening: a step may take a twentieth of it.
    bench::measureAgainst(state, opening, 0.05, [&] {
        // Down the list and back: the picture moves and the drop place
        // changes, and the step ends once the editor has repainted for it.
        ++step;
        // The offset grows by 120 pixels per step, from 160 at step 1 to 5,920 at step 49, and
        // jumps back to 40 at step 50. Consecutive steps thus never ask for the same place.
        nodes->moveTo(origin + QPoint(0, 40 + (step % 50) * 120));
        QCoreApplication::processEvents();
    });
    if (!nodes->isDragging() || nodes->cards().size() != nodeCount) {
        state.SkipWithError("the drag ended while it was measured");
        return;
    }
    // Leaves no drag running when the editor is destroyed.
    nodes->cancelDrag();
    state.counters["opening_ms"] = opening * 1000;
}
BENCHMARK(BM_ChainEditorDragStep)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
