/*
 * Checks how parseFinanceImportSheet turns a sheet into a plan. Faults of the header or of the
 * sheet as a whole are thrown as FormatFailure, while faults of single rows are collected in the
 * plan beside the entries that passed. Most tests change a few cells of a good row, parse the
 * sheet at a fixed time and compare a short text of the outcome. Template and legacy columns are
 * both covered, as are proof columns, login lookup and number cells. No service is involved: the
 * lookup is a plain function that a test can pass in.
 */
#include "finance/import_sheets.h"
#include "finance/models/import/finance_import_sheet_parser.h"
#include "foundation/failure.h"

#include <QTest>

#include <functional>

using namespace quorvine::finance;
using namespace quorvine::testing;
using quorvine::foundation::FormatFailure;
using quorvine::foundation::Json;

namespace {

using Cells = QMap<QString, QString>;
using Lookup = AlipayLoginLookup;

// The reading time is fixed, so results do not change with the day of the run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);

FinanceImportPlan parsed(const FinanceImportSheet &sheet, const Lookup &lookup = {},
                         const std::optional<QSet<QString>> &codes = std::nullopt)
{
    // Calling an empty std::function throws, so a test that passes no lookup gets one that knows
    // no login.
    const Lookup none = [](const QString &) { return std::optional<AlipayImportAccount>(); };
    return parseFinanceImportSheet(sheet, codes, lookup ? lookup : none, kNow);
}

//! "ok" or the sheet's failure.
QString sheetOutcome(const FinanceImportSheet &sheet)
{
    try {
        parsed(sheet);
        // Row faults do not throw, they land in the plan. "ok" therefore means that the header and
        // the sheet were accepted, even if each data row is just "x".
        return QStringLiteral("ok");
    } catch (const FormatFailure &failure) {
        return failure.message();
    }
}

//! Entries as "E<row>", errors as "<row>: message", in plan order.
QString summary(const FinanceImportPlan &plan)
{
    QStringList parts;
    // Entries come before errors whatever their row numbers, so a sheet whose row 2 failed can
    // read "E4 | 2: …".
    for (const FinanceImportEntry &entry : plan.entries)
        parts.append(QStringLiteral("E%1").arg(entry.row));
    for (const FinanceImportRowError &error : plan.errors)
        parts.append(QStringLiteral("%1: %2").arg(error.row).arg(error.message));
    return parts.join(QStringLiteral(" | "));
}

// Gives the value of the first entry as JSON text, so strings keep their quotes. A missing key
// reads "absent", which differs from a present null; without an entry the row errors are shown to
// explain the failure.
QString bodyText(const FinanceImportPlan &plan, const char *key)
{
    if (plan.entries.isEmpty())
        return QStringLiteral("no entry: ") + summary(plan);
    const Json &body = plan.entries.first().body;
    return body.contains(key) ? QString::fromStdString(body.at(key).dump()) : QStringLiteral("absent");
}

// Enough legacy columns to pass the header check. Without the last one, the payee's name, the
// sheet is refused.
QStringList legacyRequired()
{
    return {"支付时间", "类型", "支付渠道", "金额(元)", "标题", "收款方名称"};
}

} // namespace

