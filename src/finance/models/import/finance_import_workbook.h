#pragma once

#include "finance/models/import/finance_import_sheet.h"

#include <QByteArray>

namespace quorvine::finance {

//! The first sheet of an xlsx workbook as an import sheet, its proof columns
//! told by isFinanceProofHeader, at most 10001 rows. Fails with the reader's
//! FormatFailure.
FinanceImportSheet readFinanceImportWorkbook(const QByteArray &bytes);

} // namespace quorvine::finance
