/*
 * Builds sample JSON replies for the users, refund and AI endpoints, with small builders nested in
 * larger ones: an order goes into a user, a user into a detail, a task into a history. Each call
 * returns a fresh document, so a test can change or drop a key without affecting another. Ids are
 * strings and line up across builders: avatar 31 is the subject of task 41, whose attempt 42 is
 * the parent in the rerun result. Totals and counts are literals and do not follow changes to
 * nested rows.
 */
#pragma once

// Reply data of every project-users endpoint, each with the keys a valid
// reply holds, in the service's order. Tests change or drop single keys.

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <string>

namespace quorvine::testing {

// Latin-1 is enough for ids made of digits. The idValue message in record_reading.h words the
// expected form: the decimal text of a positive long.
inline foundation::DomainId orvikId(const char *text)
{
    return foundation::DomainId(QString::fromLatin1(text));
}

//! An order as embedded in a user row: two items, no refund keys.
inline foundation::Json embeddedOrder(const char *orderId = "501")
{
    foundation::Json order = foundation::Json::parse(R"({
        "payable_amount_cent": 9900, "payment_channel": "WXPAY",
        "items": [{"sku_name": "A", "quantity": 1}, {"sku_name": "B", "quantity": 2}],
        "status": "PAID", "third_trade_no": "T1", "paid_at": "2025-03-07T01:05:00Z"})");
    // Set after the parse, so that the caller's id joins the fixed keys; it is stored as a JSON
    // string, not a number.
    order["id"] = orderId;
    return order;
}

//! A row of the orders endpoint with every refund key.
inline foundation::Json recordOrder(const char *orderId = "501", qint64 amount = 9900)
{
    foundation::Json order = foundation::Json::object();
    order["id"] = orderId;
    order["amount_cent"] = amount;
    order["channel"] = "ALIPAY";
    order["description"] = "年卡 ×1";
    order["order_no"] = "NO-1";
    order["status"] = "PAID";
    order["third_trade_no"] = "T1";
    // Together the refund keys describe an order with nothing refunded yet. The null ones are
    // present with JSON null, which is not the same as a missing key; use without to drop one.
    order["refund_cent"] = 0;
    order["refund_pending"] = false;
    order["refund_status"] = nullptr;
    order["refund_no"] = nullptr;
    order["can_refund"] = true;
    order["refund_unavailable_reason"] = nullptr;
    order["refund_recovery_revision"] = nullptr;
    order["refund_can_resume"] = false;
    order["paid_at"] = "2025-03-07T01:05:00Z";
    return order;
}

//! A users-list row with one embedded order.
inline foundation::Json orvikUser(const char *userId = "11")
{
    foundation::Json user = foundation::Json::object();
    user["id"] = userId;
    // Spaces at both ends, here and in inviter_nickname, show whether a reader trims names.
    user["nickname"] = " 小明 ";
    user["avatar"] = "https://img.example/a.png";
    user["gender"] = "MALE";
    user["marriage_status"] = "SINGLE";
    user["is_kol"] = false;
    user["has_missing_ai_content"] = true;
    user["inviter_nickname"] = " 老王 ";
    user["invited_count"] = 3;
    user["visit_count"] = 12;
    user["progress_percent"] = 40;
    user["progress_text"] = "已付费";
    // Larger than the single embedded record, so the count and the list's length can be told
    // apart.
    user["payment_record_count"] = 4;
    user["payment_records"] = foundation::Json::array({embeddedOrder()});
    user["coupons"] = foundation::Json::array({"新人券"});
    user["last_visit_time"] = "2025-03-07T01:05:00Z";
    user["registered_at"] = nullptr;
    user["age"] = 30;
    user["commission_rate"] = 15;
    user["commission_amount_cent"] = 1200;
    return user;
}

