#pragma once

#include "foundation/picked_file.h"
#include "office_engine/sheet/sheet_cells.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

namespace quorvine::finance {

//! A proof file embedded in a sheet row and the 0-based column it sits in.
//! One embedded file used by several cells is one shared object; files are
//! told apart by that object, never by their bytes.
struct FinanceSheetFile
{
    int column = 0;
    std::shared_ptr<const foundation::PickedFile> file;
};

//! One picked file read as rows, ready for the import parser.
struct FinanceImportSheet
{
    //! The non-empty rows in file order, sparse; the first is the header row.
    QList<office_engine::SpreadsheetRow> rows;
    //! The embedded proof files by 1-based row number.
    QHash<qint64, QList<FinanceSheetFile>> attachments;
    //! Serial dates count from 1904.
    bool date1904 = false;
    //! Columns that hold pictures although their header names no proof column.
    QSet<int> ignoredImageColumns;
};

} // namespace quorvine::finance
