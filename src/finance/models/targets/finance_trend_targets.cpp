/*
 * Keeps the targets for one tracked date range. track() records the range and starts reload(),
 * which collects all windows in a local map and publishes it in one step, so listeners never see a
 * half-read range.
 */
#include "finance/models/targets/finance_trend_targets.h"

#include "finance/data/remote_finance_targets.h"
#include "finance/models/finance_time.h"
#include "foundation/async/task.h"

#include <QPointer>

#include <algorithm>

namespace quorvine::finance {

FinanceTrendTargets::FinanceTrendTargets(RemoteFinanceTargets &targets, QObject *parent)
    : foundation::ChangeNotifier(parent)
    , _source(targets)
{
}

void FinanceTrendTargets::track(const QString &start, const QString &end)
{
    const std::pair<QString, QString> range{start, end};
    if (_range == range)
        return;
    _range = range;
    _targets.clear();
    foundation::detach(reload(), "finance trend targets");
}

QCoro::Task<> FinanceTrendTargets::reload()
{
    if (!_range)
        co_return;
    const QPointer<FinanceTrendTargets> self(this);
    const int generation = ++_loadGeneration;
    const std::pair<QString, QString> range = *_range;
    QMap<QString, FinanceDailyTarget> read;
    try {
        QDate from = parseFinanceDate(range.first).date();
        const QDate to = parseFinanceDate(range.second).date();
        while (from <= to) {
            // Both ends count, hence the minus 1: from 2024-01-01 the first window ends on
            // 2024-12-31, and the next starts on 2025-01-01.
            const QDate windowEnd = std::min(from.addDays(windowDays - 1), to);
            QString start = from.toString(Qt::ISODate);
            QString end = windowEnd.toString(Qt::ISODate);
            const QList<FinanceDailyTarget> window = co_await _source.targets(std::move(start), std::move(end));
            // Checked after each wait, before any member is used: the object may be gone or a
            // newer reload may have started.
            if (!self || disposed() || generation != _loadGeneration)
                co_return;
            for (const FinanceDailyTarget &day : window)
                read.insert(day.targetDate, day);
            from = windowEnd.addDays(1);
        }
    } catch (const std::exception &) {
        // Drops windows already read, then goes on to commit the empty map and notify. An
        // unreadable date ends up here too.
        read.clear();
    }
    if (!self || disposed() || generation != _loadGeneration)
        co_return;
    _targets = std::move(read);
    notifyListeners();
}

} // namespace quorvine::finance
