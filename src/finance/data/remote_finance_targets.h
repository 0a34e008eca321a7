#pragma once

#include "finance/data/finance_daily_target.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::finance {

//! Reads and writes the daily targets of the company; the base of the finance
//! repository, so every holder of the repository has the targets too. Keeps
//! no state besides the client, and touches nothing of itself after a call has
//! sent its request.
class RemoteFinanceTargets
{
public:
    //! `client` must outlive every call.
    explicit RemoteFinanceTargets(foundation::HttpApiClient &client);
    virtual ~RemoteFinanceTargets() = default;

    RemoteFinanceTargets(const RemoteFinanceTargets &) = delete;
    RemoteFinanceTargets &operator=(const RemoteFinanceTargets &) = delete;

    //! The targets of the days from `startDate` to `endDate` (YYYY-MM-DD, both
    //! included), in reply order. A reply that is not a list of valid targets
    //! fails as a whole with its FormatFailure.
    QCoro::Task<QList<FinanceDailyTarget>> targets(QString startDate, QString endDate);
    //! Sends every target with both amounts, a null clearing that series of
    //! that day.
    QCoro::Task<> saveTargets(QList<FinanceDailyTarget> targets);

private:
    foundation::HttpApiClient &_client;
};

} // namespace quorvine::finance
