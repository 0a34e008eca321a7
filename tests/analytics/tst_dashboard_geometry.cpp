/*
 * Checks the arithmetic and text formatting behind the analytics dashboard: row heights, bar
 * segments, person icons, a rounded trapezoid, rates and number texts. The table-driven checks
 * come in pairs: Qt Test runs the _data slot first, then calls the slot of the same name once per
 * row, which fetches the columns by name. The tested calls are static and get their inputs as
 * arguments, so the slots depend on no order among themselves.
 */
#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "analytics/ui/dashboard/dashboard_texts.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quorvine::analytics;

namespace {

using Segments = QList<QPair<double, double>>;

StatisticsItem item(qint64 count, double percentage)
{
    // Label and colour are fixed because the segment checks read back nothing but left and width.
    // The percentage is in percent, so 30 stands for a width of 0.3.
    return {QStringLiteral("项"), count, percentage, Qt::red};
}

// The tolerance is absolute because several expected values are 0, where the relative fuzzy
// compare behind QCOMPARE is of no use. A NaN on either side gives false, so a NaN result fails
// the check.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

class DashboardGeometryTest : public QObject
{
    Q_OBJECT

private slots:
    // In these rows the two heights add up to the content height less 190, as in 1000 - 268.8 -
    // 541.2. From 834 up to 1304 the profile row takes 0.3 of the added height: 219 + 0.3 * (1000
    // - 834) = 268.8.
    void rows_data()
    {
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<double>("profile");
        QTest::addColumn<double>("bottom");
        QTest::newRow("smaller area scrolls") << QSizeF(800, 600) << QSizeF(944, 834) << 219.0 << 425.0;
        QTest::newRow("1200 x 1000") << QSizeF(1200, 1000) << QSizeF(1200, 1000) << 268.8 << 541.2;
        QTest::newRow("1304 high reaches the top") << QSizeF(944, 1304) << QSizeF(944, 1304) << 360.0 << 754.0;
        // Past the limit of 360 the bottom row gets all the extra height: 754 + (1600 - 1304) =
        // 1050.
        QTest::newRow("taller stays at 360") << QSizeF(2000, 1600) << QSizeF(2000, 1600) << 360.0 << 1050.0;
    }

    void rows()
    {
        QFETCH(QSizeF, available);
        QFETCH(QSizeF, content);
        QFETCH(double, profile);
        QFETCH(double, bottom);
        const QSizeF size = DashboardGeometry::contentSize(available);
        QCOMPARE(size, content);
        // The rows are measured from the content height, not the available one: with 600 available
        // they are laid out for 834.
        QVERIFY(near(DashboardGeometry::profileRowHeight(size.height()), profile));
        QVERIFY(near(DashboardGeometry::bottomRowHeight(size.height()), bottom));
    }

    void segments_data()
    {
        QTest::addColumn<QList<StatisticsItem>>("items");
        QTest::addColumn<Segments>("expected");
        QTest::newRow("50/30/20") << QList{item(5, 50), item(3, 30), item(2, 20)}
                                  << Segments{{0, 0.5}, {0.5, 0.3}, {0.8, 0.2}};
        // The running sum stops at 1, so the second item gets the 0.4 that is left and the third
        // yields no segment at all.
        QTest::newRow("60/60/10 cut at the end") << QList{item(6, 60), item(6, 60), item(1, 10)}
                                                 << Segments{{0, 0.6}, {0.6, 0.4}};
        // The count matters as well as the share: 40 percent with count 0 is dropped, and the next
        // item starts at 0, not at 0.4.
        QTest::newRow("count 0 takes no room") << QList{item(0, 40), item(3, 30)} << Segments{{0, 0.3}};
        QTest::newRow("share 0 and negative skipped") << QList{item(4, 0), item(4, -5), item(4, 25)}
                                                      << Segments{{0, 0.25}};
        QTest::newRow("a huge share fills the bar") << QList{item(1, 1e9), item(1, 10)} << Segments{{0, 1}};
        // A NaN added to the running sum would turn the later left edges into NaN too.
        QTest::newRow("not a number takes no room")
            << QList{item(1, std::numeric_limits<double>::quiet_NaN()), item(1, 10)} << Segments{{0, 0.1}};
    }

