/*
 * Builds the blank import workbook: one header row from the shared template columns, plus
 * drop-down lists keyed by column position. The category list depends on the caller's codes and is
 * checked first by offersCategories; the other lists are fixed.
 */
#include "finance/models/import/finance_import_template.h"

#include "finance/models/import/finance_import_columns.h"
#include "office_engine/sheet/xlsx_writer.h"

#include <algorithm>

namespace quorvine::finance {

namespace {

//! A character XML 1.0 cannot carry in a document.
bool outsideXmlChars(const QString &text)
{
    // Walks UTF-16 units, because a surrogate is legal only as a high half followed directly by a
    // low half.
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        const char16_t unit = it->unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (it + 1 == text.cend() || !QChar::isLowSurrogate((it + 1)->unicode()))
                return true;
            // Skips the low half just checked, or the next turn would take it for a lone one and
            // refuse valid text.
            ++it;
            continue;
        }
        if (QChar::isLowSurrogate(unit))
            return true;
        if (unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD)
            return true;
        if (unit == 0xFFFE || unit == 0xFFFF)
            return true;
    }
    return false;
}

bool offersCategories(const QStringList &codes)
{
    // The joined length counts the commas: 51 codes of 4 characters give 204 + 50 = 254 and pass,
    // 52 give 208 + 51 = 259 and get no list.
    if (codes.isEmpty() || codes.join(QLatin1Char(',')).size() >= 256)
        return false;
    // A comma would split one code into two entries, and a quote would end the formula's string
    // early.
    return std::none_of(codes.cbegin(), codes.cend(), [](const QString &code) {
        return code.contains(QLatin1Char(',')) || code.contains(QLatin1Char('"')) || outsideXmlChars(code);
    });
}

} // namespace

QByteArray financeImportTemplate(const QStringList &categoryCodes)
{
    const QStringList statuses{QStringLiteral("不需要"), QStringLiteral("已完成"), QStringLiteral("未完成")};
    const auto choicesFor = [&](const QString &key) -> std::optional<QStringList> {
        if (key == QLatin1String("record_type"))
            return QStringList{QStringLiteral("INCOME"), QStringLiteral("OUTCOME")};
        if (key == QLatin1String("category"))
            return offersCategories(categoryCodes) ? std::optional<QStringList>(categoryCodes) : std::nullopt;
        if (key == QLatin1String("channel"))
            return QStringList{QStringLiteral("ALIPAY"), QStringLiteral("WXPAY"), QStringLiteral("BANK")};
        if (key == QLatin1String("invoice") || key == QLatin1String("tax") || key == QLatin1String("reimbursement"))
            return statuses;
        return std::nullopt;
    };

    office_engine::SheetDescription sheet;
    sheet.name = QStringLiteral("收支导入");
    sheet.columnWidth = 20;
    QList<QString> header;
    const QList<FinanceImportColumn> &columns = financeImportTemplateColumns();
    // The index is both the header position and the key in choices, so each list stays under its
    // own heading.
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const FinanceImportColumn &column = columns.at(index);
        header.append(column.header);
        if (const std::optional<QStringList> labels = choicesFor(column.key))
            sheet.choices.insert(int(index), {!column.required, *labels});
    }
    sheet.rows = {header};
    return office_engine::writeXlsx({sheet});
}

} // namespace quorvine::finance
