/*
 * Builds the labels that name an import row in messages, with the file name in front when one is
 * recorded.
 */
#include "finance/models/import/finance_import_plan.h"

namespace quorvine::finance {

QString financeImportRowLabel(const std::optional<QString> &file, qint64 row)
{
    const QString label = QStringLiteral("第 ") + QString::number(row) + QStringLiteral(" 行");
    return file && !file->isEmpty() ? *file + QLatin1Char(' ') + label : label;
}

QString FinanceImportPlan::entryRow(qsizetype index) const
{
    // A missing file name is tolerated, but the index must lie within entries.
    const std::optional<QString> file
        = index >= 0 && index < entryFiles.size() ? std::optional<QString>(entryFiles.at(index)) : std::nullopt;
    return financeImportRowLabel(file, entries.at(index).row);
}

} // namespace quorvine::finance
