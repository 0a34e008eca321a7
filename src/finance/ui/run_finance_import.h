#pragma once

#include <QCoroTask>

class QWidget;

namespace quorvine::finance {

class FinanceImportViewModel;

//! The finance page's import action: shows the import dialog over
//! `viewModel` on the navigator nearest to `context`, waits until it has
//! closed, then disposes the view model (also when the dialog failed to open).
QCoro::Task<> runFinanceImport(QWidget *context, FinanceImportViewModel *viewModel);

} // namespace quorvine::finance
