#pragma once

#include "finance/models/import/finance_import_sheet.h"

#include <QByteArray>

namespace quorvine::finance {

//! The first sheet of an xlsx workbook as an import sheet, its proof columns
//! told by isFinanceProofHeader, at most 10001 rows, its rows kept sparse.
//! Fails with the reader's FormatFailure, and with the header's as soon as
//! the header row is read when the sheet cannot pass it.
FinanceImportSheet readFinanceImportWorkbook(const QByteArray &bytes);

} // namespace quorvine::finance
