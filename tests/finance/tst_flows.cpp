/*
 * Feeds JSON records to the finance readers and checks both the values they produce and the exact
 * failure text they give. The table-driven cases mostly start from a complete record, apply a JSON
 * patch and a list of removed keys, and compare the outcome with the row's expectation. Reader
 * tables pin down which failure is reported, while field and derived tables pin down trimming,
 * fallbacks and defaults. A flow is read as a summary plus its own fields, so the summary tables
 * also describe the base part of the flow tests. Pages are tested last, with an item reader passed
 * in from outside.
 */
#include "finance/data/finance_channel_raw_data.h"
#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_account.h"
#include "finance/data/finance_flow_summary.h"
#include "finance/data/finance_page.h"
#include "finance/data/finance_proof_preview.h"
#include "finance/data/finance_related_flow.h"
#include "finance/data/finance_related_flow_option.h"
#include "finance/finance_replies.h"
#include "finance/record_reading.h"

#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The failure texts are compared as whole strings, so rewording a message in a reader means
// changing it here too. This one covers a missing zone as well as a fraction that is too long.
const QString instantShape = QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒");
const QString invalidPreview = QStringLiteral("凭证预览数据无效");
// Stands for an absent optional in text columns. An empty or null QString would not do, because
// QCOMPARE treats those two as equal and an absent value could no longer be told from a present
// but empty one.
const QString none = QStringLiteral("<none>");

QString optionalText(const std::optional<QString> &text)
{
    return text.value_or(none);
}

DomainId id(const char *text)
{
    return DomainId(QString::fromLatin1(text));
}

