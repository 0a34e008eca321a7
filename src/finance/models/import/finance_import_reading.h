#pragma once

#include "finance/models/import/finance_import_preparation.h"
#include "foundation/picked_file.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::finance {

class RemoteFinanceRepository;

//! Logins go to the service in chunks of this many, one request at a time.
constexpr qsizetype kAlipayLoginChunk = 1000;

//! Prepares an import of the picked files: a first pass in the background,
//! then, when rows asked for Alipay logins, their lookup at the service and a
//! second pass with the accounts found. A login the service returns for more
//! than one account stays unresolved. `isCurrent` is asked after every wait;
//! once it says no, the result is none and nothing more is done. Failures of
//! the passes and of the lookup reach the caller. `repository` must outlive
//! the task.
QCoro::Task<std::optional<FinanceImportPreparation>> readImportFiles(RemoteFinanceRepository *repository,
                                                                     QList<foundation::PickedFile> files,
                                                                     QSet<QString> categoryCodes, QDateTime now,
                                                                     std::function<bool()> isCurrent);

} // namespace quorvine::finance
