#pragma once

#include "foundation/events/sse_event.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! What a progress event of the event stream says about one import job: how
//! many of its rows ("finance.import.progress") or of its proofs
//! ("finance.import.proof.progress") are done.
struct FinanceImportProgress
{
    enum class Kind { Rows, Proofs };

    Kind kind = Kind::Rows;
    qint64 position = 0;
    qint64 total = 0;

    //! The progress `event` reports for the job `jobId`; none for any other
    //! event or job, or when the position or total is no integer (5 and "5"
    //! are, 5.5, 5.0 and "x" are not).
    static std::optional<FinanceImportProgress> of(const foundation::SseEvent &event, const QString &jobId);
};

} // namespace quorvine::finance
