/*
 * Resolves a sheet's header row to column keys. The first pass decides which generation of sheet
 * it is, since that selects both the column table and the aliases; the second gives each cell a
 * key, skips it or rejects it; the last looks for missing required columns.
 * checkFinanceImportHeader runs the same mapping early, so both apply the same rules to repeated
 * and missing columns.
 */
#include "finance/models/import/finance_import_header.h"

#include "finance/models/finance_trim.h"
#include "foundation/failure.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace quorvine::finance {

using foundation::FormatFailure;

namespace {

// One of these headers is enough to make the sheet a template sheet. 父记录渠道交易号 is not in the
// template's table itself, but aliased turns it into 关联的渠道交易号 once the sheet is recognised.
const QString kTemplateMarkers[] = {QStringLiteral("分类CODE"), QStringLiteral("关联的渠道交易号"),
                                    QStringLiteral("父记录渠道交易号"), QStringLiteral("收支类型")};

const QString kStatementRows = QStringLiteral("statement_rows");

// The header under which a cell is matched, after the aliases of both
// generations of sheets.
QString aliased(const QString &text, bool fromTemplate)
{
    const QString normalised = financeImportHeader(text);
    // Upper case serves the alias comparisons only. The result keeps its letter case, so 分类code
    // does not match the column 分类CODE.
    const QString upper = normalised.toUpper();
    if (fromTemplate
        && (upper == QStringLiteral("父记录渠道交易号") || upper == QStringLiteral("父交易渠道交易号")
            || upper == QStringLiteral("原收入渠道交易号")))
        return QStringLiteral("关联的渠道交易号");
    if (upper == QStringLiteral("父记录"))
        return QStringLiteral("父交易渠道交易号");
    if (upper == QStringLiteral("发票状态"))
        return QStringLiteral("开票状态");
    if (upper == QStringLiteral("报税状态"))
        return QStringLiteral("入账状态");
    if (!fromTemplate && upper == QStringLiteral("付款方发卡行"))
        return QStringLiteral("付款开户行");
    if (!fromTemplate && upper == QStringLiteral("收款方发卡行"))
        return QStringLiteral("收款开户行");
    return normalised;
}

} // namespace

FinanceImportHeader mapFinanceImportHeader(const office_engine::SheetCells &header,
                                           const std::function<bool(qsizetype column)> &tolerated)
{
    FinanceImportHeader mapped;
    for (const auto &[index, cell] : header.entries()) {
        const QString normalised = financeImportHeader(cell.text);
        if (std::find(std::begin(kTemplateMarkers), std::end(kTemplateMarkers), normalised) != std::end(kTemplateMarkers)) {
            mapped.fromTemplate = true;
            break;
        }
    }
    const QList<FinanceImportColumn> &columns
        = mapped.fromTemplate ? financeImportTemplateColumns() : financeImportLegacyColumns();

    for (const auto &[index, cell] : header.entries()) {
        const QString normalised = aliased(cell.text, mapped.fromTemplate);
        const QString icon = normalised.toUpper();
        // Icon columns are passed over before a key is assigned, so they are never reported as
        // unknown or repeated.
        if (icon == QStringLiteral("图标") || icon == QStringLiteral("图标CODE") || icon == QStringLiteral("图标KEY"))
            continue;

        std::optional<QString> key;
        // Only template sheets have this column; in an older sheet the header falls through to the
        // unmatched case below.
        if (mapped.fromTemplate && normalised == QStringLiteral("渠道账单原行")) {
            key = kStatementRows;
        } else if (const std::optional<FinanceProofColumn> proof = financeProofColumn(normalised)) {
            key = proof->header;
            mapped.proofColumns.insert(int(index), *proof);
        } else {
            // Table headers are normalised as well, since some contain full-width brackets. Proof
            // headers were already taken by the branch above.
            for (const FinanceImportColumn &column : columns) {
                if (financeImportHeader(column.header) == normalised) {
                    key = column.key;
                    break;
                }
            }
        }
        if (key) {
            // Works on keys, so 发票状态 beside 开票状态 is a repeat: both end up as "invoice".
            if (mapped.columns.contains(*key))
                throw FormatFailure(QStringLiteral("表头“") + normalised + QStringLiteral("”重复"));
            mapped.columns.insert(*key, index);
            continue;
        }
        // The callback may be empty, and calling an empty std::function would throw, so it is
        // tested first.
        if (tolerated && tolerated(index))
            continue;
        throw FormatFailure(QStringLiteral("表头“") + financeTrim(cell.text) + QStringLiteral("”不在模板中，请使用最新模板"));
    }

    // Collects all missing headers, so that one message names them together.
    QStringList missing;
    for (const FinanceImportColumn &column : columns) {
        if (column.required && !mapped.columns.contains(column.key))
            missing.append(column.header);
    }
    if (!missing.isEmpty())
        throw FormatFailure(QStringLiteral("缺少必填列：") + missing.join(QStringLiteral("、"))
                            + QStringLiteral("，请使用最新模板"));
    return mapped;
}

void checkFinanceImportHeader(const office_engine::SheetCells &header)
{
    try {
        // With every unmatched column tolerated, only repeated or missing columns can still fail.
        mapFinanceImportHeader(header, [](qsizetype) { return true; });
    } catch (const FormatFailure &) {
        // Certain to fail: name the first fault as a sheet without pictures would.
        mapFinanceImportHeader(header, {});
        // The stricter second run is expected to throw by itself; this keeps the failure from
        // being swallowed if it ever returned.
        throw;
    }
}

} // namespace quorvine::finance
