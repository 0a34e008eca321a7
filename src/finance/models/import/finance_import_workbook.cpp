/*
 * Turns xlsx bytes into the sheet the import works on. The finance rules for proof columns, row
 * limit and header go into the reader as settings, and its result is then reshaped, with
 * attachments grouped by row.
 */
#include "finance/models/import/finance_import_workbook.h"

#include "finance/models/import/finance_import_columns.h"
#include "finance/models/import/finance_import_header.h"
#include "office_engine/sheet/xlsx_reader.h"

namespace quorvine::finance {

FinanceImportSheet readFinanceImportWorkbook(const QByteArray &bytes)
{
    office_engine::XlsxReading reading;
    reading.isProofHeader = isFinanceProofHeader;
    reading.maximumRows = 10001;
    reading.checkHeader = checkFinanceImportHeader;
    office_engine::XlsxContent content = office_engine::readXlsx(bytes, reading);
    FinanceImportSheet sheet;
    sheet.date1904 = content.date1904;
    sheet.ignoredImageColumns = QSet<int>(content.ignoredImageColumns.cbegin(), content.ignoredImageColumns.cend());
    sheet.rows = std::move(content.rows);
    for (const office_engine::RowAttachments &row : content.attachments) {
        // Creates the row's list on first use, so a row number that comes up again extends the
        // same list.
        QList<FinanceSheetFile> &files = sheet.attachments[row.row];
        for (const office_engine::SheetAttachment &attachment : row.files)
            files.append({attachment.column, attachment.file});
    }
    return sheet;
}

} // namespace quorvine::finance
