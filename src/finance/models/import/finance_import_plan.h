#pragma once

#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quorvine::finance {

//! A proof file of an import row and the body field it is listed under
//! ("invoice_asset_ids", "payment_asset_ids" or "reimbursement_asset_ids").
struct FinanceImportAttachment
{
    QString field;
    std::shared_ptr<const foundation::PickedFile> file;
};

//! One row that can be imported as it is.
struct FinanceImportEntry
{
    QList<FinanceImportAttachment> attachments;
    //! The flow body as financeFlowBody built it.
    foundation::Json body;
    //! The import key; none without trade number, record type or channel.
    std::optional<QString> dedupeKey;
    //! The parent references of the row.
    QStringList origin;
    qint64 row = 0;
    //! The channel bill row the line was converted from (template sheets).
    std::optional<foundation::Json> statementRows;
};

//! Everything wrong with one row, its messages joined by "；".
struct FinanceImportRowError
{
    QString message;
    qint64 row = 0;

    friend bool operator==(const FinanceImportRowError &, const FinanceImportRowError &) = default;
};

//! "<file> 第 <row> 行", or "第 <row> 行" without a file name.
QString financeImportRowLabel(const std::optional<QString> &file, qint64 row);

//! The flows of one or more sheets and the rows to correct first. The file
//! lists are empty for one file; a missing element means no file.
struct FinanceImportPlan
{
    bool fromTemplate = false;
    QList<FinanceImportEntry> entries;
    QList<FinanceImportRowError> errors;
    QStringList entryFiles;
    QStringList errorFiles;

    //! The row label of the entry at `index`.
    QString entryRow(qsizetype index) const;
};

} // namespace quorvine::finance
