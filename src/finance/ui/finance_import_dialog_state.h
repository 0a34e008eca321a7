#pragma once

#include "finance/models/finance_import_view_model.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! What the import dialog shows of its view model, and of the overwrite
//! question it asks: the dialog updates its widgets only when this changes.
//! Counts of a list that is absent are -1.
struct FinanceImportDialogState
{
    FinanceImportStage stage = FinanceImportStage::Idle;
    QString fileNames;
    qsizetype planEntries = -1;
    qsizetype planErrors = -1;
    std::optional<QString> error;
    int uploadPercent = 0;
    qint64 proofsDone = 0;
    qint64 proofsTotal = 0;
    qint64 rowsDone = 0;
    qint64 created = 0;
    qint64 replaced = 0;
    qsizetype skippedRows = 0;
    qsizetype unlinkedRows = 0;
    bool picking = false;
    bool canUpload = false;
    bool canChoose = false;
    bool requiresStopConfirmation = false;
    bool handedOver = false;
    qsizetype pendingOverwrites = -1;

    //! The state of `model` with `pendingOverwrites` entries awaiting the
    //! overwrite answer (none while no question is asked).
    static FinanceImportDialogState of(const FinanceImportViewModel &model, std::optional<qsizetype> pendingOverwrites);

    friend bool operator==(const FinanceImportDialogState &, const FinanceImportDialogState &) = default;
};

} // namespace quorvine::finance
