/*
 * Turns the rows of one sheet into a plan of flow bodies and row errors, for template and legacy
 * layouts. The header row is mapped first and fixes the layout and the columns; then each data row
 * passes through numbered steps for its files, cells, parties, flow body, import key and proofs. A
 * wrong cell does not stop its row: messages gather by key, and a row with a message ends as one
 * plan error instead of an entry. A sheet without any data row fails as a whole with a
 * FormatFailure.
 */
#include "finance/models/import/finance_import_sheet_parser.h"

#include "finance/models/finance_codes.h"
#include "finance/models/finance_flow_body.h"
#include "finance/models/finance_time.h"
#include "finance/models/finance_trim.h"
#include "finance/models/import/finance_import_cell_text.h"
#include "finance/models/import/finance_import_columns.h"
#include "finance/models/import/finance_import_header.h"
#include "finance/models/import/finance_import_row_errors.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace quorvine::finance {

using foundation::FieldFailures;
using foundation::FormatFailure;
using foundation::Json;
using office_engine::SheetCell;
using office_engine::SpreadsheetRow;

namespace {

// One allowed value: the code that goes into the flow and the label accepted for it in a cell.
struct Option
{
    QString code;
    QString label;
};

// The lists are static, so the returned reference stays valid. Any key other than channel and
// record_type gets the status list, which suits choice(), asked only for those two and the three
// status keys.
const QList<Option> &optionsFor(const QString &key)
{
    static const QList<Option> channel{{QStringLiteral("WXPAY"), QStringLiteral("微信")},
                                       {QStringLiteral("ALIPAY"), QStringLiteral("支付宝")},
                                       {QStringLiteral("BANK"), QStringLiteral("银行")}};
    static const QList<Option> recordType{{QStringLiteral("INCOME"), QStringLiteral("收入")},
                                          {QStringLiteral("OUTCOME"), QStringLiteral("支出")}};
    static const QList<Option> status{{QStringLiteral("NO_NEED"), QStringLiteral("不需要")},
                                      {QStringLiteral("COMPLETED"), QStringLiteral("已完成")},
                                      {QStringLiteral("PENDING"), QStringLiteral("未完成")}};
    if (key == QLatin1String("channel"))
        return channel;
    if (key == QLatin1String("record_type"))
        return recordType;
    return status;
}

bool isStatusKey(const QString &key)
{
    return key == QLatin1String("invoice") || key == QLatin1String("tax") || key == QLatin1String("reimbursement");
}

const QString kStatementRows = QStringLiteral("statement_rows");
const QString kStatementRowsMessage = QStringLiteral("渠道账单原行无效，请从原始账单重新转换");

// True for 1 to 15 ASCII digits. Excel keeps 15 significant digits of a number, so a longer
// identifier stored as a number may already have lost its last digits. A sign, a decimal point or
// an exponent such as 1.2E+15 is refused too.
bool isPlainInteger(const QString &text)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return isAsciiDigit(unit); });
}

// "7" becomes "07" and "" becomes "00"; two digits or more stay as they are.
QString padded(const QString &digits)
{
    return digits.size() < 2 ? QString(2 - digits.size(), QLatin1Char('0')) + digits : digits;
}

// Parser for a single sheet and a single parse() call: _proofOrder and _keys grow during the call
// and are not cleared. _row, _errors and _state belong to the row being read, and the cell readers
// and party methods work on them instead of taking parameters.
class SheetParser
{
public:
    SheetParser(const FinanceImportSheet &sheet, const std::optional<QSet<QString>> &codes,
                const AlipayLoginLookup &lookup, const QDateTime &now)
        : _sheet(sheet)
        , _codes(codes)
        , _lookup(lookup)
        , _now(now)
    {
    }

