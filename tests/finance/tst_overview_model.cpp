/*
 * Tests the finance page's view model against a fake HTTP service, a fake clock and a fake
 * preference store. A fixture scripts the service's answers and builds the model; a test then runs
 * the model's tasks to their end and checks both the model's state and the requests the service
 * recorded. Much of what is checked is therefore which requests went out, how often and with which
 * dates. Tests call takeRequests() to empty that record, so later counts cover only what follows.
 * Besides loading and period choice, the tests cover permissions, option caches, flow accounts and
 * moving a stored legacy icon list into the catalog.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/flow_editor_harness.h"
#include "finance/models/accounts/finance_channel_accounts_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flow_editor.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "foundation/api_failure.h"
#include "foundation/app_time.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// The same text answers a missing right and a model already disposed; the refusal tests rely on
// that.
const QString readRefused = QStringLiteral("当前角色没有经营收支查看权限");
const QString writeRefused = QStringLiteral("当前角色没有经营收支编辑权限");
const QString scope = QStringLiteral("3.8");
// The scope plus a suffix. The fixture passes it through draftPreference() to get the real
// preference key, so reading, storing and injecting faults must all go that way.
const QString legacyKey = QStringLiteral("3.8.custom-icons");

//! The query pairs of a request as "k=v&k=v", in the order sent.
QString queryOf(const RecordedRequest &request)
{
    QStringList pairs;
    for (const auto &[key, value] : request.query)
        pairs.append(key + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

// Gives "start/end", the form in which the tables write their expected dates.
QString datesOf(const RecordedRequest &request)
{
    return request.queryValue(QStringLiteral("start_date")) + QLatin1Char('/')
        + request.queryValue(QStringLiteral("end_date"));
}

// The change callback has to return a task. The co_return is what makes this a coroutine, one that
// is finished at once.
QCoro::Task<> noWork()
{
    co_return;
}

// Field order matters: several tests fill this by position as read, write, channelAccounts, while
// others name a single field and leave the rest at these defaults.
struct Permissions
{
    bool read = true;
    bool write = true;
    bool channelAccounts = false;
};

//! The page's view model over the fake service, its catalog and the
//! fixture's draft store; "/finance/flows" answers empty lists.
struct OverviewFixture : FinanceScreenFixture
{
    // Declared before the model, so it is destroyed after it; the model keeps a pointer to it.
    FinanceIconCatalog catalog{repository};
    std::unique_ptr<FinanceViewModel> model;
    // Counts the calls of `onChanged` and is never reset, so a test that makes two changes has to
    // expect the running total.
    int changes = 0;
    //! Requests the service had seen when `onChanged` ran.
    qsizetype requestsAtChange = -1;

    // The answers are set before the model is built. The flow lists echo the page number and size
    // asked for, so the reply agrees with any page the model requests.
    explicit OverviewFixture(Permissions permissions = {})
    {
        answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            return FakeService::envelope(financePageJson(Json::array(), 0,
                                                         request.queryValue(QStringLiteral("page_no")).toLongLong(),
                                                         request.queryValue(QStringLiteral("page_size")).toLongLong()));
        });
        // Makes "1" the one icon of the catalog in every test that does not replace this answer;
        // the expected catalogs start with it.
        answer("GET", QStringLiteral("/finance/icons"), iconsReply(QStringLiteral("https://cdn.test"), {"1"}));
        make(permissions);
    }

    // Ends the model while the catalog, the draft store and the service it uses still exist.
    ~OverviewFixture() { end(); }

    // May be called again to replace the model, for instance after the clock was set, so that the
    // new one starts at that time.
    void make(Permissions permissions)
    {
        end();
        OperatingFinanceArguments arguments;
        arguments.canWriteChannelAccounts = permissions.channelAccounts;
        arguments.canWriteFlows = permissions.write;
        arguments.canReadFlows = permissions.read;
        arguments.draftScope = scope;
        arguments.drafts = &drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [this] {
            ++changes;
            // Taken inside the callback, so it shows what had been sent before the workspace was
            // told, not what the model sent afterwards.
            requestsAtChange = service.requests().size();
            return noWork();
        };
        FinanceServicesOptions options;
        options.clock = &clock;
        options.scheduler = &scheduler;
        model = std::make_unique<FinanceViewModel>(repository, std::move(arguments), options);
    }

    // Does nothing without a model, so both make() and the destructor can call it. Disposing comes
    // before deletion because that is the order the page follows.
    void end()
    {
        if (model) {
            model->dispose();
            model.reset();
        }
    }

    //! The legacy list as stored, or none.
    std::optional<QString> storedIcons()
    {
        const QString key = draftPreference(legacyKey);
        // Tells a removed key from one that holds an empty text; the icon tests expect removal
        // once nothing is left.
        if (!preferences.contains(key))
            return std::nullopt;
        return preferences.value(key).toString();
    }
    void storeIcons(const QString &text) { preferences.set(draftPreference(legacyKey), text); }

    // Reads the requests and not the answers, so refused assets are listed too. They stand in the
    // order sent, and a request sent twice appears twice.
    QStringList registered() const
    {
        QStringList ids;
        for (const RecordedRequest &request : requestsTo("POST", QStringLiteral("/finance/icons/from-asset")))
            ids.append(QString::fromStdString(request.json().at("asset_id").get<std::string>()));
        return ids;
    }

    // The ids in the catalog's own order, which the tests compare as well.
    QStringList catalogIds() const
    {
        QStringList ids;
        for (const FinanceIcon &icon : model->iconCatalog())
            ids.append(icon.id.value());
        return ids;
    }

    //! The flow list requests as "side dates page/size".
    QStringList listsAsked() const
    {
        QStringList asked;
        for (const RecordedRequest &request : requestsTo("GET", QStringLiteral("/finance/flows")))
            asked.append(request.queryValue(QStringLiteral("side")) + QLatin1Char(' ') + datesOf(request)
                         + QLatin1Char(' ') + request.queryValue(QStringLiteral("page_no")) + QLatin1Char('/')
                         + request.queryValue(QStringLiteral("page_size")));
        // The two lists ask over connections of their own, so either may arrive first.
        asked.sort();
        return asked;
    }
};

using IconFailures = QHash<QString, int>;

//! Registers every asset as asked, except those given a failure status.
FakeService::Handler registrar(IconFailures failures = {})
{
    // Captures the failures by value, since the service calls the handler long after the arguments
    // of registrar() are gone.
    return [failures](const RecordedRequest &request) {
        const QString asset = QString::fromStdString(request.json().at("asset_id").get<std::string>());
        if (failures.contains(asset))
            return FakeService::failure(failures.value(asset), failures.value(asset), QStringLiteral("不能登记"));
        Json icon = Json::object();
        icon["id"] = asset.toStdString();
        // Returns the asset's own id as the icon id, which the model insists on;
        // iconMismatchMarksARetry() covers an answer with another id.
        icon["url"] = ("https://cdn.test/icons/" + asset + ".png").toStdString();
        return FakeService::envelope(icon);
    };
}

} // namespace

// Needed to use the optional as a test data column; it tells "key removed" from a stored text. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class OverviewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The replies never come, so seeing all the requests proves that none of them waits for the
    // answer of another.
    void initializeAsksEverythingBeforeAnyAnswer()
    {
        OverviewFixture fixture;
        for (const char *path : {"/api/finance/overview", "/api/finance/trends", "/api/finance/flows",
                                 "/api/finance/icons"})
            fixture.service.on("GET", QString::fromLatin1(path), FakeReply::never());
        auto loading = fixture.model->initialize();
        // Five: the overview, the trend, one list for each side, and the icons.
        QVERIFY(fixture.service.waitForRequests(5));
        QStringList paths;
        for (const RecordedRequest &request : fixture.service.requests())
            paths.append(request.path + QLatin1Char(' ') + request.queryValue(QStringLiteral("side")));
        // Arrival order is left open because the requests run side by side. Paths without a side
        // end in a blank.
        paths.sort();
        QCOMPARE(paths, (QStringList{"/api/finance/flows INCOME", "/api/finance/flows OUTCOME",
                                     "/api/finance/icons ", "/api/finance/overview ", "/api/finance/trends "}));
        // Answered now; a request the client sends again after the cut gets these.
        fixture.answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        fixture.answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        fixture.answer("GET", QStringLiteral("/finance/flows"), financePageJson(Json::array(), 0, 1, 10));
        fixture.answer("GET", QStringLiteral("/finance/icons"), Json::array());
        // The unanswered requests would keep the load waiting for ever; cutting them lets the task
        // finish.
        fixture.service.dropConnections();
        runTask(std::move(loading));
    }

    void initializeLoadsTheDashboardListsAndCatalog()
    {
        OverviewFixture fixture;
        QSignalSpy notified(fixture.model.get(), &DisposeGuard::changed);
        runTask(fixture.model->initialize());
        QVERIFY(!fixture.model->error());
        QVERIFY(fixture.model->data());
        QCOMPARE(fixture.model->data()->overview.cashOut.fen(), qint64(0));
        QCOMPARE(fixture.model->data()->trend.points.size(), qsizetype(2));
        // The overview follows the selected period, here the whole current year, while the trend
        // below has a window of its own that ends on today's date, 15 March.
        QCOMPARE(queryOf(fixture.requestsTo("GET", QStringLiteral("/finance/overview")).value(0)),
                 QStringLiteral("start_date=2026-01-01&end_date=2026-12-31"));
        QCOMPARE(queryOf(fixture.requestsTo("GET", QStringLiteral("/finance/trends")).value(0)),
                 QStringLiteral("start_date=2026-03-01&end_date=2026-03-15&granularity=DAY"));
        QCOMPARE(fixture.listsAsked(), (QStringList{"INCOME 2026-01-01/2026-12-31 1/10",
                                                    "OUTCOME 2026-01-01/2026-12-31 1/10"}));
        QCOMPARE(fixture.catalogIds(), QStringList{"1"});
        QCOMPARE(fixture.model->catalogIconUrl(id("1")), std::optional<QString>("https://cdn.test/icons/1.png"));
        // An id the catalog does not hold gives no address, not an empty one.
        QCOMPARE(fixture.model->catalogIconUrl(id("2")), std::nullopt);
        QCOMPARE(fixture.model->year(), 2026);
        // Month 0 stands for the whole year, as day 0 does for the whole month.
        QCOMPARE(fixture.model->month(), 0);
        QVERIFY(!notified.isEmpty());

        // A catalog change reaches the page's listeners.
        notified.clear();
        // The page listens to the shared catalog, so a change made elsewhere is passed on, once
        // for each change.
        fixture.catalog.replace({FinanceIcon{.id = id("4")}});
        QCOMPARE(notified.size(), 1);
    }

    // Every entry point must stop before the network, and the refused choices must leave
    // granularity and month as they were.
    void withoutReadNothingLoads()
    {
        OverviewFixture fixture(Permissions{.read = false});
        runTask(fixture.model->initialize());
        runTask(fixture.model->refresh(true));
        runTask(fixture.model->changeGranularity(QStringLiteral("WEEK")));
        runTask(fixture.model->selectMonth(2));
        QCOMPARE(fixture.service.requests().size(), qsizetype(0));
        QCOMPARE(fixture.model->granularity(), QStringLiteral("DAY"));
        QCOMPARE(fixture.model->month(), 0);
        QVERIFY(!fixture.model->openDetailById(id("7")));
        // The loader itself refuses too.
        runTask(fixture.model->Base::refresh());
        QCOMPARE(fixture.model->error(), std::optional<QString>(readRefused));
        QCOMPARE(fixture.service.requests().size(), qsizetype(0));
    }

    // The trend comes back as a list where an object is expected. The dashboard is then dropped as
    // a whole, including the data of the first load, while the lists, which load on their own,
    // take their new items.
    void wrongDashboardShapesDropTheDashboardOnly()
    {
        OverviewFixture fixture;
        runTask(fixture.model->initialize());
        QVERIFY(fixture.model->data());
        fixture.answer("GET", QStringLiteral("/finance/trends"), Json::array());
        fixture.service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            return FakeService::envelope(financePageJson(flowSummaries(1, 1, "INCOME"), 1, 1,
                                                         request.queryValue(QStringLiteral("page_size")).toLongLong()));
        });
        runTask(fixture.model->refresh());
        // A general message for the user; the details of the malformed answer are not shown.
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("请联系管理员")));
        QVERIFY(!fixture.model->data());
        QVERIFY(!fixture.model->income().error());
        QCOMPARE(fixture.model->income().page()->items.size(), qsizetype(1));
    }

    void trendWindow_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("granularity");
        QTest::addColumn<QString>("dates");
        const QDateTime sunday = financeTestNow();
        // Each window spans fifteen units and includes the current one: here 1 to 15 March.
        QTest::newRow("day") << sunday << "DAY" << "2026-03-01/2026-03-15";
        // Fifteen weeks from Monday to Sunday: 1 December 2025 is a Monday, and 105 days later the
        // window closes on Sunday 15 March, which is today.
        QTest::newRow("week") << sunday << "WEEK" << "2025-12-01/2026-03-15";
        // January 2025 to March 2026 is fifteen months. The end is the last day of the month,
        // after today.
        QTest::newRow("month") << sunday << "MONTH" << "2025-01-01/2026-03-31";
        // 2026-01-02 00:30 in Beijing is still 2026-01-01 in UTC.
        const QDateTime newYear(QDate(2026, 1, 1), QTime(16, 30), Qt::UTC);
        QTest::newRow("day across the year") << newYear << "DAY" << "2025-12-19/2026-01-02";
        // 2 January 2026 is a Friday, so its week runs on to Sunday the 4th and the window starts
        // 15 weeks before that, on Monday 22 September.
        QTest::newRow("week across the year") << newYear << "WEEK" << "2025-09-22/2026-01-04";
        QTest::newRow("month across the year") << newYear << "MONTH" << "2024-11-01/2026-01-31";
        // December 2022 to February 2024 is again fifteen months, ending on the 29th in a leap
        // year.
        QTest::newRow("leap february") << QDateTime(QDate(2024, 2, 29), QTime(4, 0), Qt::UTC) << "MONTH"
                                       << "2022-12-01/2024-02-29";
    }

    void trendWindow()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, granularity);
        QFETCH(QString, dates);
        OverviewFixture fixture;
        // The clock is set first and the model built anew, so the model starts out with the row's
        // date.
        fixture.clock.set(now);
        fixture.make({});
        runTask(fixture.model->initialize());
        // For "DAY" this asks nothing, as it is already the granularity. The month chosen next
        // reloads the dashboard in each row, so there is a later trend request to look at.
        runTask(fixture.model->changeGranularity(granularity));
        // Never the selected period.
        runTask(fixture.model->selectMonth(1));
        const QList<RecordedRequest> trends = fixture.requestsTo("GET", QStringLiteral("/finance/trends"));
        QCOMPARE(datesOf(trends.last()), dates);
        QCOMPARE(trends.last().queryValue(QStringLiteral("granularity")), granularity);
        const int year = AppTime::toDisplay(now).date().year();
        // The overview does follow January, the month just selected, which shows that the reload
        // took place. Both dates use the same marker, and arg() fills in each occurrence.
        QCOMPARE(datesOf(fixture.requestsTo("GET", QStringLiteral("/finance/overview")).last()),
                 QStringLiteral("%1-01-01/%1-01-31").arg(year));
    }

    void changeGranularityReloadsTheDashboardAlone_data()
    {
        QTest::addColumn<QString>("granularity");
        // Either both dashboard requests, overview and trend, or none at all.
        QTest::addColumn<int>("dashboardRequests");
        QTest::newRow("week") << "WEEK" << 2;
        QTest::newRow("month") << "MONTH" << 2;
        // Choosing what is already chosen is no change and costs no request.
        QTest::newRow("the current one") << "DAY" << 0;
        QTest::newRow("unknown") << "YEAR" << 0;
        // The names are matched exactly, so "week" counts as unknown.
        QTest::newRow("lower case") << "week" << 0;
    }

    void changeGranularityReloadsTheDashboardAlone()
    {
        QFETCH(QString, granularity);
        QFETCH(int, dashboardRequests);
        OverviewFixture fixture;
        runTask(fixture.model->initialize());
        fixture.service.takeRequests();
        runTask(fixture.model->changeGranularity(granularity));
        QCOMPARE(fixture.service.requests().size(), qsizetype(dashboardRequests));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/flows")).size(), qsizetype(0));
        // A refused value must not stick: the old granularity stays.
        QCOMPARE(fixture.model->granularity(), dashboardRequests ? granularity : QStringLiteral("DAY"));
    }

    // Today is 15 March 2026 in this test. The selected column reads year-month-day with 0 for
    // "whole". A refused step leaves the selection as the steps before it made it.
    void period_data()
    {
        // Steps: "year N", "month N", "day N", "all-month", "all-year", "period D M Y".
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<QString>("selected");
        QTest::newRow("leap february") << QStringList{"year 2024", "month 2"} << "2024-02-01/2024-02-29"
                                       << "2024-2-0";
        // February 2024 has 29 days, so day 31 is refused and the month stays selected; it is not
        // moved to the 29th.
        QTest::newRow("day past february") << QStringList{"year 2024", "month 2", "day 31"}
                                           << "2024-02-01/2024-02-29" << "2024-2-0";
        // The month outlives a change of year and its end is worked out anew: the 29th becomes the
        // 28th.
        QTest::newRow("year keeps february") << QStringList{"year 2024", "month 2", "day 31", "year 2023"}
                                             << "2023-02-01/2023-02-28" << "2023-2-0";
        QTest::newRow("a day") << QStringList{"year 2024", "month 2", "day 29"} << "2024-02-29/2024-02-29"
                               << "2024-2-29";
        QTest::newRow("back to the month") << QStringList{"year 2024", "month 2", "day 29", "all-month"}
                                           << "2024-02-01/2024-02-29" << "2024-2-0";
        // November has not come yet in 2026, so going back to the current year lowers month 11 to
        // 3, the latest one open.
        QTest::newRow("current year lowers the month")
            << QStringList{"year 2025", "month 11", "year 2026"} << "2026-03-01/2026-03-31" << "2026-3-0";
        QTest::newRow("month after today's") << QStringList{"month 4"} << "2026-01-01/2026-12-31" << "2026-0-0";
        QTest::newRow("day after today") << QStringList{"month 3", "day 16"} << "2026-03-01/2026-03-31"
                                         << "2026-3-0";
        // Today itself can still be chosen; the row above shows that tomorrow cannot.
        QTest::newRow("today") << QStringList{"month 3", "day 15"} << "2026-03-15/2026-03-15" << "2026-3-15";
        // 2000 is the first year accepted, as the later row for period() shows.
        QTest::newRow("1999") << QStringList{"year 1999"} << "2026-01-01/2026-12-31" << "2026-0-0";
        QTest::newRow("next year") << QStringList{"year 2027"} << "2026-01-01/2026-12-31" << "2026-0-0";
        QTest::newRow("day without month") << QStringList{"day 3"} << "2026-01-01/2026-12-31" << "2026-0-0";
        QTest::newRow("whole year again") << QStringList{"month 2", "all-year"} << "2026-01-01/2026-12-31"
                                          << "2026-0-0";
        QTest::newRow("2000") << QStringList{"period 0 0 2000"} << "2000-01-01/2000-12-31" << "2000-0-0";
        // period() takes a year, month and day at once and is not held to today: December 2100
        // passes, whereas selectYear() refuses even 2027.
        QTest::newRow("2100") << QStringList{"period 0 12 2100"} << "2100-12-01/2100-12-31" << "2100-12-0";
        QTest::newRow("2101") << QStringList{"period 0 0 2101"} << "2026-01-01/2026-12-31" << "2026-0-0";
        // A bad month refuses the whole call, so the valid year 2024 is not taken over either.
        QTest::newRow("month 13") << QStringList{"period 0 13 2024"} << "2026-01-01/2026-12-31" << "2026-0-0";
        // A day means nothing without a month, so it is dropped and the year still applies.
        QTest::newRow("day with month 0") << QStringList{"period 5 0 2024"} << "2024-01-01/2024-12-31"
                                          << "2024-0-0";
        // Unlike selectDay(), period() lowers a day that is too large: 40 in February 2023 becomes
        // 28.
        QTest::newRow("day clamped") << QStringList{"period 40 2 2023"} << "2023-02-28/2023-02-28" << "2023-2-28";
        // Only too large a day is adjusted; a negative one refuses the call.
        QTest::newRow("negative day") << QStringList{"period -1 2 2023"} << "2026-01-01/2026-12-31" << "2026-0-0";
    }

    void period()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, dates);
        QFETCH(QString, selected);
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/7"), detailReply("7"));
        runTask(fixture.model->initialize());
        FinanceDetailViewModel *detail = fixture.model->openDetailById(id("7"));
        QVERIFY(detail);
        // Becomes null when the detail is deleted, which is how its end is seen further down
        // without touching freed memory.
        const QPointer<FinanceDetailViewModel> opened(detail);
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // Steps without a number, such as "all-month", give 0 here and do not use it.
            const int value = parts.value(1).toInt();
            if (parts.first() == QLatin1String("year"))
                runTask(fixture.model->selectYear(value));
            else if (parts.first() == QLatin1String("month"))
                runTask(fixture.model->selectMonth(value));
            else if (parts.first() == QLatin1String("day"))
                runTask(fixture.model->selectDay(value));
            else if (parts.first() == QLatin1String("all-month"))
                runTask(fixture.model->selectDay(std::nullopt));
            else if (parts.first() == QLatin1String("all-year"))
                runTask(fixture.model->selectMonth(std::nullopt));
            else
                runTask(fixture.model->period(value, parts.value(2).toInt(), parts.value(3).toInt()));
        }
        QCOMPARE(QStringLiteral("%1-%2-%3").arg(fixture.model->year()).arg(fixture.model->month()).arg(
                     fixture.model->day()),
                 selected);
        QCOMPARE(fixture.model->query().startDate + QLatin1Char('/') + fixture.model->query().endDate, dates);
        const QList<RecordedRequest> overviews = fixture.requestsTo("GET", QStringLiteral("/finance/overview"));
        QCOMPARE(datesOf(overviews.last()), dates);
        // The first overview request came from initialize(), so more than one means that some step
        // was accepted and reloaded the page.
        const bool changed = overviews.size() > 1;
        if (changed) {
            // Both lists from page 1 with the period's dates, the detail closed.
            const QStringList lists = fixture.listsAsked();
            // Each overview request, the first one included, has to be matched by a request for
            // both lists.
            QCOMPARE(lists.size(), 2 * overviews.size());
            QVERIFY(lists.contains("INCOME " + dates + " 1/10"));
            QVERIFY(lists.contains("OUTCOME " + dates + " 1/10"));
            QVERIFY(!fixture.model->detail());
            // Waits, because the detail may be deleted by the event loop some time after it was
            // closed.
            QTRY_VERIFY(!opened);
        } else {
            // When no step was accepted, the open detail must still be the very same object.
            QCOMPARE(fixture.model->detail(), detail);
        }
        // The trend keeps today's window.
        for (const RecordedRequest &trend : fixture.requestsTo("GET", QStringLiteral("/finance/trends")))
            QCOMPARE(datesOf(trend), QStringLiteral("2026-03-01/2026-03-15"));
        // In the current year the months end at today's; in any other year, even a later one such
        // as 2100, all twelve are open.
        QCOMPARE(fixture.model->lastAvailableMonth(), fixture.model->year() == 2026 ? 3 : 12);
    }

    // Checks the order after a save: submission, then the workspace callback, then the page's own
    // reload of dashboard, lists and the open detail.
    void savedFlowTellsTheWorkspaceFirstThenReloads()
    {
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/7"), detailReply("7"));
        fixture.answer("PUT", QStringLiteral("/finance/flows/submissions"), flowJson("900"));
        runTask(fixture.model->initialize());
        FinanceDetailViewModel *detail = fixture.model->openDetailById(id("7"));
        // Loads the detail once before the save, so that the request counted later can only be its
        // reload.
        runTask(detail->refresh());
        // The test owns the editor: the model creates it but does not delete it, hence the dispose
        // and delete at the end.
        FinanceFlowEditor *editor = fixture.model->createEditor(QStringLiteral("OUTCOME"));
        QVERIFY(editor->allowed());
        fixture.service.takeRequests();
        QVERIFY(runTask(editor->submit(expenseDraft())));
        QCOMPARE(fixture.changes, 1);
        // The submission alone had gone out when the workspace was told.
        QCOMPARE(fixture.requestsAtChange, qsizetype(1));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/overview")).size(), qsizetype(1));
        QCOMPARE(fixture.listsAsked(), (QStringList{"INCOME 2026-01-01/2026-12-31 1/10",
                                                    "OUTCOME 2026-01-01/2026-12-31 1/10"}));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/flows/7")).size(), qsizetype(1));

        // The permission answer ends with the page.
        fixture.model->dispose();
        // The editor outlives the page's model here and must answer false from then on, although
        // the rights themselves never changed.
        QVERIFY(!editor->allowed());
        editor->dispose();
        delete editor;
    }

    // Only one detail can be open at a time. A second call returns null, even for another id,
    // until closeDetail() has run, and a disposed model opens none.
    void openDetailById()
    {
        OverviewFixture fixture;
        FinanceDetailViewModel *first = fixture.model->openDetailById(id("7"));
        QVERIFY(first);
        QCOMPARE(fixture.model->detail(), first);
        QVERIFY(!fixture.model->openDetailById(id("8")));
        fixture.model->closeDetail();
        QVERIFY(!fixture.model->detail());
        QVERIFY(fixture.model->openDetailById(id("8")));
        fixture.model->closeDetail();
        fixture.model->dispose();
        QVERIFY(!fixture.model->openDetailById(id("9")));
    }

    // One row grants all the rights and each other row takes away exactly one, so every right is
    // shown to be needed by itself.
    void accountCreatorNeedsAllThreeRights_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("channelAccounts");
        QTest::addColumn<bool>("creator");
        QTest::newRow("all") << true << true << true << true;
        QTest::newRow("no read") << false << true << true << false;
        QTest::newRow("no write") << true << false << true << false;
        QTest::newRow("no channel accounts") << true << true << false << false;
    }

    void accountCreatorNeedsAllThreeRights()
    {
        QFETCH(bool, read);
        QFETCH(bool, write);
        QFETCH(bool, channelAccounts);
        QFETCH(bool, creator);
        OverviewFixture fixture(Permissions{read, write, channelAccounts});
        QCOMPARE(fixture.model->accountCreator() != nullptr, creator);
        if (creator)
            QVERIFY(fixture.model->accountCreator()->canWrite());
        // Importing depends on the write right alone, so it stays possible in the row without
        // read.
        QCOMPARE(fixture.model->canImport(), write);
    }

    // Fills both account caches, saves a new account from a flow, and then shows by fresh requests
    // that the caches no longer answer.
    void accountMadeFromAFlowRefreshesTheOptions()
    {
        OverviewFixture fixture(Permissions{.channelAccounts = true});
        fixture.answer("GET", QStringLiteral("/finance/channel-account-options"),
                       channelAccountsReply({{"12", "6222"}}));
        fixture.answer("GET", QStringLiteral("/finance/channel-account-options/12"),
                       FakeService::envelope(accountJson("12", "6222")));
        fixture.answer("POST", QStringLiteral("/finance/channel-accounts"), Json("12"));
        runTask(fixture.model->initialize());
        runTask(fixture.model->channelAccountOptions());
        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v1")));
        // Forgets the requests that filled the caches, so the single ones counted at the end must
        // have been sent after the save.
        fixture.service.takeRequests();

        FinanceChannelAccountsViewModel::Save save;
        save.body = Json::parse(R"({"channel_type": "BANK", "account_no": "6222"})");
        // The flow the account is made from; saving for a flow is what makes the lists reload.
        save.flow = FinanceFlowSummary::fromJson(flowSummaryJson(QStringLiteral("5"), "OUTCOME"));
        QVERIFY(runTask(fixture.model->accountCreator()->save(save)));
        // Both lists reloaded keeping their place; the caches were dropped.
        QCOMPARE(fixture.listsAsked(), (QStringList{"INCOME 2026-01-01/2026-12-31 1/10",
                                                    "OUTCOME 2026-01-01/2026-12-31 1/10"}));
        runTask(fixture.model->channelAccountOptions());
        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v1")));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/channel-account-options")).size(), qsizetype(1));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/channel-account-options/12")).size(),
                 qsizetype(1));
    }

    // The request record is never emptied here, so each expected count is the running total for
    // its path, and an unchanged total means the cache answered.
    void optionCaches()
    {
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        fixture.answer("GET", QStringLiteral("/finance/channel-account-options"), channelAccountsReply({}));
        fixture.answer("GET", QStringLiteral("/finance/channel-account-options/12"),
                       FakeService::envelope(accountJson("12", "6222")));
        fixture.answer("GET", QStringLiteral("/finance/flows/channel-account-options"), Json::array());
        // Paths match in full: the requests for account 12 do not count towards the options path.
        const auto count = [&](const char *path) {
            return fixture.requestsTo("GET", QString::fromLatin1(path)).size();
        };

        runTask(fixture.model->categories());
        QCOMPARE(runTask(fixture.model->categories()).optionsById().size(), qsizetype(2));
        QCOMPARE(count("/finance/categories"), 1);
        // The argument forces a fresh request although the cached list is still current.
        runTask(fixture.model->categories(true));
        QCOMPARE(count("/finance/categories"), 2);
        // After 301 seconds the cached categories are too old, so even an unforced call asks the
        // service.
        fixture.clock.advance(301s);
        runTask(fixture.model->categories());
        QCOMPARE(count("/finance/categories"), 3);

        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("INCOME")));
        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("OUTCOME")));
        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("INCOME")));
        // One request for each side: the two sides are cached apart, and the second INCOME call is
        // answered without the service.
        QCOMPARE(count("/finance/flows/channel-account-options"), 2);
        // A reload of the page takes fresh filter options.
        runTask(fixture.model->refresh());
        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("INCOME")));
        QCOMPARE(count("/finance/flows/channel-account-options"), 3);

        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v1")));
        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v1")));
        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v2")));
        // Cached by account and version text: v1 is asked once, and v2 needs a request of its own.
        QCOMPARE(count("/finance/channel-account-options/12"), 2);

        runTask(fixture.model->channelAccountOptions());
        runTask(fixture.model->channelAccountOptions());
        QCOMPARE(count("/finance/channel-account-options"), 1);
        // Forcing the options also drops the prefills, which is why the v2 prefill, cached a
        // moment ago, is asked a third time.
        runTask(fixture.model->channelAccountOptions(true));
        runTask(fixture.model->channelAccountPrefill(id("12"), QStringLiteral("v2")));
        QCOMPARE(count("/finance/channel-account-options"), 2);
        QCOMPARE(count("/finance/channel-account-options/12"), 3);
    }

    // Pairs each call with the right it needs, once without that right and once on a disposed
    // model. The "without" rows keep the other right, so the message shows which one was checked.
    void refusedOptionsFailInsideTheirTask_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("disposed");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        const QStringList readCalls{"categories", "filter options"};
        const QStringList writeCalls{"account options", "prefill", "flow accounts", "new flow accounts",
                                     "save flow accounts", "delete flow account"};
        for (const QString &call : readCalls) {
            QTest::addRow("%s without read", qPrintable(call)) << false << true << false << call << readRefused;
            QTest::addRow("%s disposed", qPrintable(call)) << true << true << true << call << readRefused;
        }
        for (const QString &call : writeCalls) {
            QTest::addRow("%s without write", qPrintable(call)) << true << false << false << call << writeRefused;
            QTest::addRow("%s disposed", qPrintable(call)) << true << true << true << call << writeRefused;
        }
    }

    void refusedOptionsFailInsideTheirTask()
    {
        QFETCH(bool, read);
        QFETCH(bool, write);
        QFETCH(bool, disposed);
        QFETCH(QString, call);
        QFETCH(QString, message);
        OverviewFixture fixture(Permissions{read, write, false});
        // All rights are granted in these rows, so only the disposal can cause the refusal.
        if (disposed)
            fixture.model->dispose();
        FinanceViewModel &model = *fixture.model;
        const FinanceFlowAccountEntry entry{.account = QStringLiteral("6222"), .name = QStringLiteral("张三")};
        // Made without throwing; the refusal comes from the task.
        std::optional<QCoro::Task<>> task;
        // dropped() turns a task with a result into one without, so that a single variable can
        // hold whichever call the row names.
        if (call == QLatin1String("categories"))
            task.emplace(dropped(model.categories()));
        else if (call == QLatin1String("filter options"))
            task.emplace(dropped(model.flowChannelAccountOptions(QStringLiteral("INCOME"))));
        else if (call == QLatin1String("account options"))
            task.emplace(dropped(model.channelAccountOptions()));
        else if (call == QLatin1String("prefill"))
            task.emplace(dropped(model.channelAccountPrefill(id("12"), QStringLiteral("v1"))));
        else if (call == QLatin1String("flow accounts"))
            task.emplace(dropped(model.flowAccounts(QStringLiteral("张"))));
        else if (call == QLatin1String("new flow accounts"))
            task.emplace(dropped(model.newFlowAccounts({entry})));
        else if (call == QLatin1String("save flow accounts"))
            task.emplace(model.saveFlowAccounts({entry}));
        else
            task.emplace(model.deleteFlowAccount(FinanceFlowAccount{.id = id("3")}));
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(std::move(*task));
        QCOMPARE(failure.message(), message);
        // Refused before anything is sent, not after an answer from the service.
        QCOMPARE(fixture.service.requests().size(), qsizetype(0));
    }

    void flowAccountsSuggestAndBecomeKnown()
    {
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flow-accounts"), Json::parse(R"([
            {"id": "1", "name": "张三", "account": "6222"}, {"id": "2", "name": "李四"}])"));
        // A blank keyword counts as none, so the request carries the limit alone.
        const QList<FinanceFlowAccount> all = runTask(fixture.model->flowAccounts(QStringLiteral("  ")));
        QCOMPARE(all.size(), qsizetype(2));
        runTask(fixture.model->flowAccounts(QStringLiteral(" 张 ")));
        const QList<RecordedRequest> asked = fixture.requestsTo("GET", QStringLiteral("/finance/flow-accounts"));
        QCOMPARE(queryOf(asked.value(0)), QStringLiteral("limit=50"));
        // A real keyword is trimmed and sent without a limit.
        QCOMPARE(queryOf(asked.value(1)), QStringLiteral("keyword=张"));

        // Known pairs are never looked up again.
        fixture.service.takeRequests();
        // Both pairs came with the first list. The account is trimmed before comparing, so " 6222
        // " matches, and an empty account matches the entry that had no account field.
        const QList<FinanceFlowAccountEntry> offered = runTask(fixture.model->newFlowAccounts(
            {{.account = QStringLiteral(" 6222 "), .name = QStringLiteral("张三")},
             {.account = QString(), .name = QStringLiteral("李四")}}));
        QVERIFY(offered.isEmpty());
        QCOMPARE(fixture.service.requests().size(), qsizetype(0));

        // A deleted pair is offered again.
        fixture.answer("DELETE", QStringLiteral("/finance/flow-accounts/1"), FakeService::envelope());
        // Deleting also makes the model forget the pair; otherwise the call below would still take
        // it as known and offer nothing.
        runTask(fixture.model->deleteFlowAccount(all.first()));
        QCOMPARE(fixture.requestsTo("DELETE", QStringLiteral("/finance/flow-accounts/1")).size(), qsizetype(1));
        // The service no longer lists the pair, so the new lookup finds nothing and the pair is
        // offered.
        fixture.answer("GET", QStringLiteral("/finance/flow-accounts"), Json::array());
        QCOMPARE(runTask(fixture.model->newFlowAccounts({{.account = QStringLiteral("6222"),
                                                          .name = QStringLiteral("张三")}}))
                     .size(),
                 qsizetype(1));
    }

    void newFlowAccountsOffersOnlyNewPairs()
    {
        OverviewFixture fixture;
        // The exact pair comes after 60 others of the same account.
        fixture.service.on("GET", QStringLiteral("/api/finance/flow-accounts"), [](const RecordedRequest &request) {
            Json list = Json::array();
            if (request.queryValue(QStringLiteral("keyword")) == QLatin1String("6222")) {
                for (int i = 0; i < 60; ++i)
                    list.push_back({{"id", std::to_string(100 + i)}, {"name", "王" + std::to_string(i)},
                                    {"account", "6222"}});
                // The wanted pair is the 61st. A lookup that sent the limit of 50 would get only
                // the others and wrongly offer the pair as new.
                list.push_back({{"id", "9"}, {"name", "张三"}, {"account", "6222"}});
            }
            const QString limit = request.queryValue(QStringLiteral("limit"));
            // Cuts the list only when the request names a limit, as the handler has to show what a
            // limited lookup would miss.
            if (!limit.isNull() && qsizetype(list.size()) > limit.toLongLong())
                list.erase(list.begin() + limit.toLongLong(), list.end());
            return FakeService::envelope(list);
        });
        // In turn: a masked account, a masked name (a full-width asterisk), a pair the service
        // has, with blanks and without, a new pair likewise given twice, and a pair without a
        // name.
        const QList<FinanceFlowAccountEntry> entries{
            {.account = QStringLiteral("6222****1234"), .name = QStringLiteral("张三")},
            {.account = QStringLiteral("6222"), .name = QStringLiteral("＊")},
            {.account = QStringLiteral(" 6222 "), .name = QStringLiteral(" 张三 ")},
            {.account = QStringLiteral("6222"), .name = QStringLiteral("张三")},
            {.account = QStringLiteral(" 7333 "), .name = QStringLiteral(" 李四 ")},
            {.account = QStringLiteral("7333"), .name = QStringLiteral("李四")},
            {.account = QStringLiteral("8444"), .name = QStringLiteral(" ")},
        };
        const QList<FinanceFlowAccountEntry> offered = runTask(fixture.model->newFlowAccounts(entries));
        // The new pair comes back once and trimmed.
        QCOMPARE(offered, (QList<FinanceFlowAccountEntry>{{.account = QStringLiteral("7333"),
                                                           .name = QStringLiteral("李四")}}));
        QStringList asked;
        for (const RecordedRequest &request : fixture.requestsTo("GET", QStringLiteral("/finance/flow-accounts")))
            asked.append(queryOf(request));
        // One lookup for each account that needs it. Masked and nameless entries cost none, and
        // repeated pairs share theirs.
        QCOMPARE(asked, (QStringList{"keyword=6222", "keyword=7333"}));
        // The pair found is known now.
        runTask(fixture.model->newFlowAccounts({entries.at(3)}));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/flow-accounts")).size(), qsizetype(2));
    }

    // The accounts are posted one by one. The second fails, so the third is never sent, but the
    // first is stored by then, and what depends on it has to be refreshed before the failure is
    // passed on.
    void saveFlowAccountsRefreshesBeforeAFailure()
    {
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/flows/channel-account-options"), Json::array());
        fixture.service.on("POST", QStringLiteral("/api/finance/flow-accounts"), [](const RecordedRequest &request) {
            if (request.json().at("name") == "李四")
                return FakeService::failure(500, 500, QStringLiteral("保存失败"));
            Json saved = request.json();
            saved["id"] = "31";
            return FakeService::envelope(saved);
        });
        runTask(fixture.model->initialize());
        // Fills the filter option cache, so that the request at the end proves the save dropped
        // it.
        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("INCOME")));
        fixture.service.takeRequests();
        const QList<FinanceFlowAccountEntry> entries{
            {.account = QStringLiteral("6222"), .name = QStringLiteral("张三")},
            {.account = QStringLiteral("7333"), .name = QStringLiteral("李四")},
            {.account = QStringLiteral("8444"), .name = QStringLiteral("王五")},
        };
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(fixture.model->saveFlowAccounts(entries));
        QCOMPARE(failure.message(), QStringLiteral("保存失败"));
        QStringList saved;
        for (const RecordedRequest &request : fixture.requestsTo("POST", QStringLiteral("/finance/flow-accounts")))
            saved.append(QString::fromStdString(request.json().at("name").get<std::string>()));
        QCOMPARE(saved, (QStringList{"张三", "李四"}));
        QCOMPARE(fixture.changes, 1);
        // Two posts, the saved one and the failed one, had gone out when the workspace was told;
        // the list reloads came after that.
        QCOMPARE(fixture.requestsAtChange, qsizetype(2));
        QCOMPARE(fixture.listsAsked(), (QStringList{"INCOME 2026-01-01/2026-12-31 1/10",
                                                    "OUTCOME 2026-01-01/2026-12-31 1/10"}));
        // Flow accounts change no totals, so the dashboard is left alone.
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/overview")).size(), qsizetype(0));
        runTask(fixture.model->flowChannelAccountOptions(QStringLiteral("INCOME")));
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/flows/channel-account-options")).size(),
                 qsizetype(1));

        // Nothing saved: no refresh, the failure alone.
        fixture.service.takeRequests();
        runTaskExpectingFailure<ApiFailure>(fixture.model->saveFlowAccounts({entries.at(1)}));
        // Still the 1 from before: a run that stored nothing tells nobody and reloads nothing.
        QCOMPARE(fixture.changes, 1);
        QCOMPARE(fixture.listsAsked(), QStringList());
    }

    // Each row gives the stored list, the status with which some assets are refused, and what must
    // remain. In the after column no value means the key is gone, and done says that nothing is
    // left worth another try.
    void legacyIcons_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<IconFailures>("failures");
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<std::optional<QString>>("after");
        QTest::addColumn<QStringList>("catalog");
        QTest::addColumn<bool>("done");
        const QString three = R"([{"id":"5"},{"id":"6","name":"a"},{"id":"7"}])";
        QTest::newRow("all registered") << three << IconFailures{} << QStringList{"5", "6", "7"}
                                        << std::optional<QString>() << QStringList{"1", "5", "6", "7"} << true;
        // No registration is sent for an icon the catalog already has, yet its entry is cleared
        // from the list.
        QTest::newRow("already in the catalog") << R"([{"id":"1"}])" << IconFailures{} << QStringList{}
                                                << std::optional<QString>() << QStringList{"1"} << true;
        QTest::newRow("empty list") << "[]" << IconFailures{} << QStringList{} << std::optional<QString>()
                                    << QStringList{"1"} << true;
        // These statuses are final answers about the one icon. It stays stored with its name, the
        // others go on, and the move still counts as done.
        for (const int status : {400, 403, 404, 422})
            QTest::addRow("refused %d", status)
                << three << IconFailures{{"6", status}} << QStringList{"5", "6", "7"}
                << std::optional<QString>(R"([{"id":"6","name":"a"}])") << QStringList{"1", "5", "7"} << true;
        // With 401 the later requests would be refused as well, so the run stops: 7 is never sent,
        // and both 6 and 7 stay for another load.
        QTest::newRow("signed out stops") << three << IconFailures{{"6", 401}} << QStringList{"5", "6"}
                                          << std::optional<QString>(R"([{"id":"6","name":"a"},{"id":"7"}])")
                                          << QStringList{"1", "5"} << false;
        // A server error may pass, so the run goes on to 7 and keeps 6 for a retry, which leaves
        // the move pending.
        QTest::newRow("server failure goes on") << three << IconFailures{{"6", 500}}
                                                << QStringList{"5", "6", "7"}
                                                << std::optional<QString>(R"([{"id":"6","name":"a"}])")
                                                << QStringList{"1", "5", "7"} << false;
        // Text that cannot be read as a list is left as it is, not deleted, and does not keep the
        // move pending.
        QTest::newRow("not json") << "{" << IconFailures{} << QStringList{} << std::optional<QString>("{")
                                  << QStringList{"1"} << true;
        QTest::newRow("not a list") << R"({"id":"5"})" << IconFailures{} << QStringList{}
                                    << std::optional<QString>(R"({"id":"5"})") << QStringList{"1"} << true;
        // Entries without a usable id are kept as they stand: a bare number, a bare text, a
        // numeric id, one with a leading zero, and one with no id. The repeated 7 is registered
        // once and both of its entries go.
        QTest::newRow("bad elements") << R"([1,"x",{"id":5},{"id":"0123"},{"name":"n"},{"id":"7"},{"id":"7"}])"
                                      << IconFailures{} << QStringList{"7"}
                                      << std::optional<QString>(R"([1,"x",{"id":5},{"id":"0123"},{"name":"n"}])")
                                      << QStringList{"1", "7"} << true;
    }

    void legacyIcons()
    {
        QFETCH(QString, stored);
        QFETCH(IconFailures, failures);
        QFETCH(QStringList, registered);
        QFETCH(std::optional<QString>, after);
        QFETCH(QStringList, catalog);
        QFETCH(bool, done);
        OverviewFixture fixture;
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"), registrar(failures));
        fixture.storeIcons(stored);
        // A stored list counts as pending before any load has looked inside it, even one that
        // proves unreadable.
        QVERIFY(fixture.model->hasPendingLegacyIcons());
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.registered(), registered);
        QCOMPARE(fixture.storedIcons(), after);
        QCOMPARE(fixture.catalogIds(), catalog);
        QCOMPARE(fixture.model->hasPendingLegacyIcons(), !done);
        // Failures of the icon move never show as an error of the page.
        QVERIFY(!fixture.model->error());

        // A later load moves only what is left and was not refused.
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"), registrar());
        fixture.service.takeRequests();
        runTask(fixture.model->initialize());
        QStringList retried;
        // When the first run was done, the expected list stays empty: icons refused for good are
        // not sent again.
        if (!done) {
            for (const QString &asset : registered) {
                if (failures.contains(asset) || !fixture.catalogIds().contains(asset))
                    retried.append(asset);
            }
            // After the 401, icon 7 was never asked and so is missing from the registered column;
            // the loop above cannot find it.
            if (failures.value("6") == 401)
                retried = QStringList{"6", "7"};
        }
        QCOMPARE(fixture.registered(), retried);
    }

    // Mixes a final refusal with a passing failure. The move is pending because of 6 alone, and
    // once that is registered it is finished, although 5 is still stored.
    void refusedIconsAreNeverTriedAgain()
    {
        OverviewFixture fixture;
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"),
                           registrar({{"5", 404}, {"6", 503}}));
        fixture.storeIcons(R"([{"id":"5"},{"id":"6"}])");
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.registered(), (QStringList{"5", "6"}));
        QVERIFY(fixture.model->hasPendingLegacyIcons());
        fixture.service.takeRequests();
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"), registrar());
        runTask(fixture.model->initialize());
        // 5 would be accepted now but is not sent, because the model remembers the refusal.
        QCOMPARE(fixture.registered(), QStringList{"6"});
        QCOMPARE(fixture.storedIcons(), std::optional<QString>(R"([{"id":"5"}])"));
        QVERIFY(!fixture.model->hasPendingLegacyIcons());
    }

    // The service answers with an icon other than the one asked for. It is not added to the
    // catalog, and the entry stays stored for a later try.
    void iconMismatchMarksARetry()
    {
        OverviewFixture fixture;
        fixture.answer("POST", QStringLiteral("/finance/icons/from-asset"),
                       Json{{"id", "99"}, {"url", "https://cdn.test/99.png"}});
        fixture.storeIcons(R"([{"id":"5"}])");
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.registered(), QStringList{"5"});
        QCOMPARE(fixture.storedIcons(), std::optional<QString>(R"([{"id":"5"}])"));
        QCOMPARE(fixture.catalogIds(), QStringList{"1"});
        QVERIFY(fixture.model->hasPendingLegacyIcons());
    }

    // The stored list changes while an icon is being registered. Writing back the result of the
    // run would then lose the new entry 8, so the model leaves the stored text alone.
    void legacyListChangedMeanwhileStays()
    {
        OverviewFixture fixture;
        const QString changed = R"([{"id":"5"},{"id":"8"}])";
        const FakeService::Handler registers = registrar();
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"),
                           [&](const RecordedRequest &request) {
                               fixture.storeIcons(changed);
                               return registers(request);
                           });
        fixture.storeIcons(R"([{"id":"5"}])");
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.storedIcons(), std::optional<QString>(changed));
        // The icon registered in the meantime still joins the catalog; only the clean-up of the
        // list is put off, which is why the move stays pending.
        QCOMPARE(fixture.catalogIds(), (QStringList{"1", "5"}));
        QVERIFY(fixture.model->hasPendingLegacyIcons());
    }

    // Fails the preference store once at each point where the move uses it. In every case the
    // stored list must stay whole and the move pending.
    void legacyStoreFaultsEndTheRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QString>("stored");
        // Without a list there is nothing to register, so no request goes out. In the other two
        // rows the store fails only after the registrations.
        QTest::newRow("read") << "read" << QStringList{} << R"([{"id":"5"},{"id":"6"}])";
        QTest::newRow("write") << "write" << QStringList{"5", "6"} << R"([{"id":"5"},{"id":"6"}])";
        QTest::newRow("remove") << "remove" << QStringList{"5", "6"} << R"([{"id":"5"},{"id":"6"}])";
    }

    void legacyStoreFaultsEndTheRun()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, registered);
        QFETCH(QString, stored);
        OverviewFixture fixture;
        // The refused icon leaves an entry behind, so the shorter list has to be written. When all
        // icons succeed nothing is left and the key is removed instead, which the remove row
        // needs.
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"),
                           registrar(fault == QLatin1String("write") ? IconFailures{{"6", 404}}
                                                                     : IconFailures{}));
        fixture.storeIcons(stored);
        const QString key = fixture.draftPreference(legacyKey);
        if (fault == QLatin1String("read"))
            fixture.preferences.failNextRead(key);
        else if (fault == QLatin1String("write"))
            fixture.preferences.failNextWrite(key);
        else
            fixture.preferences.failNextRemove(key);
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.registered(), registered);
        QCOMPARE(fixture.storedIcons(), std::optional<QString>(stored));
        QVERIFY(fixture.model->hasPendingLegacyIcons());
        // The page itself has loaded; trouble with the preferences must not hide it behind an
        // error.
        QVERIFY(!fixture.model->error());
    }

    // Two loads overlap, both started before either is awaited. Each icon must be registered once,
    // so the second load may not begin a move of its own while the first one runs.
    void oneLegacyMoveAtATime()
    {
        OverviewFixture fixture;
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"), registrar());
        fixture.storeIcons(R"([{"id":"5"},{"id":"6"}])");
        auto first = fixture.model->initialize();
        auto second = fixture.model->initialize();
        runTask(std::move(first));
        runTask(std::move(second));
        QCOMPARE(fixture.registered(), (QStringList{"5", "6"}));
        QCOMPARE(fixture.storedIcons(), std::nullopt);
        QCOMPARE(fixture.catalogIds(), (QStringList{"1", "5", "6"}));
    }

    // Registering icons changes data, so without the write right the stored list is neither moved
    // nor reported as pending. The catalog is only read and loads all the same.
    void legacyIconsNeedWrite()
    {
        OverviewFixture fixture(Permissions{.write = false});
        fixture.storeIcons(R"([{"id":"5"}])");
        QVERIFY(!fixture.model->hasPendingLegacyIcons());
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.registered(), QStringList());
        QCOMPARE(fixture.requestsTo("GET", QStringLiteral("/finance/icons")).size(), qsizetype(1));
    }

    void disposeEndsEverything()
    {
        OverviewFixture fixture;
        fixture.answer("GET", QStringLiteral("/finance/overview"), FakeReply::never());
        fixture.answer("POST", QStringLiteral("/finance/icons/from-asset"), FakeReply::never());
        fixture.storeIcons(R"([{"id":"5"},{"id":"6"}])");
        FinanceFlowEditor *editor = fixture.model->createEditor(QStringLiteral("INCOME"));
        // Stands for a file chosen but not yet sent; disposing the model has to clear it.
        editor->pendingFiles()->insert(QStringLiteral("k"), QByteArray("bytes"));
        QSignalSpy notified(fixture.model.get(), &DisposeGuard::changed);
        auto loading = fixture.model->initialize();
        // The five requests of a load plus the first icon's registration, so the model is disposed
        // with an overview request and a registration both unanswered.
        QVERIFY(fixture.service.waitForRequests(6));
        // The load may already have notified; only signals from the disposal onwards matter.
        notified.clear();
        fixture.model->dispose();
        // Good answers are set before the cut, so a request sent again succeeds and the test shows
        // that the disposed model ignores even a valid late answer.
        fixture.answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        fixture.service.on("POST", QStringLiteral("/api/finance/icons/from-asset"), registrar());
        fixture.service.dropConnections();
        runTask(std::move(loading));
        QVERIFY(!fixture.model->data());
        QVERIFY(notified.isEmpty());
        QVERIFY(editor->pendingFiles()->isEmpty());
        // The first icon's late answer (the client may send it again after
        // the cut) wrote nothing, and the second never went.
        QStringList registered = fixture.registered();
        // The cut request may have been sent twice, which is allowed; only the ids matter.
        registered.removeDuplicates();
        QCOMPARE(registered, QStringList{"5"});
        QCOMPARE(fixture.storedIcons(), std::optional<QString>(R"([{"id":"5"},{"id":"6"}])"));
        QCOMPARE(fixture.catalogIds(), QStringList{"1"});
        // Disposing the page's model does not delete the editor, so the test ends it itself.
        editor->dispose();
        delete editor;
    }
};

QTEST_MAIN(OverviewModelTest)
#include "tst_overview_model.moc"
