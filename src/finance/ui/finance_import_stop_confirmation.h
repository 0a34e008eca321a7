#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace quorvine::finance {

class FinanceImportViewModel;

//! "终止本次导入？": true for "终止导入"; false for "继续导入" and the close
//! control. Closes itself with false on the next turn of the event loop once
//! the import is done meanwhile.
class FinanceImportStopConfirmation : public QWidget
{
    Q_OBJECT

public:
    explicit FinanceImportStopConfirmation(FinanceImportViewModel *viewModel, QWidget *parent = nullptr);

    //! Opens the confirmation over `context` and answers the operator's choice.
    static QCoro::Task<bool> ask(QWidget *context, FinanceImportViewModel *viewModel);

private:
    void watchStage();

    QPointer<FinanceImportViewModel> _viewModel;
    bool _closing = false;
};

} // namespace quorvine::finance
