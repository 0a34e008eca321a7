#pragma once

#include "finance/data/finance_daily_target.h"
#include "foundation/change_notifier.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace quorvine::finance {

class RemoteFinanceTargets;

//! The daily targets of the range a trend covers, for its target lines. A
//! failed load leaves no targets and says nothing.
class FinanceTrendTargets : public foundation::ChangeNotifier
{
    Q_OBJECT

public:
    //! The longest range one request asks for, both ends included.
    static constexpr int windowDays = 366;

    //! `targets` must outlive every reload.
    explicit FinanceTrendTargets(RemoteFinanceTargets &targets, QObject *parent = nullptr);

    //! A new range empties the targets without notifying and starts a reload;
    //! the same range changes nothing. Safe to call while building a screen.
    void track(const QString &start, const QString &end);
    //! Reads the tracked range in windows of at most 366 days, one after the
    //! other; any failure drops them all. Only the newest reload commits.
    QCoro::Task<> reload();

    const std::optional<std::pair<QString, QString>> &trackedRange() const { return _range; }
    const QMap<QString, FinanceDailyTarget> &targets() const { return _targets; }

private:
    RemoteFinanceTargets &_source;
    std::optional<std::pair<QString, QString>> _range;
    QMap<QString, FinanceDailyTarget> _targets;
    int _loadGeneration = 0;
};

} // namespace quorvine::finance
