// Reads any input as an import file, as the import's background task does:
// a workbook through readFinanceImportWorkbook, anything else as CSV, then
// the sheet parser over the rows, so the rows' shape reaches the parser.
#include "finance/models/import/finance_import_sheet_parser.h"
#include "finance/models/import/finance_import_workbook.h"
#include "foundation/failure.h"
#include "office_engine/csv/csv_reader.h"

#include <QByteArray>
#include <QDateTime>

#include <cstddef>
#include <cstdint>

using namespace quorvine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QDateTime now(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    static const std::optional<QSet<QString>> codes = QSet<QString>{QStringLiteral("FOOD")};
    const finance::AlipayLoginLookup lookup = [](const QString &) { return std::nullopt; };
    try {
        finance::FinanceImportSheet sheet;
        if (bytes.startsWith("PK"))
            sheet = finance::readFinanceImportWorkbook(bytes);
        else
            sheet.rows = office_engine::csvRows(office_engine::decodeCsv(bytes), 10001);
        finance::parseFinanceImportSheet(sheet, codes, lookup, now);
    } catch (const foundation::Failure &) {
    }
    return 0;
}
