#include "finance/ui/run_finance_import.h"

#include "finance/models/finance_import_view_model.h"
#include "finance/ui/finance_import_dialog.h"
#include "finance/ui/show_finance_dialog.h"

#include <QPointer>

#include <exception>

namespace quorvine::finance {

QCoro::Task<> runFinanceImport(QWidget *context, FinanceImportViewModel *viewModel)
{
    const QPointer<FinanceImportViewModel> model(viewModel);
    std::exception_ptr failure;
    try {
        auto *dialog = new FinanceImportDialog(viewModel);
        auto showing = showFinanceDialog(context, dialog, false, QStringLiteral("finance-import-route"));
        co_await std::move(showing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (model) {
        model->dispose();
        model->deleteLater();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace quorvine::finance