    FinanceImportPlan parse()
    {
        mapHeader();
        for (auto column = _proofColumns.cbegin(); column != _proofColumns.cend(); ++column)
            _proofOrder.append({column.key(), column.value()});
        // _proofColumns is a hash with no defined order. Sorting by field and then by number gives
        // the attachments of a row the same order on every run.
        std::sort(_proofOrder.begin(), _proofOrder.end(), [](const auto &left, const auto &right) {
            return left.second.field != right.second.field ? left.second.field < right.second.field
                                                           : left.second.number < right.second.number;
        });
        // A working copy: parseRow takes the files of its row out of it, so what remains
        // afterwards sits on rows that were not parsed, the header row included.
        QHash<qint64, QList<FinanceSheetFile>> pending = _sheet.attachments;
        QList<FinanceImportEntry> entries;
        FinanceImportPlan plan;
        plan.fromTemplate = _template;
        for (qsizetype index = 1; index < _sheet.rows.size(); ++index)
            parseRow(_sheet.rows.at(index), pending, entries, plan.errors);

        QList<qint64> orphanRows = pending.keys();
        // Hash keys come in no defined order; sorting reports the orphans by ascending row, after
        // the errors of the parsed rows.
        std::sort(orphanRows.begin(), orphanRows.end());
        for (const qint64 row : orphanRows) {
            const QList<FinanceSheetFile> &files = pending.value(row);
            const bool inProofColumn = std::any_of(files.cbegin(), files.cend(), [&](const FinanceSheetFile &file) {
                return _proofColumns.contains(file.column);
            });
            // Files outside the proof columns, such as a logo, are passed over without an error.
            if (inProofColumn)
                plan.errors.append({QStringLiteral("有票据但没有对应的流水，请将附件移到流水所在行"), row});
        }

        // Template entries keep the order of the sheet. In a legacy sheet, rows 2, 3 and 4 of
        // which only row 2 names a parent come out as 3, 4, 2; the partition must be stable to
        // keep 3 before 4.
        if (_template) {
            plan.entries = std::move(entries);
        } else {
            // Parent flows of the sheet go first, so the service knows them
            // before the flows that reference them.
            std::stable_partition(entries.begin(), entries.end(),
                                  [](const FinanceImportEntry &entry) { return entry.origin.isEmpty(); });
            plan.entries = std::move(entries);
        }
        return plan;
    }

private:
    // ---- header row ------------------------------------------------------

    void mapHeader()
    {
        const QList<SpreadsheetRow> &rows = _sheet.rows;
        if (rows.isEmpty())
            throw FormatFailure(QStringLiteral("表格是空的，请使用模板填写"));
        // The callback answers yes only for a column that holds ignored pictures and has no cell
        // in any data row. One cell below the header, however far down, turns the answer to no.
        FinanceImportHeader header = mapFinanceImportHeader(rows.first().cells, [this](qsizetype column) {
            return _sheet.ignoredImageColumns.contains(int(column)) && !anyDataCellAt(column);
        });
        _template = header.fromTemplate;
        _columns = std::move(header.columns);
        _proofColumns = std::move(header.proofColumns);
        if (rows.size() < 2)
            throw FormatFailure(QStringLiteral("表格中没有可导入的记录"));
    }

    bool anyDataCellAt(qsizetype column) const
    {
        for (qsizetype index = 1; index < _sheet.rows.size(); ++index) {
            if (_sheet.rows.at(index).cells.contains(column))
                return true;
        }
        return false;
    }

    // ---- cell readers ----------------------------------------------------

    std::optional<SheetCell> cell(const QString &key) const
    {
        // None here means that the sheet has no such column. _row must be set, so the readers that
        // build on this work only from within parseRow.
        const auto found = _columns.constFind(key);
        if (found == _columns.cend())
            return std::nullopt;
        return _row->cells.at(found.value());
    }

    QString text(const QString &key) const
    {
        const std::optional<SheetCell> found = cell(key);
        if (!found)
            return {};
        // A numeric cell holds Excel's raw number text and needs its own conversion; other cells
        // are only trimmed.
        return found->numeric ? financeImportNumberText(found->text) : financeTrim(found->text);
    }

