/*
 * Drives the withdraw-requests model of one KOL against a fake service, a fake clock and a
 * hand-driven event feed. A test stores answers by method and path, runs the model's coroutines to
 * their end with runTask, then checks what the model shows and how many requests were recorded. A
 * stored list answer stays until a test replaces it, so the reload that follows a decision still
 * sees the old status. Rows of a _data slot feed the slot of the same name.
 */
#include "foundation/admin_password.h"
#include "foundation/async/task.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing_fixture.h"
#include "support/fake_scheduler.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"
#include "withdraw_event_feed.h"

#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::marketing;
using namespace quorvine::testing;
using namespace std::chrono_literals;
using foundation::AdminPassword;
using foundation::Json;

namespace {

// Goes through the JSON parser; `changes` varies single fields, as {"status":"DISABLED"} does for
// a disabled KOL.
Kol kolOf(const char *id, const Json &changes = Json::object())
{
    return Kol::fromJson(kolJson(id, changes));
}

// aDecisionSyncsAfterSuccessAndFailure expects this same text in the sent body, so the two have to
// change together.
AdminPassword password()
{
    return AdminPassword(QStringLiteral("123456"));
}

//! The requests model of one KOL with its own count of `onChanged` runs.
struct RequestsWorld
{
    // The callback captures `this`, so a world must stay where it was built. The lambda is no
    // coroutine itself but passes the pointer to a static one: parameters are copied into the
    // coroutine frame, while captures would live in the closure and could be gone on resumption.
    explicit RequestsWorld(Kol kol = kolOf("12"), MarketingWithdrawEvents *events = nullptr)
        : model(fixture.repository, std::move(kol), [this] { return changedOnce(this); }, events, &clock)
    {
    }

    static QCoro::Task<> changedOnce(RequestsWorld *world)
    {
        ++world->changes;
        co_return;
    }

    // Takes the id from the model, so a world built for KOL 13 stubs and counts
    // /kols/13/withdraw-tasks without further setup.
    QString tasksPath() const { return QStringLiteral("/kols/") + model.kol().userId.value() + "/withdraw-tasks"; }
    void list(const Json &requests) { fixture.answer("GET", tasksPath(), requests); }
    int listReads() const { return fixture.countOf("GET", tasksPath()); }

    // The order of these members matters: the model's constructor takes the repository and the
    // clock, so it is declared last, built after them and destroyed before them.
    MarketingFixture fixture;
    FakeClock clock;
    int changes = 0;
    MarketingWithdrawRequestsViewModel model;
};

} // namespace

// Lets test data columns carry the enum. The macro specialises a Qt template, so it stands at
// global scope, ahead of the first addColumn that uses the type.
Q_DECLARE_METATYPE(quorvine::marketing::WithdrawRequestStatus)

class WithdrawRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    // Two models share one events object. The read counts run 2, 3, 4 for KOL 12 and 1, 1, 2 for
    // KOL 13: a named change reaches one model, a full refresh both.
    void changeSetsReloadOnlyTheKolTheyName()
    {
        // Feed and scheduler come first, then the events, then the worlds, because locals are
        // destroyed in reverse and each of these refers to earlier ones.
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        RequestsWorld twelve(kolOf("12"), &events);
        RequestsWorld thirteen(kolOf("13"), &events);
        twelve.list(Json::array());
        thirteen.list(Json::array());
        runTask(twelve.model.start());
        runTask(twelve.model.start());
        runTask(thirteen.model.start());
        QCOMPARE(twelve.listReads(), 2);

        feed.changed("12");
        scheduler.advance(100ms);
        // Subscribed once although started twice: one reload per set.
        QTRY_COMPARE(twelve.listReads(), 3);
        // A read is counted before its answer has been handled. Waiting for the load to end lets
        // the refresh below meet an idle model.
        QTRY_VERIFY(!twelve.model.loading());
        QCOMPARE(thirteen.listReads(), 1);

        feed.ready();
        QTRY_COMPARE(thirteen.listReads(), 2);
        QTRY_COMPARE(twelve.listReads(), 4);
    }

    // The detail read at 0 s still serves the call at 59 s, but the one at 61 s reads again. The
    // third read comes with no time passed, so only load() can have caused it.
    void everyLoadEmptiesThePayoutCache()
    {
        RequestsWorld world;
        world.list(Json::array({withdrawRequestJson("31", "WITHDRAWN")}));
        world.fixture.answer("GET", "/withdraw-tasks/31/withdrawal",
                             Json::parse(R"({"paid_at":"2026-01-02T03:04:05Z","screenshot_urls":[]})"));
        runTask(world.model.start());
        // A copy, so it stays usable after load() below replaces the model's list.
        const KolWithdrawRequest request = world.model.requests().at(0);
        const auto detailReads = [&world] { return world.fixture.countOf("GET", "/withdraw-tasks/31/withdrawal"); };

        runTask(world.model.withdrawalDetail(request));
        world.clock.advance(59s);
        runTask(world.model.withdrawalDetail(request));
        QCOMPARE(detailReads(), 1);
        world.clock.advance(2s);
        runTask(world.model.withdrawalDetail(request));
        QCOMPARE(detailReads(), 2);

        runTask(world.model.load());
        runTask(world.model.withdrawalDetail(request));
        QCOMPARE(detailReads(), 3);
    }

    // In the first and last rows the later status equals the decided one, so it cannot show
    // whether the override is gone. The test's final step back to PENDING does.
    void aDecisionShowsUntilTheServiceReportsAnotherStatus_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<WithdrawRequestStatus>("decided");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<WithdrawRequestStatus>("shownLater");
        QTest::newRow("approved, then paying") << true << WithdrawRequestStatus::Paying << QByteArray("PAYING")
                                               << WithdrawRequestStatus::Paying;
        QTest::newRow("approved, then failed") << true << WithdrawRequestStatus::Paying << QByteArray("FAILED")
                                               << WithdrawRequestStatus::Failed;
        QTest::newRow("rejected, then rejected")
            << false << WithdrawRequestStatus::Rejected << QByteArray("REJECTED") << WithdrawRequestStatus::Rejected;
    }

    void aDecisionShowsUntilTheServiceReportsAnotherStatus()
    {
        QFETCH(bool, approve);
        QFETCH(WithdrawRequestStatus, decided);
        QFETCH(QByteArray, later);
        QFETCH(WithdrawRequestStatus, shownLater);
        RequestsWorld world;
        world.list(Json::array({withdrawRequestJson("31")}));
        world.fixture.answer("POST", "/withdraw-tasks/31/decision", Json());
        runTask(world.model.start());
        const KolWithdrawRequest pending = world.model.requests().at(0);

        // An approval goes without a reason, a rejection with one. The result is the error text,
        // or nullopt when there is none.
        const std::optional<QString> failure = runTask(world.model.decide(
            pending, approve, password(), approve ? std::nullopt : std::optional<QString>(QStringLiteral("不符"))));
        QCOMPARE(failure, std::nullopt);
        // The reload after the decision still says PENDING.
        QCOMPARE(world.listReads(), 2);
        QCOMPARE(world.model.statusOf(world.model.requests().at(0)), decided);

        world.list(Json::array({withdrawRequestJson("31", later.constData())}));
        runTask(world.model.load());
        QCOMPARE(world.model.statusOf(world.model.requests().at(0)), shownLater);
        // The override went with that load: PENDING again reads pending.
        world.list(Json::array({withdrawRequestJson("31")}));
        runTask(world.model.load());
        QCOMPARE(world.model.statusOf(world.model.requests().at(0)), WithdrawRequestStatus::Pending);
    }

    void aDecisionSyncsAfterSuccessAndFailure_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    // Accepted or refused, a decision must reload the list, run the callback once and leave the
    // model free for another.
    void aDecisionSyncsAfterSuccessAndFailure()
    {
        QFETCH(bool, accepted);
        RequestsWorld world;
        world.list(Json::array({withdrawRequestJson("31")}));
        world.fixture.answer("POST", "/withdraw-tasks/31/decision",
                             accepted ? FakeService::envelope()
                                      : FakeService::failure(409, 40901, QStringLiteral("申请已处理")));
        runTask(world.model.start());

        const std::optional<QString> failure =
            runTask(world.model.decide(world.model.requests().at(0), false, password(), QStringLiteral("重复")));
        QCOMPARE(failure, accepted ? std::nullopt : std::optional<QString>(QStringLiteral("申请已处理")));
        QCOMPARE(world.listReads(), 2);
        QCOMPARE(world.changes, 1);
        QVERIFY(!world.model.deciding());
        // The list says PENDING in both rows. An accepted rejection is laid over it, while a
        // refused one leaves the listed status showing.
        QCOMPARE(world.model.statusOf(world.model.requests().at(0)),
                 accepted ? WithdrawRequestStatus::Rejected : WithdrawRequestStatus::Pending);
        const RecordedRequest sent = requestsWith(world.fixture.service, "POST").at(0);
        // Compared as text, so the order of the keys and the lack of spaces count too.
        QCOMPARE(QString::fromUtf8(sent.body), QStringLiteral(R"({"approve":false,"admin_password":"123456","reason":"重复"})"));
    }

    // Each row spoils one condition for an approval and leaves the others as they should be, so a
    // row that sends a POST points at its own check.
    void aDecisionThatCannotBeTakenSendsNothing_data()
    {
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("channel");
        QTest::addColumn<QString>("state");
        QTest::newRow("not pending") << "{}" << QByteArray("WITHDRAWN") << QByteArray("ALIPAY") << "";
        QTest::newRow("disposed") << "{}" << QByteArray("PENDING") << QByteArray("ALIPAY") << "disposed";
        QTest::newRow("deciding") << "{}" << QByteArray("PENDING") << QByteArray("ALIPAY") << "deciding";
        QTest::newRow("another channel") << "{}" << QByteArray("PENDING") << QByteArray("WXPAY") << "";
        QTest::newRow("account missing") << R"({"account_present":false})" << QByteArray("PENDING")
                                         << QByteArray("ALIPAY") << "";
        QTest::newRow("KOL disabled") << R"({"status":"DISABLED"})" << QByteArray("PENDING")
                                      << QByteArray("ALIPAY") << "";
    }

    void aDecisionThatCannotBeTakenSendsNothing()
    {
        QFETCH(QString, kolChanges);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, channel);
        QFETCH(QString, state);
        RequestsWorld world(kolOf("12", Json::parse(kolChanges.toStdString())));
        world.list(Json::array({withdrawRequestJson("31", status.constData(), channel.constData())}));
        // Without an answer the first decision of the "deciding" row stays in flight, which keeps
        // the model busy while the second is tried.
        world.fixture.answer("POST", "/withdraw-tasks/31/decision", FakeReply::never());
        runTask(world.model.start());
        const KolWithdrawRequest request = world.model.requests().at(0);
        if (state == "deciding") {
            // Detached, because waiting for a decision that gets no answer would not end. The two
            // requests waited for are the list read and this POST.
            foundation::detach(world.model.decide(request, false, password(), QStringLiteral("先")), "first");
            QVERIFY(world.model.deciding());
            QVERIFY(world.fixture.service.waitForRequests(2));
        }
        if (state == "disposed")
            world.model.dispose();

        const std::optional<QString> answer = runTask(world.model.decide(request, true, password(), std::nullopt));
        // nullopt does not mean success here: a decision that was not sent gives no error text
        // either, so the POST count has to tell.
        QCOMPARE(answer, std::nullopt);
        QCOMPARE(world.fixture.countOf("POST", "/withdraw-tasks/31/decision"), state == "deciding" ? 1 : 0);
        if (state != "deciding")
            QCOMPARE(world.changes, 0);
        // A pending request of another channel may still be rejected.
        if (state.isEmpty() && status == "PENDING") {
            // Replaces the answer that never comes, or runTask would not finish. The
            // missing-account and disabled-KOL rows get here as well: they block an approval but
            // not a rejection.
            world.fixture.answer("POST", "/withdraw-tasks/31/decision", Json());
            runTask(world.model.decide(request, false, password(), QStringLiteral("渠道不符")));
            QCOMPARE(world.fixture.countOf("POST", "/withdraw-tasks/31/decision"), 1);
        }
    }

    void eventsEndedFirstAreNeverReachedAgain()
    {
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        // On the heap so that it can end before the world that was given its address.
        auto *events = new MarketingWithdrawEvents(feed, true, scheduler);
        RequestsWorld world(kolOf("12"), events);
        world.list(Json::array());
        runTask(world.model.start());
        // The workspace loses the permission: the events end before the dialog.
        events->dispose();
        delete events;
        feed.changed("12");
        feed.ready();
        scheduler.advance(1s);
        // Neither this start nor the dispose below may touch the deleted events. Two reads, one
        // for each start, also show that the feed's signals caused no reload.
        runTask(world.model.start());
        QCOMPARE(world.listReads(), 2);
        world.model.dispose();
    }
};

QTEST_MAIN(WithdrawRequestsTest)
#include "tst_withdraw_requests.moc"