//! Page data of `rows` under "data".
inline foundation::Json orvikPage(foundation::Json rows, qint64 total, qint64 current = 1, qint64 pageSize = 30)
{
    foundation::Json page = foundation::Json::object();
    // The caller's figure, not the number of rows: one row with total 61 and page_size 30 reads as
    // the first of three pages.
    page["total"] = total;
    page["current"] = current;
    page["page_size"] = pageSize;
    page["data"] = std::move(rows);
    return page;
}

// userId reaches only the nested user. inviter_id stays 12, so passing 12 would make the user
// their own inviter.
inline foundation::Json userDetail(const char *userId = "11")
{
    foundation::Json detail = foundation::Json::object();
    detail["user"] = orvikUser(userId);
    detail["source_type"] = "kol_invite";
    detail["inviter_id"] = "12";
    detail["inviter_nickname"] = " 老王 ";
    detail["invite_visitors"] = 8;
    detail["revenue_cent"] = 19800;
    detail["refund_cent"] = 0;
    // A fraction of a cent, unlike the whole revenue and refund; 12.5 is exact in binary and
    // compares without rounding.
    detail["ai_cost_cent"] = 12.5;
    detail["input_tokens"] = 1000;
    detail["output_tokens"] = 500;
    detail["unpriced_calls"] = 0;
    // Objects with counts here, whereas the coupons of orvikUser are plain names.
    detail["coupons"] = foundation::Json::parse(R"([{"name":"新人券","available":1,"used":0}])");
    detail["milestones"] = foundation::Json::parse(R"([{"label":"注册","occurred_at":"2025-03-01T00:00:00Z"}])");
    return detail;
}

inline foundation::Json invitee(const char *inviteeId = "21")
{
    foundation::Json row = foundation::Json::parse(R"({"nickname":"小红","source_type":"kol_invite",
        "bound_at":"2025-03-07T01:05:00Z"})");
    row["id"] = inviteeId;
    return row;
}

// The name has to be UTF-8: the JSON library keeps the bytes as given, and its dump throws on
// invalid UTF-8.
inline foundation::Json paymentSku(const char *code = "A1", const char *name = "会员A", const char *status = "ENABLED")
{
    foundation::Json sku = foundation::Json::object();
    sku["code"] = code;
    sku["name"] = name;
    sku["status"] = status;
    return sku;
}

// Some reported rates are not what the other figures give: 30 of 120 users is 25 percent but the
// reply says 25.5, and 1000 cents over 4 users is 250 but it says 250.5. A test can thus tell a
// value read from the reply from a recomputed one.
inline foundation::Json usersOverview()
{
    return foundation::Json::parse(R"({
        "total_users": 120, "promotion_enabled_users": 30, "promotion_enabled_percent": 25.5,
        "promotion_commission_cent": 1000, "commission_users": 4, "net_commission_per_user_cent": 250.5,
        "ai_cost_cent": 10,
        "net_revenue_cent": 99000, "monthly_gross_profit_cent": 5000,
        "team_dividend_cent": 100, "team_dividend_per_user_cent": 0.5,
        "project_costs": {"technology_cost_cent": 300, "technology_cost_per_user_cent": 2.5,
            "team_cost_cent": 4000, "team_cost_per_user_cent": 33.3, "team_members": 5, "team_hours": 120.5,
            "gross_profit_cent": 7000, "launch_date": "2024-05-01", "operating_months": 10}})");
}

// All three parameters have the same type, so swapped arguments still compile: the refund number
// comes first and the order id last.
inline foundation::Json recoveryOutcome(const char *refundNo = "R1", const char *outcome = "RESTORED",
                                        const char *orderId = "501")
{
    foundation::Json row = foundation::Json::object();
    row["order_id"] = orderId;
    row["refund_no"] = refundNo;
    row["status"] = "PROCESSING";
    row["outcome"] = outcome;
    row["recovery_revision"] = 3;
    row["message"] = nullptr;
    return row;
}

