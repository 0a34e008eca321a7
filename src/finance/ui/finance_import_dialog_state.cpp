/*
 * Condenses what the view model reports, plus the size of a pending overwrite question, into one
 * plain value that compares as a whole. Lists are reduced to their lengths, so two states are
 * equal when the counts match, even if the entries behind them differ.
 */
#include "finance/ui/finance_import_dialog_state.h"

#include "finance/models/import/finance_import_plan.h"

namespace quorvine::finance {

FinanceImportDialogState FinanceImportDialogState::of(const FinanceImportViewModel &model,
                                                      std::optional<qsizetype> pendingOverwrites)
{
    const auto &plan = model.plan();
    FinanceImportDialogState state;
    state.stage = model.stage();
    state.fileNames = model.fileNames();
    // -1 keeps a missing plan apart from an empty one: 12 entries give 12, none give 0, no plan
    // gives -1.
    state.planEntries = plan ? plan->entries.size() : -1;
    state.planErrors = plan ? plan->errors.size() : -1;
    state.error = model.error();
    state.uploadPercent = model.uploadPercent();
    state.proofsDone = model.proofsDone();
    state.proofsTotal = model.proofsTotal();
    state.rowsDone = model.rowsDone();
    state.created = model.created();
    state.replaced = model.replaced();
    state.skippedRows = model.skippedRows().size();
    state.unlinkedRows = model.unlinkedRows().size();
    state.picking = model.picking();
    state.canUpload = model.canUpload();
    state.canChoose = model.canChoose();
    state.requiresStopConfirmation = model.requiresStopConfirmation();
    state.handedOver = model.handedOver();
    state.pendingOverwrites = pendingOverwrites.value_or(-1);
    return state;
}

} // namespace quorvine::finance
