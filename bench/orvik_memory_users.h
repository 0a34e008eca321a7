#pragma once

// One user's detail and order pages served from memory for the benchmarks of
// the user detail, and a scheduler that fires its one armed call on demand.

#include "analytics/data/repositories/orvik_users_repository.h"
#include "foundation/async/scheduler.h"
#include "foundation/failure.h"
#include "foundation/json.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorvine::bench {

using namespace quorvine::analytics;
using namespace quorvine::foundation;

inline constexpr qint64 pageSize = 100;
inline constexpr int pendingOrders = 50;

inline Json order(qint64 id, bool pending)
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

inline Json userDetail(qint64 count)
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

[[noreturn]] inline void unused()
{
    throw StateFailure(QStringLiteral("not served by the benchmark"));
}

//! Serves one user's detail and order pages from memory. Like a service's
//! reply, each page is built when it is asked for, from the order count and
//! the few rows changed since, and read into its record: nothing but the page
//! being read is resident, so both the timed reads and the baseline meet the
//! rows fresh. Answers without suspending, so a whole read runs in one call.
class MemoryUsersRepository final : public OrvikUsersRepository
{
public:
    explicit MemoryUsersRepository(qint64 count)
        : _count(count)
        , _every(std::max<qint64>(1, count / pendingOrders))
        , _detail(userDetail(count))
    {
    }

    qint64 pageCount() const { return (_count + pageSize - 1) / pageSize; }

    //! The order page `number` (from 1) as the service sends it.
    Json page(qint64 number) const
    {
        if (number < 1 || number > pageCount())
            throw std::out_of_range("no such order page");
        Json rows = Json::array();
        const qint64 first = (number - 1) * pageSize;
        for (qint64 index = first; index < std::min(_count, first + pageSize); ++index)
            rows.push_back(row(index));
        Json page = Json::object();
        page["total"] = _count;
        page["current"] = number;
        page["page_size"] = pageSize;
        page["data"] = std::move(rows);
        return page;
    }

    //! The order at `index` (from 0), 50 of all with a refund in flight.
    Json row(qint64 index) const
    {
        const auto changed = _changed.find(index);
        return changed != _changed.end() ? changed->second : order(index, index % _every == 0);
    }

    //! Serves `changed` for the order at `index` from the next read on.
    void changeRow(qint64 index, Json changed) { _changed[index] = std::move(changed); }
    //! Serves the order at `index` as generated again.
    void restoreRow(qint64 index) { _changed.erase(index); }

    QCoro::Task<OrvikUserDetail> detail(DomainId) override { co_return OrvikUserDetail::fromJson(_detail); }
    QCoro::Task<UserOrdersPage> paymentOrders(DomainId, qint64 number) override
    {
        co_return UserOrdersPage::fromJson(page(number));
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
    qint64 _count;
    qint64 _every;
    Json _detail;
    std::map<qint64, Json> _changed;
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

} // namespace quorvine::bench