inline foundation::Json recoveryBatch()
{
    foundation::Json batch = foundation::Json::object();
    batch["id"] = "B-1";
    // The counts fit the two results below: one RESTORED, one SKIPPED, none rejected. A test that
    // changes an outcome has to adjust them too, unless it wants a mismatch.
    batch["restored_count"] = 1;
    batch["skipped_count"] = 1;
    batch["rejected_count"] = 0;
    batch["results"] = foundation::Json::array({recoveryOutcome("R1", "RESTORED"), recoveryOutcome("R2", "SKIPPED")});
    return batch;
}

inline foundation::Json refundReceipt(const char *orderId = "501")
{
    foundation::Json receipt = foundation::Json::object();
    receipt["refund_id"] = "9001";
    receipt["order_id"] = orderId;
    receipt["refund_no"] = "R1";
    receipt["amount_cent"] = 9900;
    receipt["status"] = "PROCESSING";
    receipt["failure_code"] = nullptr;
    receipt["failure_message"] = nullptr;
    receipt["resolution_hint"] = nullptr;
    // The refund is PROCESSING while its attempt is UNKNOWN, and can_resume is true, so the two
    // statuses have to be read separately.
    receipt["attempt_status"] = "UNKNOWN";
    receipt["recovery_revision"] = 2;
    receipt["can_resume"] = true;
    // Put recoveryBatch() here for a receipt that carries a batch.
    receipt["recovery_batch"] = nullptr;
    return receipt;
}

inline foundation::Json recoveryItem(const char *refundNo = "R1", qint64 amount = 9900, const char *orderId = "501")
{
    foundation::Json item = foundation::Json::object();
    item["order_id"] = orderId;
    item["refund_no"] = refundNo;
    item["amount_cent"] = amount;
    return item;
}

// Only the expiry varies, so a test can place it before or after the time it works with.
inline foundation::Json recoveryPreview(const char *expiresAt = "2025-03-07T02:00:00Z")
{
    foundation::Json preview = foundation::Json::object();
    preview["batch_id"] = "B-1";
    preview["order_id"] = "501";
    preview["refund_no"] = "R1";
    preview["failure_code"] = "TIMEOUT";
    preview["failure_message"] = "渠道超时";
    preview["resolution_hint"] = nullptr;
    preview["scope_label"] = "同批次";
    // count and amount_cent sum up the items below: two rows, 9900 + 50 = 9950 cents. Changed
    // items need new figures here.
    preview["count"] = 2;
    preview["amount_cent"] = 9950;
    preview["expires_at"] = expiresAt;
    preview["truncated"] = false;
    // The first row repeats the order and refund named above; the second belongs to order 502, so
    // one batch spans two orders.
    preview["items"] = foundation::Json::array({recoveryItem("R1", 9900), recoveryItem("R2", 50, "502")});
    return preview;
}

inline foundation::Json aiAvatar(const char *avatarId = "31")
{
    foundation::Json avatar = foundation::Json::parse(R"({"avatar_name":"头像一","avatar_url":"https://img.example/a.png",
        "thumbnail_url":null,"status":"SUCCEEDED","has_missing_ai_content":false,"created_at":"2025-03-07T01:05:00Z"})");
    // The default 31 is also the subject_id of aiTask and the analysis_id of aiTaskHistory;
    // another avatarId does not change those.
    avatar["id"] = avatarId;
    return avatar;
}

inline foundation::Json aiImage(const char *label = "原图")
{
    foundation::Json image = foundation::Json::object();
    image["label"] = label;
    image["url"] = "https://img.example/o.png";
    image["thumbnail_url"] = nullptr;
    return image;
}