    // Reads an identifier, where each digit counts. Text is taken as it stands, apart from
    // trimming. A numeric cell passes only as a plain integer; otherwise the row gets an error
    // that asks for a text cell, and the result is empty.
    QString code(const QString &key, const QString &label)
    {
        const std::optional<SheetCell> found = cell(key);
        if (!found)
            return {};
        if (!found->numeric)
            return financeTrim(found->text);
        if (isPlainInteger(found->text))
            return found->text;
        _errors.record(key, label + QStringLiteral("被 Excel 存成了数字，请把单元格设为文本格式后重新填写"));
        return {};
    }

    // Maps a cell to one of the codes of optionsFor(). A blank cell gives an empty result without
    // an error, so whether a value is required is not decided here. An unknown value records an
    // error and also gives an empty result.
    QString choice(const QString &key, const QString &label)
    {
        const QString value = text(key);
        if (value.isEmpty())
            return {};
        const QList<Option> &options = optionsFor(key);
        const auto isCode = [&] {
            return std::any_of(options.cbegin(), options.cend(), [&](const Option &o) { return o.code == value; });
        };
        // The template channel is normalised by financeChannelCode first, and the outcome must
        // still be one of the listed codes.
        if (_template && key == QLatin1String("channel")) {
            const QString channel = financeChannelCode(value);
            if (std::any_of(options.cbegin(), options.cend(), [&](const Option &o) { return o.code == channel; }))
                return channel;
            _errors.record(key, QStringLiteral("支付渠道应为 ALIPAY、WXPAY 或 BANK"));
            return {};
        }
        // The template takes the record type as a code only; without this check "收入" would pass
        // through the label loop below.
        if (_template && key == QLatin1String("record_type") && !isCode()) {
            _errors.record(key, QStringLiteral("收支类型应为 INCOME 或 OUTCOME"));
            return {};
        }
        // Codes are accepted in template sheets only. In a legacy sheet "INCOME" falls through to
        // the labels, matches none and is reported.
        if (_template && isCode())
            return value;
        // Two further status words count only in sheets without proof columns; with a proof
        // column, "无需" is an error like any other unknown word.
        if (isStatusKey(key) && _proofColumns.isEmpty()) {
            if (value == QStringLiteral("无需"))
                return QStringLiteral("NO_NEED");
            if (value == QStringLiteral("未进行"))
                return QStringLiteral("PENDING");
        }
        QStringList labels;
        for (const Option &option : options) {
            if (option.label == value)
                return option.code;
            labels.append(option.label);
        }
        _errors.record(key, label + QStringLiteral("应为") + labels.join(QStringLiteral("、")));
        return {};
    }

    // Gives the payment time as text in one shape, whether the cell holds an Excel serial or typed
    // text. A bad serial records an error and gives an empty result.
    QString time()
    {
        const QString key = QStringLiteral("paid_at");
        const std::optional<SheetCell> found = cell(key);
        if (!found)
            return {};
        if (found->numeric) {
            // The date system matters: the same serial means a day 1462 days later in a sheet that
            // counts from 1904.
            if (const std::optional<QString> serial = financeImportSerialTime(found->text, _sheet.date1904))
                return *serial;
            _errors.record(key, QStringLiteral("支付时间无效"));
            return {};
        }
        static const QRegularExpression shape(QStringLiteral(
            "\\A(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T]+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\z"));
        const QString value = financeTrim(found->text);
        const QRegularExpressionMatch match = shape.match(value);
        // Text of another shape is handed on unchanged, for parseFinanceWallTime to judge when the
        // flow body is built.
        if (!match.hasMatch())
            return value;
        // Groups that did not take part in the match are empty and count as 0. With Y for the
        // year, "Y/3/5 9:07" becomes "Y-03-05 09:07:00" and "Y-3-5" becomes "Y-03-05 00:00:00".
        const auto part = [&](int group) {
            const QString captured = match.captured(group);
            return padded(captured.isEmpty() ? QStringLiteral("0") : captured);
        };
        return match.captured(1) + QLatin1Char('-') + part(2) + QLatin1Char('-') + part(3) + QLatin1Char(' ')
            + part(4) + QLatin1Char(':') + part(5) + QLatin1Char(':') + part(6);
    }

