#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

namespace quorvine::finance {

//! A saved payer or payee pair offered by autocompletion.
struct FinanceFlowAccount
{
    // The other members carry {} so that {.id = ...} leaves them empty.
    foundation::DomainId id;
    QString name{};
    QString account{};

    //! Throws FormatFailure.
    static FinanceFlowAccount fromJson(const foundation::Json &map);

    //! Both texts equal exactly, untrimmed and case-sensitive.
    bool matches(const QString &otherName, const QString &otherAccount) const;

    friend bool operator==(const FinanceFlowAccount &, const FinanceFlowAccount &) = default;
};

} // namespace quorvine::finance
