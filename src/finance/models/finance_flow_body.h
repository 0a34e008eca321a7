#pragma once

#include "finance/data/finance_flow.h"
#include "finance/data/finance_flow_draft.h"
#include "finance/models/finance_time.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace quorvine::finance {

//! The kinds of proof a flow carries, in the order the body lists them; also
//! the order of the proof sections, of the lists of a draft and of the file
//! parts of a submission.
enum class FinanceProofKind {
    payment,
    invoice,
    reimbursement,
};

//! Every proof kind in order.
inline constexpr std::array<FinanceProofKind, 3> financeProofKinds{
    FinanceProofKind::payment, FinanceProofKind::invoice, FinanceProofKind::reimbursement};

//! The upload code: "payment_cert", "invoice_cert" or "reimbursement_cert".
QString code(FinanceProofKind kind);
//! "支付凭证", "发票凭证" or "报销凭证".
QString label(FinanceProofKind kind);
//! The key of the kind's list in a flow draft: "payments", "invoices" or "reimbursements".
QString draftKey(FinanceProofKind kind);

//! A parent of a flow: an existing flow picked by id, or (without id) a typed
//! channel transaction number in `label`.
struct FinanceFlowParent
{
    std::optional<foundation::DomainId> id{};
    QString label{};

    friend bool operator==(const FinanceFlowParent &, const FinanceFlowParent &) = default;
};

//! How a flow body is built: the flow form uses the defaults, the import turns
//! `manual` and `checkCompletionProofs` off and reads wall times.
struct FinanceFlowBodyOptions
{
    std::function<QDateTime(const QString &)> parsePaidAt = parseFinanceFormTime;
    bool checkCompletionProofs = true;
    bool manual = true;
    //! The stored flow when an existing one is edited.
    std::optional<FinanceFlow> original{};
    QList<FinanceFlowParent> parents{};
    //! Proof kinds whose new local files are uploaded with this submission.
    QSet<FinanceProofKind> pendingProofs{};
};

//! The service body of a flow for submitFlow or updateFlow. Every field is
//! checked; all messages are collected by form field key and thrown together
//! as one FieldFailures. Failures other than FormatFailures pass unchanged.
foundation::Json financeFlowBody(const FinanceFlowDraft &draft, const QDateTime &now,
                                 const FinanceFlowBodyOptions &options = {});

} // namespace quorvine::finance