    // ---- parties ---------------------------------------------------------

    struct RowState
    {
        bool income = false;
        // Set for Alipay and WeChat Pay, whose parties carry a merchant number; for other channels
        // partyId() gives an empty result.
        bool wallet = false;
        QString channel;
        QString merchant;
        QString channelAccount;
        QString owner;
        QString paidText;
        // Set by partyId() when the own merchant number came from the login lookup and not from a
        // cell.
        bool merchantFromLogin = false;
    };

    // Income is paid to the own side and everything else is paid by it, so a row whose record type
    // is missing or wrong counts the payer as own.
    QString ownSide() const { return _state.income ? QStringLiteral("payee") : QStringLiteral("payer"); }

    // The last label serves any remaining key, so callers must pass one of the four keys that
    // party() and partyId() build.
    static QString codeLabel(const QString &key)
    {
        if (key == QLatin1String("payer_account"))
            return QStringLiteral("付款账号");
        if (key == QLatin1String("payee_account"))
            return QStringLiteral("收款账号");
        if (key == QLatin1String("payer_id"))
            return QStringLiteral("付款方商户号");
        return QStringLiteral("收款方商户号");
    }

    // Name or account of one side, "payer" or "payee". The other party's value is returned as
    // written. The own side's value is reconciled with the channel account or owner column, which
    // needs _state filled in beforehand.
    QString party(const QString &side, bool account)
    {
        const QString key = side + (account ? QStringLiteral("_account") : QStringLiteral("_name"));
        QString value = account ? code(key, codeLabel(key)) : text(key);
        if (side != ownSide())
            return value;
        // Without an id column, the account cell of a legacy sheet doubles as the merchant number.
        // For "M1" in that cell partyId() returns "M1" as well, so the account is cleared and the
        // number goes into the flow as id only.
        if (_state.wallet && account && !_columns.contains(side + QStringLiteral("_id"))) {
            if (value == partyId(side))
                value.clear();
        }
        if (!_template)
            return value;
        const QString own = account ? _state.channelAccount : _state.owner;
        // A flow outside the wallets is identified by the own account, so one of the two cells
        // must supply it.
        if (account && !_state.wallet && own.isEmpty() && value.isEmpty())
            _errors.record(QStringLiteral("channel_account"), QStringLiteral("银行请填写渠道账号（本方银行账号）"));
        if (!own.isEmpty() && !value.isEmpty() && own != value)
            _errors.record(key, QStringLiteral("本方渠道信息与收付款方信息不一致"));
        return own.isEmpty() ? value : own;
    }

