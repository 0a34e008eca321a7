// The flow card and its filter dialog, each against a baseline measured in
// the same run:
// - one scroll step of a card holding 2,000 rows against the same step of a
//   list of one-label rows over the same titles (limit 3);
// - opening the filter dialog over 2,000 categories four deep (50 at the
//   top) to its first paint against 2,000 plain check boxes in one layout
//   (limit 1: collapsed groups build nothing);
// - one tick in that dialog (normalise, labels, repaint) against a repaint
//   of the open dialog without a change (limit 2).
#include "bench_server.h"
#include "bench_support.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/ui/flows/filter/flow_filter_dialog.h"
#include "finance/ui/flows/flow_card.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/components/toggles/model_check_box.h"
#include "foundation/http_api_client.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::finance;
using quorvine::bench::BenchRequest;
using quorvine::bench::BenchServer;
using quorvine::foundation::DomainId;
using quorvine::foundation::FixedRowList;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;

namespace {

constexpr qint64 kRows = 2000;

QString titleOf(qint64 id)
{
    return QStringLiteral("办公室房租 ") + QString::number(id);
}

// Varies three fields by id so the rows are not all alike: every 7th has no category, every 5th an
// empty reimbursement status and every 11th a refund. Row 35 therefore has a null category and an
// empty status, and row 77 a null category and a refund.
Json flowJson(qint64 id)
{
    Json flow = Json::object();
    flow["id"] = std::to_string(id);
    flow["category_id"] = id % 7 == 0 ? Json(nullptr) : Json("5");
    flow["finance_type"] = "OUTCOME";
    flow["category_code"] = "RENT";
    flow["category_name"] = "房租";
    flow["payment_channel"] = "ALIPAY";
    flow["title"] = titleOf(id).toStdString();
    flow["reimbursement_status"] = id % 5 == 0 ? "" : "NO_NEED";
    flow["tax_status"] = "PENDING";
    flow["invoice_status"] = "COMPLETED";
    flow["has_refund"] = id % 11 == 0;
    flow["amount"] = 1250000 + id;
    flow["paid_at"] = "2026-03-01T02:00:00.123Z";
    flow["updated_at"] = "2026-03-02T02:00:00Z";
    return flow;
}

// Serves one page from the numbers in the request, with ids counted from 1. Page 3 of 100 holds
// ids 201 to 300. A page past the end gets an empty item list but still reports the full total.
Json answerFlows(const BenchRequest &request)
{
    const qint64 pageNo = request.queryValue("page_no").toLongLong();
    const qint64 pageSize = request.queryValue("page_size").toLongLong();
    Json items = Json::array();
    for (qint64 id = (pageNo - 1) * pageSize + 1; id <= std::min(kRows, pageNo * pageSize); ++id)
        items.push_back(flowJson(id));
    Json page = Json::object();
    page["items"] = std::move(items);
    page["total"] = kRows;
    page["page_no"] = pageNo;
    page["page_size"] = pageSize;
    return page;
}

// Blocks the caller by pumping the event loop until the task has ended or 60 seconds have passed.
// An exception in the task is swallowed and a timeout is not reported, so callers have to check
// the resulting state themselves.
template<typename T>
void settle(QCoro::Task<T> task)
{
    // The flag is shared because the coroutine can outlive this call when the deadline expires
    // first; a flag on the stack would then be written after it had gone.
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes the task and the flag as parameters, which live in the
    // coroutine frame. Captures would belong to the lambda object, which may be destroyed while
    // the coroutine is still suspended.
    const auto finish = [](QCoro::Task<T> running, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        try {
            co_await std::move(running);
        } catch (...) {
        }
        *flag = true;
    };
    finish(std::move(task), done);
    const QDeadlineTimer deadline(60000);
    while (!*done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
}

QCoro::Task<> noRefresh()
{
    co_return;
}

// The members are initialised in declaration order: the server must exist to give its address to
// the client, and the client must exist before the repository receives it. Destruction runs the
// other way round, so keep this order.
struct Service
{
    BenchServer server;
    quorvine::foundation::HttpApiClient client{server.baseUrl()};
    RemoteFinanceRepository repository{client,
                                       [](QString, QString) -> QCoro::Task<PickedFile> { co_return PickedFile{}; }};

    Service() { server.on("GET", QStringLiteral("/finance/flows"), &answerFlows); }
};

FinanceQuery expenses()
{
    FinanceQuery query;
    query.startDate = QStringLiteral("2026-01-01");
    query.endDate = QStringLiteral("2026-12-31");
    query.side = QStringLiteral("OUTCOME");
    return query;
}

//! One step down, or back to the top at the end, then a paint.
void step(FixedRowList *list, QWidget *painted)
{
    // A step adds 40 to the offset. When that would pass the maximum, the list goes back to 0
    // rather than stopping at the end, so a run of any length keeps moving the list.
    const int next = list->offset() + 40;
    list->setOffset(next > list->maxOffset() ? 0 : next);
    // grab() renders the widget before it returns, which puts the painting inside the timed step
    // instead of leaving it to a later event loop pass.
    benchmark::DoNotOptimize(painted->grab());
}

void BM_FlowCardScrollStep(benchmark::State &state)
{
    // Declared before the model, which is given its repository, so that it is destroyed after the
    // model.
    Service service;
    FinanceFlowsViewModel model(service.repository, expenses(), true, &noRefresh, [] {});
    settle(model.refresh());
    // The card is made first, so that it follows every page and never asks
    // for more itself while it is hidden.
    auto card = std::make_unique<FlowCard>(&model, nullptr, nullptr, FlowCard::Actions{});
    card->resize(520, 352);
    // A failed page ends the loop too, because hasMore() alone could stay true and request the
    // same page for ever. The row check below then reports the short list.
    while (model.hasMore() && !model.loadMoreError())
        settle(model.loadMore());
    card->show();
    QCoreApplication::processEvents();
    // The limit only means something at full size, so a list that is missing rows ends the
    // benchmark with an error instead of a ratio.
    if (!model.page() || model.page()->items.size() != kRows) {
        state.SkipWithError("the list did not load its 2,000 rows");
        return;
    }

    // The bind callback of the plain list holds a reference to these titles, so they are declared
    // before the list and outlive it. Index 0 holds the title of id 1.
    QStringList titles;
    for (qint64 id = 1; id <= kRows; ++id)
        titles.append(titleOf(id));
    // The cast in the second callback relies on the first one, which creates nothing but QLabel
    // rows. Change the two together.
    auto plain = std::make_unique<FixedRowList>(
        54, [](QWidget *parent) -> QWidget * { return new QLabel(parent); },
        [&titles](QWidget *row, int index) { static_cast<QLabel *>(row)->setText(titles.at(index)); });
    plain->resize(520, 288);
    plain->setRowCount(int(kRows));
    plain->show();
    QCoreApplication::processEvents();

    // Only the list inside the card is scrolled and grabbed, so the rest of the card is not
    // painted in the measured step.
    FixedRowList *list = card->list();
    const double baseline = quorvine::bench::fastestSeconds([&] { step(plain.get(), plain.get()); }, 200);
    quorvine::bench::measureAgainst(state, baseline, 3, [&] { step(list, list); });
    state.counters["rows_built"] = double(list->builtRows());
}
BENCHMARK(BM_FlowCardScrollStep)->Unit(benchmark::kMicrosecond);

//! 2,000 categories four deep: 50 tops, each with a chain of two and 37
//! leaves at the bottom.
FinanceCategoryTree largeTree()
{
    // Each top adds 3 chain entries and 37 leaves, which makes 50 * 40 = 2,000 categories. The
    // first top takes ids 1 to 40, with its leaves at 4 to 40, and the second top starts at 41.
    QList<FinanceCategory> categories;
    qint64 next = 1;
    const auto make = [&next](std::optional<DomainId> parent) {
        FinanceCategory made{.id = DomainId(QString::number(next))};
        made.parentId = std::move(parent);
        made.code = QStringLiteral("C") + QString::number(next);
        made.name = QStringLiteral("分类 ") + QString::number(next);
        // The counter moves on here, after the id, code and name have used it, so all four carry
        // the same number. Any further use of it belongs above this line.
        made.sort = next++;
        return made;
    };
    for (int top = 0; top < 50; ++top) {
        // Parents are made before their children because each child needs the id of its parent.
        const FinanceCategory root = make(std::nullopt);
        const FinanceCategory middle = make(root.id);
        const FinanceCategory lower = make(middle.id);
        categories << root << middle << lower;
        for (int leaf = 0; leaf < 37; ++leaf)
            categories.append(make(lower.id));
    }
    return FinanceCategoryTree(categories);
}

// Built on the first call and kept for the rest of the process, so the dialog and the check boxes
// show the same categories.
const FinanceCategoryTree &sharedTree()
{
    static const FinanceCategoryTree tree = largeTree();
    return tree;
}

// Returns a copy of the shared tree through a coroutine that never suspends, so the dialog gets
// its categories without waiting for a request.
QCoro::Task<FinanceCategoryTree> readyTree()
{
    co_return sharedTree();
}

QCoro::Task<QList<FinanceChannelFilterOption>> noAccounts()
{
    co_return QList<FinanceChannelFilterOption>{};
}

// Covers construction, layout and the first paint. The size is the same as in openCheckBoxes(), so
// both sides paint an equal area; change them together.
std::unique_ptr<FlowFilterDialog> openDialog()
{
    auto dialog = std::make_unique<FlowFilterDialog>(FinanceQuery{}, [] { return readyTree(); },
                                                     [] { return noAccounts(); });
    dialog->resize(492, 760);
    dialog->show();
    benchmark::DoNotOptimize(dialog->grab());
    return dialog;
}

// Adding a check box to the layout makes it a child of the outer widget, so the returned pointer
// owns all 2,000 of them.
std::unique_ptr<QWidget> openCheckBoxes()
{
    auto box = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(box.get());
    for (const FinanceCategory &category : sharedTree().categories())
        column->addWidget(new QCheckBox(category.label()));
    box->resize(492, 760);
    box->show();
    benchmark::DoNotOptimize(box->grab());
    return box;
}

void BM_FlowFilterOpen(benchmark::State &state)
{
    // Builds the tree before any timing starts. Otherwise the first baseline run would also pay
    // for creating the 2,000 categories.
    sharedTree();
    const double baseline = quorvine::bench::fastestSeconds([] { return openCheckBoxes(); }, 5);
    quorvine::bench::measureAgainst(state, baseline, 1, [] { return openDialog(); });
}
BENCHMARK(BM_FlowFilterOpen)->Unit(benchmark::kMillisecond);

void BM_FlowFilterTick(benchmark::State &state)
{
    std::unique_ptr<FlowFilterDialog> dialog = openDialog();
    // Category 1 is the first top, because largeTree() numbers from 1 and starts with a root. The
    // lookup breaks if that numbering changes.
    auto *box = dialog->findChild<quorvine::foundation::ModelCheckBox *>(QStringLiteral("finance-filter-category-1"));
    if (!box) {
        state.SkipWithError("the first group is missing");
        return;
    }
    FlowFilterDialog *shown = dialog.get();
    const double baseline = quorvine::bench::fastestSeconds([shown] { benchmark::DoNotOptimize(shown->grab()); }, 20);
    // One dialog stays open for all iterations, so each click starts from the state the previous
    // one left. The grab after it includes the repaint, and the baseline is that same grab without
    // a click.
    quorvine::bench::measureAgainst(state, baseline, 2, [box, shown] {
        box->click();
        benchmark::DoNotOptimize(shown->grab());
    });
}
BENCHMARK(BM_FlowFilterTick)->Unit(benchmark::kMicrosecond);

} // namespace
