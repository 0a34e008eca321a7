// The flow lists of the finance page, each against a baseline measured in the
// same run:
// - a refresh keeping 2,000 rows (20 requests of 100) against the same 20
//   repository reads without the view model (limit 1.3);
// - the page check over 2,000 held rows against 200 (limit 12: linear);
// - reading one page of 100 flows against a bare JSON parse of it (limit 1.5).
#include "bench_server.h"
#include "bench_support.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "foundation/http_api_client.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <memory>
#include <optional>

using namespace quorvine::finance;
using quorvine::bench::BenchRequest;
using quorvine::bench::BenchServer;
using quorvine::foundation::DomainId;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;

namespace {

constexpr qint64 kRows = 2000;

Json flowJson(qint64 id)
{
    Json flow = Json::object();
    flow["id"] = std::to_string(id);
    flow["category_id"] = "5";
    flow["finance_type"] = "OUTCOME";
    flow["category_code"] = "RENT";
    flow["category_name"] = "房租";
    flow["payment_channel"] = "ALIPAY";
    flow["title"] = "办公室房租 " + std::to_string(id);
    flow["reimbursement_status"] = "NO_NEED";
    flow["tax_status"] = "PENDING";
    flow["invoice_status"] = "COMPLETED";
    flow["payee_name"] = "房东";
    flow["payer_id"] = "2088000000000001";
    flow["amount"] = 1250000 + id;
    flow["paid_at"] = "2026-03-01T02:00:00.123Z";
    flow["updated_at"] = "2026-03-02T02:00:00Z";
    return flow;
}

// Builds the rows of one page with ids from 1. Of 2,000 rows, page 20 of 100 holds 1901 to 2000,
// while page 21 is empty and still carries the total.
Json pageJson(qint64 pageNo, qint64 pageSize, qint64 total)
{
    Json items = Json::array();
    for (qint64 id = (pageNo - 1) * pageSize + 1; id <= std::min(total, pageNo * pageSize); ++id)
        items.push_back(flowJson(id));
    Json page = Json::object();
    page["items"] = std::move(items);
    page["total"] = total;
    page["page_no"] = pageNo;
    page["page_size"] = pageSize;
    return page;
}

Json answerFlows(const BenchRequest &request)
{
    return pageJson(request.queryValue("page_no").toLongLong(), request.queryValue("page_size").toLongLong(), kRows);
}

//! Runs the event loop until `task` has ended.
template<typename T>
void settle(QCoro::Task<T> task)
{
    // Shared with the coroutine, which may still be running when the 60 second deadline ends this
    // call.
    auto done = std::make_shared<bool>(false);
    const auto finish = [](QCoro::Task<T> running, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        try {
            // Failures are dropped here, so a benchmark learns of them only by looking at the
            // model afterwards, as the refresh benchmark does.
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

// Awaits each page before asking for the next, so the requests never overlap. The query is taken
// by value because the coroutine is suspended between reads; the repository is a reference and has
// to outlive the task.
QCoro::Task<> readPages(RemoteFinanceRepository &repository, FinanceQuery query, int pages)
{
    for (int pageNo = 1; pageNo <= pages; ++pageNo) {
        auto read = repository.flows(query, pageNo, 100);
        co_await std::move(read);
    }
}

QCoro::Task<> noRefresh()
{
    co_return;
}

// Declaration order matters: the client is built from the server's address and the repository from
// the client.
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

void BM_FlowListRefreshKeeping2000Rows(benchmark::State &state)
{
    Service service;
    FinanceFlowsViewModel model(service.repository, expenses(), true, &noRefresh, [] {});
    settle(model.refresh());
    while (model.hasMore())
        settle(model.loadMore());
    // Checks the starting point, since 20 baseline reads of 100 match the refresh only if all
    // 2,000 rows are held.
    if (model.page()->items.size() != kRows || model.error()) {
        state.SkipWithError("the list did not load its 2,000 rows");
        return;
    }
    // Taken after the initial load, so those requests stay out of the count below.
    const int before = service.server.requestCount();
    const double baseline =
        quorvine::bench::fastestSeconds([&] { settle(readPages(service.repository, expenses(), 20)); }, 5);
    quorvine::bench::measureAgainst(state, baseline, 1.3, [&] { settle(model.refresh(true)); });
    const int refreshes = int(state.iterations());
    // The 5 baseline runs of 20 reads are subtracted, leaving the requests made by the refreshes.
    // With 10 refreshes and 300 requests since the mark, the result is (300 - 100) / 10 = 20. The
    // 5 and the 20 must match the baseline call above.
    state.counters["requests_per_refresh"] =
        double(service.server.requestCount() - before - 5 * 20) / std::max(refreshes, 1);
    // Repeated after the timing, because a refresh that dropped rows would have done less work and
    // made the ratio look better than it is.
    if (model.page()->items.size() != kRows || model.error())
        state.SkipWithError("a refresh lost rows");
    model.dispose();
}

// Gives the rows consecutive ids from 1 and sets nothing else, so that nextPage() can continue the
// numbering without a duplicate.
QList<FinanceFlowSummary> heldRows(qint64 count)
{
    QList<FinanceFlowSummary> rows;
    rows.reserve(count);
    for (qint64 id = 1; id <= count; ++id)
        rows.append(FinanceFlowSummary{.id = DomainId(QString::number(id))});
    return rows;
}

// Makes the page of 10 that directly follows the held rows. With 200 held it has ids 201 to 210
// and page number 21. The number of held rows must be a multiple of 10, or the page number and the
// ids no longer agree.
FinanceFlowsViewModel::Page nextPage(qint64 held, qint64 total)
{
    FinanceFlowsViewModel::Page page;
    for (qint64 id = held + 1; id <= held + 10; ++id)
        page.items.append(FinanceFlowSummary{.id = DomainId(QString::number(id))});
    page.total = total;
    page.pageNo = held / 10 + 1;
    page.pageSize = 10;
    return page;
}

//! Checks `reply` against `held` a hundred times, so one run is long enough to time.
double checkSeconds(const QList<FinanceFlowSummary> &held, const FinanceFlowsViewModel::Page &reply)
{
    const auto check = [&] {
        for (int i = 0; i < 100; ++i)
            FinanceFlowsViewModel::validatePage(reply, reply.pageNo, held, reply.total);
    };
    return quorvine::bench::fastestSeconds(check, 20);
}

void BM_FlowPageCheck2000Against200(benchmark::State &state)
{
    const QList<FinanceFlowSummary> small = heldRows(200);
    const QList<FinanceFlowSummary> large = heldRows(2000);
    // Both replies use a total of 5000, well above the rows held, so each is a page from the
    // middle of a list and the number of held rows is what differs.
    const FinanceFlowsViewModel::Page smallReply = nextPage(200, 5000);
    const FinanceFlowsViewModel::Page largeReply = nextPage(2000, 5000);
    const double baseline = checkSeconds(small, smallReply);
    // Repeats the check 100 times, as checkSeconds() does for the baseline, so the counts cancel
    // out in the ratio. Ten times the rows gives about 10 if the check is linear, and a quadratic
    // one would come near 100.
    quorvine::bench::measureAgainst(state, baseline, 12, [&] {
        for (int i = 0; i < 100; ++i)
            FinanceFlowsViewModel::validatePage(largeReply, largeReply.pageNo, large, largeReply.total);
    });
}

void BM_FlowPageRead100(benchmark::State &state)
{
    // The text is serialised once, outside the timing, and both sides parse this same string.
    const std::string text = pageJson(1, 100, kRows).dump();
    const auto bare = [&] {
        for (int i = 0; i < 20; ++i) {
            Json parsed = Json::parse(text);
            benchmark::DoNotOptimize(parsed);
        }
    };
    const double baseline = quorvine::bench::fastestSeconds(bare, 20);
    // Each side parses the text 20 times, and this one also turns the result into flow objects.
    // Parsing is part of both, so a limit of 1.5 leaves half the parse time for that conversion.
    quorvine::bench::measureAgainst(state, baseline, 1.5, [&] {
        for (int i = 0; i < 20; ++i) {
            auto page = FinancePage<FinanceFlowSummary>::fromJson(Json::parse(text), &FinanceFlowSummary::fromJson);
            benchmark::DoNotOptimize(page);
        }
    });
}

} // namespace

BENCHMARK(BM_FlowListRefreshKeeping2000Rows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FlowPageCheck2000Against200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlowPageRead100)->Unit(benchmark::kMillisecond);
