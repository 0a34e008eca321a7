#pragma once

#include "finance/models/import/finance_import_columns.h"
#include "office_engine/sheet/sheet_cells.h"

#include <QHash>
#include <QString>

#include <functional>

namespace quorvine::finance {

//! The header row of an import sheet as the parser reads it.
struct FinanceImportHeader
{
    //! The current template's columns rather than the older ones.
    bool fromTemplate = false;
    //! Column key → 0-based column.
    QHash<QString, qsizetype> columns;
    //! 0-based column → the proof column it holds.
    QHash<int, FinanceProofColumn> proofColumns;
};

//! Maps the header cells to column keys. `tolerated` tells whether an
//! unmatched column is a picture column without values, passed over. Fails
//! with a FormatFailure at the first bad header in column order (not in the
//! template, repeated), then for missing required columns.
FinanceImportHeader mapFinanceImportHeader(const office_engine::SheetCells &header,
                                           const std::function<bool(qsizetype column)> &tolerated);

//! Fails as soon as the header row is read when the sheet cannot pass
//! whichever unmatched columns turn out to be tolerated: a repeated or a
//! missing column. The failure is the one mapFinanceImportHeader gives when
//! no column is tolerated, so a wrong template is named at its first
//! unknown header. A header that may still pass is left to the full check.
void checkFinanceImportHeader(const office_engine::SheetCells &header);

} // namespace quorvine::finance
