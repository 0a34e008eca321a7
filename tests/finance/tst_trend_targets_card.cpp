/*
 * Exercises the finance trend card, its plot and its hover tooltip with real widgets and scripted
 * service replies. Some tests give TrendPlot its data directly; the others build a CardFixture,
 * load the model through the fake service, then click, type or move the mouse and wait for the
 * card to follow. Plot series run in pairs, actual before target, for income, expense and profit:
 * metric k of a FinanceTargetSeries is drawn as series 2k + 1, beside its actuals in series 2k.
 */
#include "finance/trend_card_harness.h"
#include "finance/models/targets/finance_trend_targets.h"
#include "finance/trend_targets_replies.h"
#include "finance/ui/card_surface.h"
#include "finance/ui/trend/capsule_inner_shadow_painter.h"
#include "finance/ui/trend/trend_card.h"
#include "finance/ui/trend/trend_granularity_bar.h"
#include "finance/ui/trend/trend_hover_tooltip.h"
#include "finance/ui/trend/trend_plot.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Bucket i lies i days after the start, with income 100 * (i + 1) and expense 40, so the profits
// run 60, 160, 260. Amounts are in hundredths: the tooltip shows 200 as 2.00. The end date stays
// at 31 March whatever the count, and a count of 0 gives a trend without points.
FinanceTrend trendOf(int count, const char *start = "2026-03-10")
{
    FinanceTrend trend;
    trend.startDate = QString::fromLatin1(start);
    trend.endDate = QStringLiteral("2026-03-31");
    trend.granularity = QStringLiteral("DAY");
    const QDate first = QDate::fromString(trend.startDate, Qt::ISODate);
    for (int i = 0; i < count; ++i)
        trend.points.append({first.addDays(i).toString(Qt::ISODate), FinanceMoney(100 * (i + 1)), FinanceMoney(40)});
    return trend;
}

// Puts a card in a window on top of the harness. The harness is the base class, so its model
// exists before the constructor body hands it to the card.
struct CardFixture : TrendCardHarness
{
    ScreenWindow window;
    TrendCard *card = nullptr;

    explicit CardFixture(bool canWrite = true)
        : TrendCardHarness(canWrite)
    {
        card = new TrendCard(*model, window.home);
        card->resize(900, 260);
        card->show();
    }

    // A destructor body runs before members and base classes are destroyed, so the card goes while
    // the window and the harness are still whole.
    ~CardFixture() { delete card; }

    // The search starts at the window's root, not at the card, so it is not limited to the card's
    // own widgets.
    QWidget *visible(const QString &key) const { return visibleByKey(window.root.get(), key); }
};

//! Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counting starts here, so paints before this point are left out. Qt drops the filter by
    // itself when the counter is destroyed.
    explicit PaintCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the event go on to the widget, which paints as usual.
        return false;
    }
};

} // namespace

class TrendCardTest : public QObject
{
    Q_OBJECT

private slots:
    void capsuleShadeLiesAlongTheTopEdge()
    {
        // Column 19 is the middle of the 38 pixel width, away from the rounded ends. Row 1 lies
        // just under the top edge and row 12 below the middle. With a top alpha of 61, the middle
        // may reach 14 at most, as 61 / 4 is 15 in integers. The corner pixel lies outside the
        // capsule and must stay clear.
        const QImage layer = CapsuleInnerShadowPainter::render(QSizeF(38, 18), 1);
        const int top = qAlpha(layer.pixel(19, 1));
        const int middle = qAlpha(layer.pixel(19, 12));
        QVERIFY2(top > 60, qPrintable(QString::number(top)));
        QVERIFY2(middle < top / 4, qPrintable(QString::number(middle)));
        QCOMPARE(qAlpha(layer.pixel(0, 0)), 0);
    }

