/*
 * Builds the JSON the fake finance service answers with. Functions returning Json give bare record
 * data, and those returning FakeReply wrap such data in a service envelope, some by calling the
 * former. Every call builds a fresh value, so a test may change what it gets without affecting
 * another. The parameterised builders start from a fixed record or an empty container and then set
 * the fields that vary.
 */
#pragma once

// Reply data of the finance service shared by the finance tests: records as
// the service sends them, and the envelopes of whole replies built on them.

#include "foundation/json.h"
#include "support/fake_service.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace quorvine::testing {

// An income flow paid into a WeChat Pay merchant account.
inline foundation::Json summaryFixture()
{
    // The padding in login_account, payee_id and payer_account is part of the data: payee_id
    // equals the account_no 1900000001 only once trimmed. paid_at is 16:07 UTC, already 00:07 on 5
    // January at +08:00, and updated_at carries that offset and a half second.
    return foundation::Json::parse(R"({
        "id": "101", "category_id": "5", "icon_asset_id": null, "finance_type": "INCOME",
        "category_code": "SALARY", "category_name": "工资", "payment_channel": "WECHAT", "icon_url": "cdn.test/x.png",
        "title": "一月工资", "reimbursement_status": "NO_NEED", "tax_status": "PENDING", "invoice_status": "COMPLETED",
        "channel_account": {
            "id": "12", "channel_type": "WXPAY", "short_name": "主账号", "account_name": "青藤科技",
            "account_no": "1900000001", "login_account": " pay@qt.test ", "updated_at": "2026-01-01T00:00:00Z",
            "status": "ENABLED"
        },
        "payee_name": "公司", "payee_id": " 1900000001 ", "payee_account": "acct",
        "payer_name": "客户", "payer_account": " c-acct ",
        "has_refund": true, "amount": 12345,
        "paid_at": "2026-01-04T16:07:00Z", "updated_at": "2026-01-05T00:00:00.5+08:00"
    })");
}

inline foundation::Json flowFixture()
{
    // update() replaces equal keys whole and does not merge nested objects. The two texts share no
    // key, so here it just adds; a key put in both would keep the second value.
    foundation::Json flow = summaryFixture();
    flow.update(foundation::Json::parse(R"({
        "tenant_id": "3", "operator_id": "8", "updated_by": null, "parent_ids": ["201", "202"],
        "payer_id": "", "payer_bank_name": "招商银行", "payee_bank_name": null, "dedupe_key": "k1",
        "channel_trans_no": "T1", "channel_refund_no": null, "remark": "备注",
        "operator_username": "zhou", "operator_nickname": "周小青", "updated_by_username": null,
        "parent_transaction_nos": ["A1", 12, null], "invoice_asset_ids": ["301"], "payment_asset_ids": null,
        "reimbursement_asset_ids": ["401", "402"], "channel_raw_data": null,
        "children": [{"id": "501", "title": "退款", "finance_type": "OUTCOME", "amount": 100,
                      "paid_at": "2026-01-06T00:00:00Z"}],
        "created_at": "2026-01-04T16:08:00Z"
    })"));
    return flow;
}

inline foundation::Json rawDataFixture()
{
    return foundation::Json::parse(R"({"z": "中文", "channel": "WXPAY", "merchant_id": "19",
                           "captured_at": "2026-01-01T00:00:00Z", "records": [{"b": 1, "a": []}], "source": "FILE"})");
}

inline foundation::Json categoryFixture()
{
    return foundation::Json::parse(R"({"id":"1","parent_id":"7","icon_asset_id":"9","code":"SALARY","name":"工资","sort":3})");
}

inline foundation::Json channelAccountFixture()
{
    // The id is 2^53 + 1, which a double cannot hold (it would round to 9007199254740992), so it
    // must stay text. The flags mix types: true, the string "true" and the number 1. updated_at
    // has microseconds, finer than the milliseconds QDateTime keeps.
    return foundation::Json::parse(R"({
        "id": "9007199254740993", "channel_type": "ALIPAY", "short_name": "收款主账号", "account_name": "青藤科技",
        "account_no": "2088000000000001", "account_tail": "0001", "login_account": " pay@qt.test ",
        "bank_name": null, "mobile": "13800000000", "holder_name": "周小青",
        "updated_at": "2026-01-01T00:00:00.123456Z", "status": "ENABLED",
        "alipay_configured": true, "wxpay_configured": "true", "payment_account": 1, "admin_payment_config": true
    })");
}

