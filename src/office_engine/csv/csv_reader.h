#pragma once

#include "office_engine/sheet/sheet_cells.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvine::office_engine {

//! The text of a CSV file: strict UTF-8, else strict GB18030 (which covers
//! GBK). A byte-order mark is kept; csvRows drops it. Fails with a
//! FormatFailure when neither decodes, or for an input of 2 GiB or more.
QString decodeCsv(const QByteArray &bytes);

//! The non-empty records of a CSV text, comma-separated with double-quote
//! quoting, holding only their present cells; every cell is text. The rows
//! share the text's storage: a cell that is a stretch of it is held as one.
//! Fails with a FormatFailure past `maximumRows` non-empty records, or for a
//! field or record too large to be meant (an unpaired quote is the usual
//! cause).
QList<SpreadsheetRow> csvRows(const QString &text, qsizetype maximumRows);

} // namespace quorvine::office_engine
