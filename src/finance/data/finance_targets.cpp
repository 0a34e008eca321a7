/*
 * Splits a monthly total into daily amounts and, separately, adds daily targets up into the
 * buckets of a trend. Both work in whole integers and share no state. The bucketing relies on
 * YYYY-MM-DD texts sorting in date order, and picks a faster lookup when the buckets are sorted.
 */
#include "finance/data/finance_targets.h"

#include "foundation/failure.h"

#include <algorithm>

namespace quorvine::finance {

using namespace foundation;

QList<qint64> splitMonthCents(qint64 totalFen, int days)
{
    if (days <= 0)
        throw ArgumentFailure(QStringLiteral("月份天数必须大于 0"));
    const qint64 count = days;
    const qint64 base = totalFen / count;
    // The remainder from 0 to days - 1, also for a negative total.
    const qint64 remainder = ((totalFen % count) + count) % count;
    // Over 3 days, 11 has base 3 and remainder 2, so it rounds up to 4 and splits into 4, 4, 3; 10
    // stays at 3 and gives 3, 3, 4. Rounding up can overshoot: 2 over 4 days would put 1 on three
    // days, so the next check falls back to 0, 0, 0, 2.
    qint64 each = 2 * remainder >= count ? base + 1 : base;
    // 128 bits: the product may pass the 64-bit range for totals near it.
    if (static_cast<__int128>(each) * (count - 1) > totalFen)
        each = base;

    // For a single day this list is empty and the total becomes the only amount.
    QList<qint64> amounts(days - 1, each);
    amounts.append(static_cast<qint64>(static_cast<__int128>(totalFen) - static_cast<__int128>(each) * (count - 1)));
    return amounts;
}

FinanceTargetSeries bucketFinanceTargets(const FinanceTrend &trend, const QMap<QString, FinanceDailyTarget> &targets)
{
    const qsizetype points = trend.points.size();
    FinanceTargetSeries series;
    // Every series gets one empty entry per point up front, so the lists match the trend in length
    // even where no target falls.
    for (auto &list : series)
        list = QList<std::optional<qint64>>(points);
    if (points == 0)
        return series;

    // Ascending bucket dates allow a search per target; any other order keeps
    // the scan, whose answer ("the last bucket not after the date") the search
    // reproduces on sorted dates, repeated ones included.
    const auto &buckets = trend.points;
    // Equal neighbours still count as sorted, since the comparison is strict.
    const bool ascending = std::is_sorted(buckets.cbegin(), buckets.cend(),
                                          [](const FinanceTrendPoint &a, const FinanceTrendPoint &b) {
                                              return a.bucketDate < b.bucketDate;
                                          });
    const auto bucketOf = [&](const QString &date) {
        if (ascending) {
            const auto after = std::upper_bound(buckets.cbegin(), buckets.cend(), date,
                                                [](const QString &day, const FinanceTrendPoint &point) {
                                                    return day < point.bucketDate;
                                                });
            // The search finds the first bucket after the date, and the one before it holds the
            // date. With buckets 2024-01-01 and 2024-01-08, 2024-01-05 lands in index 0. At the
            // beginning there is none before, so index 0 is used.
            return after == buckets.cbegin() ? qsizetype(0) : qsizetype(after - buckets.cbegin()) - 1;
        }
        qsizetype bucket = 0;
        for (qsizetype i = 0; i < points; ++i) {
            if (buckets.at(i).bucketDate <= date)
                bucket = i;
        }
        return bucket;
    };

    for (const FinanceDailyTarget &target : targets) {
        const QString &date = target.targetDate;
        // Both ends of the period are included.
        if (date < trend.startDate || date > trend.endDate)
            continue;
        const qsizetype bucket = bucketOf(date);
        for (int index = 0; index < 3; ++index) {
            const std::optional<FinanceMoney> value = target.value(index);
            if (!value)
                continue;
            std::optional<qint64> &entry = series[std::size_t(index)][bucket];
            qint64 sum = 0;
            // The sum is checked before it is stored, so an overflow throws instead of wrapping.
            // The first target turns an empty entry into a number, and a target of 0 thus gives 0,
            // not an empty entry.
            if (__builtin_add_overflow(entry.value_or(0), value->fen(), &sum))
                throw FormatFailure(QStringLiteral("接口金额必须为安全范围内的整数分"));
            entry = sum;
        }
    }
    return series;
}

} // namespace quorvine::finance
