#pragma once

#include "finance/models/finance_money.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::finance {

//! A candidate parent offered while a flow is edited.
struct FinanceRelatedFlowOption
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    QString title{};
    //! The parent reference: trade number, and ":" and the refund number where
    //! there is one; empty when the flow has neither.
    QString reference{};
    bool income = false;
    FinanceMoney amount{};

    //! Throws FormatFailure.
    static FinanceRelatedFlowOption fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceRelatedFlowOption &, const FinanceRelatedFlowOption &) = default;
};

} // namespace quorvine::finance