inline foundation::Json filterOptionFixture()
{
    // account_tail is not the end of account_no (6222), so the two fields cannot stand in for each
    // other.
    return foundation::Json::parse(R"({
        "channel_account_id": "12", "account_key": "ACCOUNT:12", "channel_type": "BANK", "party_name": " 青藤科技 ",
        "short_name": " 基本户 ", "account_no": " 6222 ", "account_tail": "1234", "status": "ENABLED"
    })");
}

inline foundation::Json syncAccountFixture()
{
    // One credential is false and one is the string "true", so a reader that accepts any present
    // key, or any text, gets a different set than one that accepts only boolean true.
    return foundation::Json::parse(R"({
        "credential_status": {"app_private_key": true, "alipay_root_certificate": false,
                              "app_public_key_certificate": "true", "alipay_public_key_certificate": true},
        "id": "12", "merchant_id": "2088000000000001", "merchant_name": "青藤科技", "app_id": "2021000000000001",
        "serial_no": null, "updated_at": "2026-01-01T00:00:00Z", "auto_sync": false, "auto_receipt": true
    })");
}

inline foundation::Json overviewFixture()
{
    // cash_in_cent is 2^53 - 1, the top of the range where a double holds every integer. The net
    // of -5 is not in minus out, so a reader that recomputes it gets another number.
    return foundation::Json::parse(R"({"currency": "CNY", "start_date": "2026-01-01", "end_date": "2026-12-31",
                           "cash_in_cent": 9007199254740991, "cash_out_cent": 0, "net_cashflow_cent": -5})");
}

inline foundation::Json trendFixture()
{
    // Each net is in minus out (100 - 20 = 80, 0 - 5 = -5). The range runs to the end of March,
    // but there is no March point.
    return foundation::Json::parse(R"({"start_date": "2026-01-01", "end_date": "2026-03-31", "granularity": "MONTH", "points": [
        {"bucket_date": "2026-01-01", "cash_in_cent": 100, "cash_out_cent": 20, "net_cashflow_cent": 80,
         "movement_count": 3},
        {"bucket_date": "2026-02-01", "cash_in_cent": 0, "cash_out_cent": 5, "net_cashflow_cent": -5,
         "movement_count": 1}
    ]})");
}

inline foundation::Json flowJson(const char *flowId)
{
    foundation::Json flow = foundation::Json::parse(R"({
        "tenant_id": "3", "finance_type": "INCOME", "payment_channel": "BANK", "title": "一月服务费",
        "amount": 12345, "paid_at": "2026-01-04T16:07:00Z", "updated_at": "2026-01-05T00:00:00Z",
        "created_at": "2026-01-04T16:08:00Z", "invoice_asset_ids": []
    })");
    flow["id"] = flowId;
    return flow;
}

inline foundation::Json accountJson(const char *accountId, const char *accountNo)
{
    foundation::Json account = foundation::Json::parse(R"({
        "channel_type": "BANK", "short_name": "基本户", "account_name": "青藤科技", "bank_name": "招商银行",
        "updated_at": "2026-01-01T00:00:00Z", "status": "ENABLED"
    })");
    account["id"] = accountId;
    account["account_no"] = accountNo;
    return account;
}

inline foundation::Json statusJson()
{
    return foundation::Json::parse(R"({
        "state": "DONE", "position": 3, "proof_position": 2, "proof_total": 2, "message": "完成",
        "result": {"created": 2, "duplicates": [0], "replaced": [1], "unlinked": []}
    })");
}

//! A list flow of `side` with the given id and title, as "/finance/flows" sends it.
inline foundation::Json flowSummaryJson(const QString &flowId, const char *side = "INCOME",
                                        const QString &title = QStringLiteral("流水"))
{
    foundation::Json flow = foundation::Json::parse(R"({
        "category_id": null, "category_code": null, "category_name": null, "payment_channel": "BANK",
        "reimbursement_status": "", "tax_status": "", "invoice_status": "", "amount": 1000,
        "paid_at": "2026-03-01T02:00:00Z", "updated_at": "2026-03-01T02:00:00Z"
    })");
    flow["id"] = flowId.toStdString();
    flow["finance_type"] = side;
    flow["title"] = title.toStdString();
    return flow;
}

