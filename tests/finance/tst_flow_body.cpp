/*
 * Checks how financeFlowBody turns a flow draft into the JSON request body, or throws field
 * failures when the draft is not acceptable. The table-driven tests start from one valid editor
 * draft and default options, apply a row's edit to both, and compare either the failure lines or
 * the dumped JSON. Time is passed in as a constant, so results don't depend on the day of the run.
 * The stored flow and the import options supply the two other situations, editing an existing flow
 * and importing a row, whose rules differ from those for a new flow.
 */
#include "finance/models/finance_flow_body.h"
#include "finance/models/finance_time.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"

#include <QTest>

#include <functional>

using namespace quorvine::finance;
using quorvine::foundation::AppTime;
using quorvine::foundation::DomainId;
using quorvine::foundation::FieldFailures;
using quorvine::foundation::Json;

namespace {

using Edit = std::function<void(FinanceFlowDraft &, FinanceFlowBodyOptions &)>;

// This is 12:00:00 in the UTC+8 wall time that drafts are written in. The expected bodies show the
// same shift: 10:00:00 in a draft becomes 02:00:00Z.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(4, 0), Qt::UTC);

//! A clean Alipay expense as the editor would send it.
FinanceFlowDraft editorDraft()
{
    // Valid as it stands. A row's failure therefore comes from its own edit, and a new check in
    // financeFlowBody that refuses this draft would break nearly the whole table.
    FinanceFlowDraft draft;
    draft.recordType = QStringLiteral("OUTCOME");
    draft.category = QStringLiteral("RENT");
    draft.channel = QStringLiteral("ALIPAY");
    draft.title = QStringLiteral("房租");
    draft.amount = QStringLiteral("12.50");
    draft.paidAt = QStringLiteral("2026-02-01 10:00:00");
    draft.payerId = QStringLiteral("2088001");
    draft.payeeName = QStringLiteral("房东");
    return draft;
}

// An import differs from the editor in three ways: paid times go through parseFinanceWallTime, a
// completed status needs no proof, and the flow does not count as typed by hand. Rows assign the
// result to the whole options object, so it has to come before any other change to the options.
FinanceFlowBodyOptions importOptions()
{
    FinanceFlowBodyOptions options;
    options.parsePaidAt = parseFinanceWallTime;
    options.checkCompletionProofs = false;
    options.manual = false;
    return options;
}

// The flow being edited. Its paid time is the same second as the draft's 10:00:00 but carries 123
// milliseconds, which lets the tests tell a kept stored time from one parsed again out of the
// draft text.
FinanceFlow storedFlow()
{
    FinanceFlow flow{FinanceFlowSummary{.id = DomainId(QStringLiteral("41"))}, FinanceFlowDetails{}};
    flow.recordType = QStringLiteral("OUTCOME");
    flow.channel = QStringLiteral("ALIPAY");
    flow.payeeName = QStringLiteral("房东");
    flow.paidAt = QDateTime(QDate(2026, 2, 1), QTime(2, 0, 0, 123), Qt::UTC);
    return flow;
}

//! "key=message" lines of the thrown failure, or "ok".
QString outcome(const FinanceFlowDraft &draft, const FinanceFlowBodyOptions &options)
{
    // Just FieldFailures is caught here. Any other exception leaves the helper and fails the test
    // instead of being mistaken for a rejected draft.
    try {
        financeFlowBody(draft, kNow, options);
        return QStringLiteral("ok");
    } catch (const FieldFailures &failures) {
        // The lines keep the order in which the failures were collected, so an expected string
        // with several lines also fixes the order of the checks.
        QStringList lines;
        for (const auto &[key, message] : failures.fields())
            lines.append(key + QLatin1Char('=') + message);
        return lines.join(QLatin1Char('\n'));
    }
}

// Comparing the dumped text rather than the values makes key order, null and an empty string all
// count.
QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

} // namespace

// Lets the edit functions travel through the test table as column values.
Q_DECLARE_METATYPE(Edit)