    // Merchant number of one side. For the own side the id cell comes first, then the merchant
    // column of a template or the account cell of a legacy sheet, and last, in a template, the
    // login lookup. party() may call this too for the same side; an error recorded twice stays one
    // message, because record() replaces by key.
    QString partyId(const QString &side)
    {
        if (!_state.wallet)
            return {};
        const QString key = side + QStringLiteral("_id");
        const QString value = code(key, codeLabel(key));
        if (side != ownSide())
            return value;
        const QString accountKey = side + QStringLiteral("_account");
        const QString fallback = _template ? _state.merchant : code(accountKey, codeLabel(accountKey));
        if (_template && value.isEmpty() && _state.merchant.isEmpty()) {
            // The channel account takes precedence over the account cell as login. Only Alipay
            // logins can be looked up; any other wallet row without a number is asked to fill in
            // the merchant.
            const QString login = _state.channelAccount.isEmpty() ? text(accountKey) : _state.channelAccount;
            if (_state.channel == QLatin1String("ALIPAY") && !login.isEmpty()) {
                // The account counts only if it was last updated no later than the payment. A
                // later change leaves open whose login it was at that time, so the row then asks
                // for a verified number.
                if (const std::optional<AlipayImportAccount> account = _lookup(login);
                    account && notAfterPaidTime(account->updatedAt)) {
                    _state.merchantFromLogin = true;
                    return account->accountNo;
                }
                _errors.record(QStringLiteral("merchant"),
                               QStringLiteral("无法按交易时的登录账号确认商户，请填写经核实的支付宝 PID"));
            } else {
                _errors.record(QStringLiteral("merchant"), QStringLiteral("请填写渠道商户号"));
            }
        }
        // The id cell and the merchant column may both be filled, but must then agree.
        if (_template && !value.isEmpty() && !_state.merchant.isEmpty() && value != _state.merchant)
            _errors.record(QStringLiteral("merchant"), QStringLiteral("本方商户号与渠道商户号不一致"));
        return value.isEmpty() ? fallback : value;
    }

    // A payment time that cannot be parsed counts as not proven and gives false, so the exception
    // does not end the whole import.
    bool notAfterPaidTime(const QDateTime &updatedAt) const
    {
        try {
            return updatedAt <= parseFinanceWallTime(_state.paidText);
        } catch (const FormatFailure &) {
            return false;
        }
    }

    // ---- rows ------------------------------------------------------------

