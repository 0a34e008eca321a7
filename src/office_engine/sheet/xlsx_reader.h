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

//! Reads the first worksheet of an xlsx workbook held in memory, streaming
//! the sheet and its shared strings. `isProofHeader` tells which header
//! texts name proof columns. Fails with a FormatFailure whose message the
//! operator reads ("文件不是有效的 .xlsx 表格" for every fault of the archive
//! or of a part, with the part and cause in `source`), and with a
//! RangeFailure for a shared-string index outside the list. Every entry is
//! inflated in bounded chunks: the sheet up to 256 MiB, every other part
//! 64 MiB, the whole workbook 1 GiB and at most 20 times its size plus
//! 64 MiB; at most 2,000,000 shared strings and 1 MiB of text per cell.
XlsxContent readXlsx(const QByteArray &bytes, const std::function<bool(const QString &)> &isProofHeader, qsizetype maximumRows);

class ZipPackage;

//! The shared strings of the workbook, rich runs joined and phonetic runs
//! left out; empty without the part.
QList<QString> _sharedStrings(ZipPackage &archive, const QString &path);

} // namespace quorvine::office_engine
