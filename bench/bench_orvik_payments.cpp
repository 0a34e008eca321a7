// The user detail's payment orders: reading every page with its checks, the
// merge with the embedded rows and the reconcile of recorded refunds, then one
// timed row refresh of 50 pending orders, against reading the same page
// objects into records alone (as many times as the detail reads them).

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "bench_support.h"
#include "orvik_memory_users.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/json.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace quorvine::analytics;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

//! Every order page, built as the repository serves it, read into its record.
qsizetype readPagesAlone(const MemoryUsersRepository &repository)
{
    qsizetype rows = 0;
    for (qint64 number = 1; number <= repository.pageCount(); ++number)
        rows += UserOrdersPage::fromJson(repository.page(number)).items.size();
    return rows;
}

//! Opens the detail (every page read), then runs one status check (every
//! page read again, the 50 pending rows merged).
qsizetype openAndCheck(const std::shared_ptr<MemoryUsersRepository> &repository)
{
    ManualScheduler scheduler;
    auto *model = new OrvikUserDetailViewModel(repository, DomainId(QStringLiteral("11")), true, true, {}, {},
                                               scheduler);
    model->startRefundStatusChecks();
    detach(model->refresh(), "benchmark detail");
    scheduler.fire();
    const qsizetype shown = model->data() ? model->data()->user.paymentRecords.size() : 0;
    if (model->paymentError() || model->refundError())
        throw std::runtime_error("the detail did not read its orders");
    model->dispose();
    delete model;
    return shown;
}

double fastestOpen(qint64 count)
{
    auto repository = std::make_shared<MemoryUsersRepository>(count);
    return fastestSeconds([&] { return openAndCheck(repository); }, 5);
}

void BM_OrvikPaymentOrders(benchmark::State &state)
{
    const qint64 count = state.range(0);
    auto repository = std::make_shared<MemoryUsersRepository>(count);
    if (openAndCheck(repository) != count)
        throw std::runtime_error("orders missing");
    const double baseline = fastestSeconds(
        [&] { return readPagesAlone(*repository) + readPagesAlone(*repository); }, 7);
    measureAgainst(state, baseline, 2.5, [&] { return openAndCheck(repository); });
    state.counters["orders"] = double(count);
}
BENCHMARK(BM_OrvikPaymentOrders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

//! 10,000 orders against 1,000 in the same run: the reads stay linear.
void BM_OrvikPaymentOrdersGrowth(benchmark::State &state)
{
    double ratio = 0;
    for (auto _ : state)
        ratio = fastestOpen(10000) / fastestOpen(1000);
    state.counters["ratio"] = ratio;
    state.counters["limit"] = 12;
}
BENCHMARK(BM_OrvikPaymentOrdersGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