// Each test slot builds its own sheet and shares no state with the others; slots ending in _data
// supply the table for the slot of the same name.
class ImportSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void checksTheHeaderRow_data()
    {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("expected");
        const QStringList templateRequired{"支付时间", "收支类型", "支付渠道", "记录金额", "标题"};
        // The data row is there because a sheet without one fails for that reason. Its content
        // does not matter here, and a row may be shorter than the header.
        const QStringList five{"x", "x", "x", "x", "x"};
        // The star before the first header is dropped, but the case of 分类code is not folded, so it
        // is unknown. It is named ahead of the required columns that are missing as well.
        QTest::newRow("template detected with case kept")
            << QStringList{"*支付时间", "收支类型", "分类code", "支付渠道"} << five
            << "表头“分类code”不在模板中，请使用最新模板";
        QTest::newRow("legacy alias of the payer bank")
            << (legacyRequired() << "付款方发卡行") << QStringList{"x"} << "ok";
        // The alias is accepted in legacy sheets alone. The message shows the header without the
        // surrounding blanks.
        QTest::newRow("template refuses the legacy alias")
            << (QStringList(templateRequired) << " 付款方发卡行 ") << five
            << "表头“付款方发卡行”不在模板中，请使用最新模板";
        // Half-width and full-width brackets count as the same header, and so do blanks between
        // the characters in the next row.
        QTest::newRow("half-width brackets")
            << (QStringList(templateRequired) << "退款请求号(仅支付宝退款)") << five << "ok";
        QTest::newRow("blanks between characters")
            << (QStringList(templateRequired) << "退 款 请 求 号（仅支付宝退款）") << five << "ok";
        QTest::newRow("icon columns ignored") << (legacyRequired() << "图标" << "图标key") << QStringList{"x"} << "ok";
        // Both spellings lead to the key 支付凭证2, so the second column repeats the first; the
        // message quotes the header as it was written.
        QTest::newRow("numbered proof columns sharing a key")
            << (QStringList(templateRequired) << "支付凭证2" << "支付图片凭据2") << five << "表头“支付图片凭据2”重复";
        QTest::newRow("third invoice picture column") << (QStringList(templateRequired) << "发票图片3") << five << "ok";
        // 发票图片3 above is an accepted spelling, but the same words with the number 2 are not.
        QTest::newRow("second invoice picture column")
            << (QStringList(templateRequired) << "发票图片2") << five << "表头“发票图片2”不在模板中，请使用最新模板";
        // A star at the end is dropped as well, which makes this header equal to 标题.
        QTest::newRow("repeated header") << (QStringList(templateRequired) << "标题*") << five << "表头“标题”重复";
        QTest::newRow("legacy parent alias has no template column")
            << (QStringList(templateRequired) << "父记录") << five << "表头“父记录”不在模板中，请使用最新模板";
        QTest::newRow("legacy without payee")
            << QStringList{"支付时间", "类型", "支付渠道", "金额(元)", "标题"} << QStringList{"x"}
            << "缺少必填列：收款方名称，请使用最新模板";
        // All the missing columns are named in one message, joined by 、.
        QTest::newRow("template missing two columns")
            << QStringList{"支付时间", "收支类型", "支付渠道"} << QStringList{"x"}
            << "缺少必填列：记录金额、标题，请使用最新模板";
        QTest::newRow("header only") << templateRequired << QStringList{} << "表格中没有可导入的记录";
    }

    void checksTheHeaderRow()
    {
        QFETCH(QStringList, header);
        QFETCH(QStringList, data);
        QFETCH(QString, expected);
        QList<QStringList> rows{header};
        // For the header-only case no row is added at all, since an added empty list would still
        // be a second row.
        if (!data.isEmpty())
            rows.append(data);
        QCOMPARE(sheetOutcome(sheetOf(rows)), expected);
    }

    void namesProofColumns_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("expected"); // field, key and number, or "none"
        // Number 0 stands for a header without a number.
        QTest::newRow("plain") << "支付凭证" << "payment_asset_ids 支付凭证 0";
        QTest::newRow("numbered") << "报销凭证10" << "reimbursement_asset_ids 报销凭证10 10";
        // The older spelling is kept apart from the key: 支付图片凭据2 and 支付凭证2 both give the key
        // 支付凭证2, which is how repeats are found.
        QTest::newRow("older payment spelling") << "支付图片凭据2" << "payment_asset_ids 支付凭证2 2";
        QTest::newRow("older invoice spelling") << "发票图片凭据4" << "invoice_asset_ids 发票凭证4 4";
        QTest::newRow("third invoice picture") << "发票图片3" << "invoice_asset_ids 发票凭证3 3";
        QTest::newRow("first invoice picture") << "发票图片1" << "none";
        // A number starts with 1 to 9, so neither 0 nor 02 counts, while 10 does.
        QTest::newRow("number zero") << "支付凭证0" << "none";
        QTest::newRow("leading zero") << "支付凭证02" << "none";
        QTest::newRow("other text") << "截图2" << "none";
    }

    void namesProofColumns()
    {
        QFETCH(QString, header);
        QFETCH(QString, expected);
        const std::optional<FinanceProofColumn> column = financeProofColumn(header);
        // Field, key and number are joined into one text, so one comparison covers all three and
        // also the case of no match.
        QCOMPARE(column ? QStringLiteral("%1 %2 %3").arg(column->field, column->header).arg(column->number)
                        : QStringLiteral("none"),
                 expected);
        // The reader's predicate sees raw header cells.
        QCOMPARE(isFinanceProofHeader(QStringLiteral(" *") + header + QStringLiteral(" ")), column.has_value());
    }

    // A sheet with no rows has its own message, apart from the one for a header without data rows.
    void emptySheetFails() { QCOMPARE(sheetOutcome(sheetOf({})), QStringLiteral("表格是空的，请使用模板填写")); }

    void toleratesPictureOnlyColumns_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pictures only") << QString() << "ok";
        QTest::newRow("a filled cell") << "备注" << "表头“截图”不在模板中，请使用最新模板";
    }

    void toleratesPictureOnlyColumns()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        FinanceImportSheet sheet = sheetOf({legacyRequired() << " 截图 ", {"x", "x", "x", "x", "x", "x", cell}});
        // Columns count from 0, so 6 is the column after the six required ones. The mark lets an
        // unknown header pass as long as its cells hold no text; one filled cell brings the header
        // failure back.
        sheet.ignoredImageColumns = {6};
        QCOMPARE(sheetOutcome(sheet), expected);
    }

    void readsCells_data()
    {
        QTest::addColumn<Cells>("changes");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // the body value, or the row's message
        // Each row names the changed cells, the body key to look at and the expected JSON value or
        // message. A leading # in a cell makes it a number cell; other values are text.
        const auto row = [](const char *name, Cells changes, const char *key, const char *expected) {
            QTest::newRow(name) << changes << QString::fromUtf8(key) << QString::fromUtf8(expected);
        };
        // The number is first written as "2" and then counted in hundredths, which gives 200.
        row("numeric amount in shortest form", {{"记录金额", "#2.0"}}, "amount", "200");
        // Such a number is well formed but too large, so its message differs from the one for a
        // malformed amount like 12.345.
        row("numeric amount beyond the range", {{"记录金额", "#1e20"}}, "amount", "金额：金额超出可记录范围");
        row("amount with three decimals", {{"记录金额", "12.345"}}, "amount", "金额：请填写相关金额");
        // Day 45658 is 1 January 2025 and .5 is noon. Times in a sheet are read as UTC+8, so noon
        // becomes 04:00 UTC.
        row("serial time", {{"支付时间", "#45658.5"}}, "paid_at", R"("2025-01-01T04:00:00.000Z")");
        row("serial below one", {{"支付时间", "#0.5"}}, "paid_at", "支付时间无效");
        // The last day a serial can name is 2958465, 31 December 9999; this is one more.
        row("serial past the last day", {{"支付时间", "#2958466"}}, "paid_at", "支付时间无效");
        // A date alone means midnight at UTC+8, which is 16:00 UTC of the day before.
        row("date with slashes", {{"支付时间", "2026/1/5"}}, "paid_at", R"("2026-01-04T16:00:00.000Z")");
        row("time without seconds", {{"支付时间", "2026-01-05T8:30"}}, "paid_at", R"("2026-01-05T00:30:00.000Z")");
        row("trade number in exponent form", {{"渠道交易号", "#1.2345E+17"}}, "channel_trans_no",
            "渠道交易号被 Excel 存成了数字，请把单元格设为文本格式后重新填写");
        // Excel keeps 15 significant digits. A number cell with 15 digits is still exact, while
        // from 16 on the last digits may already be lost, so the next row is refused.
        row("trade number of 15 digits", {{"渠道交易号", "#123456789012345"}}, "channel_trans_no",
            R"("123456789012345")");
        row("trade number of 16 digits", {{"渠道交易号", "#1234567890123456"}}, "channel_trans_no",
            "渠道交易号被 Excel 存成了数字，请把单元格设为文本格式后重新填写");
        // In a pattern, $ also matches before a final line feed, so a digit check that ends in $
        // would let this cell through.
        row("digits before a line feed", {{"渠道交易号", "#12\n"}}, "channel_trans_no",
            "渠道交易号被 Excel 存成了数字，请把单元格设为文本格式后重新填写");
        // Without a channel the row is no wallet row, so the own account is missed too.
        row("channel in lower case", {{"支付渠道", "wechat"}}, "payment_channel",
            "支付渠道应为 ALIPAY、WXPAY 或 BANK；银行请填写渠道账号（本方银行账号）");
        // The older code is translated, whereas lower case and the Chinese label are refused in a
        // template.
        row("older WeChat code", {{"支付渠道", "WECHAT"}}, "payment_channel", R"("WXPAY")");
        row("channel label in a template", {{"支付渠道", "支付宝"}}, "payment_channel",
            "支付渠道应为 ALIPAY、WXPAY 或 BANK；银行请填写渠道账号（本方银行账号）");
        row("record type label in a template", {{"收支类型", "支出"}}, "finance_type", "收支类型应为 INCOME 或 OUTCOME");
        // Status columns accept the Chinese label in a template, unlike the channel and the record
        // type above.
        row("status label in a template", {{"入账状态", "已完成"}}, "tax_status", R"("COMPLETED")");
        // The older word is refused here because the sheet has proof columns;
        // olderStatusWordsWithoutProofColumns covers the sheet where it is accepted.
        row("older status word beside proof columns", {{"入账状态", "无需"}}, "tax_status",
            "入账状态应为不需要、已完成、未完成");
        // All faults of a row are gathered into one message joined by ；, with the category checked
        // before the type.
        row("unknown category and a wrong type keep check order",
            {{"分类CODE", "XYZ"}, {"收支类型", "x"}}, "category_code", "未知分类 CODE “XYZ”；收支类型应为 INCOME 或 OUTCOME");
        row("refund number on WeChat Pay", {{"支付渠道", "WXPAY"}, {"退款请求号（仅支付宝退款）", "R1"}},
            "channel_refund_no", "退款请求号只用于支付宝的退款或手续费退费");
        // Import keys join their parts with colons, as in INCOME:ALIPAY:M1:T1:R123, so a colon
        // inside a part would blur where one part ends.
        row("colon in the trade number", {{"渠道交易号", "T:1"}}, "channel_trans_no",
            "渠道商户号、渠道账号、订单号、退款请求号不能含英文冒号");
        row("text in a proof column", {{"支付凭证", "C:/a.png"}}, "payment_asset_ids",
            "请直接嵌入 PNG、JPG 或 PDF 文件，不能填写路径、链接或文件名");
        // In an expense the own side is the payer, so the payer's merchant number has to agree
        // with the channel's.
        row("own merchant differs", {{"付款方商户号", "M2"}}, "payer_id", "本方商户号与渠道商户号不一致");
        row("own name differs from the channel owner", {{"渠道名称", "本公司"}, {"付款人姓名", "别人"}}, "payer_name",
            "本方渠道信息与收付款方信息不一致");
        row("wallet without any merchant", {{"支付渠道", "WXPAY"}, {"渠道商户号", ""}}, "payer_id",
            "请填写渠道商户号；请填写付款方商户号");
        row("bank with a merchant number", {{"支付渠道", "BANK"}, {"渠道账号", "6222"}}, "payer_account",
            "银行不填渠道商户号，本方银行账号填在渠道账号");
        // In an income the own side is the payee, so the missing account is asked for as the
        // receiving one.
        row("bank income without own account",
            {{"支付渠道", "BANK"}, {"渠道商户号", ""}, {"收支类型", "INCOME"}, {"付款人姓名", "客户"}},
            "payee_account",
            "银行请填写渠道账号（本方银行账号）；请填写本方收款账号");
        // The channel account fills the payer's account of an expense, with the blanks around it
        // removed.
        row("bank expense takes the channel account", {{"支付渠道", "BANK"}, {"渠道商户号", ""}, {"渠道账号", " 6222 "}},
            "payer_account", R"("6222")");
    }

    void readsCells()
    {
        QFETCH(Cells, changes);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const FinanceImportPlan plan
            = parsed(tableOf(templateHeaders(), {with(templateExpense(), changes)}), {}, QSet<QString>{"RENT"});
        // A refused row has no entry, so its message is compared instead of a body value. If both
        // are missing the text is empty and the comparison fails.
        QCOMPARE(plan.entries.isEmpty() ? plan.errors.value(0).message : bodyText(plan, key.toUtf8().constData()),
                 expected);
    }

    void olderStatusWordsWithoutProofColumns()
    {
        QStringList headers = legacyHeaders();
        // Without any proof column the older words are understood: 无需 becomes NO_NEED and 未进行
        // becomes PENDING.
        headers.removeAll("发票凭证");
        headers.removeAll("支付凭证");
        headers.removeAll("报销凭证");
        const FinanceImportPlan plan = parsed(tableOf(headers, {with(legacyIncome(), {{"入账状态", "无需"}, {"报销状态", "未进行"}})}));
        QCOMPARE(bodyText(plan, "tax_status"), QStringLiteral(R"("NO_NEED")"));
        QCOMPARE(bodyText(plan, "reimbursement_status"), QStringLiteral(R"("PENDING")"));
    }

    void legacyRemarkCarriesTheAlipayRefundNumber()
    {
        // Older Alipay sheets carry the refund number as a line in the remark. The line is taken
        // out, "结算" stays as the remark, and R123 becomes the fifth part of the import key.
        const Cells remark{{"备注", "结算\n渠道子号：R123"}};
        const FinanceImportPlan alipay
            = parsed(tableOf(legacyHeaders(), {with(legacyIncome(), with(remark, {{"支付渠道", "支付宝"}}))}));
        QCOMPARE(bodyText(alipay, "channel_refund_no"), QStringLiteral(R"("R123")"));
        QCOMPARE(bodyText(alipay, "remark"), QStringLiteral(R"("结算")"));
        QCOMPARE(alipay.entries.first().dedupeKey, QStringLiteral("INCOME:ALIPAY:M1:T1:R123"));

        // For a channel other than Alipay the same line is ordinary text: the remark stays whole
        // and no refund number is set.
        const FinanceImportPlan wechat = parsed(tableOf(legacyHeaders(), {with(legacyIncome(), remark)}));
        QCOMPARE(bodyText(wechat, "channel_refund_no"), QStringLiteral("absent"));
        QCOMPARE(bodyText(wechat, "remark"), QStringLiteral(R"("结算\n渠道子号：R123")"));

        // The label with nothing but a blank after it is an error of the row, not a row without a
        // refund number.
        const FinanceImportPlan empty = parsed(
            tableOf(legacyHeaders(), {with(legacyIncome(), {{"支付渠道", "支付宝"}, {"备注", "渠道子号： "}})}));
        QCOMPARE(summary(empty), QStringLiteral("2: 渠道子号需为 1–128 个字符"));
    }

    void legacyMerchantWrittenAsAccount()
    {
        // Without a merchant column, the receiving account of a wallet row is taken as the
        // merchant number: M1 moves to payee_id and the account becomes null.
        QStringList headers = legacyHeaders();
        headers.removeAll("收款方商户号");
        Cells income = legacyIncome();
        income.remove("收款方商户号");
        income.insert("收款账号", "M1");
        const FinanceImportPlan plan = parsed(tableOf(headers, {income}));
        QCOMPARE(bodyText(plan, "payee_id"), QStringLiteral(R"("M1")"));
        QCOMPARE(bodyText(plan, "payee_account"), QStringLiteral("null"));
    }

    void legacyParentsComeFirst()
    {
        const FinanceImportPlan plan = parsed(tableOf(
            legacyHeaders(), {with(legacyIncome("R1"), {{"类型", "支出"}, {"父交易渠道交易号", "T1"}, {"付款方商户号", "M1"}}),
                              legacyIncome("T1")}));
        // The refund in row 2 needs the income in row 3 to exist first, so the plan swaps them.
        // The parent column used here is another legacy spelling of the one that names the
        // original income.
        QCOMPARE(summary(plan), QStringLiteral("E3 | E2"));
        QCOMPARE(plan.entries.last().origin, QStringList{"T1"});
    }

    void duplicateKeysAreFoundEvenAfterFailedRows()
    {
        const FinanceImportPlan plan = parsed(
            tableOf(templateHeaders(), {with(templateExpense(), {{"记录金额", "x"}}), templateExpense(), templateExpense("T2")}));
        // Row 2 fails on its amount but its key still counts, so row 3 is reported as its
        // duplicate. Otherwise the repeat would surface only after row 2 had been corrected.
        QCOMPARE(summary(plan), QStringLiteral("E4 | 2: 金额：请填写相关金额 | 3: 渠道方订单号（渠道方交易号）与第 2 行重复"));
    }

    void ownAlipayMerchantFromLogin_data()
    {
        QTest::addColumn<QString>("updatedAt");
        QTest::addColumn<QString>("expected");
        // The payment is dated 5 January 2026. An account last updated before that is taken as the
        // one in use at the time; one updated on the 6th may have named another merchant when the
        // payment was made.
        QTest::newRow("updated before the payment") << "2026-01-01T00:00:00Z" << "E2";
        QTest::newRow("updated after the payment")
            << "2026-01-06T00:00:00Z" << "2: 无法按交易时的登录账号确认商户，请填写经核实的支付宝 PID；请填写付款方商户号";
        QTest::newRow("unknown login") << QString()
                                       << "2: 无法按交易时的登录账号确认商户，请填写经核实的支付宝 PID；请填写付款方商户号";
    }

    void ownAlipayMerchantFromLogin()
    {
        QFETCH(QString, updatedAt);
        QFETCH(QString, expected);
        // Records which logins the parser asks for. The check below looks for the login and not
        // for an exact list, so the parser is free to ask more than once.
        QStringList asked;
        const Lookup lookup = [&](const QString &login) -> std::optional<AlipayImportAccount> {
            asked.append(login);
            if (updatedAt.isEmpty())
                return std::nullopt;
            return AlipayImportAccount{login, "2088PID", QDateTime::fromString(updatedAt, Qt::ISODate)};
        };
        const FinanceImportPlan plan = parsed(
            tableOf(templateHeaders(), {with(templateExpense(), {{"渠道商户号", ""}, {"渠道账号", "pay@corp.example"}})}),
            lookup);
        QCOMPARE(summary(plan), expected);
        QVERIFY(asked.contains("pay@corp.example"));
        if (!plan.entries.isEmpty()) {
            QCOMPARE(bodyText(plan, "payer_id"), QStringLiteral(R"("")"));
            // The PID found through the login serves as the merchant part of the import key.
            QCOMPARE(plan.entries.first().dedupeKey, QStringLiteral("OUTCOME:ALIPAY:2088PID:T1"));
        }
    }

    void proofFilesOfRows()
    {
        QStringList headers = templateHeaders();
        headers.append("发票凭证2");
        const int invoice2 = int(headers.indexOf("发票凭证2"));
        const int payment = int(headers.indexOf("支付凭证"));
        const int remark = int(headers.indexOf("备注"));
        FinanceImportSheet sheet = tableOf(headers, {with(templateExpense("T1"), {{"开票状态", "COMPLETED"}}),
                                                     with(templateExpense("T2"), {{"开票状态", "COMPLETED"}}),
                                                     templateExpense("T3")});
        const auto shared = pictureFile("a.png");
        // Three files in row 2, but the one in the remark column is no proof and is left out
        // without an error.
        sheet.attachments.insert(2, {{invoice2, shared}, {payment, pictureFile("b.jpg")}, {remark, pictureFile("c.png")}});
        // Row 3 claims that invoicing is complete but has just a payment proof, so its status is
        // refused.
        sheet.attachments.insert(3, {{payment, shared}});
        sheet.attachments.insert(4, {{payment, pictureFile("d.gif")}});
        // The sheet ends at row 4. A picture in a proof column of row 9 belongs to no record and
        // is reported, while the one in the remark column of row 10 is ignored.
        sheet.attachments.insert(9, {{payment, pictureFile("e.png")}});
        sheet.attachments.insert(10, {{remark, pictureFile("f.png")}});
        const FinanceImportPlan plan = parsed(sheet);
        QCOMPARE(summary(plan), QStringLiteral("E2 | 3: 开票改为已完成前，请先上传发票凭证 | "
                                               "4: “支付凭证”仅支持内嵌的 PNG、JPG 或 PDF 文件 | "
                                               "9: 有票据但没有对应的流水，请将附件移到流水所在行"));
        const QList<FinanceImportAttachment> &files = plan.entries.first().attachments;
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).field, QStringLiteral("invoice_asset_ids"));
        // The pointers are compared: the entry refers to the same file object and holds no copy of
        // it.
        QCOMPARE(files.at(0).file.get(), shared.get());
        QCOMPARE(files.at(1).field, QStringLiteral("payment_asset_ids"));
    }

    void readsStatementRows_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("object") << QStringLiteral("{\"bill\":\"B1\",\"amount\":\"12.50\"}") << true;
        QTest::newRow("list") << "[1]" << false;
        // Once the column exists, each record needs an object in it, so a blank cell is refused as
        // well.
        QTest::newRow("empty cell") << QString() << false;
        QTest::newRow("not JSON") << "{bill" << false;
        // The nesting limit lies somewhere between these two depths: 31 levels pass and 40 do not.
        QTest::newRow("nested 31 levels") << QString("{\"a\":").repeated(31) + "1" + QString("}").repeated(31) << true;
        QTest::newRow("nested 40 levels") << QString("{\"a\":").repeated(40) + "1" + QString("}").repeated(40) << false;
        // 64 KiB is 65,536 bytes, which 70,000 letters exceed although the JSON itself is well
        // formed.
        QTest::newRow("over 64 KiB") << QStringLiteral("{\"a\":\"") + QString(70000, QChar('x')) + QStringLiteral("\"}") << false;
    }

    void readsStatementRows()
    {
        QFETCH(QString, cell);
        QFETCH(bool, accepted);
        const FinanceImportPlan plan = parsed(tableOf(templateHeaders() << "渠道账单原行",
                                                      {with(templateExpense(), {{"渠道账单原行", cell}})}));
        if (accepted) {
            QCOMPARE(summary(plan), QStringLiteral("E2"));
            // The stored object must equal the cell's own JSON; statementRows is optional and is
            // set here because the column was filled.
            QVERIFY(*plan.entries.first().statementRows == Json::parse(cell.toStdString()));
        } else {
            QCOMPARE(summary(plan), QStringLiteral("2: 渠道账单原行无效，请从原始账单重新转换"));
        }
    }

    void numberAndSerialTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("serial");
        // Day 0 is 30 December 1899, so 2 is 1 January 1900 and 100 is 9 April. This counting fits
        // real dates from March 1900 on, because Excel also counts a 29 February 1900 that did not
        // exist.
        QTest::newRow("whole") << "100" << "100" << "1900-04-09 00:00:00";
        QTest::newRow("point zero") << "2.0" << "2" << "1900-01-01 00:00:00";
        QTest::newRow("fraction") << "1.5" << "1.5" << "1899-12-31 12:00:00";
        // The exponent is written out in full as a number text, but as a date the value is out of
        // range. Text that is no number comes back unchanged.
        QTest::newRow("huge") << "1e20" << "100000000000000000000" << "none";
        QTest::newRow("not a number") << "abc" << "abc" << "none";
    }

    void numberAndSerialTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QFETCH(QString, serial);
        QCOMPARE(financeImportNumberText(text), number);
        // The flag false selects the 1900 date system; "none" stands for no valid time.
        QCOMPARE(financeImportSerialTime(text, false).value_or("none"), serial);
    }

    void serialsOf1904Workbooks()
    {
        // In the 1904 date system 1 January 1904 is day 0, so 1 is the day after.
        QCOMPARE(financeImportSerialTime("1", true).value_or("none"), QStringLiteral("1904-01-02 00:00:00"));
    }
};

// The tests need no GUI application, and the included moc output belongs to the class defined in
// this source file.
QTEST_GUILESS_MAIN(ImportSheetTest)
#include "tst_import_sheet.moc"
