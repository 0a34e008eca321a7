/*
 * Drives the dashboard view model through period choices and checks the period it settles on, the
 * menus it offers, the requests it sends and the data or error it ends with. Each test builds a
 * Fixture, where a fake service answers the dashboard path, a fake clock fixes today and the model
 * sits on top of both. Selections run as tasks, and periodsSent turns the recorded queries into
 * short strings to compare. Business days are counted in Beijing time, while the clock values are
 * written in UTC.
 */
#include "analytics/data/dashboard_data.h"
#include "analytics/models/dashboard_view_model.h"
#include "dashboard_replies.h"
#include "foundation/http_api_client.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <optional>
#include <vector>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString kPath = QStringLiteral("/api/data-analysis/orvik/dashboard");

//! 12:00 in Beijing on that business day.
QDateTime noonOf(int year, int month, int day)
{
    // Beijing is eight hours ahead of UTC, so 04:00 UTC is noon there, on the same date.
    return QDateTime(QDate(year, month, day), QTime(4, 0), Qt::UTC);
}

//! The reply of a period: total_users tells the periods apart.
Json replyWithTotal(qint64 total)
{
    Json reply = wholeReply();
    reply["kpi"]["total_users"] = total;
    return reply;
}

// Counts down with both ends included: downFrom(3) gives 3, 2, 1. A first below last gives an
// empty list.
QList<int> downFrom(int first, int last = 1)
{
    QList<int> values;
    for (int value = first; value >= last; --value)
        values.append(value);
    return values;
}

// Members are built in the order they are declared and destroyed in reverse, so the service,
// client, data and clock must stay above the model that uses them.
struct Fixture
{
    explicit Fixture(QDateTime now, bool canRead = true)
        : clock(std::move(now))
        , model(data.repository(), canRead, clock)
    {
        service.on("GET", kPath, FakeService::envelope(wholeReply()));
    }

    void run(QCoro::Task<> task) { runTask(std::move(task)); }
    //! The query of every request so far as "year/month/day", "-" for none.
    QStringList periodsSent()
    {
        QStringList periods;
        for (const RecordedRequest &request : service.takeRequests()) {
            // A null value means the key was not sent; a key sent empty would show as an empty
            // part instead. December without a day reads 2025/12/-.
            auto part = [&](const char *key) {
                const QString value = request.queryValue(QString::fromLatin1(key));
                return value.isNull() ? QStringLiteral("-") : value;
            };
            periods.append(part("year") + u'/' + part("month") + u'/' + part("day"));
        }
        return periods;
    }

    FakeService service;
    HttpApiClient client{service.baseUrl()};
    DashboardData data{client};
    FakeClock clock;
    DashboardViewModel model;
};

} // namespace

// Lets QTest columns and QFETCH carry the optional through QVariant; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(std::optional<int>)

class DashboardViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void choices_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<std::optional<int>>("month");
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<QList<int>>("months");
        QTest::addColumn<QList<int>>("days");
        const std::optional<int> none;
        // 17:00 UTC on the 24th is already the 25th in Beijing.
        const QDateTime christmas(QDate(2026, 12, 24), QTime(17, 0), Qt::UTC);
        QTest::newRow("whole year") << christmas << none << downFrom(2026, 2000) << downFrom(12) << QList<int>{};
        QTest::newRow("this month") << christmas << std::optional(12) << downFrom(2026, 2000) << downFrom(12)
                                    << downFrom(25);
        QTest::newRow("last month") << christmas << std::optional(11) << downFrom(2026, 2000) << downFrom(12)
                                    << downFrom(30);
        // The running year stops at the running month, so February 10 leaves months 2 and 1.
        QTest::newRow("february") << noonOf(2026, 2, 10) << std::optional(2) << downFrom(2026, 2000) << downFrom(2)
                                  << downFrom(10);
        // Years end at 2099 even when the clock is later. 2099 is then a past year with all twelve
        // months, and its February has 28 days.
        QTest::newRow("clock past 2099") << noonOf(2101, 3, 1) << std::optional(2) << downFrom(2099, 2000)
                                         << downFrom(12) << downFrom(28);
    }

    void choices()
    {
        QFETCH(QDateTime, now);
        QFETCH(std::optional<int>, month);
        QFETCH(QList<int>, years);
        QFETCH(QList<int>, months);
        QFETCH(QList<int>, days);
        Fixture world(now);
        if (month)
            world.run(world.model.selectMonth(month));
        QCOMPARE(world.model.period().month(), month);
        QCOMPARE(world.model.years(), years);
        QCOMPARE(world.model.months(), months);
        QCOMPARE(world.model.days(), days);
    }

    void futurePeriodsAreIgnored_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<std::optional<int>>("month");
        QTest::addColumn<std::optional<int>>("day");
        const std::optional<int> none;
        QTest::newRow("next month") << 2026 << std::optional(3) << none;
        QTest::newRow("tomorrow") << 2026 << std::optional(2) << std::optional(11);
        QTest::newRow("next year") << 2027 << none << none;
        QTest::newRow("before 2000") << 1999 << none << none;
        QTest::newRow("month 13") << 2026 << std::optional(13) << none;
        QTest::newRow("february 30") << 2026 << std::optional(2) << std::optional(30);
    }

    void futurePeriodsAreIgnored()
    {
        QFETCH(int, year);
        QFETCH(std::optional<int>, month);
        QFETCH(std::optional<int>, day);
        Fixture world(noonOf(2026, 2, 10));
        const DashboardPeriod before = world.model.period();
        // Through the three callbacks in turn, as a stray menu value would come.
        world.run(world.model.selectYear(year));
        // The month is tried only under the running year and the day only under February, so each
        // value is judged within the period its row means.
        if (year == before.year()) {
            world.run(world.model.selectMonth(month));
            if (month == 2)
                world.run(world.model.selectDay(day));
        }
        // Valid steps on the way still count: for 2026/2/11 and 2026/2/30 the month is accepted
        // and the day refused, which leaves 2026/2. The other rows keep the starting period.
        QCOMPARE(world.model.period(), year == 2026 && month == 2 ? DashboardPeriod(2026, 2) : before);
        const QStringList sent = world.periodsSent();
        QVERIFY(!sent.contains(QStringLiteral("%1/%2/%3")
                                   .arg(year)
                                   .arg(month ? QString::number(*month) : QStringLiteral("-"))
                                   .arg(day ? QString::number(*day) : QStringLiteral("-"))));
    }

    // Walks one model through eight selections, as each result depends on the period left by the
    // one before. Changing the month drops the day, and clearing the month returns to the whole
    // year.
    void selectionsKeepAndDrop()
    {
        Fixture world(noonOf(2026, 2, 10));
        world.run(world.model.selectYear(2025));
        world.run(world.model.selectMonth(12));
        world.run(world.model.selectDay(31));
        QCOMPARE(world.model.period(), DashboardPeriod(2025, 12, 31));
        // The later month of last year is pulled back to this month.
        world.run(world.model.selectYear(2026));
        QCOMPARE(world.model.period(), DashboardPeriod(2026, 2));
        world.run(world.model.selectDay(9));
        world.run(world.model.selectMonth(1));
        QCOMPARE(world.model.period(), DashboardPeriod(2026, 1));
        // The current value loads again.
        world.run(world.model.selectMonth(1));
        world.run(world.model.selectMonth(std::nullopt));
        QCOMPARE(world.model.period(), DashboardPeriod(2026));
        // One request per selection, in order; 2026/1/- appears twice because choosing the current
        // month again reloads it.
        QCOMPARE(world.periodsSent(), (QStringList{"2025/-/-", "2025/12/-", "2025/12/31", "2026/2/-", "2026/2/9",
                                                   "2026/1/-", "2026/1/-", "2026/-/-"}));
        QVERIFY(world.model.data());
        QVERIFY(!world.model.error());
    }

    void onlyTheNewestLoadCommits()
    {
        Fixture world(noonOf(2026, 12, 25));
        // Earlier requests answer later, so every older reply lands last.
        world.service.on("GET", kPath, [](const RecordedRequest &request) {
            // The day doubles as the total and sets the delay: day 1 waits 19 * 15 = 285, day 20
            // waits 0. The month request carries no day, which reads as 0.
            const int day = request.queryValue(QStringLiteral("day")).toInt();
            return FakeService::envelope(replyWithTotal(day)).delayed((20 - day) * 15);
        });
        world.run(world.model.selectMonth(12));
        // A QCoro task starts running as soon as it is called, so all twenty loads are under way
        // before the loop below waits for the first.
        std::vector<QCoro::Task<>> loads;
        for (int day = 1; day <= 20; ++day)
            loads.push_back(world.model.selectDay(day));
        for (QCoro::Task<> &load : loads)
            world.run(std::move(load));
        // One request for the month and twenty for the days: outdated loads are still sent, but
        // their results are dropped.
        QCOMPARE(world.periodsSent().size(), 21);
        QVERIFY(world.model.data());
        QCOMPARE(world.model.data()->kpi.totalUsers, 20);
        QCOMPARE(world.model.period(), DashboardPeriod(2026, 12, 20));
        QVERIFY(!world.model.loading());
    }

    // A failure reported by the service shows the service's own message. In the second row kpi is
    // a number instead of an object, so a general message is shown.
    void failures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("service failure") << FakeService::failure(500, 50001, QStringLiteral("看板统计失败"))
                                         << QStringLiteral("看板统计失败");
        QTest::newRow("malformed reply") << FakeService::envelope(Json::parse(R"({"kpi":1})"))
                                         << QStringLiteral("请联系管理员");
    }

    void failures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, message);
        Fixture world(noonOf(2026, 12, 25));
        // Loads data first, so the check after the failure proves that old data is cleared.
        world.run(world.model.initialize());
        QVERIFY(world.model.data());
        world.service.on("GET", kPath, reply);
        world.run(world.model.selectMonth(3));
        QVERIFY(!world.model.data());
        QCOMPARE(world.model.error(), std::optional(message));
        // The filters stay usable: a new choice loads again.
        world.service.on("GET", kPath, FakeService::envelope(wholeReply()));
        world.run(world.model.selectMonth(4));
        QVERIFY(world.model.data());
        QVERIFY(!world.model.error());
    }

    // Without the permission, initialize and selectMonth end quietly and the period stays at the
    // whole year 2026. In this test refresh is the call that reports the refusal as an error.
    void withoutReadNothingIsSent()
    {
        Fixture world(noonOf(2026, 12, 25), false);
        world.run(world.model.initialize());
        world.run(world.model.selectMonth(3));
        QCOMPARE(world.model.period(), DashboardPeriod(2026));
        // A load forced through the base refuses before any request.
        world.run(world.model.refresh());
        QCOMPARE(world.model.error(), std::optional(DashboardViewModel::noReadMessage));
        QVERIFY(!world.model.data());
        QVERIFY(world.periodsSent().isEmpty());
    }

    // The model object still exists after dispose, so its methods can be called; they must finish
    // without a request.
    void disposedSendsNothing()
    {
        Fixture world(noonOf(2026, 12, 25));
        world.model.dispose();
        world.run(world.model.selectMonth(3));
        world.run(world.model.initialize());
        QVERIFY(world.periodsSent().isEmpty());
        QVERIFY(!world.model.data());
    }
};

// No widgets are involved, so the guiless main is enough; it still provides the event loop that
// tasks need.
QTEST_GUILESS_MAIN(DashboardViewModelTest)
#include "tst_dashboard_view_model.moc"
