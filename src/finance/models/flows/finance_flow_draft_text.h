#pragma once

#include "finance/models/finance_flow_body.h"
#include "finance/models/flows/finance_proof_file.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

namespace quorvine::finance {

//! The texts of the flow dialog's controls by key, in the dialog's order.
using FinanceDraftForm = QList<QPair<QString, QString>>;
//! The proofs of a flow by kind, in kind order.
using FinanceProofLists = std::array<QList<FinanceProofFilePointer>, 3>;

//! What a stored flow draft restores.
struct FinanceFlowDraftContent
{
    FinanceDraftForm form;
    QList<FinanceFlowParent> parents;
    FinanceProofLists proofs;
};

//! The draft text: {"form", "parents" (only with parents), "payments",
//! "invoices", "reimbursements"}. Local proofs keep only their key and label.
QString encodeFinanceFlowDraft(const FinanceDraftForm &form, const QList<FinanceFlowParent> &parents,
                               const FinanceProofLists &proofs);

//! Reads a draft text; local proofs take their bytes from `pendingFiles`
//! when the page still holds them. Older forms are brought up to date (their
//! typed parent numbers become parents, "WECHAT" becomes "WXPAY", retired
//! keys go). Throws a FormatFailure for a text that is no such draft.
FinanceFlowDraftContent decodeFinanceFlowDraft(const QString &text, const QHash<QString, QByteArray> &pendingFiles);

//! The value of `key` in `form`, or none.
std::optional<QString> draftValue(const FinanceDraftForm &form, const QString &key);

} // namespace quorvine::finance
