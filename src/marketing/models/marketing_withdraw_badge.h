#pragma once

#include "foundation/view_models/count_badge.h"

#include <QMetaObject>

namespace quorvine::marketing {

class MarketingWithdrawEvents;
class WithdrawTaskCounter;

//! The number of pending KOL withdrawal tasks, on the sidebar entry of the
//! marketing module. It reads again whenever its withdrawal events publish a
//! batch (a full refresh included), so it needs no timer of its own.
class MarketingWithdrawBadge final : public foundation::CountBadge
{
    Q_OBJECT

public:
    //! `counter` must outlive the badge.
    explicit MarketingWithdrawBadge(WithdrawTaskCounter &counter, QObject *parent = nullptr);

    //! Follows `events` (subscribed once, however often it is called), then
    //! reads at once. `events` is disposed after the badge.
    void start(MarketingWithdrawEvents &events);

    //! Stops following the events, then disposes as a CountBadge.
    void dispose() override;

protected:
    QCoro::Task<qint64> readCount() override;

private:
    WithdrawTaskCounter &_counter;
    QMetaObject::Connection _subscription;
};

} // namespace quorvine::marketing