    void parseRow(const SpreadsheetRow &row, QHash<qint64, QList<FinanceSheetFile>> &pending,
                  QList<FinanceImportEntry> &entries, QList<FinanceImportRowError> &errors)
    {
        // Everything kept per row starts afresh here; a leftover message or merchant would end up
        // in the next row. _keys is kept on purpose, as it spans the sheet.
        _row = &row;
        _errors = FinanceImportRowErrors();
        _state = RowState();
        FinanceImportEntry entry;
        entry.row = row.number;

        // 1. Proof files of the row, by proof column.
        QHash<int, QList<std::shared_ptr<const foundation::PickedFile>>> found;
        // take() also removes the files from `pending`, which is how parse() later recognises
        // files without a flow.
        for (const FinanceSheetFile &file : pending.take(row.number)) {
            const auto proof = _proofColumns.constFind(file.column);
            if (proof == _proofColumns.cend())
                continue;
            const QString &name = file.file->name;
            if (name.endsWith(QLatin1String(".png")) || name.endsWith(QLatin1String(".jpg"))
                || name.endsWith(QLatin1String(".pdf")))
                found[file.column].append(file.file);
            else
                _errors.record(proof->header, QStringLiteral("“") + proof->header
                                                  + QStringLiteral("”仅支持内嵌的 PNG、JPG 或 PDF 文件"));
        }
        // Walks the sorted columns instead of the hash `found`; files within one column keep the
        // order in which the sheet lists them.
        for (const auto &[column, proof] : _proofOrder) {
            for (const auto &file : found.value(column))
                entry.attachments.append({proof.field, file});
        }

        // 2. Proof columns hold pictures, not text.
        for (const auto &[column, proof] : _proofOrder) {
            if (!text(proof.header).isEmpty()) {
                _errors.record(QStringLiteral("attachments"),
                               QStringLiteral("请直接嵌入 PNG、JPG 或 PDF 文件，不能填写路径、链接或文件名"));
                // The message is the same for every proof column and has one key, so the first
                // filled cell settles it.
                break;
            }
        }

        // 3-8.
        const QString category = code(QStringLiteral("category"), QStringLiteral("分类 CODE"));
        // Without a set of codes the category is not checked here.
        if (!category.isEmpty() && _codes && !_codes->contains(category))
            _errors.record(QStringLiteral("category"), QStringLiteral("未知分类 CODE “") + category + QStringLiteral("”"));
        const QString recordType = choice(QStringLiteral("record_type"), QStringLiteral("类型"));
        const QString tradeNo = code(QStringLiteral("channel_trans_no"), QStringLiteral("渠道交易号"));
        // Both layouts give one comma-separated text: legacy cells "T1" and "T2" make "T1,T2", a
        // template cell "T1" makes ",T1". Blank cells leave just ",", which must split into an
        // empty list, because parse() treats an entry with an empty origin as a parent flow.
        const QString parents = _template
            ? QStringLiteral(",") + code(QStringLiteral("parent_no"), QStringLiteral("关联的渠道交易号"))
            : code(QStringLiteral("parent"), QStringLiteral("父交易渠道交易号")) + QStringLiteral(",")
                + code(QStringLiteral("origin"), QStringLiteral("原收入渠道交易号"));
        entry.origin = splitFinanceParentNumbers(parents);
        // 100 references pass and 101 do not. The format is looked at only when the count fits, as
        // both errors share a key.
        if (entry.origin.size() > 100) {
            _errors.record(QStringLiteral("origin"),
                           QStringLiteral("关联的渠道方订单号（关联的渠道方交易号）最多 100 个"));
        } else if (!std::all_of(entry.origin.cbegin(), entry.origin.cend(), isFinanceParentReference)) {
            _errors.record(
                QStringLiteral("origin"),
                QStringLiteral("关联的渠道方订单号（关联的渠道方交易号）格式应为“订单号”或“订单号:退款请求号”（支付宝退款无退款请求号写“订单号:REFUND”），每段最多 128 字且不含空白"));
        }
        // Read before the refund number, whose source in a legacy sheet depends on the channel.
        _state.channel = choice(QStringLiteral("channel"), QStringLiteral("支付渠道"));
        const QString title = text(QStringLiteral("title"));
        QString remark = text(QStringLiteral("remark"));

        // 9. Refund number.
        QString refundNo;
        if (_template) {
            refundNo = code(QStringLiteral("channel_refund_no"), QStringLiteral("退款请求号"));
        } else if (_state.channel == QLatin1String("ALIPAY")) {
            // With no line break lastIndexOf gives -1, so lineStart is 0 and the whole remark is
            // its last line. For "退货\n渠道子号：R1" the break is at 2 and lineStart is 3; the refund
            // number becomes "R1" and the remark is cut to "退货", with the break and any blanks
            // before it removed.
            const qsizetype lineStart = remark.lastIndexOf(QLatin1Char('\n')) + 1;
            const QString lastLine = remark.mid(lineStart);
            const QString marker = QStringLiteral("渠道子号：");
            if (lastLine.startsWith(marker)) {
                refundNo = financeTrim(lastLine.mid(marker.size()));
                QString before = remark.left(lineStart);
                qsizetype end = before.size();
                while (end > 0 && isFinanceBlank(before.at(end - 1)))
                    --end;
                remark = before.left(end);
                if (refundNo.isEmpty() || refundNo.size() > 128)
                    _errors.record(QStringLiteral("remark"), QStringLiteral("渠道子号需为 1–128 个字符"));
            }
        }

        // 10-14.
        _state.income = recordType == QLatin1String("INCOME");
        _state.merchant = code(QStringLiteral("merchant"), QStringLiteral("渠道商户号"));
        _state.channelAccount = code(QStringLiteral("channel_account"), QStringLiteral("渠道账号"));
        if (_template && _state.channel == QLatin1String("BANK") && !_state.merchant.isEmpty())
            _errors.record(QStringLiteral("merchant"), QStringLiteral("银行不填渠道商户号，本方银行账号填在渠道账号"));
        _state.owner = text(QStringLiteral("owner"));
        _state.wallet = _state.channel == QLatin1String("ALIPAY") || _state.channel == QLatin1String("WXPAY");
        _state.paidText = time();
        _state.merchantFromLogin = false;
        const QString amount = text(QStringLiteral("amount"));

        // 15-17.
        FinanceFlowDraft draft;
        draft.payerName = party(QStringLiteral("payer"), false);
        draft.payerAccount = party(QStringLiteral("payer"), true);
        draft.payerId = partyId(QStringLiteral("payer"));
        draft.payeeName = party(QStringLiteral("payee"), false);
        draft.payeeAccount = party(QStringLiteral("payee"), true);
        draft.payeeId = partyId(QStringLiteral("payee"));
        draft.payerBankName = text(QStringLiteral("payer_bank_name"));
        draft.payeeBankName = text(QStringLiteral("payee_bank_name"));
        draft.reimbursement = choice(QStringLiteral("reimbursement"), QStringLiteral("报销状态"));
        draft.tax = choice(QStringLiteral("tax"), QStringLiteral("入账状态"));
        draft.invoice = choice(QStringLiteral("invoice"), QStringLiteral("开票状态"));

        // 18. The flow body.
        draft.recordType = recordType;
        draft.category = category;
        draft.channel = _state.channel;
        draft.title = title;
        draft.amount = amount;
        draft.paidAt = _state.paidText;
        draft.channelTransNo = tradeNo;
        draft.channelRefundNo = refundNo;
        draft.remark = remark;
        std::optional<Json> body;
        try {
            // The proof check is switched off for the body because the proofs are files of this
            // row; step 20 checks them against entry.attachments instead.
            FinanceFlowBodyOptions options;
            options.parsePaidAt = parseFinanceWallTime;
            options.checkCompletionProofs = false;
            options.manual = false;
            body = financeFlowBody(draft, _now, options);
            // The looked-up number stays in the draft and so becomes part of the import key, but
            // the body is sent with an empty own id.
            if (_template && _state.merchantFromLogin)
                (*body)[_state.income ? "payee_id" : "payer_id"] = "";
        } catch (const FieldFailures &failures) {
            for (const auto &[key, message] : failures.fields()) {
                // choice() records a wrong status cell under "invoice", "tax" or "reimbursement".
                // These keys differ, so recordIfAbsent could not tell that the cell is already
                // reported.
                if (key == QLatin1String("statuses") || key == QLatin1String("invoice_status")
                    || key == QLatin1String("tax_status") || key == QLatin1String("reimbursement_status"))
                    continue;
                // A message recorded while reading the cell is more exact and stays. After a bad
                // serial, for instance, paid_at is empty, and a failure under that key must not
                // replace "支付时间无效".
                _errors.recordIfAbsent(key, key == QLatin1String("amount") ? QStringLiteral("金额：") + message : message);
            }
        }

        // 19. The import key and duplicates within the sheet.
        if (!tradeNo.isEmpty() && !recordType.isEmpty() && !_state.channel.isEmpty()) {
            QString own;
            if (_state.wallet)
                own = _state.income ? draft.payeeId : draft.payerId;
            else if (_state.channel == QLatin1String("BANK"))
                own = _state.income ? draft.payeeAccount : draft.payerAccount;
            QStringList parts{recordType, _state.channel, financeTrim(own), tradeNo};
            // The refund number keeps several refunds of one trade apart: "…:T1", "…:T1:R1" and
            // "…:T1:R2" are three different flows.
            if (!refundNo.isEmpty())
                parts.append(refundNo);
            entry.dedupeKey = parts.join(QLatin1Char(':'));
            if (_template) {
                if (!refundNo.isEmpty() && _state.channel != QLatin1String("ALIPAY"))
                    _errors.record(QStringLiteral("channel_refund_no"), QStringLiteral("退款请求号只用于支付宝的退款或手续费退费"));
                else if (refundNo.size() > 128)
                    _errors.record(QStringLiteral("channel_refund_no"), QStringLiteral("退款请求号最多 128 个字符"));
                // A colon inside a part would make joined keys ambiguous: own "A:B" with trade "C"
                // and own "A" with trade "B:C" both end in "A:B:C".
                const QLatin1Char colon(':');
                if (own.contains(colon) || _state.channelAccount.contains(colon) || tradeNo.contains(colon)
                    || refundNo.contains(colon))
                    _errors.record(QStringLiteral("channel_trans_no"),
                                   QStringLiteral("渠道商户号、渠道账号、订单号、退款请求号不能含英文冒号"));
            }
            // Compares the list of parts, not the joined text. The first row keeps the key even if
            // it is rejected for another reason, so rows 3 and 5 that repeat row 2 both name row
            // 2.
            const auto earlier = _keys.constFind(parts);
            if (earlier != _keys.cend())
                _errors.record(QStringLiteral("channel_trans_no"), QStringLiteral("渠道方订单号（渠道方交易号）与第 ")
                                                                       + QString::number(earlier.value())
                                                                       + QStringLiteral(" 行重复"));
            else
                _keys.insert(parts, row.number);
        }

        // 20. A completed status needs its proof in the row.
        const auto hasProof = [&](const QString &field) {
            // Looks at the files accepted in step 1, so a file of a refused type does not count as
            // proof.
            return std::any_of(entry.attachments.cbegin(), entry.attachments.cend(),
                               [&](const FinanceImportAttachment &a) { return a.field == field; });
        };
        if (draft.reimbursement == QLatin1String("COMPLETED") && !hasProof(QStringLiteral("reimbursement_asset_ids")))
            _errors.record(QStringLiteral("reimbursement"),
                           financeCompletionProofMessage(QStringLiteral("报销"), QStringLiteral("报销凭证")));
        if (draft.invoice == QLatin1String("COMPLETED") && !hasProof(QStringLiteral("invoice_asset_ids")))
            _errors.record(QStringLiteral("invoice"),
                           financeCompletionProofMessage(QStringLiteral("开票"), QStringLiteral("发票凭证")));

        // 21. The channel bill row.
        if (_columns.contains(kStatementRows)) {
            entry.statementRows = financeImportStatementObject(text(kStatementRows));
            if (!entry.statementRows)
                _errors.record(kStatementRows, kStatementRowsMessage);
        }

        // 22.
        if (!_errors.isEmpty() || !body) {
            errors.append({_errors.joined(), row.number});
            return;
        }
        entry.body = std::move(*body);
        entries.append(std::move(entry));
    }

    // The sheet, the codes and the lookup are held by reference and must outlive the parser.
    const FinanceImportSheet &_sheet;
    const std::optional<QSet<QString>> &_codes;
    const AlipayLoginLookup &_lookup;
    const QDateTime _now;

    bool _template = false;
    QHash<QString, qsizetype> _columns;
    QHash<int, FinanceProofColumn> _proofColumns;
    // The proof columns in sorted order, filled once by parse(); _proofColumns serves the lookups
    // by column.
    QList<std::pair<int, FinanceProofColumn>> _proofOrder;
    // Import key parts with the number of the first row that used them, for the whole sheet.
    QHash<QStringList, qint64> _keys;

    const SpreadsheetRow *_row = nullptr;
    FinanceImportRowErrors _errors;
    RowState _state;
};

} // namespace

FinanceImportPlan parseFinanceImportSheet(const FinanceImportSheet &sheet,
                                          const std::optional<QSet<QString>> &categoryCodes,
                                          const AlipayLoginLookup &lookup, const QDateTime &now)
{
    // The parser is a temporary that ends with this call, so its references to the arguments stay
    // valid and no state passes from one sheet to the next.
    return SheetParser(sheet, categoryCodes, lookup, now).parse();
}

} // namespace quorvine::finance
