#include "finance/models/import/finance_import_workbook.h"

#include "finance/models/import/finance_import_columns.h"
#include "office_engine/sheet/xlsx_reader.h"

namespace quorvine::finance {

FinanceImportSheet readFinanceImportWorkbook(const QByteArray &bytes)
{
    office_engine::XlsxContent content = office_engine::readXlsx(bytes, isFinanceProofHeader, 10001);
    FinanceImportSheet sheet;
    sheet.date1904 = content.date1904;
    sheet.ignoredImageColumns = QSet<int>(content.ignoredImageColumns.cbegin(), content.ignoredImageColumns.cend());
    sheet.rows.reserve(content.rows.size());
    for (const office_engine::SpreadsheetRow &row : content.rows)
        sheet.rows.append({row.cells.toList(), row.number});
    for (const office_engine::RowAttachments &row : content.attachments) {
        QList<FinanceSheetFile> &files = sheet.attachments[row.row];
        for (const office_engine::SheetAttachment &attachment : row.files)
            files.append({attachment.column, attachment.file});
    }
    return sheet;
}

} // namespace quorvine::finance
