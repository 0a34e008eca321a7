#pragma once

#include "finance/models/finance_money.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

namespace quorvine::finance {

//! A child flow listed in a full flow.
struct FinanceRelatedFlow
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    QString title{};
    bool income = false;
    FinanceMoney amount{};
    QDateTime paidAt{};

    //! Throws FormatFailure.
    static FinanceRelatedFlow fromJson(const foundation::Json &map);

    friend bool operator==(const FinanceRelatedFlow &, const FinanceRelatedFlow &) = default;
};

} // namespace quorvine::finance
