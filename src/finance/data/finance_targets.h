#pragma once

#include "finance/data/finance_daily_target.h"
#include "finance/data/finance_trend.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace quorvine::finance {

//! The target series of a trend, indexed like FinanceDailyTarget::value
//! (income, expense, profit), one entry per trend point; an empty entry is a
//! bucket without any target of that series.
using FinanceTargetSeries = std::array<QList<std::optional<qint64>>, 3>;

//! A month's total split into `days` daily amounts that sum to it exactly:
//! the first days take the average rounded half up (unless that would pass the
//! total), the last day takes what remains. Throws ArgumentFailure when `days`
//! is not positive.
QList<qint64> splitMonthCents(qint64 totalFen, int days);

//! Sums the targets into the buckets of `trend`. A target outside the trend's
//! dates is skipped; one before the first bucket counts in the first. Dates
//! are compared as their YYYY-MM-DD texts. Throws FormatFailure
//! "接口金额必须为安全范围内的整数分" when a sum leaves the 64-bit range.
FinanceTargetSeries bucketFinanceTargets(const FinanceTrend &trend, const QMap<QString, FinanceDailyTarget> &targets);

} // namespace quorvine::finance