    void plotEmptyTrend()
    {
        ScreenWindow window;
        auto *plot = new TrendPlot(window.home);
        plot->resize(600, 171);
        plot->show();
        plot->setData(trendOf(0), QStringLiteral("2026-03-15"), {});
        QVERIFY(visibleByKey(window.root.get(), QStringLiteral("finance-trend-empty")));
        QCOMPARE(byKey<QLabel>(plot, QStringLiteral("finance-trend-empty"))->text(), TrendPlot::emptyText);
        QTest::mouseMove(plot, QPoint(300, 80));
        // An index of -1 means that no bucket is hovered. Without points there is no slot to hit,
        // even with the pointer in the middle of the plot.
        QCOMPARE(plot->hoveredIndex(), -1);
    }

    void plotLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QList<std::optional<qint64>>>("incomeTargets");
        QTest::addColumn<QString>("actuals");      // cash in per bucket, "-" absent
        QTest::addColumn<bool>("incomeTargetShown");
        // Dots are expected where a series holds exactly one value, since a single point has no
        // segment to draw. A series without values gets none.
        QTest::addColumn<bool>("actualDots");
        QTest::addColumn<bool>("targetDots");
        using Targets = QList<std::optional<qint64>>;
        // The window starts on 10 March and today is the 11th, so buckets 0 and 1 have actuals.
        // The trend holds 300 and 400 for the later two, but they must come out as absent.
        QTest::newRow("today inside the window") << 4 << "2026-03-11" << Targets{std::nullopt, 5, 6, std::nullopt}
                                                 << "100 200 - -" << true << false << false;
        QTest::newRow("today before the start") << 3 << "2026-03-01" << Targets{std::nullopt, std::nullopt, 9}
                                                << "- - -" << true << false << true;
        QTest::newRow("no target values") << 3 << "2026-03-31" << Targets{std::nullopt, std::nullopt, std::nullopt}
                                          << "100 200 300" << false << false << false;
        QTest::newRow("one bucket") << 1 << "2026-03-31" << Targets{4} << "100" << true << true << true;
    }

    void plotLines()
    {
        QFETCH(int, count);
        QFETCH(QString, today);
        QFETCH(QList<std::optional<qint64>>, incomeTargets);
        // The plot is never shown: its series are read straight after setData, without a paint.
        TrendPlot plot;
        FinanceTargetSeries targets;
        targets[0] = incomeTargets;
        plot.setData(trendOf(count), today, targets);

        QStringList actuals;
        for (const std::optional<qint64> &value : plot.values(0))
            actuals.append(value ? QString::number(*value) : QStringLiteral("-"));
        QTEST(actuals.join(QLatin1Char(' ')), "actuals");
        // Actual lines stay on even when every value is absent, as in the row where today is
        // before the start. A target line, in contrast, is shown only if it has at least one
        // value.
        QVERIFY(plot.shows(0) && plot.shows(2) && plot.shows(4));
        QTEST(plot.shows(1), "incomeTargetShown");
        QVERIFY(!plot.shows(3) && !plot.shows(5));
        QTEST(plot.dotted(0), "actualDots");
        QTEST(plot.dotted(1), "targetDots");
    }

    void plotAxisCoversActualsAndTargets()
    {
        TrendPlot plot;
        FinanceTargetSeries targets;
        targets[0] = {std::nullopt, std::nullopt, 900'000};
        targets[2] = {std::nullopt, std::nullopt, -150'000};
        // Only the first bucket is observed: its profit is 100 - 40.
        plot.setData(trendOf(3), QStringLiteral("2026-03-10"), targets);
        // The observed amounts are only 100, 40 and 60, so the targets set the axis. Both ends are
        // widened to rounder numbers: -150'000 to -500'000 and 900'000 to 1'000'000.
        QCOMPARE(plot.axis().minimum, qint64(-500'000));
        QCOMPARE(plot.axis().maximum, qint64(1'000'000));
    }

    void hoveringShowsTheSlotUnderThePointer()
    {
        ScreenWindow window;
        auto *plot = new TrendPlot(window.home);
        plot->resize(300, 171);
        plot->show();
        FinanceTargetSeries targets;
        targets[0] = {std::nullopt, 250, std::nullopt, std::nullopt};
        plot->setData(trendOf(4), QStringLiteral("2026-03-11"), targets);
        const qreal left = plot->leftWidth();
        // The width right of the axis labels is split evenly among the four buckets. If leftWidth
        // were 40, a slot would be 65 wide and slot 1 would run from 105 to 170, so the first two
        // moves would land at 168 and 172, on either side of its right end.
        const qreal slot = (300 - left) / 4;

        // The right end of today's slot (bucket 1) stays on today.
        QTest::mouseMove(plot, QPoint(int(left + 2 * slot - 2), 60));
        QTRY_COMPARE(plot->hoveredIndex(), 1);
        TrendHoverTooltip *tooltip = plot->tooltip();
        QVERIFY(tooltip->isVisible());
        QCOMPARE(tooltip->title(), QStringLiteral("3月11日（周三）"));
        // Profit is derived from the other two: 200 - 40 = 160, shown as 1.60. Metrics without a
        // target keep their row and say that there is no data, so the tooltip has six rows here.
        QCOMPARE(tooltip->rows(), (QStringList{"实际收入：2.00", "目标收入：2.50", "实际支出：0.40", "目标支出：暂无数据",
                                               "实际利润：1.60", "目标利润：暂无数据"}));

        QTest::mouseMove(plot, QPoint(int(left + 2 * slot + 2), 60));
        QTRY_COMPARE(plot->hoveredIndex(), 2);
        // Bucket 2 is after today, so its income of 300 is not shown.
        QCOMPARE(tooltip->rows().first(), QStringLiteral("实际收入：暂无数据"));

        QTest::mouseMove(plot, QPoint(int(left + slot / 4), 60));
        QTRY_COMPARE(plot->hoveredIndex(), 0);
        // Near the left edge the tooltip is held at x = 0, and near the right edge, below, it ends
        // exactly at the plot's width of 300.
        QCOMPARE(tooltip->x(), 0);

        QTest::mouseMove(plot, QPoint(298, 60));
        QTRY_COMPARE(plot->hoveredIndex(), 3);
        QCOMPARE(tooltip->x() + tooltip->width(), 300);
        QCOMPARE(tooltip->y(), 0);

        QEvent leave(QEvent::Leave);
        // sendEvent delivers the leave event before it returns, so the checks after it need no
        // waiting.
        QCoreApplication::sendEvent(plot, &leave);
        QCOMPARE(plot->hoveredIndex(), -1);
        QVERIFY(!tooltip->isVisible());
    }

    void tooltipSizeFollowsItsText()
    {
        ScreenWindow window;
        auto *plot = new TrendPlot(window.home);
        plot->resize(600, 171);
        plot->show();
        plot->setData(trendOf(2), QStringLiteral("2026-03-11"), {});
        QTest::mouseMove(plot, QPoint(590, 60));
        QTRY_COMPARE(plot->hoveredIndex(), 1);
        const TrendHoverTooltip *tooltip = plot->tooltip();
        const QSizeF box = tooltip->boxSize();
        // 16 px on each side, 15 px of mark before each row, 8 px above and below.
        QVERIFY(box.width() > 32 + 15);
        // Six rows of at least 14 px plus 16 px of padding make 100, so the box has to be taller
        // than that.
        QVERIFY(box.height() > 16 + 6 * (4 + 10));
        QVERIFY(box.width() <= 600);
        // The pointer does not move again: the resize alone must make the tooltip measure itself
        // anew.
        plot->resize(60, 171);
        QTRY_VERIFY(tooltip->boxSize().width() < box.width());
    }

    void hoverRepaintsThePlotOnly()
    {
        CardFixture world;
        world.load();
        TrendPlot *plot = world.card->plot();
        QTRY_VERIFY(plot->isVisible());
        auto *surface = byKey<CardSurface>(world.card, QStringLiteral("finance-trend-surface"));
        // Waiting for exposure before attaching the counters keeps the window's first paints out
        // of the counts.
        QVERIFY(QTest::qWaitForWindowExposed(world.window.root.get()));
        PaintCounter surfacePaints(surface);
        PaintCounter plotPaints(plot);
        QTest::mouseMove(plot, QPoint(plot->width() - 3, 40));
        QTRY_VERIFY(plotPaints.count > 0);
        const int before = plotPaints.count;
        // The pointer goes from the last slot to the first, so the hovered bucket changes and the
        // plot has to paint again.
        QTest::mouseMove(plot, QPoint(int(plot->leftWidth()) + 3, 40));
        QTRY_VERIFY(plotPaints.count > before);
        // Qt also repaints what lies behind a widget that is not opaque, so zero means that the
        // plot's updates do not reach the surface.
        QCOMPARE(surfacePaints.count, 0);
    }

    void contentFollowsThePage()
    {
        CardFixture world;
        // The first request fails and brings up the retry button; the click on it takes the
        // second, good reply.
        world.service.on("GET", QStringLiteral("/api/finance/overview"),
                         inTurn({FakeService::failure(500, 50000, QStringLiteral("概览暂不可用")),
                                 FakeService::envelope(overviewFixture())}));
        world.load();
        QTRY_VERIFY(world.visible(QStringLiteral("finance-trend-retry")));
        clickKey(world.window, QStringLiteral("finance-trend-retry"));
        QTRY_VERIFY(world.visible(QStringLiteral("finance-trend")));

        // A reload shows the spinner over the older plot.
        world.service.on("GET", QStringLiteral("/api/finance/overview"), FakeReply::never());
        auto reloading = world.model->refresh();
        QTRY_VERIFY(world.visible(QStringLiteral("finance-trend-loading")));
        QVERIFY(!world.visible(QStringLiteral("finance-trend")));
        // The good reply is in place before the held connection is dropped, so a request sent
        // after the drop finds an answer. The task is then run to its end while the fixture still
        // exists.
        world.service.on("GET", QStringLiteral("/api/finance/overview"), FakeService::envelope(overviewFixture()));
        world.service.dropConnections();
        runTask(std::move(reloading));
    }

    void titlesAndGranularity()
    {
        CardFixture world;
        world.load();
        auto *title = byKey<QLabel>(world.card, QStringLiteral("finance-trend-title"));
        QCOMPARE(title->text(), QStringLiteral("每日财务趋势"));
        // DAY is already selected, so clicking it must send no request. The count taken here also
        // lets the WEEK click be checked as exactly one more.
        const qsizetype trends = world.asked(QStringLiteral("/finance/trends")).size();
        clickKey(world.window, QStringLiteral("finance-granularity-DAY"));
        QCOMPARE(world.asked(QStringLiteral("/finance/trends")).size(), trends);
        QVERIFY(!world.model->loading());

        clickKey(world.window, QStringLiteral("finance-granularity-WEEK"));
        QTRY_COMPARE(title->text(), QStringLiteral("每周财务趋势"));
        QTRY_VERIFY(!world.model->loading());
        QCOMPARE(world.asked(QStringLiteral("/finance/trends")).size(), trends + 1);
        QVERIFY(byKey<TrendGranularityOption>(world.card, QStringLiteral("finance-granularity-WEEK"))->selected());
        clickKey(world.window, QStringLiteral("finance-granularity-MONTH"));
        QTRY_COMPARE(title->text(), QStringLiteral("每月财务趋势"));
    }

    void legendEntriesCarryTheirLabels()
    {
        CardFixture world;
        QStringList hints;
        // Only direct children are taken, one per entry, so widgets nested inside an entry add no
        // hints. Their order is that of the plot's series 0 to 5.
        for (const QWidget *entry : byKey(world.card, QStringLiteral("finance-trend-legend"))->findChildren<QWidget *>(
                 QString(), Qt::FindDirectChildrenOnly))
            hints.append(entry->toolTip());
        QCOMPARE(hints, (QStringList{"实际收入", "目标收入", "实际支出", "目标支出", "实际利润", "目标利润"}));
    }

    void theTargetsButtonNeedsFlowWrite_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::newRow("write") << true;
        QTest::newRow("read only") << false;
    }

    void theTargetsButtonNeedsFlowWrite()
    {
        QFETCH(bool, canWrite);
        CardFixture world(canWrite);
        auto *button = byKey<QAbstractButton>(world.card, QStringLiteral("finance-target-open"));
        // Without the write permission the button is not created at all, instead of being shown
        // disabled.
        QCOMPARE(button != nullptr, canWrite);
        if (button)
            QCOMPARE(button->toolTip(), QStringLiteral("每日目标"));
    }

    void tracksTheTrendRange()
    {
        CardFixture world;
        world.load();
        // The targets come with a request of their own, which may still be running when load
        // returns, hence the wait.
        QTRY_COMPARE(world.card->targets().targets().size(), 1);
        const QList<RecordedRequest> first = world.asked(QStringLiteral("/finance/targets"));
        QCOMPARE(first.size(), 1);
        QCOMPARE(first.first().queryValue("start_date"), QStringLiteral("2026-03-01"));
        QCOMPARE(first.first().queryValue("end_date"), QStringLiteral("2026-03-15"));
        // The range starts on 1 March, so bucket 1 is the 2nd. QList::value gives an empty
        // optional for a missing index, so an empty series fails the comparison without an
        // assertion.
        QCOMPARE(world.card->plot()->values(1).value(1), std::optional<qint64>(5000));

        world.load();
        QCOMPARE(world.card->targets().targets().size(), 1);
        // Loading again with the same range keeps the targets and sends no second request.
        QCOMPARE(world.asked(QStringLiteral("/finance/targets")).size(), 1);

        world.service.on("GET", targetsPath, FakeReply::never());
        clickKey(world.window, QStringLiteral("finance-granularity-WEEK"));
        QTRY_COMPARE(world.asked(QStringLiteral("/finance/targets")).size(), 2);
        // The older targets are gone as soon as the new request is out, so they are not drawn
        // against the weekly buckets while the reply is held back.
        QVERIFY(world.card->targets().targets().isEmpty());
        QTRY_VERIFY(!world.model->loading());
        QVERIFY(!world.card->plot()->shows(1));
        world.service.on("GET", targetsPath, FakeService::envelope(Json::array()));
        world.service.dropConnections();
    }

    void savedTargetsReloadTheRange()
    {
        CardFixture world;
        world.load();
        QTRY_COMPARE(world.card->targets().targets().size(), 1);
        world.service.on("PUT", targetsPath, FakeService::envelope(Json(nullptr)));
        clickKey(world.window, QStringLiteral("finance-target-open"));
        QTRY_VERIFY(world.visible(QStringLiteral("finance-target-cell-2026-03-03")));
        // The new reply is set only after the dialog has filled its cells, so the second target
        // can reach the card only through the reload that follows the save.
        world.service.on("GET", targetsPath,
                         FakeService::envelope(Json::array({targetJson("2026-03-02", 5000, 1000),
                                                            targetJson("2026-03-03", 200, std::nullopt)})));
        typeText(visibleByKey<QLineEdit>(world.window.root.get(), QStringLiteral("finance-target-cell-2026-03-03")),
                 QStringLiteral("2"));
        clickKey(world.window, QStringLiteral("finance-target-save"));
        QTRY_COMPARE(world.card->targets().targets().size(), 2);
        // Bucket 2 is 3 March. The 200 comes from the scripted reply, so this checks the reload
        // and not the amount that was sent.
        QTRY_COMPARE(world.card->plot()->values(1).value(2), std::optional<qint64>(200));
        // The trend's range, then the dialog's year, then the range again.
        QCOMPARE(world.asked(QStringLiteral("/finance/targets")).size(), 3);
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TrendCardTest)
#include "tst_trend_targets_card.moc"
