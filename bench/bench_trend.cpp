/*
 * Measures three parts of the finance trend chart: sorting daily targets into its weekly buckets,
 * painting it, and moving the pointer over it. Each benchmark first takes the fastest of 20 runs
 * of a reference job (sorting the date strings, drawing bare polylines, or one full paint) and
 * hands it to measureAgainst, which reports the ratio beside a limit without enforcing it. The
 * data comes from fixed formulas, so runs are comparable.
 */
#include "bench_support.h"

#include "finance/data/finance_targets.h"
#include "finance/ui/trend/trend_plot.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QStringList>

#include <algorithm>

using namespace quorvine;
using finance::FinanceDailyTarget;
using finance::FinanceMoney;
using finance::FinanceTrend;

namespace {

constexpr int bucketCount = 400;
constexpr int targetCount = 3000;
const QSize plotSize(1000, 171);

//! 400 weekly buckets from Monday 2019-01-07, with amounts that rise and fall.
FinanceTrend weeklyTrend()
{
    FinanceTrend trend;
    const QDate first(2019, 1, 7);
    trend.startDate = first.toString(Qt::ISODate);
    // The end date is inclusive: 400 * 7 - 1 = 2,799 days after the first, the Sunday of the last
    // week.
    trend.endDate = first.addDays(bucketCount * 7 - 1).toString(Qt::ISODate);
    trend.granularity = QStringLiteral("WEEK");
    for (int i = 0; i < bucketCount; ++i) {
        // The remainder makes the amounts climb and drop: bucket 11 gets 187,109 and bucket 12
        // falls to 105,028. The largest product, 399 * 104,729, still fits an int.
        trend.points.append({first.addDays(i * 7).toString(Qt::ISODate), FinanceMoney(100'000 + (i * 7919) % 90'000),
                             FinanceMoney(60'000 + (i * 104'729) % 70'000)});
    }
    return trend;
}

//! 3,000 days of targets from the trend's first day on.
QMap<QString, FinanceDailyTarget> dailyTargets()
{
    QMap<QString, FinanceDailyTarget> targets;
    const QDate first(2019, 1, 7);
    // The buckets span 2,800 days, so the last 200 targets lie past the trend's end.
    for (int day = 0; day < targetCount; ++day) {
        const QString date = first.addDays(day).toString(Qt::ISODate);
        targets.insert(date, {date, FinanceMoney(20'000 + day % 500), FinanceMoney(10'000 + day % 300)});
    }
    return targets;
}

void BM_TrendTargetBuckets(benchmark::State &state)
{
    const FinanceTrend trend = weeklyTrend();
    const QMap<QString, FinanceDailyTarget> targets = dailyTargets();
    QStringList dates;
    for (const FinanceDailyTarget &target : targets)
        dates.append(target.targetDate);
    // The dates arrive ordered from the map; shuffle them so the sort works.
    std::reverse(dates.begin(), dates.end());
    const double baseline = bench::fastestSeconds([&] {
        // A fresh copy for each run, since sorting `dates` itself would leave later runs an
        // already sorted list.
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }, 20);
    bench::measureAgainst(state, baseline, 2.0, [&] { return finance::bucketFinanceTargets(trend, targets); });
    state.counters["baseline_ms"] = baseline * 1000;
}
BENCHMARK(BM_TrendTargetBuckets)->Unit(benchmark::kMillisecond)->Iterations(20);

struct PlotRig
{
    finance::TrendPlot plot;
    QImage image{plotSize, QImage::Format_ARGB32_Premultiplied};

    // Paints once, so that first-time work is done before a benchmark starts its clock.
    PlotRig()
    {
        const FinanceTrend trend = weeklyTrend();
        plot.resize(plotSize);
        plot.setData(trend, trend.endDate, finance::bucketFinanceTargets(trend, dailyTargets()));
        paint();
    }

    void paint() { plot.render(&image); }
};

//! Six antialiased polylines of the plot's points in the same image.
double polylineSeconds(const finance::TrendPlot &plot)
{
    QList<QPolygonF> lines;
    const qreal span = qreal(plot.axis().maximum - plot.axis().minimum);
    for (int series = 0; series < 6; ++series) {
        QPolygonF line;
        const auto &values = plot.values(series);
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values.at(i)) {
                // With 400 values a slot is 960 / 400 = 2.4 pixels wide, so the first point sits
                // at x = 41.2. The axis minimum maps to y = 145 and the maximum to 0. Missing
                // values are skipped, and the line runs straight across them.
                line.append(QPointF(40 + (qreal(i) + 0.5) * (plotSize.width() - 40) / qreal(values.size()),
                                    145 - qreal(*values.at(i) - plot.axis().minimum) / span * 145));
            }
        }
        lines.append(line);
    }
    QImage image(plotSize, QImage::Format_ARGB32_Premultiplied);
    return bench::fastestSeconds([&] {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPolygonF &line : std::as_const(lines)) {
            painter.setPen(QPen(Qt::red, 1.4));
            painter.drawPolyline(line);
        }
    }, 20);
}

void BM_TrendPlotPaint(benchmark::State &state)
{
    PlotRig rig;
    const double baseline = polylineSeconds(rig.plot);
    bench::measureAgainst(state, baseline, 3.0, [&] { rig.paint(); });
    state.counters["baseline_ms"] = baseline * 1000;
}
BENCHMARK(BM_TrendPlotPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TrendHoverMove(benchmark::State &state)
{
    PlotRig rig;
    const double paint = bench::fastestSeconds([&] { rig.paint(); }, 20);
    // Two pointer positions in different slots, so every move changes the
    // hovered bucket and lays the tooltip out again.
    bool right = false;
    // Only hoverAt is timed, with no explicit paint; the limit of 0.1 sets a move against a tenth
    // of a full paint.
    bench::measureAgainst(state, paint, 0.1, [&] {
        right = !right;
        rig.plot.hoverAt(QPointF(right ? 900 : 300, 60));
    });
    state.counters["paint_ms"] = paint * 1000;
}
BENCHMARK(BM_TrendHoverMove)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