    void segments()
    {
        QFETCH(QList<StatisticsItem>, items);
        // QFETCH is a macro, so a type with a comma in its template arguments can't be written
        // here directly; the Segments alias avoids that.
        QFETCH(Segments, expected);
        const QList<BarSegment> segments = DashboardGeometry::barSegments(items);
        // Must come before the loop, which indexes both lists with the same i; a mismatch leaves
        // the slot here.
        QCOMPARE(segments.size(), expected.size());
        for (qsizetype i = 0; i < segments.size(); ++i) {
            QVERIFY2(near(segments[i].left, expected[i].first), qPrintable(QString::number(segments[i].left)));
            QVERIFY2(near(segments[i].width, expected[i].second), qPrintable(QString::number(segments[i].width)));
        }
    }

    // The count is 1 plus k rounded up, and partial is the fraction of k: 2.3 gives 1 + 3 = 4 and
    // 0.3, while a whole 2 gives 3 and 0.
    void personIcons_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("partial");
        QTest::newRow("2.3") << 2.3 << 4 << 0.3;
        QTest::newRow("2") << 2.0 << 3 << 0.0;
        QTest::newRow("0.5") << 0.5 << 2 << 0.5;
        QTest::newRow("0") << 0.0 << 1 << 0.0;
        QTest::newRow("negative") << -3.0 << 1 << 0.0;
        // k counts up to 50, hence 1 + 50 = 51. Converting 1e300 or NaN to int unchecked would be
        // undefined behaviour.
        QTest::newRow("1e300 capped") << 1e300 << 51 << 0.0;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1 << 0.0;
    }

    void personIcons()
    {
        QFETCH(double, k);
        QFETCH(int, count);
        QFETCH(double, partial);
        QCOMPARE(DashboardGeometry::personIconCount(k), count);
        QVERIFY(std::abs(DashboardGeometry::partialIconFraction(k) - partial) < 1e-9);
    }

