#pragma once

#include "finance/data/alipay_import_account.h"
#include "finance/models/import/finance_import_cell_text.h"
#include "finance/models/import/finance_import_plan.h"
#include "finance/models/import/finance_import_sheet.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::finance {

//! Finds the Alipay account behind a login name, or none.
using AlipayLoginLookup = std::function<std::optional<AlipayImportAccount>(const QString &login)>;

//! One sheet of either column set as the flows to import and the rows to
//! correct. `categoryCodes` none turns the category check off; `now` bounds
//! the paid times. Fails with a FormatFailure for the whole sheet (empty,
//! unknown, repeated or missing columns, no data row); row problems become
//! row errors of the plan. Runs in the import's background task.
FinanceImportPlan parseFinanceImportSheet(const FinanceImportSheet &sheet,
                                          const std::optional<QSet<QString>> &categoryCodes,
                                          const AlipayLoginLookup &lookup, const QDateTime &now);

} // namespace quorvine::finance
