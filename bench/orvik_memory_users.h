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
#include <vector>

namespace quorvine::bench {

using namespace quorvine::analytics;
using namespace quorvine::foundation;

inline constexpr qint64 pageSize = 100;
inline constexpr int pendingOrders = 50;

//! One order as the service sends it. The fields are appended in order (the
//! keys are distinct), as a parser fills an object, without a key search each.
inline Json order(qint64 id, bool pending)
{
    const std::string number = std::to_string(id);
    Json row = Json::object();
    auto &fields = row.get_ref<Json::object_t &>();
    fields.reserve(16);
    fields.emplace_back("id", std::to_string(180'000'000'000'000'000LL + id));
    fields.emplace_back("amount_cent", 9900 + id % 100);
    fields.emplace_back("channel", "ALIPAY");
    fields.emplace_back("description", "会员月卡 ×1");
    fields.emplace_back("order_no", std::string("NO-").append(number));
    fields.emplace_back("status", "PAID");
    fields.emplace_back("third_trade_no", std::string("T").append(number));
    fields.emplace_back("refund_cent", 0);
    fields.emplace_back("refund_pending", pending);
    fields.emplace_back("refund_status", pending ? Json("PROCESSING") : Json());
    fields.emplace_back("refund_no", pending ? Json(std::string("R").append(number)) : Json());
    fields.emplace_back("can_refund", !pending);
    fields.emplace_back("refund_unavailable_reason", nullptr);
    fields.emplace_back("refund_recovery_revision", pending ? Json(3) : Json());
    fields.emplace_back("refund_can_resume", false);
    fields.emplace_back("paid_at", "2025-03-07T01:05:00.123Z");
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
    //! How the order pages live between reads: built when asked for (as a
    //! reply arrives), or built once and held (a screen's first paint then
    //! measures the screen, not the building of its data).
    enum class Pages { Built, Held };

    explicit MemoryUsersRepository(qint64 count, Pages pages = Pages::Built)
        : _count(count)
        , _every(std::max<qint64>(1, count / pendingOrders))
        , _detail(userDetail(count))
    {
        if (pages == Pages::Held) {
            for (qint64 number = 1; number <= pageCount(); ++number)
                _held.push_back(built(number));
        }
    }

    //! The order page `number` (from 1) as the service sends it.
    Json page(qint64 number) const
    {
        if (number < 1 || number > pageCount())
            throw std::out_of_range("no such order page");
        if (_held.empty())
            return built(number);
        Json held = _held.at(size_t(number - 1));
        // The rows changed since are served as they are now.
        const qint64 first = (number - 1) * pageSize;
        for (auto it = _changed.lower_bound(first); it != _changed.end() && it->first < first + pageSize; ++it)
            held["data"][size_t(it->first - first)] = it->second;
        return held;
    }

    qint64 pageCount() const { return (_count + pageSize - 1) / pageSize; }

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
        // A held page with no row changed is read where it lies, as a reply's
        // parsed document would be.
        if (!_held.empty() && number >= 1 && number <= pageCount()) {
            const qint64 first = (number - 1) * pageSize;
            const auto changed = _changed.lower_bound(first);
            if (changed == _changed.end() || changed->first >= first + pageSize)
                co_return UserOrdersPage::fromJson(_held.at(size_t(number - 1)));
        }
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
    Json built(qint64 number) const
    {
        Json rows = Json::array();
        rows.get_ref<Json::array_t &>().reserve(size_t(pageSize));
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

    qint64 _count;
    qint64 _every;
    Json _detail;
    std::map<qint64, Json> _changed;
    std::vector<Json> _held;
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
