/*
 * Checks the AI account balances from the relative time text through the view model to the painted
 * panel. A fake feed sends events, a fake scheduler holds the timers and a fake clock supplies the
 * time, so polling periods of minutes pass at once. The tests follow a balance read from its
 * trigger, which is a start, a timer, an event or a direct refresh, to the list the model keeps
 * and the labels the panel draws from it. Reads still go through the fixture's service
 * asynchronously, so their results are awaited with QTRY macros or runTask.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/orvik_ai_balance_panel.h"
#include "foundation/events/session_event_feed.h"
#include "foundation/events/sse_event.h"
#include "support/fake_scheduler.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QTest>

// Needed for these types to serve as test columns; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(quorvine::foundation::Json)
Q_DECLARE_METATYPE(std::optional<QDateTime>)

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// Reports itself as not connected throughout, so changes reach the model through send() alone. The
// signal is emitted inside send(), which lets a test look at the scheduler on the very next line.
class EventFeed final : public SessionEventFeed
{
public:
    bool connected() const override { return false; }
    void send(const QString &type) { emit eventReceived(SseEvent(type, Json::object())); }
};

std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    // The aliasing constructor shares ownership of fixture.api but points at the repository inside
    // the fixture, so releasing the pointer does not delete that member. The fixture must
    // therefore outlive the model, which is why it is declared first.
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

int balanceReads(AnalyticsFixture &fixture)
{
    int reads = 0;
    // Compares the full path, whereas the replies are registered under the short "/ai-balances".
    for (const RecordedRequest &request : fixture.service.requests())
        reads += request.path == QLatin1String("/api/data-analysis/orvik/ai-balances") ? 1 : 0;
    return reads;
}

// A fixed moment in UTC, so the rows depend on neither the host's clock nor its zone.
const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

} // namespace

class AiBalanceTest : public QObject
{
    Q_OBJECT

private slots:
    void relativeTimes_data()
    {
        QTest::addColumn<std::optional<QDateTime>>("checkedAt");
        QTest::addColumn<QString>("expected");
        // Units are cut, not rounded: 49 hours are 2.04 days and read as 2. A check 600 s in the
        // future counts as just now instead of giving a negative age.
        QTest::newRow("30 s") << std::optional(now.addSecs(-30)) << QStringLiteral("刚刚");
        QTest::newRow("59 min") << std::optional(now.addSecs(-59 * 60)) << QStringLiteral("59分钟前");
        QTest::newRow("23 h") << std::optional(now.addSecs(-23 * 3600)) << QStringLiteral("23小时前");
        QTest::newRow("49 h") << std::optional(now.addSecs(-49 * 3600)) << QStringLiteral("2天前");
        QTest::newRow("future") << std::optional(now.addSecs(600)) << QStringLiteral("刚刚");
        QTest::newRow("none") << std::optional<QDateTime>() << QStringLiteral("未检查");
    }
    void relativeTimes()
    {
        QFETCH(std::optional<QDateTime>, checkedAt);
        QFETCH(QString, expected);
        QCOMPARE(relativeCheckTime(checkedAt, now), expected);
    }

    void eventsSwitchThePeriodAndRead()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/ai-balances"), aiBalances());
        EventFeed feed;
        FakeScheduler scheduler;
        OrvikAiBalanceViewModel model(repositoryOf(fixture), {true, true, &feed}, scheduler);
        model.start();
        QTRY_COMPARE(model.balances().size(), 2);
        // The long period applies from the start, although the feed says it is not connected; it
        // takes a "disconnected" event to shorten it.
        QCOMPARE(scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{600s});

        feed.send(QStringLiteral("disconnected"));
        // The 60 s timer replaces the 600 s one: the list holds a single delay. Losing the feed
        // does not read by itself, so the count stays at 1 until the timer fires.
        QCOMPARE(scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{60s});
        QCOMPARE(balanceReads(fixture), 1);
        scheduler.advance(60s);
        QTRY_COMPARE(balanceReads(fixture), 2);

        feed.send(QStringLiteral("ready"));
        // "ready" does two things: it restores the long period and reads at once, to catch up on
        // changes missed while disconnected.
        QCOMPARE(scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{600s});
        QTRY_COMPARE(balanceReads(fixture), 3);

        feed.send(QStringLiteral("ai.balance.changed"));
        QTRY_COMPARE(balanceReads(fixture), 4);
        // An unknown type must leave exactly one timer, neither adding a second nor cancelling the
        // first.
        feed.send(QStringLiteral("other"));
        QCOMPARE(scheduler.pendingCount(), 1);

        model.dispose();
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    void withoutReadNothingListensOrPolls()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/ai-balances"), aiBalances());
        EventFeed feed;
        FakeScheduler scheduler;
        // The first flag is the read permission. Without it start(), the events and even an
        // explicit refresh() must leave both the scheduler and the service untouched.
        OrvikAiBalanceViewModel model(repositoryOf(fixture), {false, true, &feed}, scheduler);
        model.start();
        feed.send(QStringLiteral("ai.balance.changed"));
        feed.send(QStringLiteral("ready"));
        runTask(model.refresh());
        QCOMPARE(scheduler.pendingCount(), 0);
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void aFailedReadKeepsTheList_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Json>("value");
        QTest::newRow("balance a real") << "balance_cent" << Json(100.5);
        QTest::newRow("balance a text") << "balance_cent" << Json("100");
        QTest::newRow("status lower case") << "status" << Json("normal");
    }
    void aFailedReadKeepsTheList()
    {
        QFETCH(QString, key);
        QFETCH(Json, value);
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/ai-balances"), aiBalances());
        FakeScheduler scheduler;
        OrvikAiBalanceViewModel model(repositoryOf(fixture), {true, true, nullptr}, scheduler);
        runTask(model.refresh());
        QCOMPARE(model.balances().size(), 2);
        Json broken = aiBalances();
        // Breaks the second entry, so the first still reads well. The list must be replaced as a
        // whole or not at all.
        broken["items"][1][key.toStdString()] = value;
        fixture.answer("GET", QStringLiteral("/ai-balances"), broken);
        // A failure that left refresh() would be thrown by runTask, so the model has to absorb it
        // and keep the two earlier entries.
        runTask(model.refresh());
        QCOMPARE(model.balances().size(), 2);
        QCOMPARE(model.balances().at(1).code, QStringLiteral("ZHIPU"));
    }

    void panelShowsEveryAccount()
    {
        AnalyticsFixture fixture;
        Json one = aiBalance("A");
        // Amounts are whole cents: 12345 becomes ¥123.45, 5 becomes ¥0.05 and -100 becomes ¥-1.00,
        // with the sign after the currency mark. A null amount shows the failed text.
        one["balance_cent"] = 12345;
        Json low = aiBalance("B");
        low["balance_cent"] = 5;
        low["status"] = "LOW";
        Json failed = aiBalance("C");
        failed["balance_cent"] = nullptr;
        failed["status"] = "FAILED";
        failed["checked_at"] = nullptr;
        Json negative = aiBalance("D");
        negative["balance_cent"] = -100;
        negative["checked_at"] = "2025-12-31T23:30:00Z";
        Json data = Json::object();
        data["items"] = Json::array({one, low, failed, negative});
        fixture.answer("GET", QStringLiteral("/ai-balances"), data);

        FakeScheduler scheduler;
        FakeClock clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        OrvikAiBalanceViewModel model(repositoryOf(fixture), {true, true, nullptr}, scheduler);
        OrvikAiBalancePanel panel(&model, scheduler, clock);
        panel.show();
        // The reply cannot have arrived before the event loop runs, so the list must still be
        // absent here.
        QVERIFY(!byKey(&panel, QStringLiteral("orvik-ai-balances")));
        QTRY_VERIFY(byKey(&panel, QStringLiteral("orvik-ai-balances")));

        const auto text = [&](const char *code) {
            return byKey<QLabel>(&panel, QStringLiteral("orvik-ai-balance-") + QLatin1String(code))->text();
        };
        QCOMPARE(text("A"), QStringLiteral("主账户余额 ¥123.45"));
        QCOMPARE(text("B"), QStringLiteral("主账户余额 ¥0.05"));
        QCOMPARE(text("C"), QStringLiteral("主账户余额 查询失败"));
        QCOMPARE(text("D"), QStringLiteral("主账户余额 ¥-1.00"));
        QCOMPARE(byKey(&panel, QStringLiteral("orvik-ai-balance-C"))->accessibleName(),
                 QStringLiteral("主账户余额 查询失败，未检查检查，最近一次查询失败"));
        // The warning is seven characters long, counting the full-width comma, so right(7) cuts
        // out exactly that ending.
        QCOMPARE(byKey(&panel, QStringLiteral("orvik-ai-balance-B"))->accessibleName().right(7),
                 QStringLiteral("，低于告警阈值"));
        QVERIFY(byKey(&panel, QStringLiteral("orvik-ai-balance-A"))->accessibleName().endsWith(QStringLiteral("前检查")));

        const auto barColor = [&](const char *code) {
            QWidget *bar = byKey(&panel, QStringLiteral("orvik-ai-balance-bar-") + QLatin1String(code));
            return bar->grab().toImage().pixelColor(0, 5).rgb();
        };
        // Low and failed accounts share the red bar; a normal one is blue.
        QCOMPARE(barColor("A"), QColor(0xFF07B4FF).rgb());
        QCOMPARE(barColor("B"), QColor(0xFFFF493C).rgb());
        QCOMPARE(barColor("C"), QColor(0xFFFF493C).rgb());

        // The check times advance with the 30 s repaint, without a new read.
        const auto checked = [&] {
            return byKey<QLabel>(&panel, QStringLiteral("orvik-ai-balance-checked-D"))->text();
        };
        QCOMPARE(checked(), QStringLiteral("30分钟前"));
        // The check was 30 minutes old; 40 more make 70, cut to 1 hour. Moving the clock alone
        // changes no label, as the text is renewed when the 30 s timer fires. That is well short
        // of the 600 s poll, hence still one read.
        clock.advance(40min);
        QCOMPARE(checked(), QStringLiteral("30分钟前"));
        scheduler.advance(30s);
        QCOMPARE(checked(), QStringLiteral("1小时前"));
        QCOMPARE(balanceReads(fixture), 1);
    }
};

// Widgets are shown and grabbed, so this main needs a GUI application.
QTEST_MAIN(AiBalanceTest)
#include "tst_ai_balance.moc"
