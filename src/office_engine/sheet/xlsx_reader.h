#pragma once

#include "office_engine/sheet/sheet_attachments.h"
#include "office_engine/sheet/sheet_cells.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::office_engine {

//! The first sheet of a workbook as text rows, with its proof files.
struct XlsxContent
{
    QList<RowAttachments> attachments; //!< by row, rows in arrival order
    bool date1904 = false;
    QList<int> ignoredImageColumns; //!< ascending
    QList<SpreadsheetRow> rows;     //!< non-empty rows; the first is the header
};

//! How one workbook is read.
struct XlsxReading
{
    //! Tells which header texts name proof columns.
    std::function<bool(const QString &)> isProofHeader;
    qsizetype maximumRows = 0;
    //! Called with the header row as soon as it is read; a failure it throws
    //! ends the read there, before the rest of the sheet.
    std::function<void(const SheetCells &)> checkHeader;
};

//! Reads the first worksheet of an xlsx workbook held in memory, streaming
//! the sheet and its shared strings. Fails with a FormatFailure whose message
//! the operator reads ("文件不是有效的 .xlsx 表格" for every fault of the
//! archive or of a part, with the part and cause in `source`), and with a
//! RangeFailure for a shared-string index outside the list. Every entry is
//! inflated in bounded chunks: the sheet up to 256 MiB, every other part
//! 64 MiB, the whole workbook 1 GiB and at most 20 times its size plus
//! 64 MiB; at most 2,000,000 shared strings and 1 MiB of text per cell; row
//! numbers from 1 to 1,048,576 and columns up to XFD.
XlsxContent readXlsx(const QByteArray &bytes, const XlsxReading &reading);
XlsxContent readXlsx(const QByteArray &bytes, const std::function<bool(const QString &)> &isProofHeader, qsizetype maximumRows);

} // namespace quorvine::office_engine
