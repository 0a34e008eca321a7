/*
 * Checks three count badges, built over real repositories and an HTTP client, against a fake
 * service: when they read their count, what they keep after a bad answer and when they notify.
 * Tests choose a badge by Kind; the fixture builds it, and the free functions give the route and
 * body it reads. Two kinds poll on the fake scheduler, while the withdrawal badge reads again when
 * a batch of changes is announced. Replies take real time and are awaited with QTRY macros or
 * tasks, but polling time moves only through scheduler.advance().
 */
#include "analytics/data/repositories/remote_orvik_users_repository.h"
#include "analytics/models/orvik_ai_missing_badge.h"
#include "finance/data/remote_finance_pending_counter.h"
#include "finance/models/finance_pending_badge.h"
#include "foundation/events/session_event_feed.h"
#include "foundation/http_api_client.h"
#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/data/services/marketing_api_service.h"
#include "marketing/models/marketing_withdraw_badge.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

using namespace quorvine;
using namespace std::chrono_literals;
using foundation::Json;
using testing::FakeReply;
using testing::FakeService;

namespace {

enum class Kind { Finance, AiMissing, Withdraw };

QString pathOf(Kind kind)
{
    switch (kind) {
    case Kind::Finance:
        return QStringLiteral("/api/finance/flows/pending-summary");
    case Kind::AiMissing:
        return QStringLiteral("/api/data-analysis/orvik/users/ai-content-summary");
    case Kind::Withdraw:
        // Withdraw takes the return after the switch, which gives the function a value on every
        // path. A new Kind without its own case would silently get the withdrawal route too.
        break;
    }
    return QStringLiteral("/api/growth-marketing/orvik/withdraw-tasks/summary");
}

std::string keyOf(Kind kind)
{
    return kind == Kind::AiMissing ? "missing_users" : "pending";
}

// The count goes out as a JSON integer under the badge's own key, so 5 for AiMissing becomes
// {"missing_users": 5}. The integer type matters, since text and fractional numbers are expected
// to be refused.
FakeReply countReply(Kind kind, qint64 count)
{
    return FakeService::envelope(Json::object({{keyOf(kind), count}}));
}

// Reports a standing connection and emits nothing by itself; the tests emit the withdrawal changes
// directly.
class EventFeed final : public foundation::SessionEventFeed
{
public:
    bool connected() const override { return true; }
};

//! One badge of each kind over the fake service, with what it needs.
class BadgeFixture
{
public:
    explicit BadgeFixture(Kind kind)
        : kind(kind)
        , client(service.baseUrl())
        , financeCounter(client)
        , aiCounter(client)
        , withdrawCounter(std::make_shared<marketing::MarketingApiService>(client))
    {
        // The three repositories exist for any kind, but just one badge is built. The event source
        // is created for Withdraw alone and stays null otherwise, so its users test it first.
        switch (kind) {
        case Kind::Finance:
            badge = new finance::FinancePendingBadge(financeCounter, scheduler);
            break;
        case Kind::AiMissing:
            badge = new analytics::OrvikAiMissingBadge(aiCounter, scheduler);
            break;
        case Kind::Withdraw:
            events = std::make_unique<marketing::MarketingWithdrawEvents>(feed, true, scheduler);
            badge = new marketing::MarketingWithdrawBadge(withdrawCounter);
            break;
        }
    }

    ~BadgeFixture()
    {
        // The badge goes first, while the repositories, scheduler and events it was given still
        // exist. A test may have disposed it already, so dispose() has to bear a second call.
        badge->dispose();
        delete badge;
        if (events)
            events->dispose();
    }

    void start()
    {
        // Polled badges start without arguments, while the withdrawal badge needs the event
        // source. The static_cast holds because the one kind that is not a PolledCountBadge is
        // Withdraw, for which events is set.
        if (auto *polled = qobject_cast<foundation::PolledCountBadge *>(badge))
            polled->start();
        else
            static_cast<marketing::MarketingWithdrawBadge *>(badge)->start(*events);
    }

    int sent() const
    {
        // Counts by path, so a request to another route would not be mistaken for a read of this
        // badge.
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == pathOf(kind) ? 1 : 0;
        return count;
    }

