/*
 * Tests daily finance targets from their JSON form to their place in a trend chart. Records are
 * read, written and changed one series at a time, then loaded and saved through a fake HTTP
 * service. Two calculations follow: splitting a month's total into days, and summing daily targets
 * into the buckets of a trend. Throughout, an amount that is missing must stay distinct from an
 * amount of zero. Helpers turn results into short texts, so one comparison covers several fields,
 * and functions ending in _data supply the rows for the test of the same name.
 */
#include "finance/data/finance_daily_target.h"
#include "finance/data/finance_targets.h"
#include "finance/data/remote_finance_targets.h"
#include "finance/finance_service_fixture.h"
#include "finance/record_reading.h"
#include "foundation/failure.h"
#include "support/task_runner.h"

#include <QTest>

#include <limits>
#include <numeric>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString none = QStringLiteral("<none>");

// Zero gives "0" and a missing amount gives the marker, so the two cannot be confused in a
// comparison.
QString amountText(const std::optional<FinanceMoney> &amount)
{
    return amount ? amount->toString() : none;
}

//! "date income expense profit".
QString describe(const FinanceDailyTarget &target)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(target.targetDate, amountText(target.targetIncome), amountText(target.targetExpense),
             amountText(target.profit()));
}

// A lone "-" is an empty entry, while "-70" is a negative number: "130 - -70" reads as 130,
// nothing, minus 70.
QString entries(const QList<std::optional<qint64>> &list)
{
    QStringList texts;
    for (const std::optional<qint64> &entry : list)
        texts.append(entry ? QString::number(*entry) : QStringLiteral("-"));
    return texts.join(QLatin1Char(' '));
}

// An empty argument leaves the field unset instead of storing zero.
FinanceDailyTarget target(const char *date, std::optional<qint64> income, std::optional<qint64> expense)
{
    FinanceDailyTarget day;
    day.targetDate = QString::fromLatin1(date);
    if (income)
        day.targetIncome = FinanceMoney(*income);
    if (expense)
        day.targetExpense = FinanceMoney(*expense);
    return day;
}

//! Three weeks from Monday 2026-03-02 to Sunday 2026-03-22, one point per Monday.
FinanceTrend weeklyTrend(const char *startDate = "2026-03-02")
{
    // The parameter moves only the start of the range. The points stay on the same three Mondays,
    // so a range can begin before its first point.
    FinanceTrend trend;
    trend.startDate = QString::fromLatin1(startDate);
    trend.endDate = QStringLiteral("2026-03-22");
    trend.granularity = QStringLiteral("WEEK");
    for (const char *monday : {"2026-03-02", "2026-03-09", "2026-03-16"})
        trend.points.append(FinanceTrendPoint{QString::fromLatin1(monday), FinanceMoney(0), FinanceMoney(0)});
    return trend;
}

// A later target with the same date replaces an earlier one. Keys are sorted as text, which for
// dates written year-month-day is also the order in time.
QMap<QString, FinanceDailyTarget> byDate(const QList<FinanceDailyTarget> &targets)
{
    QMap<QString, FinanceDailyTarget> map;
    for (const FinanceDailyTarget &day : targets)
        map.insert(day.targetDate, day);
    return map;
}

} // namespace

class FinanceTargetsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsDailyTargets_data()
    {
        addRecordColumns();
        QTest::addColumn<QString>("expected");
        // Values are streamed in column order: patch, removed and failure, then expected, which is
        // the one column added here. Failure rows leave expected empty, since no record is
        // described for them.
        const auto row = [](const char *name, const char *patch, const QStringList &removed, const QString &failure,
                            const char *expected = "") {
            QTest::newRow(name) << QByteArray(patch) << removed << failure << QString::fromUtf8(expected);
        };
        row("both amounts", "", {}, {}, "2026-01-01 800 300 500");
        // Absent amounts are allowed. Profit is missing only when both amounts are.
        row("no amounts, no profit", "", {"target_income_cent", "target_expense_cent"}, {},
            "2026-01-01 <none> <none> <none>");
        // null counts as absent. With one amount present, the other side counts as zero in the
        // profit: 0 - 500 = -500, and 800 - 0 = 800 in the next row.
        row("only an expense", R"({"target_income_cent":null,"target_expense_cent":500})", {}, {},
            "2026-01-01 <none> 500 -500");
        row("only an income", "", {"target_expense_cent"}, {}, "2026-01-01 800 <none> 800");
        // Unlike the amounts, the date is required: a number, null and a missing key give the same
        // failure.
        row("date a number", R"({"target_date":20260101})", {}, notText("target_date"));
        row("date null", R"({"target_date":null})", {}, notText("target_date"));
        row("date absent", "", {"target_date"}, notText("target_date"));
        // Amounts must be JSON integers. Text is refused, and so is 300.0, although its value is
        // whole.
        row("income as text", R"({"target_income_cent":"800"})", {}, unsafeAmount);
        row("expense as a float", R"({"target_expense_cent":300.0})", {}, unsafeAmount);
        // This is 2^53, one more than the largest amount accepted, 9007199254740991.
        row("income past the safe range", R"({"target_income_cent":9007199254740992})", {}, unsafeAmount);
    }

    void readsDailyTargets()
    {
        QFETCH(QString, expected);
        const Json base = Json::parse(
            R"({"target_date":"2026-01-01","target_income_cent":800,"target_expense_cent":300})");
        QString failure;
        // The row's patch and removed keys are applied to base in here, which is why this test
        // does not fetch them.
        const std::optional<FinanceDailyTarget> read = readPatchedRecord<FinanceDailyTarget>(base, &failure);
        // Checked on success rows too, where the expected failure is empty, so an unexpected
        // refusal is caught here. The guard below keeps an empty result from being dereferenced.
        QTEST(failure, "failure");
        if (read)
            QCOMPARE(describe(*read), expected);
    }

    void writesAllThreeKeys_data()
    {
        QTest::addColumn<FinanceDailyTarget>("target");
        QTest::addColumn<QByteArray>("json");
        // Missing amounts are written as null and their keys are kept. The next row has an income
        // of 0, which must be written as 0 and not as null.
        QTest::newRow("no amounts") << target("2026-01-01", {}, {})
                                    << QByteArray(R"({"target_date":"2026-01-01","target_income_cent":null,"target_expense_cent":null})");
        QTest::newRow("both") << target("2026-01-02", 0, 7)
                              << QByteArray(R"({"target_date":"2026-01-02","target_income_cent":0,"target_expense_cent":7})");
    }

    void writesAllThreeKeys()
    {
        QFETCH(FinanceDailyTarget, target);
        QFETCH(QByteArray, json);
        // Comparing the dumped bytes fixes the key order and spacing as well as the values. Income
        // comes before expense, so the order is not alphabetical.
        QCOMPARE(QByteArray::fromStdString(target.toJson().dump()), json);
        QCOMPARE(FinanceDailyTarget::fromJson(target.toJson()), target);
    }

    void replacesOneSeries_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("expected");
        // Series 0 is income and 1 is expense. The day starts at 800 and 300, so setting income to
        // 99 gives a profit of 99 - 300 = -201.
        QTest::newRow("income set") << 0 << false << "2026-01-01 99 300 -201";
        QTest::newRow("income cleared") << 0 << true << "2026-01-01 <none> 300 -300";
        QTest::newRow("expense set") << 1 << false << "2026-01-01 800 99 701";
        QTest::newRow("expense cleared") << 1 << true << "2026-01-01 800 <none> 800";
        // Profit is derived from the two amounts, so writing to index 2 changes nothing, and
        // neither does -1.
        QTest::newRow("profit is not a stored series") << 2 << false << "2026-01-01 800 300 500";
        QTest::newRow("nor is any other index") << -1 << true << "2026-01-01 800 300 500";
    }

    void replacesOneSeries()
    {
        QFETCH(int, series);
        QFETCH(bool, clear);
        QFETCH(QString, expected);
        const FinanceDailyTarget day = target("2026-01-01", 800, 300);
        // 99 differs from both starting amounts, so a write to the wrong series shows up in the
        // text.
        const std::optional<FinanceMoney> amount = clear ? std::nullopt : std::optional(FinanceMoney(99));

        // Returns a changed copy; day is const and keeps its amounts.
        const FinanceDailyTarget changed = day.withValue(series, amount);

        QCOMPARE(describe(changed), expected);
        QCOMPARE(amountText(changed.value(0)), amountText(changed.targetIncome));
        QCOMPARE(amountText(changed.value(1)), amountText(changed.targetExpense));
        QCOMPARE(amountText(changed.value(2)), amountText(changed.profit()));
        // Reading is more lenient than writing: index 7 gives the profit, just as 2 does.
        QCOMPARE(amountText(changed.value(7)), amountText(changed.profit()));
    }

    void loadsTheTargetsOfARange()
    {
        FinanceServiceFixture fixture;
        // The dates are out of order on purpose of the checks below: the reply's order must be
        // kept, not sorted. The second entry has no income key and a null expense, and both must
        // read as missing.
        fixture.service.on("GET", QStringLiteral("/api/finance/targets"), FakeService::envelope(Json::parse(R"([
            {"target_date": "2026-01-02", "target_income_cent": 100},
            {"target_date": "2026-01-01", "target_expense_cent": null}
        ])")));
        RemoteFinanceTargets targets(fixture.client);

        const QList<FinanceDailyTarget> read =
            runTask(targets.targets(QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")));

        QCOMPARE(read.size(), 2);
        QCOMPARE(describe(read.at(0)), QStringLiteral("2026-01-02 100 <none> 100"));
        QCOMPARE(describe(read.at(1)), QStringLiteral("2026-01-01 <none> <none> <none>"));
        // value(0) gives a default request when none was sent, so the comparisons fail cleanly
        // where first() would be invalid on an empty list.
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, QByteArray("GET"));
        QCOMPARE(sent.target, QByteArray("/api/finance/targets?start_date=2026-01-01&end_date=2026-12-31"));
    }

    void refusesATargetsReplyOfTheWrongShape_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("failure");
        // An empty object is not taken for an empty list, and neither is a reply without data.
        QTest::newRow("object") << FakeService::envelope(Json::object()) << notList;
        QTest::newRow("no data") << FakeService::envelope() << notList;
        QTest::newRow("element not an object") << FakeService::envelope(Json::parse(R"([{"target_date":"2026-01-01"},1])"))
                                               << notObject;
        // The first entry is valid, yet the whole reply is refused; a partial list is never
        // returned here.
        QTest::newRow("one bad amount fails all")
            << FakeService::envelope(Json::parse(R"([{"target_date":"2026-01-01"},{"target_date":"2026-01-02","target_income_cent":1.5}])"))
            << unsafeAmount;
        // The service's own message must reach the caller unchanged, including its non-ASCII text.
        QTest::newRow("service failure") << FakeService::failure(500, 50000, QStringLiteral("目标暂不可用"))
                                         << QStringLiteral("目标暂不可用");
    }

    void refusesATargetsReplyOfTheWrongShape()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, failure);
        FinanceServiceFixture fixture;
        fixture.service.on("GET", QStringLiteral("/api/finance/targets"), reply);
        RemoteFinanceTargets targets(fixture.client);

        // Stays empty if nothing is thrown, which then differs from the expected message.
        QString caught;
        try {
            runTask(targets.targets(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")));
        } catch (const Failure &error) {
            caught = error.message();
        }

        QCOMPARE(caught, failure);
    }

    void savesTargetsWithNullsForClearedSeries()
    {
        FinanceServiceFixture fixture;
        // The reply's data is plain text, not a list of targets, and saving must still succeed.
        fixture.service.on("PUT", QStringLiteral("/api/finance/targets"), FakeService::envelope(Json("ignored")));
        RemoteFinanceTargets targets(fixture.client);

        // The later date comes first and must stay first in the body, so items are sent in the
        // order given.
        runTask(targets.saveTargets({target("2026-01-03", 100, {}), target("2026-01-01", {}, {})}));

        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.target, QByteArray("/api/finance/targets"));
        // A cleared series is sent as an explicit null; its key is not left out.
        QCOMPARE(sent.body, QByteArray(R"({"items":[)"
                                       R"({"target_date":"2026-01-03","target_income_cent":100,"target_expense_cent":null},)"
                                       R"({"target_date":"2026-01-01","target_income_cent":null,"target_expense_cent":null}]})"));
    }

    void splitsAMonthIntoDays_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("days");
        QTest::addColumn<qint64>("each"); // the first days - 1 entries
        QTest::addColumn<qint64>("last");
        // 100 / 30 rounds to 3, and the last day takes the rest: 100 - 29 * 3 = 13.
        QTest::newRow("100 over 30") << qint64(100) << 30 << qint64(3) << qint64(13);
        QTest::newRow("1000 over 31") << qint64(1000) << 31 << qint64(32) << qint64(40);
        // 50 / 30 is nearest to 2, but 29 * 2 = 58 is already more than 50. The daily amount drops
        // to 1, which leaves 50 - 29 = 21.
        QTest::newRow("50 over 30: rounding up would pass the total") << qint64(50) << 30 << qint64(1) << qint64(21);
        // 59 / 30 rounds up to 2, which still fits: 29 * 2 = 58 leaves 1 for the last day.
        QTest::newRow("59 over 30: the last day takes less") << qint64(59) << 30 << qint64(2) << qint64(1);
        QTest::newRow("3100 over 31") << qint64(3100) << 31 << qint64(100) << qint64(100);
        QTest::newRow("nothing") << qint64(0) << 28 << qint64(0) << qint64(0);
        QTest::newRow("31 over 31") << qint64(31) << 31 << qint64(1) << qint64(1);
        QTest::newRow("1 over 30") << qint64(1) << 30 << qint64(0) << qint64(1);
        // With one day there are no earlier entries, so the 0 in this row is not compared with
        // anything.
        QTest::newRow("one day takes all") << qint64(77) << 1 << qint64(0) << qint64(77);
        QTest::newRow("the largest safe amount")
            << FinanceMoney::safeLimit << 31 << qint64(290554814669064) << qint64(290554814669071);
    }

    void splitsAMonthIntoDays()
    {
        QFETCH(qint64, total);
        QFETCH(int, days);
        QFETCH(qint64, each);
        QFETCH(qint64, last);

        const QList<qint64> amounts = splitMonthCents(total, days);

        // The size comes first because last() needs a list that is not empty.
        QCOMPARE(amounts.size(), qsizetype(days));
        QCOMPARE(amounts.last(), last);
        for (qsizetype day = 0; day + 1 < amounts.size(); ++day)
            QCOMPARE(amounts.at(day), each);
        // The days must add up to the total exactly. The qint64 start value sets the type of the
        // running sum; a plain 0 would sum in int and lose the large row.
        QCOMPARE(std::accumulate(amounts.begin(), amounts.end(), qint64(0)), total);
    }

    void refusesAMonthWithoutDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -30;
    }

    void refusesAMonthWithoutDays()
    {
        QFETCH(int, days);
        // The total of 100 is valid, so the refusal is due to the day count alone. Zero days must
        // not reach a division.
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, splitMonthCents(100, days));
    }

    void bucketsTargetsIntoTheTrend()
    {
        const QList<FinanceDailyTarget> targets{
            target("2026-03-02", 100, {}),  // Monday of the first week
            target("2026-03-08", 50, 20),   // its Sunday
            target("2026-03-17", {}, 30),   // the third week has only expenses
            target("2026-03-22", {}, 40),   // the last day
            target("2026-03-23", 1000, 1000), // one day after the end
            target("2026-03-01", 7, 7),     // before the start
            target("2026-03-10", {}, {}),   // a day without targets
        };

        // Each bucket runs from its Monday up to the day before the next point, and the last one
        // runs to the end date inclusive. The targets of 03-23 and 03-01 lie outside the range and
        // must not be added to the nearest bucket.
        const FinanceTargetSeries series = bucketFinanceTargets(weeklyTrend(), byDate(targets));

        // Income in the first week is 100 + 50 = 150. The second week has a target without
        // amounts, which must leave the entry empty and not turn it into 0.
        QCOMPARE(entries(series[0]), QStringLiteral("150 - -"));
        QCOMPARE(entries(series[1]), QStringLiteral("20 - 70"));
        // Profit per bucket: 150 - 20 = 130, nothing, then 0 - (30 + 40) = -70.
        QCOMPARE(entries(series[2]), QStringLiteral("130 - -70"));
    }

    void putsTargetsBeforeTheFirstBucketIntoIt()
    {
        // The trend starts on a Sunday whose week has its point on the next Monday.
        const QList<FinanceDailyTarget> targets{target("2026-03-01", 5, {}), target("2026-03-02", 6, {})};

        // 03-01 is now inside the range but before any point, so it joins the first bucket: 5 + 6
        // = 11. In the test above the same date was dropped because the range began a day later.
        const FinanceTargetSeries series = bucketFinanceTargets(weeklyTrend("2026-03-01"), byDate(targets));

        QCOMPARE(entries(series[0]), QStringLiteral("11 - -"));
        QCOMPARE(entries(series[1]), QStringLiteral("- - -"));
        QCOMPARE(entries(series[2]), QStringLiteral("11 - -"));
    }

    void aTrendWithoutPointsTakesNothing()
    {
        FinanceTrend trend = weeklyTrend();
        trend.points.clear();

        // The target's date lies in the range, but there is no point to hold it. The lists have
        // one entry per point, so all of them stay empty.
        const FinanceTargetSeries series = bucketFinanceTargets(trend, byDate({target("2026-03-02", 1, 1)}));

        for (const auto &list : series)
            QVERIFY(list.isEmpty());
    }

    void refusesSumsPastTheIntegerRange()
    {
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // Both dates fall in the first week, so the amounts meet in one sum, and largest + 1 would
        // overflow qint64.
        const QList<FinanceDailyTarget> targets{target("2026-03-02", largest, {}), target("2026-03-03", 1, {})};

        // The targets are built outside the lambda, so the failure comes from the bucketing and
        // not from creating the amounts. It must be reported as a failure, never as a wrapped
        // negative sum.
        QCOMPARE(formatFailureOf([&] { bucketFinanceTargets(weeklyTrend(), byDate(targets)); }), unsafeAmount);
    }
};

// No widgets are created here, so an application object without GUI support is enough.
QTEST_GUILESS_MAIN(FinanceTargetsTest)
#include "tst_targets.moc"
