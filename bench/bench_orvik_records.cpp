/*
 * Times how long a page of 100 users and a page of 1,000 orders take to go from reply bytes to
 * records, next to a bare parse of the same bytes. The row builders feed a paging object, which is
 * wrapped in a reply envelope and serialised. Each string of bytes is built on first use and then
 * kept, so the baseline and the full read work on identical input. The baseline is taken first,
 * because the measuring call needs it as an argument.
 */
#include "analytics/data/user_orders_page.h"
#include "analytics/data/users_page.h"
#include "bench_support.h"
#include "foundation/json.h"
#include "foundation/json_readers.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace quorvine::analytics;
using namespace quorvine::bench;
using namespace quorvine::foundation;

namespace {

// The two shapes differ in field names: an embedded row carries its amount, channel and a list of
// items, while a row of the orders page has other keys for amount and channel, a ready description
// and an order number.
Json order(int id, bool embedded)
{
    Json row = Json::object();
    // Sent as text because the value is above 2^53, where a JSON number read as a double would
    // lose its last digits.
    row["id"] = std::to_string(180'000'000'000'000'000LL + id);
    if (embedded) {
        row["payable_amount_cent"] = 9900 + id % 100;
        row["payment_channel"] = "WXPAY";
        Json items = Json::array();
        // Each inner pair starts with a string, so the braces build an object rather than a nested
        // array.
        items.push_back(Json{{"sku_name", "会员月卡"}, {"quantity", 1}});
        items.push_back(Json{{"sku_name", "AI 报告"}, {"quantity", 2}});
        row["items"] = std::move(items);
    } else {
        row["amount_cent"] = 9900 + id % 100;
        row["channel"] = "ALIPAY";
        row["description"] = "会员月卡 ×1";
        row["order_no"] = "NO-" + std::to_string(id);
    }
    row["status"] = id % 7 == 0 ? "PARTIAL_REFUNDED" : "PAID";
    row["third_trade_no"] = "T" + std::to_string(id);
    // The refund fields follow the same test as the status and have to agree with it: order 14 is
    // partly refunded with 500 cents, number R14 and revision 3, while order 15 is paid with 0
    // cents and null in their place.
    row["refund_cent"] = id % 7 == 0 ? 500 : 0;
    row["refund_pending"] = false;
    row["refund_status"] = id % 7 == 0 ? Json("SUCCEEDED") : Json();
    row["refund_no"] = id % 7 == 0 ? Json("R" + std::to_string(id)) : Json();
    row["can_refund"] = true;
    row["refund_unavailable_reason"] = nullptr;
    row["refund_recovery_revision"] = id % 7 == 0 ? Json(3) : Json();
    row["refund_can_resume"] = false;
    row["paid_at"] = "2025-03-07T01:05:00.123Z";
    return row;
}

Json user(int id)
{
    Json row = Json::object();
    row["id"] = std::to_string(170'000'000'000'000'000LL + id);
    row["nickname"] = "用户" + std::to_string(id);
    row["avatar"] = "https://img.example/avatars/" + std::to_string(id) + ".png";
    row["gender"] = id % 2 ? "MALE" : "FEMALE";
    row["marriage_status"] = "SINGLE";
    row["is_kol"] = id % 10 == 0;
    row["has_missing_ai_content"] = id % 3 == 0;
    row["inviter_nickname"] = " 邀请人 ";
    row["invited_count"] = id % 5;
    row["visit_count"] = id * 3;
    row["progress_percent"] = id % 100;
    row["progress_text"] = "已付费";
    row["payment_record_count"] = 12;
    // Ten ids per user keep the orders distinct across users: user 3 gets orders 30 to 39. The
    // record count above is 12, so it exceeds the rows embedded here.
    Json orders = Json::array();
    for (int i = 0; i < 10; ++i)
        orders.push_back(order(id * 10 + i, true));
    row["payment_records"] = std::move(orders);
    row["coupons"] = Json::array({"新人券", "续费券"});
    row["last_visit_time"] = "2025-03-07T01:05:00Z";
    row["registered_at"] = "2024-12-01T08:00:00Z";
    row["age"] = 28.5;
    row["commission_rate"] = 15;
    row["commission_amount_cent"] = 1200;
    return row;
}

std::string envelope(Json data)
{
    Json reply = Json::object();
    reply["code"] = 200;
    reply["message"] = "success";
    reply["data"] = std::move(data);
    return reply.dump();
}

std::string page(Json rows, qint64 pageSize)
{
    Json data = Json::object();
    // The size must be read before the rows are moved into the object below; afterwards it would
    // no longer be the row count.
    data["total"] = qint64(rows.size());
    data["current"] = 1;
    data["page_size"] = pageSize;
    data["data"] = std::move(rows);
    return envelope(std::move(data));
}

const std::string &usersBytes()
{
    // The lambda runs once, on the first call, and the returned reference stays valid until the
    // program ends.
    static const std::string bytes = [] {
        Json rows = Json::array();
        for (int i = 0; i < 100; ++i)
            rows.push_back(user(i));
        return page(std::move(rows), 100);
    }();
    return bytes;
}

const std::string &ordersBytes()
{
    static const std::string bytes = [] {
        Json rows = Json::array();
        for (int i = 0; i < 1000; ++i)
            rows.push_back(order(i, false));
        return page(std::move(rows), 1000);
    }();
    return bytes;
}

// What the client and the repository do with the bytes: decode, check the
// envelope, hand `data` over (moved, never copied) and read the records.
template<typename Record>
Record read(const std::string &bytes)
{
    // Not const, so that the data can be moved out of it once the code has been checked.
    Json reply = Json::parse(bytes);
    if (jsonInt(reply, "code") != 200)
        throw std::runtime_error("unexpected envelope");
    const Json data = jsonObject(std::move(reply["data"]));
    return Record::fromJson(data);
}

template<typename Record>
void measureRead(benchmark::State &state, const std::string &bytes, qint64 rows)
{
    // The full read parses again, so its time contains this baseline's work; what it adds is the
    // envelope check and the building of records.
    const double baseline = fastestSeconds([&] { return Json::parse(bytes); }, 7);
    measureAgainst(state, baseline, 1.5, [&] { return read<Record>(bytes); });
    // The row count is only reported, not checked against the bytes, so callers must keep it in
    // step with the page they pass.
    state.counters["rows"] = double(rows);
    state.counters["bytes"] = double(bytes.size());
}

void BM_OrvikUsersPage(benchmark::State &state)
{
    measureRead<UsersPage>(state, usersBytes(), 100);
}
BENCHMARK(BM_OrvikUsersPage)->Unit(benchmark::kMillisecond);

void BM_OrvikOrdersPage(benchmark::State &state)
{
    measureRead<UserOrdersPage>(state, ordersBytes(), 1000);
}
BENCHMARK(BM_OrvikOrdersPage)->Unit(benchmark::kMillisecond);

} // namespace