    void answer(qint64 count) { service.on("GET", pathOf(kind), countReply(kind, count)); }

    Kind kind;
    // Declaration order matters from here on: the client needs the service's address, the
    // repositories need the client, and the events need the feed and scheduler. Destruction runs
    // the other way round.
    FakeService service;
    foundation::HttpApiClient client;
    testing::FakeScheduler scheduler;
    EventFeed feed;
    finance::RemoteFinancePendingCounter financeCounter;
    analytics::RemoteOrvikUsersRepository aiCounter;
    marketing::RemoteMarketingRepository withdrawCounter;
    std::unique_ptr<marketing::MarketingWithdrawEvents> events;
    // Owned by the fixture and deleted in its destructor.
    foundation::CountBadge *badge = nullptr;
};

} // namespace

// Lets Kind travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Kind)

class BadgesTest : public QObject
{
    Q_OBJECT

private:
    // Shared table for the tests that hold for all three badges. It is not a slot, so QTest does
    // not run it as a test.
    static void kinds()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("pending flows") << Kind::Finance;
        QTest::newRow("missing AI content") << Kind::AiMissing;
        QTest::newRow("pending withdrawals") << Kind::Withdraw;
    }

private slots:
    void startReadsTheCountAtOnce_data() { kinds(); }
    void startReadsTheCountAtOnce()
    {
        QFETCH(Kind, kind);
        BadgeFixture fixture(kind);
        fixture.answer(5);
        // The spy is in place before the start, so the single step from 0 to 5 is counted.
        QSignalSpy changes(fixture.badge, &foundation::ChangeNotifier::changed);
        QCOMPARE(fixture.badge->count(), 0);
        fixture.start();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.badge->count(), 5, 5000);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(fixture.sent(), 1);
    }

    void pollingBadgesReadAgainOnTheirPeriodOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("seconds");
        QTest::newRow("pending flows") << Kind::Finance << 60;
        QTest::newRow("missing AI content") << Kind::AiMissing << 300;
    }

    void pollingBadgesReadAgainOnTheirPeriodOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(int, seconds);
        BadgeFixture fixture(kind);
        fixture.answer(2);
        fixture.start();
        // Both starts read at once, which makes two requests before any time has passed.
        fixture.start();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.sent(), 2, 5000);
        // Stops 1 ms short of the period, at 59.999 s for the flows badge, where no third read may
        // be due.
        fixture.scheduler.advance(std::chrono::seconds(seconds) - 1ms);
        QTest::qWait(20);
        QCOMPARE(fixture.sent(), 2);
        // A second start sets up no second timer.
        fixture.scheduler.advance(1ms);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.sent(), 3, 5000);
        // QTRY returns as soon as the third request is seen, so a duplicate could still be on its
        // way. One pending timer shows that the badge rearmed once.
        QCOMPARE(fixture.scheduler.pendingCount(), 1);
    }

    void unreadableCountsKeepTheCount_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<FakeReply>("reply");
        const QList<std::pair<const char *, Kind>> all{
            {"flows", Kind::Finance}, {"ai", Kind::AiMissing}, {"withdrawals", Kind::Withdraw}};
        for (const auto &[name, kind] : all) {
            QTest::addRow("%s: service failure", name) << kind << FakeService::failure(500, 500, "服务异常");
            QTest::addRow("%s: text count", name)
                << kind << FakeService::envelope(Json::object({{keyOf(kind), "7"}}));
            // 7.0 is a floating-point value in the JSON and must be refused, although it equals a
            // whole number.
            QTest::addRow("%s: fractional count", name)
                << kind << FakeService::envelope(Json::object({{keyOf(kind), 7.0}}));
            QTest::addRow("%s: no object", name) << kind << FakeService::envelope(Json::array({7}));
            QTest::addRow("%s: no data", name) << kind << FakeService::envelope();
        }
    }

    void unreadableCountsKeepTheCount()
    {
        QFETCH(Kind, kind);
        QFETCH(FakeReply, reply);
        BadgeFixture fixture(kind);
        fixture.answer(4);
        // Starts from 4 rather than 0, so that a bad answer resetting the count would be noticed.
        testing::runTask(fixture.badge->refresh());
        QCOMPARE(fixture.badge->count(), 4);
        QSignalSpy changes(fixture.badge, &foundation::ChangeNotifier::changed);
        fixture.service.on("GET", pathOf(kind), reply);
        testing::runTask(fixture.badge->refresh());
        QCOMPARE(fixture.badge->count(), 4);
        QCOMPARE(changes.size(), 0);
    }

    void onlyTheNewestReadCounts_data() { kinds(); }
    void onlyTheNewestReadCounts()
    {
        QFETCH(Kind, kind);
        BadgeFixture fixture(kind);
        int calls = 0;
        // The first read is answered with 3 after 300 ms and later ones with 8 at once, so the
        // older answer arrives last.
        fixture.service.on("GET", pathOf(kind), [&calls, kind](const testing::RecordedRequest &) {
            ++calls;
            return calls == 1 ? countReply(kind, 3).delayed(300) : countReply(kind, 8);
        });
        QSignalSpy changes(fixture.badge, &foundation::ChangeNotifier::changed);
        auto first = fixture.badge->refresh();
        // The first request must have reached the service before the second is sent, or the two
        // could swap replies.
        QVERIFY(fixture.service.waitForRequests(1));
        testing::runTask(fixture.badge->refresh());
        QCOMPARE(fixture.badge->count(), 8);
        // Runs the overtaken read to its end, so its late 3 has arrived and been dropped before
        // the count is checked again.
        testing::runTask(std::move(first));
        QCOMPARE(fixture.badge->count(), 8);
        QCOMPARE(changes.size(), 1);
    }

    void anUnchangedCountDoesNotNotify_data() { kinds(); }
    void anUnchangedCountDoesNotNotify()
    {
        QFETCH(Kind, kind);
        BadgeFixture fixture(kind);
        fixture.answer(6);
        testing::runTask(fixture.badge->refresh());
        QSignalSpy changes(fixture.badge, &foundation::ChangeNotifier::changed);
        testing::runTask(fixture.badge->refresh());
        QCOMPARE(changes.size(), 0);
        // Two requests prove that the silence comes from an equal count and not from a skipped
        // read.
        QCOMPARE(fixture.sent(), 2);
    }

    void aDisposedBadgeReadsAndChangesNothing_data() { kinds(); }
    void aDisposedBadgeReadsAndChangesNothing()
    {
        QFETCH(Kind, kind);
        BadgeFixture fixture(kind);
        fixture.service.on("GET", pathOf(kind), countReply(kind, 9).delayed(200));
        fixture.start();
        QVERIFY(fixture.service.waitForRequests(1));
        // Disposed while the first read is still running; the 400 ms wait outlasts its 200 ms
        // delay, so the 9 arrives at a disposed badge.
        fixture.badge->dispose();
        QTest::qWait(400);
        QCOMPARE(fixture.badge->count(), 0);
        testing::runTask(fixture.badge->refresh());
        // An hour covers both polling periods, 60 s and 300 s, so a timer left behind would fire
        // here.
        fixture.scheduler.advance(3600s);
        if (fixture.events)
            emit fixture.events->changes({});
        QTest::qWait(50);
        QCOMPARE(fixture.sent(), 1);
        QCOMPARE(fixture.badge->count(), 0);
    }

    void withdrawalBadgeFollowsEveryBatchOnce()
    {
        BadgeFixture fixture(Kind::Withdraw);
        fixture.answer(1);
        fixture.start();
        fixture.start();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.sent(), 2, 5000);
        // Two starts must leave one subscription: this batch raises the requests from 2 to 3, not
        // to 4.
        emit fixture.events->changes({QStringLiteral("5")});
        QTRY_COMPARE_WITH_TIMEOUT(fixture.sent(), 3, 5000);
        // Gives a duplicate read time to show up, since QTRY stops at the first match.
        QTest::qWait(50);
        QCOMPARE(fixture.sent(), 3);
        // An empty batch names no task but still has to cause a read.
        emit fixture.events->changes({});
        QTRY_COMPARE_WITH_TIMEOUT(fixture.sent(), 4, 5000);
    }
};

QTEST_GUILESS_MAIN(BadgesTest)
#include "tst_badges.moc"
