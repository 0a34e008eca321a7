#pragma once

#include "finance/data/finance_import_result.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! The state of one import job on the service, as opening, reading, running
//! and cancelling the job answer it.
struct FinanceImportStatus
{
    //! "UPLOADING", "READY", "RUNNING", "DONE", … passed on as sent.
    QString state{};
    //! Rows processed so far.
    qint64 position = 0;
    //! 0 when the reply leaves them out.
    qint64 proofPosition = 0;
    qint64 proofTotal = 0;
    std::optional<QString> message{};
    std::optional<FinanceImportResult> result{};

    //! Throws FormatFailure: the reply must be an object; "proof_position"
    //! and "proof_total" may be absent but, when present, must be integers
    //! (null too fails); a null "result" is none.
    static FinanceImportStatus fromJson(const foundation::Json &reply);

    friend bool operator==(const FinanceImportStatus &, const FinanceImportStatus &) = default;
};

} // namespace quorvine::finance
