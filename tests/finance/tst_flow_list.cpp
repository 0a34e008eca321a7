/*
 * Checks FinanceFlowsViewModel, which holds a paged list of flows, against a fake service that
 * answers from a small table. A test builds a ListFixture, drives the model through calls such as
 * refresh, loadMore or filter, then compares the recorded requests, the rows held and the number
 * of change notifications. The fake handler reads FlowTable when a request arrives, so a test
 * steers replies by editing the table between calls. Owner counts the callbacks the model makes,
 * and OptionSource stands behind the account option loader. Tests that need pages already held
 * call hold() first, which also clears the records.
 */
#include "finance/finance_screen_fixture.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The error expected when a reply arrives but does not fit what was asked. A failure reported by
// the service is expected to show the service's own message instead.
const QString contactAdministrator = QStringLiteral("请联系管理员");
const QString flowsPath = QStringLiteral("/finance/flows");

//! Answers "/finance/flows" from the page numbers asked: a list of `total`
//! flows whose ids run from 1, unless `override` answers for that page.
struct FlowTable
{
    qint64 total = 0;
    const char *side = "OUTCOME";
    // Returning std::nullopt leaves the page to the table, so a test can replace page 2 alone and
    // let page 1 be answered as usual.
    std::function<std::optional<FakeReply>(qint64 pageNo, qint64 pageSize)> override;

    FakeReply answer(const RecordedRequest &request) const
    {
        // toLongLong() gives 0 for a missing or non-numeric parameter, so a request without paging
        // would be answered as page 0 of size 0.
        const qint64 pageNo = request.queryValue(QStringLiteral("page_no")).toLongLong();
        const qint64 pageSize = request.queryValue(QStringLiteral("page_size")).toLongLong();
        if (override) {
            if (auto reply = override(pageNo, pageSize))
                return *reply;
        }
        return flowPageReply(total, pageNo, pageSize, side);
    }
};

//! The page number and size of every flow list request, as "page/size".
QStringList pagesAsked(const QList<RecordedRequest> &requests)
{
    // Example: a first load followed by one more page gives "1/10", "2/10". A reload of three held
    // pages gives the single entry "1/30".
    QStringList asked;
    for (const RecordedRequest &request : requests)
        asked.append(request.queryValue(QStringLiteral("page_no")) + QLatin1Char('/')
                     + request.queryValue(QStringLiteral("page_size")));
    return asked;
}

