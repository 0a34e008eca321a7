/*
 * Checks the calculations behind the trend chart: axis scale, line points, hover and tooltip
 * positions, texts, and the assignment of targets to buckets. The functions are called directly
 * with values, so no service, window or event loop takes part. Most tests compare with figures
 * fixed in their data rows. The assignment to buckets is compared with a plain scan written here,
 * which states the rule in its simplest form. Money is in fen throughout, and horizontal chart
 * positions count buckets, with slot i reaching from i - 0.5 to i + 0.5.
 */
#include "finance/data/finance_targets.h"
#include "finance/ui/trend/trend_geometry.h"
#include "foundation/failure.h"

#include <QTest>

#include <limits>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

using Values = QList<std::optional<qreal>>;

//! "x:y" per point, "|" for a gap.
QString spotsText(const QList<std::optional<QPointF>> &spots)
{
    // Turns the points into one string so that a failed comparison prints the whole line. Whole
    // numbers appear without decimals, as in "0:1".
    QStringList parts;
    for (const std::optional<QPointF> &spot : spots)
        parts.append(spot ? QStringLiteral("%1:%2").arg(spot->x()).arg(spot->y()) : QStringLiteral("|"));
    return parts.join(QLatin1Char(' '));
}

// Keeps the bucket dates in the order given, even unsorted or unreadable ones. The range covers
// all of 2026, so the tests' March targets are decided by the buckets alone.
FinanceTrend trendOf(const QStringList &bucketDates)
{
    FinanceTrend trend;
    trend.startDate = QStringLiteral("2026-01-01");
    trend.endDate = QStringLiteral("2026-12-31");
    trend.granularity = QStringLiteral("DAY");
    for (const QString &date : bucketDates)
        trend.points.append(FinanceTrendPoint{date, FinanceMoney(0), FinanceMoney(0)});
    return trend;
}

//! The rule itself, by scanning: the last bucket whose date is not after
//! the target's, else the first.
FinanceTargetSeries scanned(const FinanceTrend &trend, const QMap<QString, FinanceDailyTarget> &targets)
{
    FinanceTargetSeries series;
    // All series get one slot per bucket and start out absent, not at zero.
    for (auto &list : series)
        list = QList<std::optional<qint64>>(trend.points.size());
    for (const FinanceDailyTarget &target : targets) {
        // ISO dates have a fixed width, so comparing them as text orders them by day. Both ends of
        // the range count as inside.
        if (target.targetDate < trend.startDate || target.targetDate > trend.endDate || trend.points.isEmpty())
            continue;
        // The first bucket also receives targets dated before it.
        qsizetype bucket = 0;
        // The scan does not stop at the first match, so the last matching bucket wins even in an
        // unsorted list. With buckets on the 16th, 9th and 2nd, a target of the 10th matches the
        // second and then the third, and lands in the third.
        for (qsizetype i = 0; i < trend.points.size(); ++i) {
            if (trend.points.at(i).bucketDate <= target.targetDate)
                bucket = i;
        }
        for (int index = 0; index < 3; ++index) {
            // An absent amount leaves the slot as it is. A slot becomes a number only with its
            // first real amount, so "no target" stays distinct from a sum of zero.
            if (const auto value = target.value(index))
                series[std::size_t(index)][bucket] = series[std::size_t(index)][bucket].value_or(0) + value->fen();
        }
    }
    return series;
}

} // namespace

class TrendGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // The expected steps fit one rule: a quarter of the range, rounded up to 1, 2 or 5 times a
    // power of ten. For 123456 that is 30864, hence 50000, and the top is the next multiple,
    // 150000. The widths fit 12 plus 6.5 per character of the longest label: "1500" gives 38.
    void axis_data()
    {
        QTest::addColumn<qint64>("low");
        QTest::addColumn<qint64>("high");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("step");
        QTest::addColumn<bool>("tenThousands");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<qreal>("leftWidth");
        // An empty range still gets a step of one yuan, so the axis has a height to divide by.
        QTest::newRow("nothing") << qint64(0) << qint64(0) << qint64(0) << qint64(100) << qint64(100) << false
                                 << QStringList{"0", "1"} << 18.5;
        QTest::newRow("1234.56 yuan") << qint64(0) << qint64(123'456) << qint64(0) << qint64(150'000)
                                      << qint64(50'000) << false << QStringList{"0", "500", "1000", "1500"} << 38.0;
        // The unit follows the data and not the rounded top: 999999 keeps labels in yuan although
        // the axis ends at 10000 yuan.
        QTest::newRow("just below 万") << qint64(0) << qint64(999'999) << qint64(0) << qint64(1'000'000)
                                       << qint64(500'000) << false << QStringList{"0", "5000", "10000"} << 44.5;
        // A quarter of this range would give a step of 500000, but in this unit the step is at
        // least 1000000, so the labels stay whole numbers.
        QTest::newRow("exactly 万") << qint64(0) << qint64(1'000'000) << qint64(0) << qint64(1'000'000)
                                    << qint64(1'000'000) << true << QStringList{"0", "1万"} << 25.0;
        QTest::newRow("a loss in 万") << qint64(-2'000'000) << qint64(5'000'000) << qint64(-2'000'000)
                                      << qint64(6'000'000) << qint64(2'000'000) << true
                                      << QStringList{"-2万", "0", "2万", "4万", "6万"} << 31.5;
        // The lower end is rounded away from zero, from -50000 to -60000, so the lowest value
        // stays inside the axis.
        QTest::newRow("a loss in yuan") << qint64(-50'000) << qint64(0) << qint64(-60'000) << qint64(0)
                                        << qint64(20'000) << false << QStringList{"-600", "-400", "-200", "0"}
                                        << 38.0;
        // A quarter of 4000 is exactly 1000. It must be kept as the step and not pushed up to 2000
        // by rounding.
        QTest::newRow("a power of ten as rough step")
            << qint64(0) << qint64(4'000) << qint64(0) << qint64(4'000) << qint64(1'000) << false
            << QStringList{"0", "10", "20", "30", "40"} << 25.0;
        // The ends are beyond what a double counts exactly, so the step and the ticks have to come
        // out right in integers.
        QTest::newRow("near 2^53 fen") << qint64(-9007199254740991) << qint64(9007199254740991)
                                       << qint64(-10'000'000'000'000'000) << qint64(10'000'000'000'000'000)
                                       << qint64(5'000'000'000'000'000) << true
                                       << QStringList{"-10000000000万", "-5000000000万", "0", "5000000000万",
                                                      "10000000000万"}
                                       << 96.5;
    }

    void axis()
    {
        QFETCH(qint64, low);
        QFETCH(qint64, high);
        const TrendAxis axis = trendAxis(low, high);
        QTEST(axis.minimum, "minimum");
        QTEST(axis.maximum, "maximum");
        QTEST(axis.step, "step");
        QTEST(axis.tenThousands, "tenThousands");
        QStringList labels;
        // Both ends are among the ticks, as the expected labels show.
        for (const qint64 tick : axis.ticks())
            labels.append(axis.label(tick));
        QTEST(labels, "labels");
        QTEST(axis.leftWidth(), "leftWidth");
    }

    void axisNeverOverflowsAtTheIntegerEnds()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // The distance between these ends does not fit into a qint64. The checks ask for a usable
        // axis, with zero inside, a positive step and some ticks, and not for particular numbers.
        const TrendAxis axis = trendAxis(std::numeric_limits<qint64>::min(), largest);
        QVERIFY(axis.minimum <= 0);
        QVERIFY(axis.maximum > 0);
        QVERIFY(axis.step > 0);
        QVERIFY(!axis.ticks().isEmpty());
    }

    // A run of neighbouring values is drawn out flat by half a slot at both ends, so three values
    // span from -0.5 to 2.5. Runs are parted by one gap marker, with none before the first run or
    // after the last.
    void lineSpots_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QString>("spots");
        QTest::newRow("one run") << Values{1, 2, 3} << "-0.5:1 0:1 1:2 2:3 2.5:3";
        QTest::newRow("two runs with a gap") << Values{1, std::nullopt, 3, 4} << "-0.5:1 0:1 0.5:1 | 1.5:3 2:3 3:4 3.5:4";
        // Without the half slots a single value would be a point with no length and no visible
        // line.
        QTest::newRow("a lone value is one slot wide") << Values{std::nullopt, 7, std::nullopt} << "0.5:7 1:7 1.5:7";
        QTest::newRow("no gap after the last run") << Values{5, std::nullopt, std::nullopt} << "-0.5:5 0:5 0.5:5";
        QTest::newRow("all absent") << Values{std::nullopt, std::nullopt} << "";
        QTest::newRow("nothing") << Values{} << "";
    }

    void lineSpots()
    {
        QFETCH(Values, values);
        QTEST(spotsText(trendLineSpots(values)), "spots");
    }

    void positions()
    {
        // Five buckets over 400 px with 40 px of labels: 72 px per slot.
        QCOMPARE(trendSpotCenterX(400, 40, 4.5, -0.5, 0), 76.0);
        // The middle of slot 4 is 4.5 slots from the labels: 40 + 4.5 x 72 = 364.
        QCOMPARE(trendSpotCenterX(400, 40, 4.5, -0.5, 4), 364.0);
        // The labels are wider than the chart here. The result fits a plot held at 1 px, whose
        // middle is 40 + 0.5, so the width never turns negative.
        QCOMPARE(trendSpotCenterX(30, 40, 0.5, -0.5, 0), 40.5);
        QCOMPARE(trendTooltipTop(171, 100, 0, 100, 0), 0.0);
        QCOMPARE(trendTooltipTop(171, 100, 0, 0, 20), 109.0);
        QCOMPARE(trendTooltipTop(171, 100, 0, 50, 80), 0.0);
    }

    void tooltipLeft_data()
    {
        QTest::addColumn<qreal>("centre");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("left");
        // Half of the width is taken off the centre, 200 - 50, and the result is then held between
        // 0 and 400 - 100.
        QTest::newRow("centred") << 200.0 << 100.0 << 150.0;
        QTest::newRow("clamped at 0") << 30.0 << 100.0 << 0.0;
        QTest::newRow("clamped at the right edge") << 380.0 << 100.0 << 300.0;
        // The box reaches 350 + 50 = 400, so the clamp has nothing to move.
        QTest::newRow("ends exactly at the edge") << 350.0 << 100.0 << 300.0;
    }

    void tooltipLeft()
    {
        QFETCH(qreal, centre);
        QFETCH(qreal, width);
        QTEST(trendTooltipLeft(centre, width, 400), "left");
    }

    void hoveredIndex_data()
    {
        // Five buckets over 400 px with 40 px of labels: slot i spans 40 + 72 i ... 40 + 72 (i + 1).
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("index");
        // Positions left of the first slot give a negative index, which is raised to 0.
        QTest::newRow("over the labels") << 0.0 << 0;
        QTest::newRow("left quarter of the first slot") << 50.0 << 0;
        QTest::newRow("just inside slot 1") << 113.0 << 1;
        // 112 lies (112 - 40) / 72 = 1 slot from the labels. Less the half slot this is 0.5, which
        // rounds up to 1, so a boundary belongs to the slot on its right.
        QTest::newRow("a slot boundary rounds away from zero") << 112.0 << 1;
        // 143.9 / 72 - 0.5 is just under 1.5 and still rounds to 1.
        QTest::newRow("the right end of today's slot stays in it") << 183.9 << 1;
        QTest::newRow("the last slot") << 399.0 << 4;
        // The raw index would be 7; it is lowered to the last bucket.
        QTest::newRow("past the right edge") << 600.0 << 4;
    }

    void hoveredIndex()
    {
        QFETCH(qreal, x);
        QTEST(trendHoveredIndex(x, 400, 40, 5), "index");
    }

    // -1 means that there is nothing under the pointer, and it has to be ruled out before the
    // result is used as an index.
    void hoverWithoutBuckets() { QCOMPARE(trendHoveredIndex(100, 400, 40, 0), -1); }

    void dates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("granularity");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("title");
        // The weekday is added for days only, and only in the title; the axis label stays short.
        QTest::newRow("day") << "2026-05-03" << "DAY" << "5月3日" << "5月3日（周日）";
        QTest::newRow("a Monday") << "2026-05-04" << "DAY" << "5月4日" << "5月4日（周一）";
        // The title marks the date as standing for its whole week, while the axis shows the plain
        // day.
        QTest::newRow("week") << "2026-04-27" << "WEEK" << "4月27日" << "4月27日当周";
        QTest::newRow("month") << "2026-05-01" << "MONTH" << "2026年5月" << "2026年5月";
        // A date that does not exist is passed through as text in both places.
        QTest::newRow("unreadable") << "2026-02-30" << "DAY" << "2026-02-30" << "2026-02-30";
    }

    void dates()
    {
        QFETCH(QString, date);
        QFETCH(QString, granularity);
        QTEST(chartDate(date, granularity), "axis");
        QTEST(trendTooltipTitle(date, granularity), "title");
    }

    // Numbers 0 to 2 read the point itself and 3 to 5 the target series at that number less 3, in
    // the bucket given first. Number 2 is income less expense: 123450 - 124655 = -1205.
    void seriesValues()
    {
        const FinanceTrendPoint point{QStringLiteral("2026-05-03"), FinanceMoney(123'450), FinanceMoney(124'655)};
        FinanceTargetSeries targets;
        targets[0] = {std::nullopt, 500};
        targets[1] = {std::nullopt, std::nullopt};
        targets[2] = {std::nullopt, -1205};
        QCOMPARE(trendSeriesValue(0, true, point, 0, targets), QStringLiteral("1234.50"));
        QCOMPARE(trendSeriesValue(0, true, point, 2, targets), QStringLiteral("-12.05"));
        // With the flag off the point's own amounts read as having no data, while the target two
        // lines on is still shown.
        QCOMPARE(trendSeriesValue(0, false, point, 1, targets), QStringLiteral("暂无数据"));
        QCOMPARE(trendSeriesValue(1, false, point, 3, targets), QStringLiteral("5.00"));
        QCOMPARE(trendSeriesValue(1, true, point, 4, targets), QStringLiteral("暂无数据"));
        QCOMPARE(trendSeriesValue(1, true, point, 5, targets), QStringLiteral("-12.05"));
        // The same series as the 5.00 above, but in bucket 0, where the target is absent.
        QCOMPARE(trendSeriesValue(0, true, point, 3, targets), QStringLiteral("暂无数据"));
    }

    // The shapes cover what a search relying on sorted dates could get wrong. Letters sort after
    // digits, so "soon" is later than any target and is used only as the fallback first bucket.
    void bucketsBySearchAsByScan_data()
    {
        QTest::addColumn<QStringList>("buckets");
        QTest::newRow("ascending") << QStringList{"2026-03-02", "2026-03-09", "2026-03-16"};
        QTest::newRow("repeated dates") << QStringList{"2026-03-02", "2026-03-09", "2026-03-09", "2026-03-16"};
        QTest::newRow("descending") << QStringList{"2026-03-16", "2026-03-09", "2026-03-02"};
        QTest::newRow("shuffled") << QStringList{"2026-03-09", "2026-03-02", "2026-03-16", "2026-03-05"};
        QTest::newRow("unparsable") << QStringList{"soon", "2026-03-09", "later"};
        QTest::newRow("one bucket") << QStringList{"2026-03-09"};
    }

    void bucketsBySearchAsByScan()
    {
        QFETCH(QStringList, buckets);
        const FinanceTrend trend = trendOf(buckets);
        QMap<QString, FinanceDailyTarget> targets;
        // Twenty days reach before the first bucket, between buckets and past the last one.
        for (int day = 1; day <= 20; ++day) {
            const QString date = QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0'));
            FinanceDailyTarget target{date, FinanceMoney(day), {}};
            // Two days out of three have no expense, so present and absent amounts mix within a
            // bucket.
            if (day % 3 == 0)
                target.targetExpense = FinanceMoney(2 * day);
            targets.insert(date, target);
        }
        QCOMPARE(bucketFinanceTargets(trend, targets), scanned(trend, targets));
    }

    void bucketSumsPastTheIntegerRangeFail()
    {
        // With a single bucket both targets below fall into the same sum.
        const FinanceTrend trend = trendOf({"2026-03-02"});
        QMap<QString, FinanceDailyTarget> targets;
        targets.insert("2026-03-02", {"2026-03-02", FinanceMoney(std::numeric_limits<qint64>::max()), {}});
        // One fen more than the largest qint64 has to end in a FormatFailure, not wrap around to a
        // negative total.
        targets.insert("2026-03-03", {"2026-03-03", FinanceMoney(1), {}});
        QVERIFY_THROWS_EXCEPTION(FormatFailure, bucketFinanceTargets(trend, targets));
    }
};

// Plain arithmetic and text need no display, so a core application is enough.
QTEST_GUILESS_MAIN(TrendGeometryTest)
#include "tst_trend_targets_geometry.moc"
