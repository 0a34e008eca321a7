#pragma once

#include "app/hosts/module_page_host.h"
#include "marketing/marketing_services.h"

namespace quorvine::authorization {
class AccessSnapshot;
}

namespace quorvine::app {

//! The host of the KOL marketing ("INCREMENT_MARKETING_ORVIK").
class OrvikMarketingPage final : public ModulePageHost
{
    Q_OBJECT

public:
    static inline const QString moduleCode = QStringLiteral("INCREMENT_MARKETING_ORVIK");

    //! `onWithdrawChanged` and `withdrawEvents` are empty without the
    //! workspace's pending-withdrawal badge.
    OrvikMarketingPage(marketing::MarketingServices &services, const authorization::AccessSnapshot &snapshot,
                       QWidget *header, marketing::MarketingAction onWithdrawChanged,
                       marketing::MarketingWithdrawEvents *withdrawEvents, QWidget *parent);
};

} // namespace quorvine::app
