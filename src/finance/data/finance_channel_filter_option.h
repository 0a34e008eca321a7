#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! A channel-account choice of the flow filters and the flow form: an own
//! channel account or a counterparty account seen on flows.
struct FinanceChannelFilterOption
{
    //! None for a counterparty account.
    std::optional<foundation::DomainId> channelAccountId{};
    //! Sent in "channel_account_keys" filters.
    QString accountKey{};
    QString channelType{};
    QString partyName{};
    QString shortName{};
    QString accountNo{};
    std::optional<QString> accountTail{};
    //! Present for own channel accounts.
    std::optional<QString> status{};

    //! Throws FormatFailure; the three names and numbers are trimmed.
    static FinanceChannelFilterOption fromJson(const foundation::Json &map);

    //! The option's text in menus and in the filter summary.
    QString summary() const;

    friend bool operator==(const FinanceChannelFilterOption &, const FinanceChannelFilterOption &) = default;
};

} // namespace quorvine::finance
