#pragma once

#include "analytics/models/orvik_ai_missing_badge.h"
#include "finance/models/finance_pending_badge.h"
#include "marketing/models/marketing_withdraw_badge.h"
#include "marketing/models/marketing_withdraw_events.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace quorvine::authorization {
class AccessSnapshot;
}
namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::app {

class SessionEventRelay;
struct WorkspacePageServices;

//! The three sidebar badges of a workspace: pending finance flows, missing AI
//! analyses and withdrawal tasks (with the events that drive the last one).
//! Each lives while the snapshot grants its module the right it needs, and
//! starts after the build that made it.
class WorkspaceBadges : public QObject
{
    Q_OBJECT

public:
    static const QString financeModule;
    static const QString aiMissingModule;
    static const QString withdrawModule;

    //! `services` and `events` must outlive the badges.
    WorkspaceBadges(const WorkspacePageServices &services, SessionEventRelay &events, QObject *parent);

    //! Makes the badges `snapshot` grants and ends the others.
    void sync(const authorization::AccessSnapshot &snapshot);
    //! Ends every badge now; each is deleted later.
    void end();
    //! Module code -> the count of its badge (0 without one).
    QHash<QString, qint64> counts() const;

    finance::FinancePendingBadge *finance() const { return _finance; }
    analytics::OrvikAiMissingBadge *aiMissing() const { return _aiMissing; }
    marketing::MarketingWithdrawBadge *withdraw() const { return _withdraw; }
    marketing::MarketingWithdrawEvents *withdrawEvents() const { return _withdrawEvents; }

    //! Refreshes `badge` when it is a count badge that still lives.
    static QCoro::Task<> refresh(QPointer<foundation::DisposeGuard> badge);
    //! Refreshes the finance badge kept when it runs: it may have come or gone
    //! since the caller was built.
    static QCoro::Task<> refreshFinance(QPointer<WorkspaceBadges> badges);

signals:
    void changed();

private:
    //! Makes the badge of `slot` when `enabled` and none is kept, and starts
    //! it after this turn if it is still the kept one; ends it when not `enabled`.
    template<typename Badge>
    void keep(QPointer<Badge> &slot, bool enabled, const std::function<Badge *()> &make,
              std::function<void(Badge &)> start);
    void endWithdrawEvents();

    const WorkspacePageServices &_services;
    SessionEventRelay &_events;
    QPointer<finance::FinancePendingBadge> _finance;
    QPointer<analytics::OrvikAiMissingBadge> _aiMissing;
    QPointer<marketing::MarketingWithdrawBadge> _withdraw;
    QPointer<marketing::MarketingWithdrawEvents> _withdrawEvents;
};

} // namespace quorvine::app
