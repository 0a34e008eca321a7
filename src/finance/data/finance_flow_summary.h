#pragma once

#include "finance/models/finance_money.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::finance {

//! The list record of one business flow.
struct FinanceFlowSummary
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    std::optional<foundation::DomainId> categoryId{};
    std::optional<foundation::DomainId> iconAssetId{};
    //! "INCOME" or "OUTCOME" as the service sent it.
    QString recordType{};
    QString categoryCode{};
    QString categoryName{};
    //! "WECHAT" already read as "WXPAY".
    QString channel{};
    QString iconUrl{};
    QString title{};
    //! Each the empty text, "NO_NEED", "PENDING" or "COMPLETED".
    QString reimbursementStatus{};
    QString taxStatus{};
    QString invoiceStatus{};
    std::optional<QString> accountShortName{};
    std::optional<QString> accountChannel{};
    //! The flow's own side: the payee of an income, the payer otherwise.
    QString ownName{};
    QString ownNumber{};
    bool hasRefund = false;
    FinanceMoney amount{};
    QDateTime paidAt{};
    //! Sent back as expected_updated_at when the flow changes.
    QDateTime updatedAt{};

    //! Throws FormatFailure.
    static FinanceFlowSummary fromJson(const foundation::Json &map);

    bool income() const;
    //! The flow still needs attention: no category, or a status not filled in.
    //! A status of "PENDING" alone does not make it pending.
    bool pending() const;

    friend bool operator==(const FinanceFlowSummary &, const FinanceFlowSummary &) = default;
};

} // namespace quorvine::finance
