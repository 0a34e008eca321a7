/*
 * Checks how MarketingWithdrawEvents turns feed events into batches of KOL ids, with a fake
 * scheduler in place of real time. Each test wires a feed, a scheduler and a spy to a new events
 * object, sends events by hand and advances the clock by exact amounts. A batch with ids names
 * what changed, while an empty one stands for a full refresh. No event loop runs in between, so
 * signals have to arrive within the call that causes them.
 */
#include "foundation/events/session_event_feed.h"
#include "foundation/events/sse_event.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "support/fake_scheduler.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine;
using namespace std::chrono_literals;
using foundation::Json;
using marketing::MarketingWithdrawEvents;

namespace {

class EventFeed final : public foundation::SessionEventFeed
{
public:
    // Fixed at true; the tests set the starting state through the bool given to
    // MarketingWithdrawEvents.
    bool connected() const override { return true; }

    void send(const QString &type, Json data = Json::object())
    {
        emit eventReceived(foundation::SseEvent(type, std::move(data)));
    }
    void changed(Json id) { send(QStringLiteral("marketing.withdraw.changed"), Json::object({{"kolUserId", id}})); }
};

// Takes the first argument of each recorded signal, so one comparison covers the number of
// batches, their order and their ids.
QList<QStringList> batches(const QSignalSpy &spy)
{
    QList<QStringList> result;
    for (const QList<QVariant> &arguments : spy)
        result.append(arguments.at(0).toStringList());
    return result;
}

} // namespace

class WithdrawEventsTest : public QObject
{
    Q_OBJECT

private slots:
    void aBurstBecomesOneBatchInFirstSeenOrder()
    {
        EventFeed feed;
        testing::FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        QSignalSpy spy(&events, &MarketingWithdrawEvents::changes);
        feed.changed("5");
        scheduler.advance(40ms);
        feed.changed("7");
        scheduler.advance(40ms);
        feed.changed("5");
        QCOMPARE(spy.size(), 0);
        // The window counts from the first id and is not extended.
        scheduler.advance(20ms);
        // 40 + 40 + 20 ms reaches the 100 ms window opened by the first "5". The repeated "5" adds
        // no second entry.
        QCOMPARE(batches(spy), (QList<QStringList>{{"5", "7"}}));
        feed.changed("9");
        scheduler.advance(100ms);
        QCOMPARE(batches(spy), (QList<QStringList>{{"5", "7"}, {"9"}}));
    }

    void malformedChangesAreIgnored_data()
    {
        QTest::addColumn<QString>("data");
        QTest::newRow("empty id") << R"({"kolUserId":""})";
        // A number is not converted to "42"; the id has to be a non-empty string.
        QTest::newRow("numeric id") << R"({"kolUserId":42})";
        QTest::newRow("null id") << R"({"kolUserId":null})";
        QTest::newRow("no id") << R"({"userId":"5"})";
    }

    void malformedChangesAreIgnored()
    {
        QFETCH(QString, data);
        EventFeed feed;
        testing::FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        QSignalSpy spy(&events, &MarketingWithdrawEvents::changes);
        feed.send(QStringLiteral("marketing.withdraw.changed"), Json::parse(data.toStdString()));
        // Goes well past the 100 ms window, so a batch that was merely delayed would show up.
        scheduler.advance(200ms);
        QCOMPARE(spy.size(), 0);
    }

    void readyReplacesAPendingBatchWithAFullRefresh()
    {
        EventFeed feed;
        testing::FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, false, scheduler);
        QSignalSpy spy(&events, &MarketingWithdrawEvents::changes);
        feed.changed("5");
        feed.send(QStringLiteral("ready"));
        // One batch without ids arrives at once, and the pending "5" is dropped because a full
        // refresh covers it.
        QCOMPARE(batches(spy), (QList<QStringList>{{}}));
        scheduler.advance(200ms);
        QCOMPARE(spy.size(), 1);
        // Connected now: the next reconciliation is 600 s away, not 30 s.
        scheduler.advance(599s);
        QCOMPARE(spy.size(), 1);
        scheduler.advance(1s);
        QCOMPARE(batches(spy), (QList<QStringList>{{}, {}}));
    }

    void disconnectedSwitchesToTheShortPeriodSilently()
    {
        EventFeed feed;
        testing::FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        QSignalSpy spy(&events, &MarketingWithdrawEvents::changes);
        // Stays below the 600 s period, so nothing is due yet. The 30 s period then counts from
        // the disconnect and repeats: signals come 30 s and 60 s after it.
        scheduler.advance(100s);
        feed.send(QStringLiteral("disconnected"));
        QCOMPARE(spy.size(), 0);
        scheduler.advance(29s);
        QCOMPARE(spy.size(), 0);
        scheduler.advance(1s);
        QCOMPARE(spy.size(), 1);
        scheduler.advance(30s);
        QCOMPARE(spy.size(), 2);
    }

    void nothingFollowsDisposal()
    {
        EventFeed feed;
        testing::FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        QSignalSpy spy(&events, &MarketingWithdrawEvents::changes);
        QSignalSpy closed(&events, &MarketingWithdrawEvents::closed);
        feed.changed("5");
        events.dispose();
        QCOMPARE(closed.size(), 1);
        feed.changed("7");
        feed.send(QStringLiteral("ready"));
        // An hour spans several 600 s periods as well as the pending batch's window, so any
        // surviving timer would fire.
        scheduler.advance(3600s);
        QCOMPARE(spy.size(), 0);
        QCOMPARE(scheduler.pendingCount(), 0);
    }
};

// Runs on a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(WithdrawEventsTest)
#include "tst_withdraw_events.moc"
