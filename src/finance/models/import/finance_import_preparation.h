#pragma once

#include "finance/data/alipay_import_account.h"
#include "finance/models/import/finance_import_plan.h"
#include "foundation/json.h"
#include "foundation/picked_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvine::finance {

//! The upload of an import: a zip of stored entries ("proofs/<n>.<ext>" for
//! each distinct proof file, then "rows.json").
struct FinanceImportPayload
{
    QByteArray bytes;
    qsizetype proofCount = 0;
};

//! A file's name and its plan, as merged.
struct FinanceImportFilePlan
{
    QString file;
    FinanceImportPlan plan;
};

//! What one pass over the picked files gives.
struct FinanceImportPreparation
{
    //! Logins rows asked for and nobody looked up yet (first pass only).
    QStringList logins;
    //! Only with no logins, no row errors and at least one entry.
    std::optional<FinanceImportPayload> payload;
    FinanceImportPlan plan;
};

//! Resolved Alipay accounts by login name.
using AlipayImportAccounts = QHash<QString, AlipayImportAccount>;

//! A picked file may not exceed this, nor all picked files together the total.
constexpr qint64 kFinanceImportFileLimit = 100LL * 1024 * 1024;
constexpr qint64 kFinanceImportTotalLimit = 300LL * 1024 * 1024;

//! Reads, parses, merges and checks the picked files and, when the plan is
//! clean, encodes the payload. Without `accounts` every login a row asks for
//! is collected; with them, rows are resolved from the map. Fails with an
//! ApiFailure whose message the operator reads (prefixed with the file name
//! when several files were picked). Pure: runs in a background task.
FinanceImportPreparation prepareImport(const QList<foundation::PickedFile> &files, const QDateTime &now,
                                       const QSet<QString> &categoryCodes,
                                       const std::optional<AlipayImportAccounts> &accounts);

//! One plan of several files: template and legacy files may not mix; legacy
//! flows that reference parents follow all others.
FinanceImportPlan mergeFinanceImportPlans(const QList<FinanceImportFilePlan> &plans);
//! The plan with an error for every entry whose import key an earlier entry
//! (of any file) already has; a plan with row errors comes back unchanged.
FinanceImportPlan replacementPlan(const FinanceImportPlan &plan);
//! The own side's merchant number of a flow body (its account for bank flows).
QString importMerchant(const foundation::Json &body);
//! The payload archive of a clean plan.
FinanceImportPayload encodePayload(const FinanceImportPlan &plan);

} // namespace quorvine::finance