    void trapezoid()
    {
        // W 110, T 90, B 80, H 60: o = 10, b = 15.
        const QPainterPath path = DashboardGeometry::trapezoid(110, 90, 80, 60);
        const QRectF bounds = path.boundingRect();
        // The shape is centred in W: the top runs from 10 to 100 and the bottom from 15 to 95, so
        // the wider top sets the bounds.
        QVERIFY(near(bounds.left(), 10));
        QVERIFY(near(bounds.right(), 100));
        QVERIFY(near(bounds.top(), 0));
        QVERIFY(near(bounds.bottom(), 60));
        // Edge midpoints lie inside, the square corners are rounded away.
        for (const QPointF inside : {QPointF(55, 1), QPointF(55, 59), QPointF(12.6, 30), QPointF(97.4, 30)})
            QVERIFY2(path.contains(inside), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
        // The first four points lie just within the sharp-cornered trapezoid, so it is the
        // rounding that excludes them. The last two lie beyond the slanted edge itself, which is
        // at about x = 14.9 for y = 59.
        for (const QPointF outside : {QPointF(10.2, 0.2), QPointF(99.8, 0.2), QPointF(15.2, 59.8), QPointF(94.8, 59.8),
                                      QPointF(11, 59), QPointF(5, 30)})
            QVERIFY2(!path.contains(outside), qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
        // The bottom is narrower: the left edge slants inwards by 5.
        QVERIFY(path.contains(QPointF(15.5, 50)));
        // The straight left edge is at 10 + 5 * 55 / 60, about 14.6, at this height.
        QVERIFY(!path.contains(QPointF(13.5, 55)));
    }

    void rates_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<QString>("share");
        QTest::newRow("1/3") << qint64(1) << qint64(3) << qint64(33) << QStringLiteral("33.33%");
        QTest::newRow("1/8 rounds up") << qint64(1) << qint64(8) << qint64(13) << QStringLiteral("12.50%");
        // Dividing first and then multiplying by 100 gives 14.499999999999998 in doubles, which
        // would round to 14 instead of 15.
        QTest::newRow("29/200") << qint64(29) << qint64(200) << qint64(15) << QStringLiteral("14.50%");
        QTest::newRow("base 0") << qint64(5) << qint64(0) << qint64(0) << QStringLiteral("0.00%");
        QTest::newRow("negative base") << qint64(5) << qint64(-4) << qint64(0) << QStringLiteral("0.00%");
        // Halves go away from zero: -12.5 becomes -13, where rounding upwards would give -12.
        QTest::newRow("negative count keeps its sign") << qint64(-1) << qint64(8) << qint64(-13)
                                                       << QStringLiteral("-12.50%");
        QTest::newRow("1/80000 half of a hundredth") << qint64(1) << qint64(80000) << qint64(0)
                                                     << QStringLiteral("0.00%");
        // The count times 100 doesn't fit in 64 bits, so an integer product would overflow before
        // the division.
        QTest::newRow("huge counts do not overflow")
            << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max() << qint64(100)
            << QStringLiteral("100.00%");
    }

    void rates()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, base);
        QFETCH(qint64, rate);
        QFETCH(QString, share);
        QCOMPARE(DashboardGeometry::funnelRate(count, base), rate);
        QCOMPARE(DashboardTexts::share(count, base), share);
    }

    // maxTwo drops trailing zeros, and the point with them for 1234, while percentage keeps two
    // decimals. The value is already in percent: 12.5 gives 12.50%.
    void numberTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("maxTwo");
        QTest::addColumn<QString>("percentage");
        QTest::newRow("0.125") << 0.125 << QStringLiteral("0.13") << QStringLiteral("0.13%");
        QTest::newRow("12.5") << 12.5 << QStringLiteral("12.5") << QStringLiteral("12.50%");
        QTest::newRow("1234.5") << 1234.5 << QStringLiteral("1234.5") << QStringLiteral("1234.50%");
        QTest::newRow("1234") << 1234.0 << QStringLiteral("1234") << QStringLiteral("1234.00%");
        QTest::newRow("0") << 0.0 << QStringLiteral("0") << QStringLiteral("0.00%");
        QTest::newRow("100") << 100.0 << QStringLiteral("100") << QStringLiteral("100.00%");
        QTest::newRow("0.05") << 0.05 << QStringLiteral("0.05") << QStringLiteral("0.05%");
        QTest::newRow("7.5") << 7.5 << QStringLiteral("7.5") << QStringLiteral("7.50%");
    }

    void numberTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, maxTwo);
        QFETCH(QString, percentage);
        QCOMPARE(DashboardTexts::maxTwoDecimals(value), maxTwo);
        QCOMPARE(DashboardTexts::percentage(value), percentage);
    }

    void wallTexts()
    {
        // The texts show the QDateTime's own fields, so 9:05 UTC stays 09:05. The day has no
        // leading zero, the hour and minute do.
        const QDateTime wall(QDate(2026, 12, 5), QTime(9, 5), Qt::UTC);
        QCOMPARE(DashboardTexts::dateCn(wall), QStringLiteral("2026年12月5号"));
        QCOMPARE(DashboardTexts::timeHm(wall), QStringLiteral("09:05"));
        QCOMPARE(DashboardTexts::oneDecimal(2.0), QStringLiteral("2.0"));
        // 2.25 is exact in binary, a true half, and goes up; rounding to even would give 2.2.
        QCOMPARE(DashboardTexts::oneDecimal(2.25), QStringLiteral("2.3"));
    }
};

QTEST_GUILESS_MAIN(DashboardGeometryTest)
#include "tst_dashboard_geometry.moc"