//! A task whose latest attempt is embedded.
inline foundation::Json aiTask(const char *taskId = "41")
{
    foundation::Json task = foundation::Json::object();
    task["id"] = taskId;
    // The task is SUCCEEDED while its latest attempt is DEAD and can be rerun, so a reader that
    // mixes up the two statuses is noticed. The attempt's id stays 42 whatever taskId is.
    task["latest_attempt"] = foundation::Json::parse(R"({"id":"42","status":"DEAD","can_rerun":true,
        "rerun_unavailable_reason":null})");
    task["task_code"] = "FACE";
    task["task_name"] = "面相";
    task["parent_id"] = nullptr;
    // Matches the two records of aiTaskHistory.
    task["history_count"] = 2;
    task["subject_type"] = "AVATAR";
    task["subject_id"] = "31";
    task["avatar_url"] = nullptr;
    task["status"] = "SUCCEEDED";
    task["created_at"] = "2025-03-07T01:05:00Z";
    task["finished_at"] = nullptr;
    task["input_tokens"] = 100;
    task["output_tokens"] = 50;
    task["input_cost_cent"] = 1;
    task["output_cost_cent"] = 0.5;
    // The sum of the two costs above, 1 + 0.5. The call below has a null output cost and so costs
    // only 1.
    task["cost_cent"] = 1.5;
    task["call_count"] = 1;
    task["unpriced_calls"] = 0;
    task["input_missing"] = false;
    task["output_missing"] = true;
    task["models"] = foundation::Json::parse(R"([{"provider":"p","model_id":"m"}])");
    task["calls"] = foundation::Json::parse(R"([{"id":"51","provider":"p","model_id":"m","call_status":"OK",
        "input_tokens":100,"output_tokens":null,"input_cost_cent":1,"output_cost_cent":null,"cost_cent":1,
        "created_at":null,"finished_at":null}])");
    return task;
}

inline foundation::Json aiAvatarDetail()
{
    foundation::Json detail = foundation::Json::object();
    detail["avatar"] = aiAvatar();
    detail["images"] = foundation::Json::array({aiImage()});
    detail["tasks"] = foundation::Json::array({aiTask()});
    // This and the two counts below equal the figures of the one task in the list; a second task
    // would need new sums.
    detail["cost_cent"] = 1.5;
    detail["call_count"] = 1;
    detail["unpriced_calls"] = 0;
    return detail;
}

inline foundation::Json aiTaskHistory()
{
    foundation::Json history = foundation::Json::object();
    history["analysis_id"] = "31";
    history["task_code"] = "FACE";
    history["subject_type"] = "AVATAR";
    history["subject_id"] = "31";
    // The rows differ only in their own id; both carry attempt 42 and call 51.
    history["records"] = foundation::Json::array({aiTask("41"), aiTask("43")});
    return history;
}

inline foundation::Json aiTaskContent()
{
    foundation::Json content = foundation::Json::object();
    content["task"] = aiTask();
    // The id of the one call inside aiTask.
    content["call_id"] = "51";
    content["prompt"] = "看图";
    content["prompt_issue"] = nullptr;
    content["output"] = "结论";
    // JSON text held in a string, not a nested object.
    content["raw_response"] = "{}";
    content["output_issue"] = nullptr;
    content["input_images"] = foundation::Json::array({aiImage("九宫图")});
    content["image_issue"] = nullptr;
    return content;
}

inline foundation::Json aiRerunResult()
{
    // parent_id is the latest attempt of aiTask, 42, not the task's own id 41.
    return foundation::Json::parse(R"({"task_id":"44","parent_id":"42","status":"PENDING"})");
}

inline foundation::Json aiBalance(const char *code = "OPENAI")
{
    foundation::Json balance = foundation::Json::object();
    balance["code"] = code;
    balance["name"] = "主账户";
    balance["balance_cent"] = 50000;
    balance["alert_threshold_cent"] = 10000;
    // Fits a balance of 50000 above the threshold of 10000, but is not derived from them: a
    // low-balance test has to set both.
    balance["status"] = "NORMAL";
    balance["checked_at"] = "2025-03-07T01:05:00Z";
    balance["failed_at"] = nullptr;
    return balance;
}

inline foundation::Json aiBalances()
{
    foundation::Json data = foundation::Json::object();
    // The list sits under "items", without the paging keys that orvikPage adds.
    data["items"] = foundation::Json::array({aiBalance("OPENAI"), aiBalance("ZHIPU")});
    return data;
}

} // namespace quorvine::testing
