// The user detail's payment orders: reading every page with its checks, the
// merge with the embedded rows and the reconcile of recorded refunds, then one
// timed row refresh of 50 pending orders, against reading the same page
// objects into records alone (as many times as the detail reads them).

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "bench_support.h"
#include "foundation/async/task.h"
#include "foundation/failure.h"
#include "foundation/json.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quorvine::analytics;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

constexpr qint64 pageSize = 100;
constexpr int pendingOrders = 50;

Json order(qint64 id, bool pending)
{
    Json row = Json::object();
    row["id"] = std::to_string(180'000'000'000'000'000LL + id);
    row["amount_cent"] = 9900 + id % 100;
    row["channel"] = "ALIPAY";
    row["description"] = "会员月卡 ×1";
    row["order_no"] = "NO-" + std::to_string(id);
    row["status"] = "PAID";
    row["third_trade_no"] = "T" + std::to_string(id);
    row["refund_cent"] = 0;
    row["refund_pending"] = pending;
    row["refund_status"] = pending ? Json("PROCESSING") : Json();
    row["refund_no"] = pending ? Json("R" + std::to_string(id)) : Json();
    row["can_refund"] = !pending;
    row["refund_unavailable_reason"] = nullptr;
    row["refund_recovery_revision"] = pending ? Json(3) : Json();
    row["refund_can_resume"] = false;
    row["paid_at"] = "2025-03-07T01:05:00.123Z";
    return row;
}

//! The pages of `count` orders, 50 of them with a refund in flight.
std::vector<Json> orderPages(qint64 count)
{
    std::vector<Json> pages;
    const qint64 every = std::max<qint64>(1, count / pendingOrders);
    for (qint64 first = 0, number = 1; first < count; first += pageSize, ++number) {
        Json rows = Json::array();
        for (qint64 id = first; id < std::min(count, first + pageSize); ++id)
            rows.push_back(order(id, id % every == 0));
        Json page = Json::object();
        page["total"] = count;
        page["current"] = number;
        page["page_size"] = pageSize;
        page["data"] = std::move(rows);
        pages.push_back(std::move(page));
    }
    return pages;
}

Json userDetail(qint64 count)
{
    Json user = Json::object();
    user["id"] = "11";
    user["nickname"] = "用户";
    user["avatar"] = nullptr;
    user["is_kol"] = false;
    user["has_missing_ai_content"] = false;
    user["invited_count"] = 0;
    user["visit_count"] = 1;
    user["progress_percent"] = 40;
    user["progress_text"] = "已付费";
    user["payment_record_count"] = count;
    user["payment_records"] = Json::array();
    user["coupons"] = Json::array();
    user["commission_amount_cent"] = 0;
    Json detail = Json::object();
    detail["user"] = std::move(user);
    detail["revenue_cent"] = 0;
    detail["refund_cent"] = 0;
    detail["invite_visitors"] = 0;
    detail["input_tokens"] = 0;
    detail["output_tokens"] = 0;
    detail["unpriced_calls"] = 0;
    detail["coupons"] = Json::array();
    detail["milestones"] = Json::array();
    return detail;
}

[[noreturn]] void unused()
{
    throw StateFailure(QStringLiteral("not served by the benchmark"));
}

//! Serves one user's detail and order pages from memory, reading each page
//! object into its record on every call, as the remote repository reads a
//! reply. Answers without suspending, so a whole read runs in one call.
class MemoryUsersRepository final : public OrvikUsersRepository
{
public:
    explicit MemoryUsersRepository(qint64 count)
        : _pages(orderPages(count))
        , _detail(userDetail(count))
    {
    }

    const std::vector<Json> &pages() const { return _pages; }

    QCoro::Task<OrvikUserDetail> detail(DomainId) override { co_return OrvikUserDetail::fromJson(_detail); }
    QCoro::Task<UserOrdersPage> paymentOrders(DomainId, qint64 page) override
    {
        co_return UserOrdersPage::fromJson(_pages.at(size_t(page - 1)));
    }

    QCoro::Task<qint64> missingAiContentUsers() override { unused(); }
    QCoro::Task<UsersPage> users(OrvikUsersQuery) override { unused(); }
    QCoro::Task<UsersOverview> overview() override { unused(); }
    QCoro::Task<QList<PaymentSku>> paymentSkus() override { unused(); }
    QCoro::Task<UserRecords<UserInvitee>> invitees(DomainId, qint64, qint64) override { unused(); }
    QCoro::Task<OrvikOrderRefund> refundOrder(DomainId, DomainId, AdminPassword, std::optional<QString>) override
    {
        unused();
    }
    QCoro::Task<OrvikRefundRecoveryPreview> previewRefundRecovery(DomainId, DomainId, AdminPassword) override
    {
        unused();
    }
    QCoro::Task<> deleteUser(DomainId, AdminPassword) override { unused(); }
    QCoro::Task<OrvikAiAvatarsPage> aiAvatars(DomainId, qint64) override { unused(); }
    QCoro::Task<OrvikAiAvatarDetail> aiAvatarDetail(DomainId, DomainId) override { unused(); }
    QCoro::Task<std::optional<OrvikAiAvatarDetail>> latestAiAvatar(DomainId) override { unused(); }
    QCoro::Task<OrvikAiTaskHistory> aiTaskHistory(DomainId, DomainId, DomainId) override { unused(); }
    QCoro::Task<OrvikAiTaskContent> aiTaskContent(DomainId, DomainId, DomainId) override { unused(); }
    QCoro::Task<OrvikAiRerunResult> rerunAiTask(DomainId, DomainId, AdminPassword) override { unused(); }
    QCoro::Task<QList<OrvikAiBalance>> aiBalances() override { unused(); }

private:
    std::vector<Json> _pages;
    Json _detail;
};

//! Fires the one armed call when told to.
class ManualScheduler final : public Scheduler
{
public:
    void fire()
    {
        if (!_state || !_state->active)
            throw std::runtime_error("no refund check armed");
        _state->active = false;
        auto callback = std::move(_callback);
        callback();
    }

protected:
    ScheduledCall start(std::chrono::milliseconds, bool, std::function<void()> callback) override
    {
        _state = std::make_shared<ScheduledCall::State>();
        _callback = std::move(callback);
        return ScheduledCall(_state);
    }

private:
    std::shared_ptr<ScheduledCall::State> _state;
    std::function<void()> _callback;
};

qsizetype readPagesAlone(const std::vector<Json> &pages)
{
    qsizetype rows = 0;
    for (const Json &page : pages)
        rows += UserOrdersPage::fromJson(page).items.size();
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
        [&] { return readPagesAlone(repository->pages()) + readPagesAlone(repository->pages()); }, 7);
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