//! The query pairs of a request as "k=v&k=v", in the order sent.
QString queryOf(const RecordedRequest &request)
{
    // The order is kept and values are not escaped, so a comparison with this text also fixes the
    // order in which the parameters are sent.
    QStringList pairs;
    for (const auto &[key, value] : request.query)
        pairs.append(key + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

// The query the fixture's model starts with. The expected query strings below spell out these
// dates and this side, so a change here must be repeated there.
FinanceQuery expenseQuery()
{
    FinanceQuery query;
    query.startDate = QStringLiteral("2026-01-01");
    query.endDate = QStringLiteral("2026-12-31");
    query.side = QStringLiteral("OUTCOME");
    return query;
}

// The defaults for channel, party and number equal the trimmed values of the flow built in
// accountChangeRebuildsTheFilter, so an option made from a key alone matches that flow.
FinanceChannelFilterOption option(const char *key, const char *channel = "BANK", const char *party = "本公司",
                                  const char *number = "6222", std::optional<const char *> accountId = std::nullopt)
{
    FinanceChannelFilterOption made;
    made.accountKey = QString::fromUtf8(key);
    made.channelType = QString::fromUtf8(channel);
    made.partyName = QString::fromUtf8(party);
    made.accountNo = QString::fromUtf8(number);
    if (accountId)
        made.channelAccountId = DomainId(QString::fromLatin1(*accountId));
    return made;
}

// Keeps the order of the options, so comparisons on the result also check which account comes
// first.
QStringList keysOf(const QList<FinanceChannelFilterOption> &options)
{
    QStringList keys;
    for (const FinanceChannelFilterOption &each : options)
        keys.append(each.accountKey);
    return keys;
}

//! What the owner's callbacks saw.
struct Owner
{
    int pageRefreshes = 0;
    int closedDetails = 0;
    //! Requests the service had seen when the detail was closed.
    qsizetype requestsAtClose = -1;
};

// Takes the pointer by value: the coroutine frame then owns a share of the Owner and does not
// depend on the lambda that called it.
QCoro::Task<> countedRefresh(std::shared_ptr<Owner> owner)
{
    ++owner->pageRefreshes;
    co_return;
}

//! The options loader of a test: waits for `gate` when one is set, then
//! answers `options` or fails.
struct OptionSource
{
    QList<FinanceChannelFilterOption> options;
    bool fail = false;
    // Left empty, the loader runs through without waiting. Set, it holds the loader until the test
    // completes it, which opens a window for acting on the model in between.
    std::optional<AsyncCompletion<void>> gate;
    QStringList sides;
};

// Both parameters are values, so they live in the coroutine frame while it waits at the gate, even
// if the calling lambda is gone by then.
QCoro::Task<QList<FinanceChannelFilterOption>> loadOptions(std::shared_ptr<OptionSource> source, QString side)
{
    // Recorded before the gate and before a failure, so a call is visible in `sides` however it
    // ends.
    source->sides.append(side);
    if (source->gate) {
        auto waiting = source->gate->wait();
        co_await std::move(waiting);
    }
    if (source->fail)
        throw ApiFailure(QStringLiteral("渠道账号加载失败"));
    co_return source->options;
}

//! One expense list over the fixture, its owner's callbacks counted.
struct ListFixture : FinanceScreenFixture
{
    FlowTable table;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    FinanceFlowsViewModel *model = nullptr;
    std::unique_ptr<QSignalSpy> changes;

    explicit ListFixture(qint64 total = 0, bool canRead = true)
    {
        table.total = total;
        // The handler reads `table` through `this` for each request. Changing the total or the
        // override after construction therefore affects the next request, and the fixture must
        // stay at its address.
        service.on("GET", QStringLiteral("/api") + flowsPath,
                   [this](const RecordedRequest &request) { return table.answer(request); });
        const std::shared_ptr<Owner> seen = owner;
        model = new FinanceFlowsViewModel(
            repository, expenseQuery(), canRead, [seen] { return countedRefresh(seen); },
            [seen, this] {
                ++seen->closedDetails;
                // Noting the request count at the moment of closing lets a test tell whether the
                // detail was closed before or after the reload was sent.
                seen->requestsAtClose = service.requests().size();
            });
        // Attached once the model exists, so the count covers only notifications sent after
        // construction.
        changes = std::make_unique<QSignalSpy>(model, &DisposeGuard::changed);
    }

    // The model is a raw pointer owned here. Deleting it in the destructor's body means the base
    // fixture, with the repository the model was given, still exists during disposal.
    ~ListFixture()
    {
        // The spy goes first, so it no longer listens while the model is disposed and deleted.
        changes.reset();
        model->dispose();
        delete model;
    }

    QList<RecordedRequest> flowRequests() const { return requestsTo("GET", flowsPath); }
    QStringList asked() const { return pagesAsked(flowRequests()); }

    //! Loads the first page and `more` next pages, then forgets the requests
    //! and notifications seen so far.
    void hold(int more)
    {
        // The first page comes from refresh(), so hold(n) ends with n + 1 pages: hold(14) holds 15
        // pages, or 150 rows.
        runTask(model->refresh());
        for (int i = 0; i < more; ++i)
            runTask(model->loadMore());
        QVERIFY(!model->error());
        QVERIFY(!model->loadMoreError());
        QCOMPARE(model->pages(), qint64(more + 1));
        // Clearing both records lets the tests state absolute numbers for what follows, without
        // counting the set-up loads.
        service.takeRequests();
        changes->clear();
    }
};

using Options = QList<FinanceChannelFilterOption>;

} // namespace

// Makes the option known to Qt's meta-type system, so that a QList of it can be a test data
// column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(quorvine::finance::FinanceChannelFilterOption)

class FlowListTest : public QObject
{
    Q_OBJECT

private slots:
    void firstRefreshOfAnEmptySide()
    {
        ListFixture fixture(0);
        runTask(fixture.model->refresh());
        const QList<RecordedRequest> requests = fixture.flowRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(queryOf(requests.first()),
                 QStringLiteral("start_date=2026-01-01&end_date=2026-12-31&side=OUTCOME&page_no=1&page_size=10"));
        QVERIFY(fixture.model->page());
        QVERIFY(fixture.model->page()->items.isEmpty());
        QCOMPARE(fixture.model->page()->total, qint64(0));
        // An empty list still counts as one page once it has loaded. Zero pages means that nothing
        // is held.
        QCOMPARE(fixture.model->pages(), qint64(1));
        QVERIFY(!fixture.model->hasMore());
        QVERIFY(!fixture.model->loading());
        // One notification when the load starts and one when it ends. The other notification
        // counts in these tests build on this pair.
        QCOMPARE(fixture.changes->count(), 2);
        // After a refresh that does not keep the position, the position version equals the current
        // generation.
        QCOMPARE(fixture.model->positionVersion(), fixture.model->generation());
    }

    // A preserving refresh asks for all held rows again in pages of at most 100, then cuts the
    // result to the depth held. With 15 pages held, 150 rows are needed: two requests of 100 bring
    // 200 rows, of which 150 stay. Three pages need only one request of 30.
    void refreshKeepsTheDepthHeld_data()
    {
        QTest::addColumn<int>("heldPages");
        QTest::addColumn<qint64>("totalNow");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<int>("rowsKept");
        QTest::addColumn<qint64>("pagesAfter");
        QTest::newRow("15 pages") << 15 << qint64(300) << QStringList{"1/100", "2/100"} << 150 << qint64(15);
        QTest::newRow("12 pages") << 12 << qint64(300) << QStringList{"1/100", "2/100"} << 120 << qint64(12);
        QTest::newRow("3 pages") << 3 << qint64(300) << QStringList{"1/30"} << 30 << qint64(3);
        // The total has shrunk to 115, so 120 rows cannot be filled: 100 + 15 arrive, and 115 rows
        // make 12 pages of 10, the last one partly full.
        QTest::newRow("fewer rows now") << 12 << qint64(115) << QStringList{"1/100", "2/100"} << 115 << qint64(12);
        // The first reply already carries all 91 rows, so no second request follows although 120
        // rows were held. The depth falls to 10 pages, 91 / 10 rounded up.
        QTest::newRow("far fewer rows now") << 12 << qint64(91) << QStringList{"1/100"} << 91 << qint64(10);
    }

    void refreshKeepsTheDepthHeld()
    {
        QFETCH(int, heldPages);
        QFETCH(qint64, totalNow);
        QFETCH(QStringList, asked);
        QFETCH(int, rowsKept);
        QFETCH(qint64, pagesAfter);
        ListFixture fixture(300);
        fixture.hold(heldPages - 1);
        const quint64 version = fixture.model->positionVersion();
        // The table changes only after the pages are held, so the reload meets a different total
        // from the one the model knows.
        fixture.table.total = totalNow;

        // The task is started but not awaited yet, which lets the checks below see the model in
        // the middle of the load.
        auto refresh = fixture.model->refresh(true);
        // The held rows stay visible while the reload runs.
        QVERIFY(fixture.model->loading());
        QCOMPARE(fixture.model->page()->items.size(), qsizetype(heldPages * 10));
        runTask(std::move(refresh));

        QCOMPARE(fixture.asked(), asked);
        QCOMPARE(fixture.model->page()->items.size(), qsizetype(rowsKept));
        // Ids run from 1 without gaps, so the last id equals the row count only if the rows were
        // cut at the right place.
        QCOMPARE(fixture.model->page()->items.last().id.value(), QString::number(rowsKept));
        QCOMPARE(fixture.model->page()->total, totalNow);
        QCOMPARE(fixture.model->pages(), pagesAfter);
        // An unchanged version is the sign that the position survived, even when the list became
        // shorter.
        QCOMPARE(fixture.model->positionVersion(), version);
        QCOMPARE(fixture.changes->count(), 2);
    }

    void refreshWithoutPreservingDropsTheRows()
    {
        ListFixture fixture(300);
        fixture.hold(4);
        auto refresh = fixture.model->refresh();
        // The rows go as soon as the refresh starts, before a reply arrives, and the position
        // version moves with the generation.
        QVERIFY(!fixture.model->page());
        QCOMPARE(fixture.model->pages(), qint64(0));
        QCOMPARE(fixture.model->positionVersion(), fixture.model->generation());
        runTask(std::move(refresh));
        // The five pages held before do not matter here: the reload starts over with one page of
        // 10.
        QCOMPARE(fixture.asked(), QStringList{"1/10"});
        QCOMPARE(fixture.model->pages(), qint64(1));
    }

    void nextPagesAppend()
    {
        ListFixture fixture(25);
        runTask(fixture.model->refresh());
        runTask(fixture.model->loadMore());
        runTask(fixture.model->loadMore());
        // 25 rows fill two pages and leave 5 for the third. With 25 of 25 held, hasMore() turns
        // false.
        QCOMPARE(fixture.asked(), (QStringList{"1/10", "2/10", "3/10"}));
        QCOMPARE(fixture.model->page()->items.size(), qsizetype(25));
        QCOMPARE(fixture.model->pages(), qint64(3));
        QVERIFY(!fixture.model->hasMore());
        // Three loads with two notifications each, one at the start and one at the end.
        QCOMPARE(fixture.changes->count(), 6);
        // Nothing more to load: no request, no notification.
        runTask(fixture.model->loadMore());
        QCOMPARE(fixture.flowRequests().size(), 3);
        QCOMPARE(fixture.changes->count(), 6);
    }

    void refreshRejectsPagesThatDoNotFit_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // The defaults describe a correct answer to the first request, page 1 of size 10, so a row
        // below changes only what it wants to be wrong.
        const auto page = [](Json items, qint64 total, qint64 pageNo = 1, qint64 size = 10) {
            return FakeService::envelope(financePageJson(std::move(items), total, pageNo, size));
        };
        // With 20 flows in total, page 1 of size 10 has to be full. Seven items would leave a gap
        // that later pages do not fill.
        QTest::newRow("7 items of 20") << page(flowSummaries(1, 7), 20);
        QTest::newRow("another page number") << page(flowSummaries(1, 10), 20, 2);
        QTest::newRow("another page size") << page(flowSummaries(1, 10), 20, 1, 20);
        QTest::newRow("more items than asked") << page(flowSummaries(1, 11), 20);
        QTest::newRow("fewer in total than sent") << page(flowSummaries(1, 10), 9);
        QTest::newRow("negative total") << page(Json::array(), -1);
        QTest::newRow("nothing while more are expected") << page(Json::array(), 20);
        Json repeated = flowSummaries(1, 10);
        // Index 9 is the tenth flow. Giving it the id of the first makes the page repeat an id
        // while its size and total still fit.
        repeated[9]["id"] = "1";
        QTest::newRow("an id twice") << page(repeated, 20);
        Json numericId = flowSummaries(1, 10);
        // An id has to be a text. A number in the fourth item is enough to reject the whole page.
        numericId[3]["id"] = 4;
        QTest::newRow("not flows") << page(numericId, 20);
        QTest::newRow("not a page") << FakeService::envelope(Json::array());
    }

    void refreshRejectsPagesThatDoNotFit()
    {
        QFETCH(FakeReply, reply);
        ListFixture fixture(0);
        // The reply is captured by value and given for whatever page is asked, so the fixture's
        // total of 0 plays no part.
        fixture.table.override = [reply](qint64, qint64) { return reply; };
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.model->error(), std::optional<QString>(contactAdministrator));
        QVERIFY(!fixture.model->page());
        QVERIFY(!fixture.model->loading());
        QCOMPARE(fixture.flowRequests().size(), 1);
        // A rejected page notifies as often as a good one: once at the start, once when the error
        // is set.
        QCOMPARE(fixture.changes->count(), 2);
        // A refresh error blocks the next page until a refresh succeeds.
        runTask(fixture.model->loadMore());
        QCOMPARE(fixture.flowRequests().size(), 1);
    }

    void preservedRefreshThatFailsKeepsTheRows_data()
    {
        QTest::addColumn<FakeReply>("secondPage");
        QTest::addColumn<QString>("error");
        // Each row breaks the second of two requests, after page 1 was accepted. Here page 2
        // reports 299 flows where page 1 reported 300, so the two do not describe the same list.
        QTest::newRow("total changed between pages")
            << FakeService::envelope(financePageJson(flowSummaries(101, 100), 299, 2, 100)) << contactAdministrator;
        // The items start at id 100, which was already the last row of page 1 (ids 1 to 100).
        QTest::newRow("a row of page 1 again")
            << FakeService::envelope(financePageJson(flowSummaries(100, 100), 300, 2, 100)) << contactAdministrator;
        QTest::newRow("service failure") << FakeService::failure(500, 500, QStringLiteral("服务繁忙"))
                                         << QStringLiteral("服务繁忙");
    }

    void preservedRefreshThatFailsKeepsTheRows()
    {
        QFETCH(FakeReply, secondPage);
        QFETCH(QString, error);
        ListFixture fixture(300);
        fixture.hold(14);
        // A copy of the rows taken before the reload, so the comparison at the end covers their
        // content as well as their number.
        const QList<FinanceFlowSummary> held = fixture.model->page()->items;
        fixture.table.override = [secondPage](qint64 pageNo, qint64) -> std::optional<FakeReply> {
            if (pageNo == 2)
                return secondPage;
            return std::nullopt;
        };
        runTask(fixture.model->refresh(true));
        QCOMPARE(fixture.asked(), (QStringList{"1/100", "2/100"}));
        QCOMPARE(fixture.model->error(), std::optional<QString>(error));
        // Rows from the accepted first page are not mixed in: the list changes only when all pages
        // of the reload have arrived.
        QCOMPARE(fixture.model->page()->items, held);
        QCOMPARE(fixture.model->pages(), qint64(15));
        QVERIFY(!fixture.model->loading());
    }

    void totalsNearTheLimit()
    {
        ListFixture fixture(0);
        // Rounding up by adding 9 before dividing by 10 would overflow with this total. The test
        // loads, appends and reloads with it to exercise the page arithmetic at the upper end.
        const qint64 huge = std::numeric_limits<qint64>::max();
        fixture.table.override = [huge](qint64 pageNo, qint64 size) {
            // Computes the first id from the page number, so pages join without repeats: page 2 of
            // size 10 starts at 11.
            return std::optional<FakeReply>(FakeService::envelope(
                financePageJson(flowSummaries((pageNo - 1) * size + 1, size), huge, pageNo, size)));
        };
        runTask(fixture.model->refresh());
        QVERIFY(!fixture.model->error());
        QCOMPARE(fixture.model->page()->total, huge);
        QVERIFY(fixture.model->hasMore());
        runTask(fixture.model->loadMore());
        runTask(fixture.model->refresh(true));
        // Two held pages are reloaded as one request of 20, however large the total is.
        QCOMPARE(fixture.asked(), (QStringList{"1/10", "2/10", "1/20"}));
        QCOMPARE(fixture.model->pages(), qint64(2));
        QCOMPARE(fixture.model->page()->items.size(), qsizetype(20));
    }

    void misfitNextPageReloadsThePage_data()
    {
        QTest::addColumn<FakeReply>("reply");
        // Page 1 of 30 flows is held in each row, and the reply for page 2 does not fit it. Here
        // the total moved from 30 to 31.
        QTest::newRow("total changed")
            << FakeService::envelope(financePageJson(flowSummaries(11, 10), 31, 2, 10));
        // Starts at id 10, the last row of page 1, as would happen if the list had shifted by one
        // between the two loads.
        QTest::newRow("an id already held")
            << FakeService::envelope(financePageJson(flowSummaries(10, 10), 30, 2, 10));
        QTest::newRow("nothing while more are expected")
            << FakeService::envelope(financePageJson(Json::array(), 30, 2, 10));
        QTest::newRow("not a page") << FakeService::envelope(Json("x"));
    }

    void misfitNextPageReloadsThePage()
    {
        QFETCH(FakeReply, reply);
        ListFixture fixture(30);
        fixture.hold(0);
        fixture.table.override = [reply](qint64 pageNo, qint64) -> std::optional<FakeReply> {
            if (pageNo == 2)
                return reply;
            return std::nullopt;
        };
        // The owner's reload starts after the notification that ends the load.
        int refreshesAtLastChange = -1;
        // Ends the connection when it goes out of scope. It is declared after the counter and so
        // destroyed before it, which keeps the lambda from writing to a dead variable.
        QObject context;
        connect(fixture.model, &DisposeGuard::changed, &context,
                [&] { refreshesAtLastChange = fixture.owner->pageRefreshes; });
        runTask(fixture.model->loadMore());
        QCOMPARE(fixture.asked(), QStringList{"2/10"});
        // A misfit is not shown as an error of the next page. The model keeps its 10 rows and asks
        // its owner to reload instead.
        QVERIFY(!fixture.model->loadMoreError());
        QVERIFY(!fixture.model->loadingMore());
        QCOMPARE(fixture.model->page()->items.size(), qsizetype(10));
        QCOMPARE(fixture.changes->count(), 2);
        QCOMPARE(refreshesAtLastChange, 0);
        // The reload may start after loadMore() has finished, so the check runs the event loop
        // until the count reaches 1.
        QTRY_COMPARE(fixture.owner->pageRefreshes, 1);
    }

    void failedNextPageIsRetried()
    {
        ListFixture fixture(30);
        fixture.hold(0);
        bool failing = true;
        // Captured by reference, so clearing the flag lets the same request succeed the next time.
        fixture.table.override = [&failing](qint64 pageNo, qint64) -> std::optional<FakeReply> {
            if (pageNo == 2 && failing)
                return FakeService::failure(503, 503, QStringLiteral("服务暂不可用"));
            return std::nullopt;
        };
        runTask(fixture.model->loadMore());
        QCOMPARE(fixture.model->loadMoreError(), std::optional<QString>(QStringLiteral("服务暂不可用")));
        // An ordinary service failure stays with the list and can be retried. Only replies that do
        // not fit send the owner into a reload.
        QCOMPARE(fixture.owner->pageRefreshes, 0);
        failing = false;
        runTask(fixture.model->retryLoadMore());
        QCOMPARE(fixture.asked(), (QStringList{"2/10", "2/10"}));
        QVERIFY(!fixture.model->loadMoreError());
        QCOMPARE(fixture.model->pages(), qint64(2));
    }

    void retryAfterAFailedRefreshKeepsThePosition()
    {
        ListFixture fixture(50);
        fixture.hold(2);
        bool failing = true;
        fixture.table.override = [&failing](qint64, qint64) -> std::optional<FakeReply> {
            if (failing)
                return FakeService::failure(500, 500, QStringLiteral("服务繁忙"));
            return std::nullopt;
        };
        runTask(fixture.model->refresh(true));
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("服务繁忙")));
        failing = false;
        // With a refresh error pending, a retry repeats the refresh rather than asking for page 4.
        // It asks for the full 30 rows again, so the three pages come back.
        runTask(fixture.model->retryLoadMore());
        QCOMPARE(fixture.asked(), (QStringList{"1/30", "1/30"}));
        QVERIFY(!fixture.model->error());
        QCOMPARE(fixture.model->pages(), qint64(3));
    }

    void refreshSupersedesARunningNextPage()
    {
        ListFixture fixture(30);
        fixture.hold(0);
        fixture.table.override = [](qint64 pageNo, qint64) -> std::optional<FakeReply> {
            // The delay makes page 2 fail after the refresh has replaced the load that asked for
            // it.
            if (pageNo == 2)
                return FakeService::failure(500, 500, QStringLiteral("迟到的失败")).delayed(50);
            return std::nullopt;
        };
        auto more = fixture.model->loadMore();
        QVERIFY(fixture.model->loadingMore());
        runTask(fixture.model->refresh());
        // The refresh itself ends the running next page; it does not wait for the late reply.
        QVERIFY(!fixture.model->loadingMore());
        const int seen = fixture.changes->count();
        // The superseded load ends without touching the flags again.
        runTask(std::move(more));
        QCOMPARE(fixture.changes->count(), seen);
        QVERIFY(!fixture.model->loadMoreError());
        QVERIFY(!fixture.model->loadingMore());
        QCOMPARE(fixture.model->pages(), qint64(1));
    }

    void lateRepliesAfterDisposalChangeNothing()
    {
        ListFixture fixture(30);
        auto refresh = fixture.model->refresh();
        fixture.model->dispose();
        runTask(std::move(refresh));
        // Only the start of the refresh was announced. Disposal freezes the state, so loading()
        // stays true and the late reply is dropped.
        QCOMPARE(fixture.changes->count(), 1);
        QVERIFY(!fixture.model->page());
        QVERIFY(fixture.model->loading());
        // A refresh on a disposed model returns without a request, leaving the count at the one
        // sent before.
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.flowRequests().size(), 1);
    }

    void withoutReadPermissionNothingLoads()
    {
        ListFixture fixture(30, false);
        runTask(fixture.model->refresh());
        runTask(fixture.model->search(QStringLiteral("x")));
        runTask(fixture.model->loadMore());
        QVERIFY(fixture.flowRequests().isEmpty());
        QCOMPARE(fixture.changes->count(), 0);
        // The search must not close the detail either, since nothing is going to change in the
        // list.
        QCOMPARE(fixture.owner->closedDetails, 0);
    }

    void searchTrimsAndClosesTheDetailFirst()
    {
        ListFixture fixture(30);
        // Plain spaces in front and an ideographic space (U+3000) at the end are trimmed, while
        // the inner space and the ampersand remain part of the keyword.
        runTask(fixture.model->search(QStringLiteral("  房租 A&B \u3000")));
        QCOMPARE(fixture.owner->closedDetails, 1);
        // Zero requests at closing time means the detail was closed before the reload went out.
        QCOMPARE(fixture.owner->requestsAtClose, qsizetype(0));
        QCOMPARE(fixture.flowRequests().first().queryValue(QStringLiteral("keyword")), QStringLiteral("房租 A&B"));
        QCOMPARE(fixture.model->query().keyword, QStringLiteral("房租 A&B"));
    }

    void filterTakesItsArgumentsInOrder()
    {
        ListFixture fixture(30);
        // The three statuses are invoice, reimbursement and tax, in that order. The distinct
        // values make a swap visible in the query below.
        runTask(fixture.model->filter({DomainId(QStringLiteral("5")), DomainId(QStringLiteral("6"))},
                                      {QStringLiteral("房租"), QStringLiteral("水电")},
                                      {option("ACCOUNT:12"), option("PARTY:a,b")}, QStringLiteral("COMPLETED"),
                                      QStringLiteral("NO_NEED"), QString(), true));
        QCOMPARE(fixture.owner->closedDetails, 1);
        QCOMPARE(queryOf(fixture.flowRequests().first()),
                 QStringLiteral("start_date=2026-01-01&end_date=2026-12-31&uncategorized=true&category_ids=5,6&"
                                "channel_account_keys=ACCOUNT:12&side=OUTCOME&tax_status=&"
                                "invoice_status=COMPLETED&reimbursement_status=NO_NEED&page_no=1&page_size=10"));
        QCOMPARE(fixture.model->query().categoryLabels, (QStringList{"房租", "水电"}));
        // An absent status removes its filter again.
        runTask(fixture.model->filter({}, {}, {}, std::nullopt, std::nullopt, std::nullopt, false));
        QCOMPARE(queryOf(fixture.flowRequests().last()),
                 QStringLiteral("start_date=2026-01-01&end_date=2026-12-31&side=OUTCOME&page_no=1&page_size=10"));
    }

    void setPeriodDropsTheRowsSilently()
    {
        ListFixture fixture(300);
        fixture.hold(4);
        const quint64 generation = fixture.model->generation();
        FinanceQuery period;
        period.startDate = QStringLiteral("2026-03-01");
        period.endDate = QStringLiteral("2026-03-31");
        // A different side and a keyword are set on purpose: only the dates are taken over, and
        // the list keeps its own side.
        period.side = QStringLiteral("INCOME");
        period.keyword = QStringLiteral("ignored");
        fixture.model->setPeriod(period);
        // No notification and no request: the caller has to refresh afterwards for the new period
        // to load.
        QCOMPARE(fixture.changes->count(), 0);
        QVERIFY(fixture.flowRequests().isEmpty());
        QVERIFY(!fixture.model->page());
        QCOMPARE(fixture.model->pages(), qint64(0));
        QCOMPARE(fixture.model->generation(), generation + 1);
        QCOMPARE(fixture.model->positionVersion(), generation + 1);
        QCOMPARE(fixture.model->query().side, QStringLiteral("OUTCOME"));
        QVERIFY(fixture.model->query().keyword.isEmpty());
        // Although asked to preserve the position, the refresh finds no pages held and loads a
        // first page of 10.
        runTask(fixture.model->refresh(true));
        QCOMPARE(queryOf(fixture.flowRequests().first()),
                 QStringLiteral("start_date=2026-03-01&end_date=2026-03-31&side=OUTCOME&page_no=1&page_size=10"));
    }

    void setPeriodSupersedesARunningRefresh()
    {
        ListFixture fixture(30);
        auto refresh = fixture.model->refresh();
        // The period equals the current one, yet the running load is superseded all the same. Its
        // reply is ignored and its end not announced, which leaves one notification.
        fixture.model->setPeriod(expenseQuery());
        runTask(std::move(refresh));
        QVERIFY(!fixture.model->page());
        QCOMPARE(fixture.changes->count(), 1);
    }

    void accountChangeRebuildsTheFilter_data()
    {
        QTest::addColumn<Options>("selected");
        QTest::addColumn<Options>("fresh");
        QTest::addColumn<bool>("fromFlow");
        QTest::addColumn<bool>("withFields");
        QTest::addColumn<QStringList>("keys");
        // Carries the account id 55 that the test passes as the changed account.
        const auto created = option("ACCOUNT:55", "BANK", "本公司", "6222", "55");
        // PARTY:x matches the flow but is missing from the fresh options, so ACCOUNT:55 replaces
        // it. ACCOUNT:9 is still offered and stays.
        QTest::newRow("the flow's vanished option takes the new account's place")
            << Options{option("PARTY:x"), option("ACCOUNT:9", "ALIPAY", "甲", "1")}
            << Options{option("ACCOUNT:9", "ALIPAY", "甲", "1"), created} << true << false
            << QStringList{"ACCOUNT:55", "ACCOUNT:9"};
        // PARTY:x matches the flow as well, but is still offered, so it is kept and the new
        // account is put in front.
        QTest::newRow("a kept option stays beside the new one")
            << Options{option("PARTY:x")} << Options{option("PARTY:x"), created} << true << false
            << QStringList{"ACCOUNT:55", "PARTY:x"};
        // The fields hold only a channel type and a number. PARTY:y is replaced on those two,
        // although its party name differs.
        QTest::newRow("fields match") << Options{option("PARTY:y", "BANK", "别人", "6222")} << Options{created} << false
                                      << true << QStringList{"ACCOUNT:55"};
        // PARTY:z differs in channel and number from both the flow and the fields, so it stays
        // selected even though the fresh options lack it.
        QTest::newRow("no match keeps a vanished option")
            << Options{option("PARTY:z", "WXPAY", "乙", "2")} << Options{created} << true << true
            << QStringList{"PARTY:z"};
        // PARTY:x matches through the flow and PARTY:y through the fields. Both give way to the
        // same account, which must appear only once.
        QTest::newRow("the new option is held once")
            << Options{option("PARTY:x"), option("PARTY:y", "BANK", "别人", "6222")} << Options{created} << true << true
            << QStringList{"ACCOUNT:55"};
    }

    void accountChangeRebuildsTheFilter()
    {
        QFETCH(Options, selected);
        QFETCH(Options, fresh);
        QFETCH(bool, fromFlow);
        QFETCH(bool, withFields);
        QFETCH(QStringList, keys);
        ListFixture fixture(30);
        runTask(fixture.model->filter({}, {}, selected, std::nullopt, std::nullopt, std::nullopt, false));
        fixture.service.takeRequests();
        auto source = std::make_shared<OptionSource>();
        source->options = fresh;
        FinanceFlowSummary flow{.id = DomainId(QStringLiteral("3"))};
        flow.recordType = QStringLiteral("OUTCOME");
        flow.channel = QStringLiteral("BANK");
        // The surrounding spaces, here and in the number, must not prevent a match with the
        // options' trimmed texts.
        flow.ownName = QStringLiteral(" 本公司 ");
        flow.ownNumber = QStringLiteral("6222 ");
        std::optional<Json> fields;
        if (withFields)
            fields = Json{{"channel_type", "BANK"}, {"account_no", "6222"}};
        runTask(fixture.model->refreshAfterAccountChange(
            [source](QString side) { return loadOptions(source, std::move(side)); },
            fromFlow ? std::optional(flow) : std::nullopt, DomainId(QStringLiteral("55")), fields));
        // The options are asked for once, for the side of the list.
        QCOMPARE(source->sides, QStringList{"OUTCOME"});
        QCOMPARE(keysOf(fixture.model->query().channelAccounts), keys);
        QCOMPARE(fixture.flowRequests().first().queryValue(QStringLiteral("channel_account_keys")),
                 keys.join(QLatin1Char(',')));
    }

    void accountChangeEdges()
    {
        ListFixture fixture(30);
        // Two pages held, so a refresh that keeps the position asks for "1/20" below.
        fixture.hold(1);
        auto source = std::make_shared<OptionSource>();
        const auto loader = [source](QString side) { return loadOptions(source, std::move(side)); };

        // No account filter: no options asked, a refresh keeping the position.
        runTask(fixture.model->refreshAfterAccountChange(loader, std::nullopt, std::nullopt, std::nullopt));
        QVERIFY(source->sides.isEmpty());
        QCOMPARE(fixture.asked(), QStringList{"1/20"});

        // A failed load leaves the filter and still refreshes.
        runTask(fixture.model->filter({}, {}, {option("PARTY:x")}, std::nullopt, std::nullopt, std::nullopt, false));
        fixture.service.takeRequests();
        source->fail = true;
        runTask(fixture.model->refreshAfterAccountChange(loader, std::nullopt, DomainId(QStringLiteral("55")),
                                                         std::nullopt));
        QCOMPARE(keysOf(fixture.model->query().channelAccounts), QStringList{"PARTY:x"});
        // The filter call went back to one page, so the position kept here is a single page of 10.
        QCOMPARE(fixture.asked(), QStringList{"1/10"});

        // Fields that are not texts fail the rebuild: the filter stays.
        source->fail = false;
        source->options = {option("ACCOUNT:55", "BANK", "本公司", "6222", "55")};
        // The channel type is a number here. Options do load this time, so only the unusable
        // fields stand between PARTY:x and the new account.
        runTask(fixture.model->refreshAfterAccountChange(loader, std::nullopt, DomainId(QStringLiteral("55")),
                                                         Json{{"channel_type", 1}, {"account_no", "6222"}}));
        QCOMPARE(keysOf(fixture.model->query().channelAccounts), QStringList{"PARTY:x"});
        // One refresh from the failed option load and one from this call: the list reloads even
        // when the filter cannot be rebuilt.
        QCOMPARE(fixture.flowRequests().size(), 2);
    }

    void disposalWhileOptionsLoadEndsTheChange()
    {
        ListFixture fixture(30);
        runTask(fixture.model->filter({}, {}, {option("PARTY:x")}, std::nullopt, std::nullopt, std::nullopt, false));
        fixture.service.takeRequests();
        auto source = std::make_shared<OptionSource>();
        // Holds the change inside the option loader, so the disposal falls between asking for
        // options and refreshing the list.
        source->gate = AsyncCompletion<void>();
        auto change = fixture.model->refreshAfterAccountChange(
            [source](QString side) { return loadOptions(source, std::move(side)); }, std::nullopt, std::nullopt,
            std::nullopt);
        fixture.model->dispose();
        // Completed after the disposal. The change then resumes, finds the model disposed and ends
        // without a refresh.
        source->gate->complete();
        runTask(std::move(change));
        QVERIFY(fixture.flowRequests().isEmpty());
    }
};

// Expands to main(), so this file builds as a program of its own. The .moc include is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(FlowListTest)
#include "tst_flow_list.moc"
