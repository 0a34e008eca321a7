/*
 * Asks whether a running import should be stopped and hands the answer to a waiting coroutine as a
 * bool. The buttons and the header's close control each close the dialog with their result, which
 * ask() then returns. Meanwhile the view model's change signal is watched, and a finished import
 * closes the question with false, since nothing is left to stop.
 */
#include "finance/ui/finance_import_stop_confirmation.h"

#include "finance/models/finance_import_view_model.h"
#include "finance/ui/show_finance_dialog.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"

#include <QTimer>
#include <QVBoxLayout>

namespace quorvine::finance {

FinanceImportStopConfirmation::FinanceImportStopConfirmation(FinanceImportViewModel *viewModel, QWidget *parent)
    : QWidget(parent)
    , _viewModel(viewModel)
{
    setObjectName(QStringLiteral("finance-import-stop-confirmation"));
    auto *header = new foundation::AppDialogHeader(QStringLiteral("终止本次导入？"),
                                                   [this] { foundation::closeAppDialog(this, false); });
    header->closeButton()->setObjectName(QStringLiteral("finance-import-stop-close"));
    auto *stop = foundation::AppButton::textButton(QStringLiteral("终止导入"), QStringLiteral("danger"));
    stop->setObjectName(QStringLiteral("finance-import-stop"));
    connect(stop, &QAbstractButton::clicked, this, [this] { foundation::closeAppDialog(this, true); });
    auto *keep = new foundation::ActionButton(QStringLiteral("继续导入"),
                                              [this] { foundation::closeAppDialog(this, false); },
                                              QStringLiteral("primary"), true);
    keep->setObjectName(QStringLiteral("finance-import-continue"));
    auto *surface = new foundation::AppAlertDialog(
        header, foundation::AppAlertDialog::contentText(QStringLiteral("本次新增和覆盖的记录将撤回，已上传的临时文件会被清除。")),
        {stop, keep}, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(surface);
    if (_viewModel)
        connect(_viewModel, &foundation::ChangeNotifier::changed, this, [this] { watchStage(); });
    // Covers an import that was done before the connection above existed, for which no further
    // change may be signalled.
    watchStage();
}

void FinanceImportStopConfirmation::watchStage()
{
    // `_closing` lets just one close be queued, however many changes follow. If the view model is
    // destroyed, the pointer turns null and the question stays open for the operator.
    if (_closing || !_viewModel || _viewModel->stage() != FinanceImportStage::Done)
        return;
    _closing = true;
    // The constructor can reach this before the widget is placed in a dialog, so the close waits
    // for the event loop. With `this` as context, the call is dropped if the widget goes first.
    QTimer::singleShot(0, this, [this] { foundation::closeAppDialog(this, false); });
}

QCoro::Task<bool> FinanceImportStopConfirmation::ask(QWidget *context, FinanceImportViewModel *viewModel)
{
    auto *confirmation = new FinanceImportStopConfirmation(viewModel);
    auto showing = showFinanceDialog<bool>(context, confirmation, false,
                                           QStringLiteral("finance-import-stop-route"));
    // A dialog that ends without a result counts as false, so the import is stopped only on an
    // explicit choice.
    const std::optional<bool> answer = co_await std::move(showing);
    co_return answer.value_or(false);
}

} // namespace quorvine::finance
