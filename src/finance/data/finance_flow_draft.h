#pragma once

#include "foundation/domain_id.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! A flow as text, before the flow body is built and checked from it. The flow
//! form fills it from its fields, the import from a spreadsheet row.
struct FinanceFlowDraft
{
    //! "INCOME" or "OUTCOME".
    QString recordType{};
    //! The category code or name, used when no categoryId is given.
    QString category{};
    //! "WXPAY", "ALIPAY" or "BANK".
    QString channel{};
    QString title{};
    //! Yuan as typed, read later by FinanceMoney::parseYuan.
    QString amount{};
    //! A form time or a spreadsheet time, as typed.
    QString paidAt{};
    QString payerName{};
    QString payerAccount{};
    //! The payer's merchant number.
    QString payerId{};
    QString payeeName{};
    QString payeeAccount{};
    QString payeeId{};
    //! The form leaves the bank names empty; the import fills them.
    QString payerBankName{};
    QString payeeBankName{};
    QString reimbursement{};
    QString tax{};
    QString invoice{};
    //! Uploaded asset ids, separated by ",", "，" or white space.
    QString invoiceProofIds{};
    QString paymentProofIds{};
    QString reimbursementProofIds{};
    QString channelTransNo{};
    QString channelRefundNo{};
    QString remark{};
    std::optional<foundation::DomainId> categoryId{};
    std::optional<foundation::DomainId> channelAccountId{};

    friend bool operator==(const FinanceFlowDraft &, const FinanceFlowDraft &) = default;
};

} // namespace quorvine::finance