// Keeps the zone written in the text and converts nothing itself, so callers must end the literal
// in Z. Without it Qt would parse local time, and the expected instant would depend on the machine
// running the test.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The test slot then runs once per row. QCOMPARE and QVERIFY leave the
// slot on a mismatch, so later checks may rely on the earlier ones having held.
class FinanceFlowsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a name, a patch merged into the fixture, the keys to remove and the expected
    // failure. An empty failure means the record must be accepted.
    void summaryReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // finance_type is removed and record_type supplied, so the reader has to fall back to the
        // second key. Without that fallback the row would fail with a message about finance_type.
        recordRow("record type when finance type absent", R"({"record_type":"OUTCOME"})", {"finance_type"}, {});
        recordRow("id absent", "", {"id"}, idNotText);
        recordRow("id number", R"({"id":101})", {}, idNotText);
        recordRow("id negative", R"({"id":"-1"})", {}, badId);
        recordRow("category id number", R"({"category_id":5})", {}, idNotText);
        // Two different failures exist for ids: a value that is not text, such as 101, and a text
        // that is not a valid id, such as "-1" or "x1".
        recordRow("icon id bad", R"({"icon_asset_id":"x1"})", {}, badId);
        // The fallback depends on the key being absent, not on its value. A null finance_type is
        // still the chosen key, so it fails even though record_type holds a usable "INCOME".
        recordRow("finance type null beats record type", R"({"finance_type":null,"record_type":"INCOME"})", {},
                  notText("finance_type"));
        recordRow("finance type number", R"({"finance_type":1})", {}, notText("finance_type"));
        // With both type keys missing the message names record_type, the key tried last.
        recordRow("no type at all", "", {"finance_type"}, notText("record_type"));
        recordRow("record type null", R"({"record_type":null})", {"finance_type"}, notText("record_type"));
        recordRow("category code number", R"({"category_code":7})", {}, notText("category_code"));
        // With category_code removed, category_name is read in its place, so the failure names the
        // key that was actually read.
        recordRow("category name read for the code", R"({"category_name":7})", {"category_code"},
                  notText("category_name"));
        recordRow("category name number", R"({"category_name":7})", {}, notText("category_name"));
        recordRow("payment channel absent", "", {"payment_channel"}, notText("payment_channel"));
        recordRow("icon url number", R"({"icon_url":1})", {}, notText("icon_url"));
        recordRow("title null", R"({"title":null})", {}, notText("title"));
        recordRow("title absent", "", {"title"}, notText("title"));
        recordRow("tax status number", R"({"tax_status":0})", {}, notText("tax_status"));
        // The linked account must be an object when it is not null. The next row shows that the
        // record's own account_short_name and account_channel do not excuse a wrong type here,
        // although they could supply both values.
        recordRow("channel account number", R"({"channel_account":5})", {}, notObject);
        recordRow("channel account number with own keys",
                  R"({"channel_account":5,"account_short_name":"a","account_channel":"BANK"})", {}, notObject);
        recordRow("channel account list", R"({"channel_account":[]})", {}, notObject);
        recordRow("linked short name number", R"({"channel_account":{"short_name":1}})", {}, notText("short_name"));
        recordRow("linked channel number", R"({"channel_account":{"channel_type":1}})", {}, notText("channel_type"));
        recordRow("account short name number", R"({"account_short_name":1})", {}, notText("account_short_name"));
        recordRow("own name number", R"({"own_name":1})", {}, notText("own_name"));
        recordRow("own number number", R"({"own_number":1})", {}, notText("own_number"));
        recordRow("payee name number", R"({"payee_name":1})", {}, notText("payee_name"));
        recordRow("payee id number", R"({"payee_id":1900000001})", {}, notText("payee_id"));
        // A blank payee_id is not the end of the search: the reader goes on to payee_account, and
        // the number 1 found there is what fails. This shows that payee_account is type-checked
        // when it is needed.
        recordRow("payee account read after a blank id", R"({"payee_id":"","payee_account":1})", {},
                  notText("payee_account"));
        // Amounts must be JSON integers. 123.0 is refused although it has no fractional part, and
        // "12345" is refused because it is text.
        recordRow("amount absent", "", {"amount"}, unsafeAmount);
        recordRow("amount real", R"({"amount":123.0})", {}, unsafeAmount);
        recordRow("amount text", R"({"amount":"12345"})", {}, unsafeAmount);
        // 9007199254740992 is 2^53 and already lies outside the accepted range. From there on a
        // double can no longer represent every integer: 2^53 + 1 would collapse into 2^53.
        recordRow("amount two to the 53", R"({"amount":9007199254740992})", {}, unsafeAmount);
        recordRow("paid at absent", "", {"paid_at"}, notText("paid_at"));
        recordRow("paid at without zone", R"({"paid_at":"2026-01-04T16:07:00"})", {}, instantShape);
        // The shape is correct and the zone is present, but 30 February does not exist. That
        // yields a different message from the missing zone in the row above.
        recordRow("paid at impossible", R"({"paid_at":"2026-02-30T00:00:00Z"})", {},
                  QStringLiteral("无效的日期时间"));
        recordRow("updated at null", R"({"updated_at":null})", {}, notText("updated_at"));
    }

    // Runs the patched record through the reader. The patch and removed columns are not fetched
    // here, because readPatchedRecord takes them from the current row itself; this slot needs the
    // failure column alone.
    void summaryReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceFlowSummary>(summaryFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // A value must exist exactly when no failure is expected, so a reader may neither report a
        // failure and still deliver a record nor deliver nothing in silence.
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    // Reads the unpatched fixture and checks plain copies of its values. Values computed from
    // several keys are left to summaryDerived.
    void summaryFields()
    {
        const FinanceFlowSummary flow = FinanceFlowSummary::fromJson(summaryFixture());
        QCOMPARE(flow.id, id("101"));
        QCOMPARE(flow.categoryId, std::optional<DomainId>(id("5")));
        // A missing icon id is an empty optional, not a DomainId with some default content.
        QCOMPARE(flow.iconAssetId, std::optional<DomainId>());
        QCOMPARE(flow.iconUrl, QStringLiteral("cdn.test/x.png"));
        QCOMPARE(flow.title, QStringLiteral("一月工资"));
        QCOMPARE(flow.reimbursementStatus, QStringLiteral("NO_NEED"));
        QCOMPARE(flow.taxStatus, QStringLiteral("PENDING"));
        QCOMPARE(flow.invoiceStatus, QStringLiteral("COMPLETED"));
        QCOMPARE(flow.amount, FinanceMoney(12345));
        QCOMPARE(flow.paidAt, utc("2026-01-04T16:07:00.000Z"));
        // The half second must survive reading: .500 would be lost if the text were parsed to
        // whole seconds.
        QCOMPARE(flow.updatedAt, utc("2026-01-04T16:00:00.500Z"));
        QVERIFY(flow.income());
    }

    // Every row lists all ten derived values in the order given below, including those the patch
    // should leave alone, so an unwanted side effect of a patch shows up as well.
    void summaryDerived_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("expected");
        // type, category code, category name, channel, short name, account channel, own name, own number,
        // pending, refund
        auto row = [](const char *name, const char *patch, const QStringList &removed, const QStringList &expected) {
            QTest::newRow(name) << QByteArray(patch) << removed << expected;
        };
        // For income the own side is the payee: name 公司 and number 1900000001.
        row("income", "", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        // finance_type wins when both keys are present, so the added "OUTCOME" changes nothing.
        row("both type keys take finance type", R"({"record_type":"OUTCOME"})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        // Once finance_type is gone, record_type makes this an expense and the own side switches
        // to the payer, 客户 with c-acct. The fallback for the type therefore also decides whose
        // name and number are shown.
        row("expense takes the payer", R"({"record_type":"OUTCOME"})", {"finance_type"},
            {"OUTCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "客户", "c-acct", "false", "true"});
        // A non-blank payer_id is preferred to the payer account, and it is trimmed: " P1 "
        // becomes "P1".
        row("expense with a payer id", R"({"finance_type":"OUTCOME","payer_id":" P1 "})", {},
            {"OUTCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "客户", "P1", "false", "true"});
        // own_name and own_number override the derived party when they are sent, and they are
        // taken as they stand: " 7 " keeps its blanks, unlike a number derived from the payer or
        // payee.
        row("own side sent", R"({"own_name":"自有","own_number":" 7 "})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "自有", " 7 ", "false", "true"});
        // Null own keys count as not sent, so the values derived from the payee return.
        row("own side null", R"({"own_name":null,"own_number":null})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        row("blank id falls back to the account", R"({"payee_id":" \u3000","payee_account":" 62 "})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "62", "false", "true"});
        // Missing party keys are no failure; the own name and number become empty texts.
        row("no party at all", "", {"payee_name", "payee_id", "payee_account"},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "", "", "false", "true"});
        // Category code and name stand in for each other when one key is absent: here the code
        // becomes 工资, in the next row the name becomes SALARY.
        row("code absent takes the name", "", {"category_code"},
            {"INCOME", "工资", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        row("name absent takes the code", "", {"category_name"},
            {"INCOME", "SALARY", "SALARY", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        // A null code is a present key, so it becomes empty and does not borrow the name. The
        // record still counts as categorised because its category id remains, hence pending is
        // false.
        row("code null stays empty", R"({"category_code":null})", {},
            {"INCOME", "", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        // Either a category id or a non-empty code is enough to be categorised. This row drops the
        // id, the next one the code, and pending stays false in both; the row after that drops
        // both and it turns true.
        row("code only is categorised", R"({"category_id":null})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        row("id only is categorised", R"({"category_code":""})", {},
            {"INCOME", "", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        row("no category is pending", R"({"category_id":null,"category_code":""})", {},
            {"INCOME", "", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "true", "true"});
        // A status that is empty or absent makes the flow pending. One such status is enough, as
        // the other two are left filled in.
        row("empty status is pending", R"({"tax_status":""})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "true", "true"});
        row("absent status is pending", "", {"invoice_status"},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "true", "true"});
        // pending() asks whether information is missing, not whether a status has the value
        // "PENDING". Three statuses with that value and a known category give false.
        row("all pending is not pending",
            R"({"reimbursement_status":"PENDING","tax_status":"PENDING","invoice_status":"PENDING"})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "true"});
        row("no linked account", R"({"channel_account":null})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "<none>", "<none>", "公司", "1900000001", "false", "true"});
        row("own account keys without link", R"({"channel_account":null,"account_short_name":"简称",
                                                 "account_channel":"BANK"})",
            {}, {"INCOME", "SALARY", "工资", "WXPAY", "简称", "BANK", "公司", "1900000001", "false", "true"});
        // Short name and channel are resolved separately: the short name comes from the record's
        // own key, while the channel still comes from the link.
        row("own account keys beat the link", R"({"account_short_name":"简称"})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "简称", "WXPAY", "公司", "1900000001", "false", "true"});
        // A summary accepts an empty link object and simply has no account values. A full flow is
        // stricter and refuses an account that lacks its required keys, see flowReader_data.
        row("link without its keys", R"({"channel_account":{}})", {},
            {"INCOME", "SALARY", "工资", "WXPAY", "<none>", "<none>", "公司", "1900000001", "false", "true"});
        // Only the JSON boolean true sets hasRefund. The text "true" gives false without failing
        // the read, and so does an absent key in the next row.
        row("refund only for true", R"({"has_refund":"true","payment_channel":"ALIPAY"})", {},
            {"INCOME", "SALARY", "工资", "ALIPAY", "主账号", "WXPAY", "公司", "1900000001", "false", "false"});
        // The channel text is passed on unchanged; it is neither upper-cased nor mapped to WXPAY.
        row("lower-case wechat kept", R"({"payment_channel":"wechat"})", {"has_refund"},
            {"INCOME", "SALARY", "工资", "wechat", "主账号", "WXPAY", "公司", "1900000001", "false", "false"});
    }

    // Collects the derived values into one list, so a single comparison covers a row. The order
    // must match the expected lists; swapping two entries here would shift the meaning of every
    // row.
    void summaryDerived()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, expected);
        const FinanceFlowSummary flow = FinanceFlowSummary::fromJson(patchedRecord(summaryFixture(), patch, removed));
        const QStringList actual{flow.recordType,
                                 flow.categoryCode,
                                 flow.categoryName,
                                 flow.channel,
                                 optionalText(flow.accountShortName),
                                 optionalText(flow.accountChannel),
                                 flow.ownName,
                                 flow.ownNumber,
                                 flow.pending() ? QStringLiteral("true") : QStringLiteral("false"),
                                 flow.hasRefund ? QStringLiteral("true") : QStringLiteral("false")};
        QCOMPARE(actual, expected);
        // Ties the income() shortcut to the resolved type, so it also holds where the type came
        // from record_type.
        QCOMPARE(flow.income(), flow.recordType == u"INCOME");
    }

    // Covers what a full flow adds to a summary: its own keys, nested records, and the order in
    // which failures surface when a record has more than one fault.
    void flowReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // These keys may all be missing together without a failure. invoice_asset_ids is left out
        // on purpose of this row, since it is required.
        recordRow("optional lists absent", "",
                  {"parent_ids", "parent_transaction_nos", "payment_asset_ids", "reimbursement_asset_ids", "children",
                   "channel_raw_data", "channel_account"},
                  {});
        recordRow("optional lists null",
                  R"({"parent_ids":null,"parent_transaction_nos":null,"reimbursement_asset_ids":null,"children":null})",
                  {}, {});
        recordRow("tenant absent", "", {"tenant_id"}, idNotText);
        recordRow("tenant null", R"({"tenant_id":null})", {}, idNotText);
        recordRow("tenant number", R"({"tenant_id":3})", {}, idNotText);
        recordRow("tenant bad", R"({"tenant_id":"03"})", {}, badId);
        // The own fields are read first, so their failure wins over the summary's.
        recordRow("tenant before the flow's id", R"({"tenant_id":"x"})", {"id"}, badId);
        // Two faults in one record: remark belongs to the flow itself and title to the summary
        // part, so the message is about remark. Reading the summary part first would change the
        // message in this row and its neighbours.
        recordRow("remark before the title", R"({"remark":1,"title":null})", {}, notText("remark"));
        recordRow("created at before the amount", R"({"amount":1.5})", {"created_at"}, notText("created_at"));
        // Counterpart to the rows above: with the own fields intact, the summary's failure does
        // come through.
        recordRow("summary failure after own fields", R"({"amount":1.5})", {}, unsafeAmount);
        recordRow("operator number", R"({"operator_id":8})", {}, idNotText);
        recordRow("updated by bad", R"({"updated_by":"0"})", {}, badId);
        recordRow("channel account number", R"({"channel_account":12})", {}, notObject);
        // The link is read as a complete account here, so an id and a channel type do not suffice.
        recordRow("channel account incomplete", R"({"channel_account":{"id":"12","channel_type":"WXPAY"}})", {},
                  notText("short_name"));
        recordRow("parent ids object", R"({"parent_ids":{}})", {}, notList);
        // One wrong element fails the whole list; "201" is valid, but 202 is a number and not
        // text.
        recordRow("parent id number", R"({"parent_ids":["201",202]})", {}, idNotText);
        recordRow("parent id bad", R"({"parent_ids":["x"]})", {}, badId);
        recordRow("payer name number", R"({"payer_name":1})", {}, notText("payer_name"));
        recordRow("payer bank name number", R"({"payer_bank_name":1})", {}, notText("payer_bank_name"));
        recordRow("payee bank name list", R"({"payee_bank_name":[]})", {}, notText("payee_bank_name"));
        recordRow("dedupe key number", R"({"dedupe_key":1})", {}, notText("dedupe_key"));
        recordRow("refund number number", R"({"channel_refund_no":1})", {}, notText("channel_refund_no"));
        recordRow("nickname bool", R"({"operator_nickname":true})", {}, notText("operator_nickname"));
        recordRow("parent numbers text", R"({"parent_transaction_nos":"A1"})", {}, notList);
        // Absent and null are both refused for the invoice assets, whereas an absent or null
        // reimbursement list is accepted.
        recordRow("invoice assets absent", "", {"invoice_asset_ids"}, notList);
        recordRow("invoice assets null", R"({"invoice_asset_ids":null})", {}, notList);
        recordRow("invoice asset number", R"({"invoice_asset_ids":[301]})", {}, idNotText);
        recordRow("payment assets text", R"({"payment_asset_ids":"1"})", {}, notList);
        recordRow("reimbursement asset null element", R"({"reimbursement_asset_ids":[null]})", {}, idNotText);
        recordRow("raw data list", R"({"channel_raw_data":[]})", {}, notObject);
        // Raw data may be absent, but once present it must be complete. channel is reported
        // although captured_at and records are missing as well, because it is read earlier.
        recordRow("raw data incomplete", R"({"channel_raw_data":{"merchant_id":"1"}})", {}, notText("channel"));
        recordRow("children object", R"({"children":{}})", {}, notList);
        recordRow("child not an object", R"({"children":[1]})", {}, notObject);
        // Children go through their own reader, and a failure inside one of them fails the parent
        // flow with the same message.
        recordRow("child amount real", R"({"children":[{"id":"501","title":"t","finance_type":"INCOME",
                                                      "amount":1.0,"paid_at":"2026-01-06T00:00:00Z"}]})",
                  {}, unsafeAmount);
        recordRow("created at null", R"({"created_at":null})", {}, notText("created_at"));
    }

    void flowReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceFlow>(flowFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    // Checks the copies of the flow's own fields. Here the party texts stay exactly as received,
    // blanks included, while trimming applies to the summary's ownNumber.
    void flowFields()
    {
        const FinanceFlow flow = FinanceFlow::fromJson(flowFixture());
        // The summary's fields come from the same object.
        QCOMPARE(static_cast<const FinanceFlowSummary &>(flow), FinanceFlowSummary::fromJson(flowFixture()));
        QCOMPARE(flow.operatorId, std::optional<DomainId>(id("8")));
        QCOMPARE(flow.updatedBy, std::optional<DomainId>());
        QVERIFY(flow.channelAccount.has_value());
        QCOMPARE(flow.channelAccount->id, id("12"));
        QCOMPARE(flow.channelAccount->accountName, QStringLiteral("青藤科技"));
        QCOMPARE(flow.parentIds, (QList<DomainId>{id("201"), id("202")}));
        QCOMPARE(flow.payerName, QStringLiteral("客户"));
        QCOMPARE(flow.payerAccount, QStringLiteral(" c-acct "));
        // The empty expectation matches a null QString as well as an empty one, so it does not
        // tell an absent key from a key holding "".
        QCOMPARE(flow.payerId, QString());
        QCOMPARE(flow.payeeName, QStringLiteral("公司"));
        QCOMPARE(flow.payeeAccount, QStringLiteral("acct"));
        QCOMPARE(flow.payeeId, QStringLiteral(" 1900000001 "));
        QCOMPARE(flow.channelTransNo, QStringLiteral("T1"));
        QCOMPARE(flow.channelRefundNo, QString());
        QCOMPARE(flow.remark, QStringLiteral("备注"));
        QCOMPARE(flow.operatorUsername, QStringLiteral("zhou"));
        QCOMPARE(flow.operatorNickname, QStringLiteral("周小青"));
        QCOMPARE(flow.updatedByUsername, QString());
        QCOMPARE(flow.updatedByNickname, QString());
        // The third entry is empty and still counts; dropping it would shorten the list.
        QCOMPARE(flow.parentTransactionNos, (QStringList{"A1", "12", ""}));
        QCOMPARE(flow.invoiceAssetIds, QList<DomainId>{id("301")});
        QCOMPARE(flow.paymentAssetIds, QList<DomainId>());
        QCOMPARE(flow.reimbursementAssetIds, (QList<DomainId>{id("401"), id("402")}));
        QVERIFY(!flow.channelRawData.has_value());
        // The third value of a child is its income flag, false for this refund.
        QCOMPARE(flow.children,
                 (QList<FinanceRelatedFlow>{{id("501"), QStringLiteral("退款"), false, FinanceMoney(100),
                                             utc("2026-01-06T00:00:00.000Z")}}));
        QCOMPARE(flow.createdAt, utc("2026-01-04T16:08:00.000Z"));
    }

    // Parent transaction numbers are the lenient exception among the text fields: elements of any
    // JSON type are turned into text instead of being refused.
    void parentNumbers_data()
    {
        QTest::addColumn<QByteArray>("numbers");
        QTest::addColumn<QStringList>("expected");
        // A null element becomes "" and keeps its place, so [12, null] gives two entries.
        QTest::newRow("integer and null") << QByteArray("[12, null]") << QStringList{"12", ""};
        QTest::newRow("texts kept") << QByteArray(R"(["A1", " B2:REFUND "])") << QStringList{"A1", " B2:REFUND "};
        // The last number is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one.
        // Going through a double or a qint64 would change its digits.
        QTest::newRow("large integers") << QByteArray("[-3, 9223372036854775807, 18446744073709551615]")
                                        << QStringList{"-3", "9223372036854775807", "18446744073709551615"};
        // Whole reals lose their fraction, so 100.0 becomes "100", and very large or small ones
        // use an exponent: 1e21 becomes "1e+21".
        QTest::newRow("reals in shortest form") << QByteArray("[1.5, 100.0, 1e21, 0.1, 1e-7]")
                                                << QStringList{"1.5", "100", "1e+21", "0.1", "1e-7"};
        QTest::newRow("truth values") << QByteArray("[true, false]") << QStringList{"true", "false"};
        QTest::newRow("object and list as compact text") << QByteArray(R"([{"a": "中"}, [1, 2]])")
                                                         << QStringList{R"({"a":"中"})", "[1,2]"};
        QTest::newRow("empty") << QByteArray("[]") << QStringList();
        QTest::newRow("null") << QByteArray("null") << QStringList();
    }

    // Sets the key directly on a copy of the fixture, because the row holds just the list and not
    // a patch for the whole record.
    void parentNumbers()
    {
        QFETCH(QByteArray, numbers);
        QFETCH(QStringList, expected);
        Json record = flowFixture();
        record["parent_transaction_nos"] = Json::parse(numbers.toStdString());
        QCOMPARE(FinanceFlow::fromJson(record).parentTransactionNos, expected);
    }

    // The linked channel account stands for the own side: it replaces the payee of an income and
    // the payer of an expense. The other party, and both parties when there is no account, come
    // from the flow's own texts.
    void displayParties_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("expected");
        // payer name, payer account, payee name, payee account
        QTest::newRow("income with account") << QByteArray() << QStringList{"客户", " c-acct ", "青藤科技", "pay@qt.test"};
        QTest::newRow("income without account")
            << QByteArray(R"({"channel_account":null})") << QStringList{"客户", " c-acct ", "公司", "acct"};
        QTest::newRow("expense with account")
            << QByteArray(R"({"finance_type":"OUTCOME"})") << QStringList{"青藤科技", "pay@qt.test", "公司", "acct"};
        QTest::newRow("expense without account") << QByteArray(R"({"finance_type":"OUTCOME","channel_account":null})")
                                                 << QStringList{"客户", " c-acct ", "公司", "acct"};
        // The account replaces the party even when its name is empty: the payer name becomes ""
        // and does not fall back to 客户. The account text skips the blank login_account and takes
        // account_no, "6222".
        QTest::newRow("expense with an unnamed account")
            << QByteArray(R"({"finance_type":"OUTCOME","channel_account":{"id":"12","channel_type":"BANK",
                "short_name":"基本户","account_name":"","account_no":"6222","login_account":"  ",
                "updated_at":"2026-01-01T00:00:00Z","status":"ENABLED"}})")
            << QStringList{"", "6222", "公司", "acct"};
    }

    void displayParties()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, expected);
        const FinanceFlow flow = FinanceFlow::fromJson(patchedRecord(flowFixture(), patch));
        QCOMPARE((QStringList{flow.displayPayerName(), flow.displayPayerAccount(), flow.displayPayeeName(),
                              flow.displayPayeeAccount()}),
                 expected);
    }

    void rawDataReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        // The list is required but may be empty. Absent and null are refused further down.
        recordRow("no records", R"({"records":[]})", {}, {});
        recordRow("channel absent", "", {"channel"}, notText("channel"));
        recordRow("merchant number", R"({"merchant_id":19})", {}, notText("merchant_id"));
        recordRow("captured at absent", "", {"captured_at"}, notText("captured_at"));
        // Extra fraction digits are tolerated in captured_at, see capturedAt_data, but shortening
        // them does not make up for a missing zone.
        recordRow("captured at without zone", R"({"captured_at":"2026-01-01T00:00:00.1234"})", {}, instantShape);
        recordRow("records absent", "", {"records"}, notList);
        recordRow("records null", R"({"records":null})", {}, notList);
        // The first record {} is accepted, as the reader asks for an object and not for particular
        // keys. The text "x" after it fails the whole list.
        recordRow("record not an object", R"({"records":[{},"x"]})", {}, notObject);
    }

    void rawDataReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceChannelRawData>(rawDataFixture(), &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        QCOMPARE(read.has_value(), failure.isEmpty());
    }

    void rawDataFields()
    {
        const FinanceChannelRawData raw = FinanceChannelRawData::fromJson(rawDataFixture());
        QCOMPARE(raw.channel, QStringLiteral("WXPAY"));
        QCOMPARE(raw.merchantId, QStringLiteral("19"));
        QCOMPARE(raw.capturedAt, utc("2026-01-01T00:00:00.000Z"));
        QCOMPARE(raw.records, QList<Json>{Json::parse(R"({"b": 1, "a": []})")});
        // The first key must be b, as received. A JSON type that sorts its keys would put a first
        // and break the order in the text below too.
        QCOMPARE(QString::fromStdString(raw.records.first().begin().key()), QStringLiteral("b"));
        QVERIFY(raw.fromFile);
        // Received key order, two blanks per level, Chinese text as it is.
        QCOMPARE(raw.text, QStringLiteral("{\n"
                                          "  \"z\": \"中文\",\n"
                                          "  \"channel\": \"WXPAY\",\n"
                                          "  \"merchant_id\": \"19\",\n"
                                          "  \"captured_at\": \"2026-01-01T00:00:00Z\",\n"
                                          "  \"records\": [\n"
                                          "    {\n"
                                          "      \"b\": 1,\n"
                                          "      \"a\": []\n"
                                          "    }\n"
                                          "  ],\n"
                                          "  \"source\": \"FILE\"\n"
                                          "}"));

        // fromFile is set by the exact text "FILE". Lower case, null and a number all give false,
        // and none of them makes the read fail.
        for (const char *source : {R"({"source":"file"})", R"({"source":null})", R"({"source":1})"})
            QVERIFY(!FinanceChannelRawData::fromJson(patchedRecord(rawDataFixture(), source)).fromFile);
    }

    // captured_at may carry more than three fraction digits. The surplus is cut before the instant
    // is read, and the zone behind it has to survive the cut.
    void capturedAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // 12:00 at +08:00 is 04:00 UTC, and .1234567 is cut to .123.
        QTest::newRow("seven digits cut to three") << QStringLiteral("2026-01-01T12:00:00.1234567+08:00")
                                                   << utc("2026-01-01T04:00:00.123Z");
        // Cut, not rounded: .9999 gives .999, while rounding would move the time on to the next
        // second.
        QTest::newRow("four digits") << QStringLiteral("2026-01-01T12:00:00.9999Z") << utc("2026-01-01T12:00:00.999Z");
        QTest::newRow("nine digits") << QStringLiteral("2026-01-01T12:00:00.000000001Z")
                                     << utc("2026-01-01T12:00:00.000Z");
        QTest::newRow("three digits kept") << QStringLiteral("2026-01-01T12:00:00.120Z")
                                           << utc("2026-01-01T12:00:00.120Z");
        // Two digits are hundredths, so .12 means 120 milliseconds and not 12.
        QTest::newRow("two digits kept") << QStringLiteral("2026-01-01T12:00:00.12Z") << utc("2026-01-01T12:00:00.120Z");
        // A negative offset is added to reach UTC: 12:00 plus 1:30 is 13:30.
        QTest::newRow("no fraction") << QStringLiteral("2026-01-01T12:00:00-01:30") << utc("2026-01-01T13:30:00.000Z");
    }

    void capturedAt()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        Json record = rawDataFixture();
        record["captured_at"] = text.toStdString();
        QCOMPARE(FinanceChannelRawData::fromJson(record).capturedAt, expected);
    }

    // A related flow is smaller and stricter than a summary: finance_type is required here and
    // record_type does not replace it.
    void relatedFlowReader_data()
    {
        addRecordColumns();
        recordRow("complete", "", {}, {});
        recordRow("id number", R"({"id":501})", {}, idNotText);
        recordRow("title absent", "", {"title"}, notText("title"));
        recordRow("finance type absent", "", {"finance_type"}, notText("finance_type"));
        recordRow("record type not read", R"({"record_type":"INCOME"})", {"finance_type"}, notText("finance_type"));
        recordRow("amount null", R"({"amount":null})", {}, unsafeAmount);
        recordRow("paid at absent", "", {"paid_at"}, notText("paid_at"));
    }

    // The base record has a negative amount and a +08:00 offset, so the accepted row also shows
    // that -100 is allowed and that 08:00 becomes midnight UTC.
    void relatedFlowReader()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceRelatedFlow>(
            Json::parse(R"({"id":"501","title":"退款","finance_type":"INCOME","amount":-100,
                            "paid_at":"2026-01-06T08:00:00+08:00"})"),
            &got);
        QFETCH(QString, failure);
        QCOMPARE(got, failure);
        // Rows that expect a failure have no record to look at; dereferencing the empty optional
        // would be undefined behaviour.
        if (read) {
            QCOMPARE(*read, (FinanceRelatedFlow{id("501"), QStringLiteral("退款"), true, FinanceMoney(-100),
                                                utc("2026-01-06T00:00:00.000Z")}));
        }
    }

    // The shared columns come first and two more are appended. The row helper must stream its
    // values in just that order, because Qt Test matches them to the columns by position and type.
    void relatedFlowOption_data()
    {
        addRecordColumns();
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("income");
        // The defaults keep the failure rows short. Their reference and income are never compared,
        // since no record is read for them.
        auto row = [](const char *name, const char *patch, const QStringList &removed, const QString &failure,
                      const char *reference = "", bool income = true) {
            QTest::newRow(name) << QByteArray(patch) << removed << failure << QString::fromUtf8(reference) << income;
        };
        // The reference joins trade and refund number with a colon when both are present: "A1" and
        // "R1" give "A1:R1". With one of them empty, null or absent the other stands alone,
        // without a colon.
        row("trade number only", R"({"channel_refund_no":""})", {}, {}, "A1");
        row("both numbers", "", {}, {}, "A1:R1");
        row("refund number only", R"({"channel_trans_no":null})", {}, {}, "R1");
        row("neither", "", {"channel_trans_no", "channel_refund_no"}, {}, "");
        row("expense", R"({"finance_type":"OUTCOME"})", {}, {}, "A1:R1", false);
        row("id absent", "", {"id"}, idNotText);
        row("title number", R"({"title":1})", {}, notText("title"));
        row("trade number number", R"({"channel_trans_no":1})", {}, notText("channel_trans_no"));
        row("refund number bool", R"({"channel_refund_no":false})", {}, notText("channel_refund_no"));
        row("finance type null", R"({"finance_type":null})", {}, notText("finance_type"));
        row("amount real", R"({"amount":0.5})", {}, unsafeAmount);
    }

    void relatedFlowOption()
    {
        QString got;
        const auto read = readPatchedRecord<FinanceRelatedFlowOption>(
            Json::parse(R"({"id":"601","title":"一月工资","channel_trans_no":"A1","channel_refund_no":"R1",
                            "finance_type":"INCOME","amount":12345})"),
            &got);
        QFETCH(QString, failure);
        QFETCH(QString, reference);
        QFETCH(bool, income);
        QCOMPARE(got, failure);
        if (read) {
            QCOMPARE(read->id, id("601"));
            QCOMPARE(read->title, QStringLiteral("一月工资"));
            QCOMPARE(read->reference, reference);
            QCOMPARE(read->income, income);
            QCOMPARE(read->amount, FinanceMoney(12345));
        }
    }

    // The account text is optional and becomes "" when absent or null, but a number is still
    // refused. The name has no such default.
    void flowAccount_data()
    {
        addRecordColumns();
        QTest::addColumn<QString>("account");
        auto row = [](const char *name, const char *patch, const QStringList &removed, const QString &failure,
                      const char *account = "") {
            QTest::newRow(name) << QByteArray(patch) << removed << failure << QString::fromUtf8(account);
        };
        row("complete", "", {}, {}, "6222 0000");
        row("account absent", "", {"account"}, {}, "");
        row("account null", R"({"account":null})", {}, {}, "");
        row("id number", R"({"id":7})", {}, idNotText);
        row("name absent", "", {"name"}, notText("name"));
        row("name null", R"({"name":null})", {}, notText("name"));
        row("account number", R"({"account":6222})", {}, notText("account"));
    }

    void flowAccount()
    {
        QString got;
        const auto read =
            readPatchedRecord<FinanceFlowAccount>(Json::parse(R"({"id":"7","name":"张三","account":"6222 0000"})"), &got);
        QFETCH(QString, failure);
        QFETCH(QString, account);
        QCOMPARE(got, failure);
        if (read) {
            QCOMPARE(read->name, QStringLiteral("张三"));
            QCOMPARE(read->account, account);
            // Matching compares name and account in full, without trimming: one trailing blank in
            // either breaks the match. Swapping the two arguments must fail as well, which guards
            // against mixing them up.
            QVERIFY(read->matches(QStringLiteral("张三"), account));
            QVERIFY(!read->matches(QStringLiteral("张三 "), account));
            QVERIFY(!read->matches(QStringLiteral("张三"), account + QLatin1Char(' ')));
            QVERIFY(!read->matches(account, QStringLiteral("张三")));
        }
    }

    // Upper and lower case matter in both parts, so "acme" does not find "Acme".
    void accountMatchesCase()
    {
        const FinanceFlowAccount account{id("7"), QStringLiteral("Acme"), QStringLiteral("ab12")};
        QVERIFY(account.matches(QStringLiteral("Acme"), QStringLiteral("ab12")));
        QVERIFY(!account.matches(QStringLiteral("acme"), QStringLiteral("ab12")));
        QVERIFY(!account.matches(QStringLiteral("Acme"), QStringLiteral("AB12")));
    }

    // A preview carries either a url or an image, plus a page count of at least one. Wrong JSON
    // types are reported by key, whereas well-typed but unusable combinations share the
    // invalidPreview text.
    void proofPreview_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<qint64>("pages");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QString>("failure");
        auto row = [](const char *name, const char *reply, qint64 pages, const QString &url, const QByteArray &image,
                      const QString &failure) {
            QTest::newRow(name) << QByteArray(reply) << pages << url << image << failure;
        };
        row("url", R"({"pages":3,"url":"cdn.test/p1.png"})", 3, QStringLiteral("cdn.test/p1.png"), {}, {});
        // The length must be given, because the first byte is NUL and the constructor would
        // otherwise stop there with an empty array.
        row("image", R"({"pages":1,"image":"AAEC/w=="})", 1, none, QByteArray("\x00\x01\x02\xff", 4), {});
        // An empty image text still counts as an image: the optional is filled with zero bytes and
        // the read succeeds.
        row("empty image", R"({"pages":1,"image":""})", 1, none, QByteArray(""), {});
        // A null key counts as absent, so this is a plain url preview. Both keys being null
        // therefore ends in the same failure as having neither.
        row("null image beside url", R"({"pages":2,"url":"u","image":null})", 2, QStringLiteral("u"), {}, {});
        row("both", R"({"pages":2,"url":"u","image":"AAEC"})", 0, {}, {}, invalidPreview);
        row("neither", R"({"pages":1})", 0, {}, {}, invalidPreview);
        row("both null", R"({"pages":1,"url":null,"image":null})", 0, {}, {}, invalidPreview);
        row("no pages", R"({"pages":0,"url":"u"})", 0, {}, {}, invalidPreview);
        row("negative pages", R"({"pages":-1,"image":"AAEC"})", 0, {}, {}, invalidPreview);
        // Decoding has to be strict. Qt's default base64 decoding skips characters outside the
        // alphabet, which would let this row and the one with a blank through.
        row("not base64", R"({"pages":1,"image":"!!!!"})", 0, {}, {}, invalidPreview);
        row("base64 with a blank", R"({"pages":1,"image":"AA EC"})", 0, {}, {}, invalidPreview);
        row("url-safe alphabet", R"({"pages":1,"image":"__-_"})", 0, {}, {}, invalidPreview);
        row("chinese text", R"({"pages":1,"image":"中文"})", 0, {}, {}, invalidPreview);
        row("pages absent", R"({"url":"u"})", 0, {}, {}, notInteger("pages"));
        row("pages text", R"({"pages":"1","url":"u"})", 0, {}, {}, notInteger("pages"));
        row("pages real", R"({"pages":1.0,"url":"u"})", 0, {}, {}, notInteger("pages"));
        row("url number", R"({"pages":1,"url":5})", 0, {}, {}, notText("url"));
        row("image list", R"({"pages":1,"image":[]})", 0, {}, {}, notText("image"));
    }

    // Catches the failure text around the call and keeps the record outside the lambda, so the
    // values can be checked after a successful read.
    void proofPreview()
    {
        QFETCH(QByteArray, reply);
        QFETCH(qint64, pages);
        QFETCH(QString, url);
        QFETCH(QByteArray, image);
        QFETCH(QString, failure);
        const Json map = Json::parse(reply.toStdString());
        std::optional<FinanceProofPreview> read;
        QCOMPARE(formatFailureOf([&] { read = FinanceProofPreview::fromJson(map); }), failure);
        if (!read)
            return;
        QCOMPARE(read->pages, pages);
        QCOMPARE(optionalText(read->url), url);
        // Exactly one of the two is set: where the row expects no url there must be an image, and
        // the other way round.
        QCOMPARE(read->image.has_value(), url == none);
        if (read->image)
            QCOMPARE(*read->image, image);
    }

    // An image made locally counts as a single page and has no url.
    void localPreview()
    {
        const FinanceProofPreview preview = FinanceProofPreview::ofImage(QByteArray("png"));
        QCOMPARE(preview.pages, qint64(1));
        QVERIFY(!preview.url);
        QCOMPARE(preview.image, std::optional<QByteArray>(QByteArray("png")));
    }

    // The item text is inserted for %1, and arg() replaces every occurrence of that marker, so the
    // valid page holds the same account twice.
    void pageReader_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure");
        const char *item = R"({"id":"7","name":"张三"})";
        auto row = [](const char *name, const QString &reply, const QString &failure) {
            QTest::newRow(name) << reply.toUtf8() << failure;
        };
        // The numbers fit together: with 12 in total and 10 per page, the second page holds the
        // remaining 2. total thus counts the whole result and not the items on this page.
        const QString valid = QStringLiteral(R"({"items":[%1,%1],"total":12,"page_no":2,"page_size":10})").arg(item);
        row("two items", valid, {});
        row("empty page", QStringLiteral(R"({"items":[],"total":0,"page_no":1,"page_size":10})"), {});
        row("reply is a list", QStringLiteral("[%1]").arg(item), notObject);
        row("reply is null", QStringLiteral("null"), notObject);
        row("items absent", QStringLiteral(R"({"total":0,"page_no":1,"page_size":10})"), notList);
        row("items object", QStringLiteral(R"({"items":{},"total":0,"page_no":1,"page_size":10})"), notList);
        row("item not an object", QStringLiteral(R"({"items":[%1,3],"total":2,"page_no":1,"page_size":10})").arg(item),
            notObject);
        // The first item is fine and the second lacks its name. The page is refused as a whole
        // rather than returned with one item.
        row("one bad item fails the page",
            QStringLiteral(R"({"items":[%1,{"id":"8"}],"total":2,"page_no":1,"page_size":10})").arg(item),
            notText("name"));
        row("total absent", QStringLiteral(R"({"items":[],"page_no":1,"page_size":10})"), notInteger("total"));
        row("total real", QStringLiteral(R"({"items":[],"total":1.0,"page_no":1,"page_size":10})"), notInteger("total"));
        row("page number text", QStringLiteral(R"({"items":[],"total":0,"page_no":"1","page_size":10})"),
            notInteger("page_no"));
        row("page size null", QStringLiteral(R"({"items":[],"total":0,"page_no":1,"page_size":null})"),
            notInteger("page_size"));
    }

    // The page takes the item reader as a function, so one page type serves different records, and
    // item failures keep their own text.
    void pageReader()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        const Json decoded = Json::parse(reply.toStdString());
        std::optional<FinancePage<FinanceFlowAccount>> read;
        QCOMPARE(formatFailureOf([&] {
                     read = FinancePage<FinanceFlowAccount>::fromJson(decoded, &FinanceFlowAccount::fromJson);
                 }),
                 failure);
        // The empty page is valid too but has other numbers, so the values are checked for the
        // filled page alone.
        if (read && !read->items.isEmpty()) {
            QCOMPARE(read->items.size(), 2);
            QCOMPARE(read->items.first().name, QStringLiteral("张三"));
            QCOMPARE(read->total, qint64(12));
            QCOMPARE(read->pageNo, qint64(2));
            QCOMPARE(read->pageSize, qint64(10));
        }
    }

    // Uses the same page type with another record to show that the item reader is interchangeable.
    void pageOfSummaries()
    {
        Json reply = Json::object();
        reply["items"] = Json::array({summaryFixture(), summaryFixture()});
        reply["total"] = 2;
        reply["page_no"] = 1;
        reply["page_size"] = 20;
        const auto page = FinancePage<FinanceFlowSummary>::fromJson(reply, &FinanceFlowSummary::fromJson);
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(1).title, QStringLiteral("一月工资"));

        // Spoils just the second item with 2^53, the first amount that is out of range. The item's
        // own message must come out of the page read unchanged.
        reply["items"][1]["amount"] = 9007199254740992;
        QCOMPARE(formatFailureOf([&] { FinancePage<FinanceFlowSummary>::fromJson(reply, &FinanceFlowSummary::fromJson); }),
                 unsafeAmount);
    }
};

// Starts the tests with a QCoreApplication, so no window system is needed. The moc include below
// has to follow the class, because Q_OBJECT is used in a source file and the generated code needs
// the full class definition.
QTEST_GUILESS_MAIN(FinanceFlowsTest)
#include "tst_flows.moc"
