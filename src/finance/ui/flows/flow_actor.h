#pragma once

#include "finance/data/finance_flow.h"

#include <QString>

#include <optional>

namespace quorvine::finance {

//! Who a person field names: the shown value and the username as tooltip.
struct FlowActor
{
    QString value;
    //! The trimmed username when there is one; empty: no tooltip.
    QString toolTip;

    friend bool operator==(const FlowActor &, const FlowActor &) = default;
};

//! "SYSTEM" without an id; else the trimmed nickname, the trimmed username,
//! or, with both blank, the id.
FlowActor flowActor(const std::optional<foundation::DomainId> &id, const QString &nickname, const QString &username);
//! "添加人" of `flow`.
FlowActor flowCreator(const FinanceFlowDetails &flow);
//! "修改人" of `flow`: an updater who is the creator (both absent count as
//! one) takes the creator's nickname and username where its own are empty.
FlowActor flowUpdater(const FinanceFlowDetails &flow);

} // namespace quorvine::finance
