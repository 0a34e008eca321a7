/*
 * Builds the dashboard's widgets from a parsed reply and checks their sizes, texts, colours and
 * drawn pixels. Most tests change a few values of the stock reply, construct one card or the whole
 * scroll area, and find its parts by key, while the arithmetic for bars, rates and trapezoids is
 * called directly through static functions. Tests that need real geometry or painting first show
 * the widget on screen and wait for its layout. Reduced motion is a setting shared by the whole
 * process, so it is set again before each test.
 */
#include "analytics/data/orvik_dashboard.h"
#include "analytics/ui/dashboard/age_distribution_view.h"
#include "analytics/ui/dashboard/dashboard_charts.h"
#include "analytics/ui/dashboard/gender_distribution_view.h"
#include "analytics/ui/dashboard/married_distribution_view.h"
#include "analytics/ui/dashboard/user_source_detail_card.h"
#include "analytics/ui/dashboard/user_statistics_layout.h"
#include "analytics/ui/dashboard/user_transform_card.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "dashboard_replies.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

//! The whole reply with the values at the given pointers replaced.
OrvikDashboard dashboardWith(std::initializer_list<std::pair<const char *, Json>> changes = {})
{
    Json reply = wholeReply();
    // A pointer has to match an existing key exactly, because writing through one that doesn't
    // exist adds a new key and leaves the intended value as it was.
    for (const auto &[pointer, value] : changes)
        reply[Json::json_pointer(pointer)] = value;
    // The changed reply passes through the real parser, so a replacement still needs the type its
    // field demands: a count has to be an integer, while a share may be any number.
    return OrvikDashboard::fromJson(reply);
}

QString labelText(const QWidget *root, const QString &key)
{
    // A missing label comes back as text holding its key, so the comparison fails and names the
    // label instead of crashing on a null pointer.
    auto *label = byKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
}

//! Shows `widget` `size` large and waits until it is on screen.
template<typename T>
std::unique_ptr<T> shown(T *widget, QSize size)
{
    // Ownership is taken at once, so the widget is freed on every way out of the test that
    // receives it.
    std::unique_ptr<T> owned(widget);
    owned->resize(size);
    owned->show();
    // A window that isn't exposed in time gives a warning and the test goes on; the checks that
    // follow then decide.
    if (!QTest::qWaitForWindowExposed(owned.get()))
        qWarning("not exposed");
    return owned;
}