class FlowBodyTest : public QObject
{
    Q_OBJECT

private slots:
    // A default draft must give one failure for each missing field instead of stopping at the
    // first one. The expected list also fixes their order.
    void emptyEditorDraftReportsEveryRequiredField()
    {
        try {
            financeFlowBody(FinanceFlowDraft{}, kNow);
            QFAIL("an empty draft was accepted");
        } catch (const FieldFailures &failures) {
            QStringList keys;
            for (const auto &field : failures.fields())
                keys.append(field.first);
            QCOMPARE(keys, (QStringList{"record_type", "category", "channel", "paid_at", "title", "amount", "payee_name"}));
            // The failure's overall message is that of its first field, here record_type.
            QCOMPARE(failures.message(), QStringLiteral("请选择收支类型"));
            QCOMPARE(failures.messageFor("category"), QStringLiteral("请选择项目分类"));
            QCOMPARE(failures.messageFor("paid_at"), QStringLiteral("请填写支付时间"));
            QCOMPARE(failures.messageFor("amount"), QStringLiteral("请填写相关金额"));
        }
    }

    void reportsFieldFailures_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("expected");
        // The Edit parameter converts each lambda to the exact type of the column, which the
        // stream operator needs. The texts are decoded as UTF-8 because they hold Chinese.
        const auto row = [](const char *name, Edit edit, const char *expected) {
            QTest::newRow(name) << edit << QString::fromUtf8(expected);
        };
        row("clean draft", [](auto &, auto &) {}, "ok");
        // Amounts may have at most two decimals and no minus sign. 12.50 is sent as 1250, so a
        // third decimal could not be expressed.
        row("amount with three decimals", [](auto &d, auto &) { d.amount = "12.345"; }, "amount=请填写相关金额");
        row("negative amount", [](auto &d, auto &) { d.amount = "-1"; }, "amount=请填写相关金额");
        // The completed invoice has no proof and would fail by itself. Since DONE is not a known
        // status, the status failure is reported alone and the proof check never adds a second
        // line.
        row("status outside the set skips completion checks",
            [](auto &d, auto &) { d.reimbursement = "DONE"; d.invoice = "COMPLETED"; }, "statuses=请选择处理状态");
        row("completed invoice without proof",
            [](auto &d, auto &) { d.invoice = "COMPLETED"; }, "invoice_status=开票改为已完成前，请先上传发票凭证");
        // A file that is chosen but not yet uploaded counts as the proof, although the draft holds
        // no invoice proof id.
        row("completed invoice with a pending file",
            [](auto &d, auto &o) { d.invoice = "COMPLETED"; o.pendingProofs.insert(FinanceProofKind::invoice); }, "ok");
        row("completed reimbursement with a proof id",
            [](auto &d, auto &) { d.reimbursement = "COMPLETED"; d.reimbursementProofIds = "9"; }, "ok");
        // The stored flow was already completed without a proof, so saving it unchanged in that
        // respect is accepted. The next row differs in one point: the stored flow had proof 5 and
        // the draft no longer has it, which is refused with a message of its own.
        row("edited flow invoiced without proof stays so",
            [](auto &d, auto &o) { d.invoice = "COMPLETED"; FinanceFlow f = storedFlow(); f.invoiceStatus = "COMPLETED"; o.original = f; }, "ok");
        row("edited flow whose invoice proof was removed",
            [](auto &d, auto &o) {
                d.invoice = "COMPLETED";
                FinanceFlow f = storedFlow();
                f.invoiceStatus = "COMPLETED";
                f.invoiceAssetIds = {DomainId("5")};
                o.original = f;
            },
            "invoice_status=请补传发票凭证或修改开票状态");
        // Repeated proof ids are an error, unlike repeated parents, which buildsBodies shows being
        // merged silently.
        row("same proof twice", [](auto &d, auto &) { d.paymentProofIds = "5, 5"; }, "proofs=同一类凭证不能重复");
        row("proof id zero", [](auto &d, auto &) { d.paymentProofIds = "0"; }, "proofs=ID 必须为正数 long 的十进制字符串");
        // One second after the fixed present: 12:00:01 wall time against 12:00:00.
        row("paid in the future", [](auto &d, auto &) { d.paidAt = "2026-03-01 12:00:01"; }, "paid_at=支付时间不能在未来");
        // 121 characters, one more than the limit.
        row("title too long", [](auto &d, auto &) { d.title = QString(121, QChar(u'标')); }, "title=标题最多 120 字");
        // The number is trimmed before the check, so two spaces count as missing.
        row("expense without own merchant", [](auto &d, auto &) { d.payerId = "  "; }, "payer_id=请填写付款方商户号");
        // On the bank channel the payer's own side is identified by its account and not by a
        // merchant number. These rows therefore clear the number, and the failure lands on
        // payer_account.
        row("bank account with a hyphen",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "6222-01"; }, "payer_account=银行账号须为数字");
        row("bank expense without own account",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); }, "payer_account=请填写本方付款账号");
        row("refund number without trade number",
            [](auto &d, auto &o) { o = importOptions(); d.channelRefundNo = "R1"; },
            "channel_refund_no=填写退款请求号时须同时填写渠道方订单号（渠道方交易号）");
        // A parent number has one or two segments parted by a colon and no white space inside a
        // segment. "A1:REFUND" passes in buildsBodies, while "A 1" and "A:B:C" are both refused.
        row("parent number with an inner space",
            [](auto &, auto &o) { o.parents = {{std::nullopt, "A 1"}}; },
            "parent_transaction_no=关联的渠道方订单号（关联的渠道方交易号）格式应为“订单号”或“订单号:退款请求号”（支付宝退款无退款请求号写“订单号:REFUND”），每段最多 128 字且不含空白");
        row("parent number of three segments",
            [](auto &, auto &o) { o.parents = {{std::nullopt, "A:B:C"}}; },
            "parent_transaction_no=关联的渠道方订单号（关联的渠道方交易号）格式应为“订单号”或“订单号:退款请求号”（支付宝退款无退款请求号写“订单号:REFUND”），每段最多 128 字且不含空白");
        // The limit of 100 counts picked ids and typed numbers together: 98 + 3 = 101. Neither
        // list is too long by itself, and the failure is reported on the typed numbers.
        row("98 parent ids and three numbers",
            [](auto &, auto &o) {
                for (int id = 1; id <= 98; ++id)
                    o.parents.append({DomainId(QString::number(id)), {}});
                o.parents.append({std::nullopt, "A1"});
                o.parents.append({std::nullopt, "A2"});
                o.parents.append({std::nullopt, "A3"});
            },
            "parent_transaction_no=关联的渠道方订单号（关联的渠道方交易号）最多 100 个");
        // Five faults in one row come back as five lines, so a failed step must not end the run.
        // "1e3" shows that exponent notation is refused, and 2001 characters is one over the limit
        // for remarks.
        row("import row collects every failure in step order",
            [](auto &d, auto &o) {
                o = importOptions();
                d.recordType = "x";
                d.channel = "";
                d.paidAt = "2026/02/01";
                d.amount = "1e3";
                d.remark = QString(2001, QChar(u'x'));
            },
            "record_type=请选择收支类型\nchannel=请选择支付渠道\npaid_at=请参考：2026-01-01 12:30:00的格式\n"
            "amount=请填写相关金额\nremark=备注最多 2000 字");
    }

    void reportsFieldFailures()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, expected);
        FinanceFlowDraft draft = editorDraft();
        FinanceFlowBodyOptions options;
        // Draft and options are built afresh for each row, so no edit leaks into the next.
        edit(draft, options);
        QCOMPARE(outcome(draft, options), expected);
    }

    // An import may lack a category, which is sent as a null category_code. The surrounding spaces
    // go from the amount and the trade number, so " 1.5 " becomes 150 and " T1 " becomes "T1".
    // Unlike the editor's body, this one names the payer's own name and account even when they are
    // null.
    void importBodyHasItsKeysInOrder()
    {
        FinanceFlowDraft draft = editorDraft();
        draft.category.clear();
        draft.amount = QStringLiteral(" 1.5 ");
        draft.channelTransNo = QStringLiteral(" T1 ");
        draft.channelRefundNo = QStringLiteral("R1");
        draft.tax = QStringLiteral("NO_NEED");
        const Json body = financeFlowBody(draft, kNow, importOptions());
        QCOMPARE(dumped(body),
                 QString::fromUtf8(
                     R"({"finance_type":"OUTCOME","category_code":null,"payment_channel":"ALIPAY",)"
                     R"("paid_at":"2026-02-01T02:00:00.000Z","title":"房租","amount":150,"payer_name":null,)"
                     R"("payer_account":null,"payer_id":"2088001","payee_name":"房东","payee_account":null,)"
                     R"("payee_id":"","reimbursement_status":null,"tax_status":"NO_NEED","invoice_status":null,)"
                     R"("payment_asset_ids":[],"invoice_asset_ids":[],"reimbursement_asset_ids":[],)"
                     R"("channel_trans_no":"T1","channel_refund_no":"R1","remark":null})"));
    }

    void editorBodyHasItsKeysInOrder_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("dump");
        // A parent with an id goes to parent_ids and its text is dropped; one without an id goes
        // to parent_transaction_nos. The payer name typed for this expense does not appear in the
        // body at all.
        QTest::newRow("new flow with a category id, an account and parents")
            << Edit([](FinanceFlowDraft &d, FinanceFlowBodyOptions &o) {
                   d.category.clear();
                   d.categoryId = DomainId(QStringLiteral("12"));
                   d.channelAccountId = DomainId(QStringLiteral("8"));
                   d.payerName = QStringLiteral(" 本公司 ");
                   d.invoice = QStringLiteral("COMPLETED");
                   d.invoiceProofIds = QStringLiteral("31");
                   d.channelTransNo = QStringLiteral("T1");
                   d.channelRefundNo = QStringLiteral("R1");
                   d.remark = QStringLiteral("备注");
                   o.parents = {{DomainId(QStringLiteral("7")), QStringLiteral("上级")}, {std::nullopt, QStringLiteral("A1")}};
               })
            << QString::fromUtf8(
                   R"({"finance_type":"OUTCOME","category_id":"12","payment_channel":"ALIPAY","channel_account_id":"8",)"
                   R"("paid_at":"2026-02-01T02:00:00.000Z","title":"房租","amount":1250,"payer_id":"2088001",)"
                   R"("payee_name":"房东","payee_account":null,"payee_id":"","reimbursement_status":null,)"
                   R"("tax_status":null,"invoice_status":"COMPLETED","payment_asset_ids":[],"invoice_asset_ids":["31"],)"
                   R"("reimbursement_asset_ids":[],"parent_ids":["7"],"parent_transaction_nos":["A1"],)"
                   R"("channel_trans_no":"T1","channel_refund_no":"R1","remark":"备注"})");
        // Three values come from the stored flow instead of the draft: the milliseconds of the
        // paid time, trade number B7, kept because the own account 6222 is unchanged, and the need
        // to send empty parent lists, because parent 3 was removed. A bank flow has no refund
        // number key.
        QTest::newRow("edited bank income without an account")
            << Edit([](FinanceFlowDraft &d, FinanceFlowBodyOptions &o) {
                   FinanceFlow f = storedFlow();
                   f.recordType = QStringLiteral("INCOME");
                   f.channel = QStringLiteral("BANK");
                   f.channelTransNo = QStringLiteral("B7");
                   f.ownNumber = QStringLiteral("6222");
                   f.parentIds = {DomainId(QStringLiteral("3"))};
                   o.original = f;
                   d.recordType = QStringLiteral("INCOME");
                   d.channel = QStringLiteral("BANK");
                   d.payerId.clear();
                   d.payerName = QStringLiteral("客户");
                   d.payeeAccount = QStringLiteral("6222");
                   d.tax = QStringLiteral("PENDING");
               })
            << QString::fromUtf8(
                   R"({"finance_type":"INCOME","category_code":"RENT","payment_channel":"BANK",)"
                   R"("paid_at":"2026-02-01T02:00:00.123Z","title":"房租","amount":1250,"payer_name":"客户",)"
                   R"("payer_account":null,"payee_name":"房东","payee_account":"6222","payee_id":"",)"
                   R"("reimbursement_status":null,"tax_status":"PENDING","invoice_status":null,)"
                   R"("payment_asset_ids":[],"invoice_asset_ids":[],"reimbursement_asset_ids":[],)"
                   R"("parent_ids":[],"parent_transaction_nos":[],"channel_trans_no":"B7","remark":null})");
    }

    void editorBodyHasItsKeysInOrder()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, dump);
        FinanceFlowDraft draft = editorDraft();
        FinanceFlowBodyOptions options;
        edit(draft, options);
        QCOMPARE(dumped(financeFlowBody(draft, kNow, options)), dump);
    }

    void buildsBodies_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // the dumped value, or "absent"
        const auto row = [](const char *name, Edit edit, const char *key, const char *value) {
            QTest::newRow(name) << edit << QString::fromUtf8(key) << QString::fromUtf8(value);
        };
        row("amount 12.5", [](auto &d, auto &) { d.amount = "12.5"; }, "amount", "1250");
        // Commas, spaces and full-width commas all part the ids.
        row("four proof ids", [](auto &d, auto &) { d.paymentProofIds = "1,2 3，4"; }, "payment_asset_ids",
            R"(["1","2","3","4"])");
        // Trimming comes before the comparison, so "A1" and " A1 " become one entry, while
        // "A1:REFUND" stays a different one.
        row("typed parents trimmed and distinct",
            [](auto &, auto &o) { o.parents = {{std::nullopt, "A1"}, {std::nullopt, " A1 "}, {std::nullopt, "A1:REFUND"}}; },
            "parent_transaction_nos", R"(["A1","A1:REFUND"])");
        row("picked parents distinct", [](auto &, auto &o) { o.parents = {{DomainId("7"), {}}, {DomainId("7"), {}}}; },
            "parent_ids", R"(["7"])");
        // A new flow leaves the key out. An edited flow that lost its parents sends an empty list,
        // as the next row shows, so that the two cases can be told apart.
        row("new flow without parents", [](auto &, auto &) {}, "parent_ids", "absent");
        row("edited flow whose parents were removed",
            [](auto &, auto &o) { FinanceFlow f = storedFlow(); f.parentIds = {DomainId("3")}; o.original = f; },
            "parent_ids", "[]");
        // The draft text has whole seconds, so 10:00:00 still matches the stored 02:00:00.123Z and
        // the stored value is sent. One second later in the text, the parsed time is sent with
        // .000.
        row("untouched paid time keeps milliseconds",
            [](auto &, auto &o) { o.original = storedFlow(); }, "paid_at", R"("2026-02-01T02:00:00.123Z")");
        row("changed paid time", [](auto &d, auto &o) { o.original = storedFlow(); d.paidAt = "2026-02-01 10:00:01"; },
            "paid_at", R"("2026-02-01T02:00:01.000Z")");
        // Inner spaces are removed from an account number, whereas the hyphen in
        // reportsFieldFailures is an error.
        row("hand-typed bank account loses its spaces",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "6222 0001"; },
            "payer_account", R"("62220001")");
        // For a hand-typed bank expense the payer's own id is sent as an empty string, while the
        // payee's id is left out altogether.
        row("hand-typed bank expense sends an empty payer id",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "1"; }, "payer_id", R"("")");
        row("hand-typed bank expense sends no payee id",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "1"; }, "payee_id", "absent");
        row("hand-typed bank flow ignores the typed trade number",
            [](auto &d, auto &) { d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "1"; d.channelTransNo = "T9"; },
            "channel_trans_no", "null");
        // Both accounts are compared without their spaces: "6222 01" and " 622201 " are equal, so
        // the stored trade number survives. In the next row 999 differs from 622201 and the number
        // is cleared to null.
        row("edited bank flow with its own account kept",
            [](auto &d, auto &o) {
                d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "6222 01";
                FinanceFlow f = storedFlow(); f.channel = "BANK"; f.channelTransNo = "B7"; f.ownNumber = " 622201 ";
                o.original = f;
            },
            "channel_trans_no", R"("B7")");
        row("edited bank flow with another own account",
            [](auto &d, auto &o) {
                d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "999";
                FinanceFlow f = storedFlow(); f.channel = "BANK"; f.channelTransNo = "B7"; f.ownNumber = "622201";
                o.original = f;
            },
            "channel_trans_no", "null");
        row("imported bank flow sends its bank names",
            [](auto &d, auto &o) { o = importOptions(); d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "1"; d.payeeBankName = " 招行 "; },
            "payee_bank_name", R"("招行")");
        // The key is absent here, while the same draft typed by hand sends it as an empty string.
        row("imported bank flow sends no merchant ids",
            [](auto &d, auto &o) { o = importOptions(); d.channel = "BANK"; d.payerId.clear(); d.payerAccount = "1"; },
            "payer_id", "absent");
        row("category id instead of a code",
            [](auto &d, auto &) { d.category.clear(); d.categoryId = DomainId("12"); }, "category_id", R"("12")");
        row("empty statuses are null", [](auto &, auto &) {}, "invoice_status", "null");
    }

    void buildsBodies()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, key);
        QFETCH(QString, value);
        FinanceFlowDraft draft = editorDraft();
        FinanceFlowBodyOptions options;
        edit(draft, options);
        const Json body = financeFlowBody(draft, kNow, options);
        // A missing key reads as "absent" and a null value as "null", so rows can tell the two
        // apart.
        const auto found = body.find(key.toStdString());
        QCOMPARE(found == body.end() ? QStringLiteral("absent") : dumped(*found), value);
    }

    void otherFailuresPassThrough()
    {
        FinanceFlowBodyOptions options;
        // A failure that is not about a field must reach the caller as it is, and must not be
        // gathered into the field failures.
        options.parsePaidAt = [](const QString &) -> QDateTime { throw std::logic_error("broken parser"); };
        QVERIFY_THROWS_EXCEPTION(std::logic_error, financeFlowBody(editorDraft(), kNow, options));
    }
};

// No widgets are involved, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(FlowBodyTest)
#include "tst_flow_body.moc"
