/*
 * Runs the batch import dialog as one awaitable task and leaves the end of the view model to
 * `endViewModelAfter`.
 */
#include "finance/ui/run_finance_import.h"

#include "finance/models/finance_import_view_model.h"
#include "finance/ui/finance_import_dialog.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/view_models/end_view_model_after.h"

namespace quorvine::finance {

QCoro::Task<> runFinanceImport(QWidget *context, FinanceImportViewModel *viewModel)
{
    // Both pointers are captured by value because the inner coroutine can outlast this call; the
    // dialog's own result is dropped.
    return foundation::endViewModelAfter(viewModel, [context, viewModel]() -> QCoro::Task<> {
        auto *dialog = new FinanceImportDialog(viewModel);
        co_await showFinanceDialog(context, dialog, false, QStringLiteral("finance-import-route"));
    });
}

} // namespace quorvine::finance