//! Whether `image` holds more than one colour: a card that drew nothing is one flat fill.
bool drawsSomething(const QImage &image)
{
    // The top left pixel is the reference, so the image has to hold at least one pixel. Testing
    // every second column and row looks at about a quarter of the pixels.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

class DashboardChartsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row, so a test that switches
    // motion on can't affect the next one, even when it stops early.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void areaScrollsInsteadOfSqueezing_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<double>("profile");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<bool>("scrolls");
        // 944 x 834 is the smallest content size. Its height is 150 for the figures, 219 and 425
        // for the two rows, and 40 left over: 150 + 219 + 425 + 40 = 834. A smaller window gets
        // scroll bars, not smaller cards.
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(944, 834) << 219.0 << 425.0 << true;
        // The height above 834 is split 30 to 70 between the rows. Here 166 is spare: 219 + 49.8 =
        // 268.8 and 425 + 116.2 = 541.2.
        QTest::newRow("1200 x 1000") << QSize(1200, 1000) << QSize(1200, 1000) << 268.8 << 541.2 << false;
        // The same split with 470 to spare: 219 + 141 = 360 and 425 + 329 = 754.
        QTest::newRow("1304 high") << QSize(1000, 1304) << QSize(1000, 1304) << 360.0 << 754.0 << false;
    }

    void areaScrollsInsteadOfSqueezing()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, content);
        QFETCH(double, profile);
        QFETCH(double, bottom);
        QFETCH(bool, scrolls);
        auto charts = shown(new DashboardCharts(dashboardWith(), DashboardPeriod(2026), QDateTime()), available);
        QCOMPARE(charts->objectName(), QStringLiteral("dashboard-scroll"));
        // The layout settles in the event loop, so this comparison is retried until the size is
        // right; the plain comparisons below depend on that having happened.
        QTRY_COMPARE(charts->content()->size(), content);
        QCOMPARE(charts->profileRowHeight(), profile);
        QCOMPARE(charts->bottomRowHeight(), bottom);
        // Widgets have whole pixel heights while the computed rows keep fractions: 268.8 becomes
        // 269 and 541.2 becomes 541, which still add up to the same total.
        QCOMPARE(byKey(charts.get(), "dashboard-profile-row")->height(), qRound(profile));
        QCOMPARE(byKey(charts.get(), "dashboard-bottom-row")->height(), qRound(bottom));
        QCOMPARE(byKey(charts.get(), "dashboard-kpi")->height(), 150);
        QCOMPARE(charts->horizontalScrollBar()->maximum() > 0, scrolls);
        QCOMPARE(charts->verticalScrollBar()->maximum() > 0, scrolls);
        // The profile cards follow the row: 181 and 172 wide per 220 of height.
        QCOMPARE(byKey(charts.get(), "dashboard-gender")->width(), qRound(181 * profile / 220));
        // For the 268.8 row this is 172 * 268.8 / 220 = 210.15, so 210 wide, beside a gender card
        // of 221.
        QCOMPARE(byKey(charts.get(), "dashboard-married")->width(), qRound(172 * profile / 220));
    }

    void resizeRebuildsNothing()
    {
        auto charts = shown(new DashboardCharts(dashboardWith(), DashboardPeriod(2026), QDateTime()), QSize(944, 834));
        // The addresses are kept to tell a resized card from a new one that carries the same key.
        QWidget *gender = byKey(charts.get(), "dashboard-gender");
        QWidget *funnel = byKey(charts.get(), "dashboard-funnel");
        charts->resize(1200, 1000);
        QTRY_COMPARE(charts->content()->size(), QSize(1200, 1000));
        // Identity is checked before `gender` is used again below, so a card that was replaced
        // fails here and its old pointer isn't followed.
        QCOMPARE(byKey(charts.get(), "dashboard-gender"), gender);
        QCOMPARE(byKey(charts.get(), "dashboard-funnel"), funnel);
        // 269 is the rounded 268.8 of a window 1000 high, which shows that the kept card really
        // took its new size.
        QCOMPARE(gender->height(), 269);
    }

    void kpiTexts_data()
    {
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("badge");
        // 0.125 lies exactly halfway between two hundredths and has to round up to 0.13. Averages
        // and amounts drop trailing zeros, as 12.5 and 1234 show, while the paid share keeps two
        // decimals: 7.50%.
        QTest::newRow("average 0.125") << "/kpi/total_daily_average_new_users" << 0.125 << 0 << "1200"
                                       << "日均增0.13";
        QTest::newRow("average 12.5") << "/kpi/range_daily_average_new_users" << 12.5 << 1 << "30" << "日均12.5";
        QTest::newRow("paid share 7.5") << "/kpi/today_active_paid_users_percentage" << 7.5 << 2 << "40"
                                        << "付费7.50%";
        // Each row changes one value, so the other text of the tile still comes from the stock
        // reply: a badge of 222.22 here, and a figure of 1999.99 in the last row.
        QTest::newRow("amount 1234.5") << "/kpi/range_paid_amount" << 1234.5 << 5 << "1234.5" << "人均¥222.22";
        QTest::newRow("amount 1234") << "/kpi/range_paid_amount" << 1234.0 << 5 << "1234" << "人均¥222.22";
        QTest::newRow("per user 0") << "/kpi/range_paid_amount_per_user" << 0.0 << 5 << "1999.99" << "人均¥0";
    }

    void kpiTexts()
    {
        QFETCH(QString, pointer);
        QFETCH(double, value);
        QFETCH(int, tile);
        QFETCH(QString, figure);
        QFETCH(QString, badge);
        // The bytes made by toUtf8() live until the end of this statement, long enough for
        // dashboardWith to read the pointer. Keeping the char pointer in a variable of its own
        // would leave it dangling.
        const OrvikDashboard dashboard = dashboardWith({{pointer.toUtf8().constData(), value}});
        UserStatisticsLayout band(dashboard.kpi, DashboardPeriod(2026), QDateTime());
        QCOMPARE(labelText(&band, QStringLiteral("dashboard-kpi-figure-%1").arg(tile)), figure);
        QCOMPARE(labelText(&band, QStringLiteral("dashboard-kpi-badge-%1").arg(tile)), badge);
    }

    void kpiTooltips()
    {
        // A fixed moment makes the texts predictable. 9:05 also shows that the hour is padded to
        // two digits.
        const QDateTime now(QDate(2026, 12, 25), QTime(9, 5));
        const QList<UserCountInfo> infos = UserCountInfo::fromKpi(dashboardWith().kpi, DashboardPeriod(2026), now);
        QCOMPARE(infos.size(), 6);
        // The hints for new users name the chosen period, while those for today's users name the
        // day and time of `now`.
        QCOMPARE(infos.at(1).valueHint, QStringLiteral("所选 2026 年 · 全年 范围内新增微信注册用户"));
        QCOMPARE(infos.at(2).valueHint, QStringLiteral("2026年12月25号00:00点至09:05活跃的微信注册用户"));
        QCOMPARE(infos.at(2).badgeHint, QStringLiteral("2026年12月25号00:00点至09:05活跃的付费用户"));
        // The 30, 5 and 3 in this text and the next are counts from the stock reply, written into
        // the sentence.
        QCOMPARE(infos.at(3).badgeHint, QStringLiteral("所选 2026 年 · 全年 范围内新增30用户中分享5人的比例"));
        QCOMPARE(infos.at(4).badgeHint, QStringLiteral("所选 2026 年 · 全年 范围内新增30用户中付费3人的比例"));
        // Both bubbles of a tile carry its texts and follow the pointer.
        UserStatisticsLayout band(dashboardWith().kpi, DashboardPeriod(2026), now);
        auto *value = byKey(&band, "dashboard-kpi-value-2")->findChild<MetricTooltip *>();
        auto *caption = byKey(&band, "dashboard-kpi-caption-2")->findChild<MetricTooltip *>();
        // findChild gives null when a part has no tooltip, so both are checked before their texts
        // are read.
        QVERIFY(value && caption);
        QCOMPARE(value->title(), QStringLiteral("今日活跃"));
        QCOMPARE(value->message(), infos.at(2).valueHint);
        QCOMPARE(caption->title(), QStringLiteral("今日活跃付费"));
        QCOMPARE(caption->message(), infos.at(2).badgeHint);
        // The period is in March while `now` stays in December, so the hint has to take its date
        // from the period.
        const QList<UserCountInfo> march = UserCountInfo::fromKpi(dashboardWith().kpi, DashboardPeriod(2026, 3, 8), now);
        QCOMPARE(march.at(5).valueHint, QStringLiteral("所选 2026 年 3 月 8 日 范围内累计付费金额"));
    }

    void pieTitles_data()
    {
        QTest::addColumn<double>("male");
        QTest::addColumn<double>("female");
        QTest::addColumn<double>("unknown");
        QTest::addColumn<QStringList>("titles"); // unknown, female, male
        QTest::addColumn<QList<bool>>("labelled");
        // Here the shares add up to 100, so the titles equal the input. The later rows show that
        // each share is first limited to 0 to 100 and then divided by the sum of the three.
        QTest::newRow("50/30/20") << 50.0 << 30.0 << 20.0 << QStringList{"20.0%", "30.0%", "50.0%"}
                                  << QList<bool>{true, true, true};
        // The sum is 80, so 40 becomes 50%. The empty slice keeps its place with 0.0%, but its
        // label is hidden.
        QTest::newRow("40/40/0") << 40.0 << 40.0 << 0.0 << QStringList{"0.0%", "50.0%", "50.0%"}
                                 << QList<bool>{false, true, true};
        QTest::newRow("150 counts as 1") << 150.0 << 100.0 << 0.0 << QStringList{"0.0%", "50.0%", "50.0%"}
                                         << QList<bool>{false, true, true};
        // -5 counts as 0, which leaves 60 + 20 = 80: 60 / 80 is 75% and 20 / 80 is 25%.
        QTest::newRow("negative is none") << 60.0 << -5.0 << 20.0 << QStringList{"25.0%", "0.0%", "75.0%"}
                                          << QList<bool>{true, false, true};
    }

    void pieTitles()
    {
        QFETCH(double, male);
        QFETCH(double, female);
        QFETCH(double, unknown);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, labelled);
        GenderDistributionView view(219, male, female, unknown);
        // The series is null when there is nothing to show, so this has to hold before the slices
        // are read.
        QVERIFY(view.series());
        QStringList shownTitles;
        QList<bool> shownLabels;
        for (QPieSlice *slice : view.series()->slices()) {
            shownTitles.append(slice->label());
            shownLabels.append(slice->isLabelVisible());
            QCOMPARE(slice->labelColor(), QColor(Qt::white));
        }
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownLabels, labelled);
        const QList<QPieSlice *> slices = view.series()->slices();
        // The slices run unknown, female, male, the reverse of the constructor's arguments. The
        // colours are checked by position, so a changed order fails here too.
        QCOMPARE(slices.at(0)->color(), QColor(0x22, 0x22, 0x22));
        QCOMPARE(slices.at(1)->color(), QColor(0xFE, 0x33, 0x6E));
        QCOMPARE(slices.at(2)->color(), QColor(0x39, 0xA1, 0xFF));
        QCOMPARE(view.series()->holeSize(), 0.0);
        // The chart's built-in legend stays hidden because the card has legend labels of its own.
        // They run female, male, unknown, which is not the order of the slices.
        QVERIFY(!view.chartView()->chart()->legend()->isVisible());
        QCOMPARE(labelText(&view, "dashboard-gender-legend-0"), QStringLiteral("女性"));
        QCOMPARE(labelText(&view, "dashboard-gender-legend-1"), QStringLiteral("男性"));
        QCOMPARE(labelText(&view, "dashboard-gender-legend-2"), QStringLiteral("未知"));
    }

    void pieWithoutDataSaysSo()
    {
        // With the negative share counted as 0 the sum is 0 and there is nothing to divide by. No
        // series or chart is built, and a label takes the place of the pie.
        GenderDistributionView view(219, 0, -3, 0);
        QVERIFY(!view.series());
        QVERIFY(!view.chartView());
        auto *empty = byKey<QLabel>(&view, "dashboard-gender-empty");
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("暂无数据"));
        QCOMPARE(empty->height(), 120);
    }

    void pieFillsItsSquare_data()
    {
        QTest::addColumn<double>("height");
        QTest::newRow("219") << 219.0;
        QTest::newRow("360") << 360.0;
    }

    void pieFillsItsSquare()
    {
        QFETCH(double, height);
        // Male only: one slice, so every pixel of the disc is the male blue.
        auto view = shown(new GenderDistributionView(height, 100, 0, 0), QSize());
        QChartView *pie = view->chartView();
        // The pie's square is 0.6 of the card's chart height: 131.4 for 219, shown as 131 pixels,
        // and 216 for 360.
        const double side = 0.6 * height;
        QTRY_COMPARE(pie->size(), QSize(qRound(side), qRound(side)));
        // On a screen with a pixel ratio above 1 the grabbed image is larger than the widget, so
        // it is scaled back to make one column equal one unit of `side`.
        const QImage image = pie->grab().toImage().scaled(pie->size());
        // The male blue, also where the disc's edge is blended into the card.
        auto isBlue = [&](int x, int y) {
            // White and grey have equal red and blue and fail the test, while the male blue with
            // red 57 and blue 255 passes by a wide margin. The alpha limit drops pixels that are
            // almost transparent.
            const QColor c = image.pixelColor(x, y);
            return c.alpha() > 40 && c.blue() > c.red() + 40;
        };
        // The middle row crosses the disc at its widest, so the blue span found there is the
        // diameter.
        const int mid = image.height() / 2;
        int left = 0;
        while (left < image.width() && !isBlue(left, mid))
            ++left;
        // Scanned inwards from the right edge. With no blue at all, `left` ends at the width and
        // `right` at -1, and the negative span fails the check below.
        int right = image.width() - 1;
        while (right >= 0 && !isBlue(right, mid))
            --right;
        QVERIFY2(qAbs((right - left + 1) - side) <= 1, qPrintable(QStringLiteral("%1..%2 of %3").arg(left).arg(right).arg(side)));
        // The right width alone would also fit a disc that is shifted, so the left edge has to
        // touch the side of the square as well, give or take a pixel.
        QVERIFY(left <= 1);
    }

    void pieAnimatesOnceForNewData()
    {
        // Has to be switched before the view is built, because the view under test gets its
        // animation from the state at construction.
        UiMetrics::instance().setReducedMotion(false);
        GenderDistributionView view(219, 50, 30, 20);
        QChart *chart = view.chartView()->chart();
        QCOMPARE(chart->animationOptions(), QChart::SeriesAnimations);
        QCOMPARE(chart->animationDuration(), 150);
        // The animation option is cleared some time after the first run, hence the retry. Were it
        // still set, the new height below would play the animation again.
        QTRY_COMPARE(chart->animationOptions(), QChart::NoAnimation);
        view.setChartHeight(300);
        QCOMPARE(chart->animationOptions(), QChart::NoAnimation);
        // Checks the other setting: a view built under reduced motion has no animation from the
        // start.
        UiMetrics::instance().setReducedMotion(true);
        GenderDistributionView still(219, 50, 30, 20);
        QCOMPARE(still.chartView()->chart()->animationOptions(), QChart::NoAnimation);
    }

    void maritalBars_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("known");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("full");
        // The qint64 casts are needed because a row's values have to match the column type
        // exactly, and a plain literal is an int. A known count of 0 gives an empty bar, so
        // nothing is divided by zero.
        QTest::newRow("no known users") << qint64(5) << qint64(0) << 0.0 << false;
        QTest::newRow("no users of the status") << qint64(0) << qint64(8) << 0.0 << false;
        QTest::newRow("every known user") << qint64(8) << qint64(8) << 100.0 << true;
        // 9 of 8 would be 112.5 wide; the bar stops at the track's 100 and counts as full.
        QTest::newRow("more than known") << qint64(9) << qint64(8) << 100.0 << true;
        QTest::newRow("a quarter") << qint64(2) << qint64(8) << 25.0 << false;
        QTest::newRow("negative count") << qint64(-2) << qint64(8) << 0.0 << false;
    }

    void maritalBars()
    {
        QFETCH(qint64, count);
        QFETCH(qint64, known);
        QFETCH(double, width);
        QFETCH(bool, full);
        // The track is 100 wide, so the expected widths read as percentages: 2 of 8 gives 25.
        const MarriageFill fill = MarriedDistributionView::fill(count, known, 100);
        QCOMPARE(fill.width, width);
        QCOMPARE(fill.full, full);
    }

    void maritalTexts()
    {
        const OrvikDashboard none = dashboardWith({{"/user_profile/married_distribution/known_users", 0},
                                                   {"/user_profile/married_distribution/single_users", 0},
                                                   {"/user_profile/married_distribution/dating_users", 0}});
        // The 30 is the total the known users are measured against: 0 of 30 gives 0.00%, and the
        // 12 of 30 further down gives 40.00%.
        MarriedDistributionView view(219, none.userProfile.marriedDistribution, 30);
        QCOMPARE(labelText(&view, "dashboard-married-headline"), QStringLiteral("0.00%用户已知婚恋状况"));
        QCOMPARE(labelText(&view, "dashboard-married-sub"), QStringLiteral("0/30用户"));
        // Statuses without users read dark on the track; others keep their label colour.
        const QList<MarriageItem> items = MarriedDistributionView::items(none.userProfile.marriedDistribution);
        QCOMPARE(MarriedDistributionView::labelColour(items.at(0)), QColor(0x22, 0x22, 0x22));
        // Items 0 and 2 are the two statuses set to zero above. Item 3 keeps its users from the
        // stock reply and so its white label.
        QCOMPARE(MarriedDistributionView::labelColour(items.at(2)), QColor(0x22, 0x22, 0x22));
        QCOMPARE(MarriedDistributionView::labelColour(items.at(3)), QColor(Qt::white));
        const OrvikDashboard some = dashboardWith({{"/user_profile/married_distribution/known_users", 12}});
        MarriedDistributionView known(219, some.userProfile.marriedDistribution, 30);
        QCOMPARE(labelText(&known, "dashboard-married-headline"), QStringLiteral("40.00%用户已知婚恋状况"));
    }

    void ageHighlightAndHeadline()
    {
        // Two buckets share the highest count of 9, so the result shows that the first of them is
        // highlighted. The known count of 3 is lower than the buckets on purpose: the highlight
        // depends on the buckets alone.
        const OrvikDashboard dashboard = dashboardWith({{"/user_profile/age_distribution/known_users", 3},
                                                        {"/user_profile/age_distribution/under16_users", 5},
                                                        {"/user_profile/age_distribution/between16_and17_users", 9},
                                                        {"/user_profile/age_distribution/between18_and21_users", 9},
                                                        {"/user_profile/age_distribution/between22_and30_users", 1},
                                                        {"/user_profile/age_distribution/between31_and40_users", 0},
                                                        {"/user_profile/age_distribution/between41_and50_users", 0},
                                                        {"/user_profile/age_distribution/over50_users", 0}});
        AgeDistributionView view(219, dashboard.userProfile.ageDistribution, 0);
        QCOMPARE(view.highlightedBucket(), std::optional(1));
        QCOMPARE(AgeDistributionView::buckets(dashboard.userProfile.ageDistribution).at(1).label,
                 QStringLiteral("16-17岁"));
        // The total passed in is 0, so the share falls back to 0.00%, while the line below still
        // prints the raw pair 3/0.
        QCOMPARE(labelText(&view, "dashboard-age-headline"), QStringLiteral("0.00%用户已知年龄"));
        QCOMPARE(labelText(&view, "dashboard-age-sub"), QStringLiteral("3/0用户"));
        QList<AgeBucket> zero = AgeDistributionView::buckets(dashboard.userProfile.ageDistribution);
        for (AgeBucket &bucket : zero)
            bucket.count = 0;
        // When all buckets are empty none is highlighted, although they tie for the highest count.
        QCOMPARE(AgeDistributionView::highlighted(zero), std::nullopt);
        QCOMPARE(AgeDistributionView::barHeight(50, 0, 200), 0.0);
        // The first argument is a percentage of the last one: 50% of 200 is 100. A middle argument
        // of 0 gives no bar, and results are held between 0 and the full height, as the two
        // extreme values below show.
        QCOMPARE(AgeDistributionView::barHeight(50, 3, 200), 100.0);
        QCOMPARE(AgeDistributionView::barHeight(1e9, 3, 200), 200.0);
        QCOMPARE(AgeDistributionView::barHeight(-5, 3, 200), 0.0);
    }

    void sourceSections()
    {
        const OrvikDashboard dashboard = dashboardWith({
            {"/user_origin_and_payment/range_visit_users", 100},
            {"/user_origin_and_payment/visit_origin/range_invited_users", 0},
            {"/user_origin_and_payment/visit_origin/range_invited_users_percentage", 40},
            {"/user_origin_and_payment/payment/range_marketed_friend_paid_users", 3},
            {"/user_origin_and_payment/payment/range_common_friend_paid_users", 4},
            {"/user_origin_and_payment/payment/range_without_friend_paid_users", 5},
        });
        auto card = shown(new UserSourceDetailCard(dashboard.userOriginAndPayment, 60), QSize(500, 425));
        QCOMPARE(labelText(card.get(), "dashboard-source-sub-0"), QStringLiteral("100访问用户"));
        QCOMPARE(labelText(card.get(), "dashboard-source-sub-1"), QStringLiteral("60登录用户/100访问用户"));
        // The paying users are the sum of the three groups set above, 3 + 4 + 5 = 12, and the 60
        // login users in the line before come from the constructor's second argument.
        QCOMPARE(labelText(card.get(), "dashboard-source-sub-2"), QStringLiteral("12付费用户/100访问用户"));
        // The invited users take no room but keep their legend entry.
        const QStringList legend = [&] {
            QStringList texts;
            for (QLabel *label : byKey(card.get(), "dashboard-source-legend-0")->findChildren<QLabel *>())
                texts.append(label->text());
            return texts;
        }();
        // The legend prints the share from the reply, 40, and doesn't work it out from the count,
        // which is 0 here.
        QVERIFY2(legend.contains(QStringLiteral("40.00%普通受邀用户")), qPrintable(legend.join(u',')));
        QCOMPARE(legend.size(), 3);
        // The bar has one segment fewer than the legend has entries, because a group without users
        // gets no segment.
        QCOMPARE(byKey(card.get(), "dashboard-source-bar-0")->property("segmentsShown").toInt(), 2);

        // Without visits there is no whole to divide, so none of the three bars shows a segment
        // even though the groups still have counts. The legend entries stay.
        const OrvikDashboard unvisited = dashboardWith({{"/user_origin_and_payment/range_visit_users", 0}});
        auto empty = shown(new UserSourceDetailCard(unvisited.userOriginAndPayment, 60), QSize(500, 425));
        for (int s = 0; s < 3; ++s)
            QCOMPARE(byKey(empty.get(), QStringLiteral("dashboard-source-bar-%1").arg(s))->property("segmentsShown").toInt(), 0);
        QCOMPARE(byKey(empty.get(), "dashboard-source-legend-2")->findChildren<QLabel *>().size(), 4);
    }

    void viralIcons_data()
    {
        QTest::addColumn<double>("k");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<double>>("fills");
        // The first icon is always full and the index is laid out after it: 2.3 adds two full
        // icons and one filled to 0.3. A whole number adds no partly filled icon, so 2.0 ends
        // after three.
        QTest::newRow("2.3") << 2.3 << "病毒指数 K=2.3" << QList<double>{1, 1, 1, 0.3};
        QTest::newRow("2") << 2.0 << "病毒指数 K=2.0" << QList<double>{1, 1, 1};
        QTest::newRow("0.5") << 0.5 << "病毒指数 K=0.5" << QList<double>{1, 0.5};
        QTest::newRow("0") << 0.0 << "病毒指数 K=0.0" << QList<double>{1};
        // A negative index leaves just the first icon, but the title still shows the value as it
        // came, with one decimal.
        QTest::newRow("negative") << -3.0 << "病毒指数 K=-3.0" << QList<double>{1};
    }

    void viralIcons()
    {
        QFETCH(double, k);
        QFETCH(QString, title);
        QFETCH(QList<double>, fills);
        const OrvikDashboard dashboard = dashboardWith({{"/user_origin_and_payment/virus_index/range_virus_index", k}});
        UserSourceDetailCard card(dashboard.userOriginAndPayment, 60);
        QCOMPARE(labelText(&card, "dashboard-viral-title"), title);
        QList<double> shownFills;
        // The loop ends at the first key that isn't found, so the icons have to be numbered from 0
        // without gaps to be counted.
        for (int i = 0; QWidget *icon = byKey(&card, QStringLiteral("dashboard-viral-icon-%1").arg(i)); ++i)
            shownFills.append(icon->property("filled").toDouble());
        // Comparing the sizes first keeps at(i) inside both lists in the loop below.
        QCOMPARE(shownFills.size(), fills.size());
        for (int i = 0; i < fills.size(); ++i)
            QVERIFY2(qAbs(shownFills.at(i) - fills.at(i)) < 1e-9, qPrintable(QString::number(shownFills.at(i))));
    }

    void hugeViralIndexStopsTheRow()
    {
        const OrvikDashboard dashboard = dashboardWith({{"/user_origin_and_payment/virus_index/range_virus_index", 1e300}});
        UserSourceDetailCard card(dashboard.userOriginAndPayment, 60);
        // The row is capped at 51 icons, numbered 0 to 50: the first one and 50 for the index.
        // Without a limit, an index of 1e300 would keep adding widgets without end.
        QVERIFY(byKey(&card, "dashboard-viral-icon-50"));
        QVERIFY(!byKey(&card, "dashboard-viral-icon-51"));
        QVERIFY(labelText(&card, "dashboard-viral-title").startsWith(QStringLiteral("病毒指数 K=1")));
    }

    void funnelStages()
    {
        const OrvikDashboard dashboard = dashboardWith({
            {"/conversion_funnel/range_login_users", 3},
            {"/conversion_funnel/home_page_part/range_login_users", 1},
            {"/conversion_funnel/home_page_part/range_upload_hd_avatar_users_percentage", 120},
            {"/conversion_funnel/home_page_part/range_look_history_users_percentage", -4},
        });
        auto card = shown(new UserTransformCard(dashboard.conversionFunnel), QSize(500, 425));
        // One of the three login users reached the home page: 1 / 3 is 33.3%, shown as 33%.
        QCOMPARE(labelText(card.get(), "dashboard-stage-rate-0"), QStringLiteral("33%"));
        const QString full = labelText(card.get(), "dashboard-stage-0-metric-0-text");
        // A share of 120 is limited to 100 in the text and in the line's fraction alike, and the
        // -4 of the next metric becomes 0 in both.
        QVERIFY2(full.contains(QStringLiteral("100.00%")), qPrintable(full));
        QCOMPARE(byKey(card.get(), "dashboard-stage-0-metric-0-line")->property("fraction").toDouble(), 1.0);
        const QString none = labelText(card.get(), "dashboard-stage-0-metric-1-text");
        QVERIFY2(none.contains(QStringLiteral("0.00%")), qPrintable(none));
        QCOMPARE(byKey(card.get(), "dashboard-stage-0-metric-1-line")->property("fraction").toDouble(), 0.0);
        // 1 / 8 is 12.5% and rounds up to 13%.
        QCOMPARE(UserTransformCard::rateText(1, 8), QStringLiteral("13%"));
        // 29 / 200 is 14.5% and has to round up too. 0.145 has no exact binary form, so dividing
        // before scaling to percent can land just below the half and give 14%.
        QCOMPARE(UserTransformCard::rateText(29, 200), QStringLiteral("15%"));
        QCOMPARE(UserTransformCard::rateText(7, 0), QStringLiteral("0%"));
        const QList<TrapezoidSize> sizes{UserTransformCard::trapezoidSize(0), UserTransformCard::trapezoidSize(3)};
        // The two shapes fit a step of 10 per stage: the top goes from 110 at stage 0 to 110 - 3 *
        // 10 = 80 at stage 3, and each bottom is 10 narrower than its top.
        QCOMPARE(sizes.at(0).top, 110);
        QCOMPARE(sizes.at(0).bottom, 100);
        QCOMPARE(sizes.at(1).top, 80);
        QCOMPARE(sizes.at(1).bottom, 70);
        // The text colour changes between these two stages, so both sides of the change are
        // checked.
        QCOMPARE(UserTransformCard::stageTextColour(2), QColor(0x22, 0x22, 0x22));
        QCOMPARE(UserTransformCard::stageTextColour(3), QColor(Qt::white));
        // The second group is measured against the funnel's own 3 login users set above, not
        // against the home page's 1.
        QCOMPARE(UserTransformCard::groups(dashboard.conversionFunnel).at(1).base, 3);
    }

    void everyCardDraws()
    {
        // Uses the smallest content size, where the cards have the least room to draw in.
        auto charts = shown(new DashboardCharts(dashboardWith(), DashboardPeriod(2026), QDateTime()), QSize(944, 834));
        for (const char *key : {"dashboard-kpi", "dashboard-gender", "dashboard-married", "dashboard-age",
                                "dashboard-source", "dashboard-funnel"}) {
            QWidget *card = byKey(charts.get(), key);
            QVERIFY2(card, key);
            // Has to come before the pixel check, which reads the pixel at 0, 0 and so needs an
            // image that isn't empty. The key is passed as the failure text to tell which card
            // failed.
            QVERIFY2(card->width() > 100 && card->height() > 100, key);
            QVERIFY2(drawsSomething(card->grab().toImage()), key);
        }
    }
};

// Starts a full QApplication, which widgets and charts need, unlike a test of plain data.
QTEST_MAIN(DashboardChartsTest)
#include "tst_dashboard_charts.moc"