//! Flow summaries with the ids first, first + 1, …, `count` of them.
inline foundation::Json flowSummaries(qint64 first, qint64 count, const char *side = "INCOME")
{
    // This is array() and not a default Json because a `count` of 0 must give [], not null.
    foundation::Json items = foundation::Json::array();
    for (qint64 i = 0; i < count; ++i)
        items.push_back(flowSummaryJson(QString::number(first + i), side));
    return items;
}

//! The data of one page of a paged finance list.
inline foundation::Json financePageJson(foundation::Json items, qint64 total, qint64 pageNo, qint64 pageSize)
{
    foundation::Json page = foundation::Json::object();
    page["items"] = std::move(items);
    // The total is the length of the whole list and is not checked against `items`, so a page can
    // hold fewer items than it, or none.
    page["total"] = total;
    page["page_no"] = pageNo;
    page["page_size"] = pageSize;
    return page;
}

//! Page `pageNo` of `pageSize` flows of a list of `total` whose ids run from 1.
inline FakeReply flowPageReply(qint64 total, qint64 pageNo, qint64 pageSize, const char *side = "INCOME")
{
    // Pages count from 1. With a total of 45 and a page size of 20, page 3 starts at id 41 and has
    // min(20, 45 - 41 + 1) = 5 flows.
    const qint64 first = (pageNo - 1) * pageSize + 1;
    // Past the end the difference goes negative: page 4 starts at 61, 45 - 61 + 1 = -15, and max()
    // turns that into an empty page with the total still 45.
    const qint64 count = std::max<qint64>(0, std::min(pageSize, total - first + 1));
    return FakeService::envelope(financePageJson(flowSummaries(first, count, side), total, pageNo, pageSize));
}

//! A flat category list: "SALARY" (1) and "RENT" (2).
inline FakeReply categoriesReply()
{
    return FakeService::envelope(foundation::Json::parse(R"([
        {"id": "1", "code": "SALARY", "name": "工资", "sort": 1},
        {"id": "2", "code": "RENT", "name": "房租", "sort": 2}
    ])"));
}

//! The channel accounts `accountJson` makes, under their ids and numbers.
inline FakeReply channelAccountsReply(const QList<QPair<const char *, const char *>> &accounts)
{
    foundation::Json list = foundation::Json::array();
    for (const auto &[accountId, accountNo] : accounts)
        list.push_back(accountJson(accountId, accountNo));
    return FakeService::envelope(list);
}

//! Icons at https addresses below `base`.
inline FakeReply iconsReply(const QString &base, const QStringList &ids)
{
    foundation::Json list = foundation::Json::array();
    // `base` must not end in a slash: id 9 gives `base` followed by "/icons/9.png". Both inner
    // pairs start with a string, so the braces make an object and not a nested array.
    for (const QString &iconId : ids)
        list.push_back({{"id", iconId.toStdString()}, {"url", (base + "/icons/" + iconId + ".png").toStdString()}});
    return FakeService::envelope(list);
}

//! A channel-account filter option of the flow filters.
inline foundation::Json filterOptionJson(const char *key, const char *channel, const char *party, const char *number,
                                         const char *accountId = nullptr)
{
    foundation::Json option = foundation::Json::object();
    // A null accountId becomes an explicit JSON null, so the key is present either way; a Json
    // string cannot be made from a null char pointer.
    option["channel_account_id"] = accountId ? foundation::Json(accountId) : foundation::Json(nullptr);
    option["account_key"] = key;
    option["channel_type"] = channel;
    option["party_name"] = party;
    option["account_no"] = number;
    return option;
}

//! The detail of flow `flowId` ("/finance/flows/{id}"), built on `flowJson`.
inline FakeReply detailReply(const char *flowId, const QString &title = QStringLiteral("一月服务费"))
{
    // The id goes only into the body; the test must set the reply on the matching path itself.
    foundation::Json flow = flowJson(flowId);
    flow["title"] = title.toStdString();
    return FakeService::envelope(flow);
}

} // namespace quorvine::testing
