/*
 * Tests the view models behind the KOL screen against a fake service, without building widgets.
 * Tests set canned answers, drive a model's coroutines with runTask, then compare the model's
 * state with the requests the service recorded. KolsWorld holds the fixture, the list model and a
 * counter of badge reads; withdrawal signals come from a WithdrawEventFeed and time from a
 * FakeScheduler, so a test decides when a reload may start. Table-driven tests can take whole
 * actions as columns, as Step or Check functions. Where a load has to be seen under way, its task
 * is kept in a variable and run to its end later.
 */
#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "marketing/models/commission_rate.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing_fixture.h"
#include "support/fake_scheduler.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"
#include "withdraw_event_feed.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace quorvine;
using namespace quorvine::marketing;
using namespace quorvine::testing;
using namespace std::chrono_literals;
using foundation::AdminPassword;
using foundation::ApiFailure;
using foundation::Json;

namespace {

Kol kolOf(const char *id, const Json &changes = Json::object())
{
    return Kol::fromJson(kolJson(id, changes));
}

AdminPassword password()
{
    // candidatesKeepOneSelectionPerPage compares a request body that contains these digits, so the
    // two have to change together.
    return AdminPassword(QStringLiteral("123456"));
}

//! The message of the failure `task` ends with; empty when it succeeds.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    // Only ApiFailure becomes text. Any other exception passes on and fails the test, so an
    // unexpected error can't look like a refused check.
    try {
        runTask(std::move(task));
    } catch (const ApiFailure &failure) {
        return failure.message();
    }
    return QString();
}

// The list model together with the service it talks to. The callback handed to the model captures
// this, so a world must stay at the address where it was built.
struct KolsWorld
{
    explicit KolsWorld(bool read = true, bool write = true, MarketingWithdrawEvents *events = nullptr)
    {
        fixture.answer("GET", "/kols", pageJson(Json::array({kolJson("12"), kolJson("13")}), 25));
        OrvikMarketingArguments arguments;
        arguments.canRead = read;
        arguments.canWrite = write;
        // Not owned by the world, and null by default, which leaves the model without withdrawal
        // signals.
        arguments.withdrawEvents = events;
        arguments.onWithdrawChanged = [this] { return badgeRead(this); };
        model = std::make_unique<MarketingViewModel>(fixture.repository, std::move(arguments));
    }

    // A static function with a parameter, because a coroutine lambda keeps its captures in the
    // lambda object and not in the coroutine frame. Here the pointer is copied into the frame, so
    // the task doesn't depend on the callback object that started it.
    static QCoro::Task<> badgeRead(KolsWorld *world)
    {
        ++world->badgeReads;
        co_return;
    }

    int listReads() const { return fixture.countOf("GET", "/kols"); }
    // Takes the latest GET of any path, so the list must be what was read last. At least one GET
    // must have been sent, since last() may not be called on an empty list.
    RecordedRequest lastList() const
    {
        const QList<RecordedRequest> reads = requestsWith(fixture.service, "GET");
        return reads.last();
    }

    // Declared before the model and therefore destroyed after it, as the model works on
    // fixture.repository.
    MarketingFixture fixture;
    int badgeReads = 0;
    std::unique_ptr<MarketingViewModel> model;
};

using Check = std::function<QCoro::Task<bool>(MarketingViewModel &)>;
using Step = std::function<void(MarketingViewModel &)>;

// Makes a plain call fit the Check signature. An exception from the step is stored in the task and
// comes out when the task is awaited, so failureOf sees it like the failure of any other task.
QCoro::Task<bool> asTask(std::function<void()> step)
{
    step();
    co_return true;
}

} // namespace

// Test data columns store values by meta type, so both function types need this declaration. The
// macro specialises a Qt template and has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Step)

class KolModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void rates_data()
    {
        // An empty error marks a text that must parse. In the other rows -1 is a filler that is
        // never compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("error");
        const QString range = QStringLiteral("分成比例须为 0～100 的整数");
        const QString missing = QStringLiteral("请填写分成比例");
        QTest::newRow("blanks around") << " 15 " << 15 << "";
        QTest::newRow("zero") << "0" << 0 << "";
        QTest::newRow("hundred") << "100" << 100 << "";
        QTest::newRow("leading zeros") << "007" << 7 << "";
        QTest::newRow("empty") << "" << -1 << missing;
        QTest::newRow("blanks") << "   " << -1 << missing;
        QTest::newRow("above") << "101" << -1 << range;
        QTest::newRow("negative") << "-1" << -1 << range;
        // QString::toInt would accept the plus sign, so this row guards the stricter rule.
        QTest::newRow("plus sign") << "+5" << -1 << range;
        QTest::newRow("decimal") << "15.5" << -1 << range;
        QTest::newRow("inner blank") << "1 5" << -1 << range;
        // QChar::isDigit holds for these characters too, yet the text must be refused and not read
        // as 15.
        QTest::newRow("full-width digits") << QStringLiteral("１５") << -1 << range;
        // Too long for a 64-bit integer: overflow must neither wrap into a valid rate nor lead to
        // another message.
        QTest::newRow("25 digits") << "1234567890123456789012345" << -1 << range;
    }

    void rates()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        QFETCH(QString, error);
        // The form's check and the parser have to agree. " 15 " gives 15 and no error; "101" gives
        // the range message from one and an exception from the other.
        if (error.isEmpty()) {
            QCOMPARE(parseCommissionRate(text), rate);
            QCOMPARE(MarketingViewModel::rateError(text), std::nullopt);
        } else {
            QCOMPARE(MarketingViewModel::rateError(text), std::optional<QString>(error));
            QVERIFY_THROWS_EXCEPTION(ApiFailure, parseCommissionRate(text));
        }
    }

    void initializeFollowsThePermissions_data()
    {
        // loads is the number of list reads one initialize makes. follows tells whether withdrawal
        // signals reload the list, which takes both permissions.
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("loads");
        QTest::addColumn<bool>("follows");
        QTest::newRow("read only") << true << false << 1 << false;
        QTest::newRow("write only") << false << true << 0 << false;
        QTest::newRow("both") << true << true << 1 << true;
    }

    void initializeFollowsThePermissions()
    {
        QFETCH(bool, read);
        QFETCH(bool, write);
        QFETCH(int, loads);
        QFETCH(bool, follows);
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        KolsWorld world(read, write, &events);
        runTask(world.model->initialize());
        QCOMPARE(world.listReads(), loads);
        QCOMPARE(world.model->subscribed(), follows);
        // Initializing again reads again. With both permissions the count goes 1, 2 and, after the
        // two signals below, 4; with read alone it stays at 2 and with write alone at 0.
        runTask(world.model->initialize());
        QCOMPARE(world.listReads(), 2 * loads);

        // An empty set and a set of ids alike: one reload each, rows kept.
        for (const char *id : {"", "12"}) {
            if (*id)
                feed.changed(id);
            else
                feed.ready();
            // A signal that comes soon after another may be held back to space out the reloads.
            // Moving the fake clock on delivers it before loading is checked.
            scheduler.advance(100ms);
            QCOMPARE(world.model->loading(), follows);
            if (!follows)
                continue;
            QVERIFY(world.model->retainData());
            // The reload must end before the next signal, so that two signals give two separate
            // reads.
            QTRY_VERIFY(!world.model->loading());
        }
        QCOMPARE(world.listReads(), 2 * loads + (follows ? 2 : 0));
    }

    void reloadsTheBaseStartsLetTheIndicatorShow()
    {
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        KolsWorld world(true, true, &events);
        runTask(world.model->initialize());
        feed.ready();
        QVERIFY(world.model->retainData());
        QTRY_VERIFY(!world.model->loading());
        // The task runs to its first suspension as soon as it is created, so the load is already
        // under way while the next two lines look at the model.
        auto paging = world.model->goToPage(2);
        QVERIFY(world.model->loading());
        // retainData describes the current load: true for the reload started by the signal, false
        // once a page is turned.
        QVERIFY(!world.model->retainData());
        runTask(std::move(paging));
        QCOMPARE(world.lastList().queryValue("page_no"), QStringLiteral("2"));
    }

    void aThousandChangesInASecondGiveAtMostTenLoads()
    {
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        MarketingWithdrawEvents events(feed, true, scheduler);
        KolsWorld world(true, true, &events);
        runTask(world.model->initialize());
        for (int i = 0; i < 1000; ++i) {
            // The ids run from 1 to 37 and start over: i = 36 gives 37, i = 37 gives 1. At 1 ms a
            // step, the loop covers one second of fake time.
            feed.changed(QByteArray::number(i % 37 + 1).constData());
            scheduler.advance(1ms);
        }
        QTRY_VERIFY(!world.model->loading());
        // The read made by initialize is taken off. Ten in a second is one per 100 ms; the lower
        // bound keeps the test from passing when no signal gets through.
        const int reloads = world.listReads() - 1;
        QVERIFY2(reloads >= 1 && reloads <= 10, qPrintable(QString::number(reloads)));
    }

    void listQueries_data()
    {
        // query is the complete parameter list in order, so an extra or moved parameter fails the
        // row.
        QTest::addColumn<Step>("step");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("ascending");
        QTest::newRow("search trims, page 1") << Step([](MarketingViewModel &m) { runTask(m.search(QStringLiteral("  阿花 "))); }) << "page_no=1&page_size=10&nickname=阿花" << true;
        QTest::newRow("balance descending") << Step([](MarketingViewModel &m) { runTask(m.sort(KolSortField::Balance, false)); }) << "page_no=1&page_size=10&sort_by=balance&sort_order=desc" << false;
        QTest::newRow("balance ascending") << Step([](MarketingViewModel &m) { runTask(m.sort(KolSortField::Balance, true)); }) << "page_no=1&page_size=10&sort_by=balance&sort_order=asc" << true;
        // No direction means the default order: sort_by and sort_order both leave the request.
        // Sorting by balance first gives the second call something to clear.
        QTest::newRow("default order") << Step([](MarketingViewModel &m) {
            runTask(m.sort(KolSortField::Balance, false));
            runTask(m.sort(KolSortField::Balance, std::nullopt));
        }) << "page_no=1&page_size=10" << true;
        QTest::newRow("added") << Step([](MarketingViewModel &m) { runTask(m.added()); }) << "page_no=1&page_size=10" << true;
    }

    void listQueries()
    {
        QFETCH(Step, step);
        QFETCH(QString, query);
        QFETCH(bool, ascending);
        KolsWorld world;
        runTask(world.model->initialize());
        // Starting on page 3 makes the return to page 1 visible after the step.
        runTask(world.model->goToPage(3));
        step(*world.model);
        QStringList sent;
        const RecordedRequest last = world.lastList();
        for (const auto &[key, value] : last.query)
            sent.append(key + QLatin1Char('=') + value);
        QCOMPARE(sent.join(QLatin1Char('&')), query);
        QCOMPARE(world.model->ascending(), ascending);
        QCOMPARE(world.model->page(), 1);
    }

    void fetchNeedsRead()
    {
        KolsWorld world(false, true);
        // refresh doesn't throw when the permission is missing: its task ends normally and the
        // message lands in error().
        runTask(world.model->refresh());
        QCOMPARE(world.model->error(), std::optional<QString>(QStringLiteral("没有Orvik营销查看权限")));
        QCOMPARE(world.fixture.service.requests().size(), 0);
    }

    void toggleSendsTheOtherStatus_data()
    {
        // The changes are JSON text so that they fit a QString column. DISABLED and null alike are
        // switched to ENABLED.
        QTest::addColumn<QString>("kolChanges");
        QTest::addColumn<QString>("sent");
        QTest::newRow("disabled") << R"({"status":"DISABLED"})" << "ENABLED";
        QTest::newRow("none") << R"({"status":null})" << "ENABLED";
        QTest::newRow("enabled") << R"({"status":"ENABLED","commission_rate":30})" << "DISABLED";
    }

    void toggleSendsTheOtherStatus()
    {
        QFETCH(QString, kolChanges);
        QFETCH(QString, sent);
        KolsWorld world;
        world.fixture.answer("PATCH", "/kols/12", Json());
        const Kol kol = kolOf("12", Json::parse(kolChanges.toStdString()));
        QVERIFY(runTask(world.model->toggle(kol, password())));
        const RecordedRequest patch = requestsWith(world.fixture.service, "PATCH").at(0);
        QCOMPARE(QString::fromStdString(patch.json().at("status").get<std::string>()), sent);
        // The new status travels with the account's present rate, so 30 stays 30 in the third row.
        // An account without a rate can't be toggled, as the row "toggle without a rate" below
        // shows.
        QVERIFY(patch.json().at("commission_rate") == Json(*kol.commissionRate));
        // Saved, then the list was reloaded.
        QCOMPARE(world.listReads(), 1);
    }

    void checksFailBeforeAnyRequest_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<Check>("check");
        QTest::addColumn<QString>("message");
        const QString noEdit = QStringLiteral("没有编辑权限或 KOL 账户不存在");
        QTest::newRow("save without write") << false << Check([](MarketingViewModel &m) {
            return m.save(kolOf("12"), "15", "ENABLED", password());
        }) << noEdit;
        QTest::newRow("save of a missing account") << true << Check([](MarketingViewModel &m) {
            return m.save(kolOf("12", Json{{"account_present", false}}), "15", "ENABLED", password());
        }) << noEdit;
        QTest::newRow("save of a bad rate") << true << Check([](MarketingViewModel &m) {
            return m.save(kolOf("12"), "101", "ENABLED", password());
        }) << QStringLiteral("分成比例须为 0～100 的整数");
        QTest::newRow("save of another status") << true << Check([](MarketingViewModel &m) {
            return m.save(kolOf("12"), "15", "PAUSED", password());
        }) << QStringLiteral("无效的 KOL 状态");
        QTest::newRow("toggle without a rate") << true << Check([](MarketingViewModel &m) {
            return m.toggle(kolOf("12", Json{{"commission_rate", nullptr}}), password());
        }) << QStringLiteral("分成比例须为 0～100 的整数");
        QTest::newRow("delete without write") << false << Check([](MarketingViewModel &m) {
            return m.remove(kolOf("12"), password());
        }) << QStringLiteral("没有增长营销编辑权限");
        // withdrawal is an ordinary call that returns an object owned by the caller, hence asTask
        // and the delete.
        QTest::newRow("withdrawal without write") << false << Check([](MarketingViewModel &m) {
            return asTask([&m] { delete m.withdrawal(kolOf("12")); });
        }) << QStringLiteral("没有增长营销编辑权限");
    }

    void checksFailBeforeAnyRequest()
    {
        QFETCH(bool, write);
        QFETCH(Check, check);
        QFETCH(QString, message);
        KolsWorld world(true, write);
        // The list fails first so that error() holds a message. A refused action reports through
        // its own task and must neither clear nor replace that message.
        world.fixture.answer("GET", "/kols", FakeService::failure(500, 50001, QStringLiteral("列表暂不可用")));
        runTask(world.model->refresh());
        const int sent = int(world.fixture.service.requests().size());
        QCOMPARE(failureOf(check(*world.model)), message);
        QCOMPARE(world.fixture.service.requests().size(), sent);
        QCOMPARE(world.model->error(), std::optional<QString>(QStringLiteral("列表暂不可用")));
    }

    void inviteesNeedRead()
    {
        KolsWorld reader(true, false);
        std::unique_ptr<MarketingDetailViewModel> detail(reader.model->invitees(kolOf("12")));
        QVERIFY(detail->canRead());
        KolsWorld writer(false, true);
        // Read permission decides here and write doesn't help: the reader gets a model, the writer
        // an exception.
        QVERIFY_THROWS_EXCEPTION(ApiFailure, delete writer.model->invitees(kolOf("12")));
    }

    void aWithdrawalDecisionRefreshesTheBadgeAndTheRows()
    {
        // With no event source in this world, the badge read and the second list read can only
        // come from the decision itself.
        KolsWorld world;
        runTask(world.model->initialize());
        world.fixture.answer("GET", "/kols/12/withdraw-tasks", Json::array({withdrawRequestJson("31")}));
        world.fixture.answer("POST", "/withdraw-tasks/31/decision", Json());
        std::unique_ptr<MarketingWithdrawRequestsViewModel> requests(world.model->withdrawal(kolOf("12")));
        runTask(requests->start());
        runTask(requests->decide(requests->requests().at(0), true, password(), std::nullopt));
        QCOMPARE(world.badgeReads, 1);
        QCOMPARE(world.listReads(), 2);
        QVERIFY(world.model->retainData());
    }

    void eventsEndedFirstAreNeverReachedAgain()
    {
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        // On the heap, so that the test can delete the events while models built on them still
        // exist.
        auto *events = new MarketingWithdrawEvents(feed, true, scheduler);
        KolsWorld world(true, true, events);
        runTask(world.model->initialize());
        world.fixture.answer("GET", "/kols/12/withdraw-tasks", Json::array());
        std::unique_ptr<MarketingWithdrawRequestsViewModel> open(world.model->withdrawal(kolOf("12")));
        runTask(open->start());
        // The badge's permission goes: the workspace ends its events first.
        events->dispose();
        delete events;
        // This signal must reach nobody: the two list reads counted below belong to the two
        // initialize calls.
        feed.ready();
        runTask(world.model->initialize());
        std::unique_ptr<MarketingWithdrawRequestsViewModel> later(world.model->withdrawal(kolOf("12")));
        runTask(later->start());
        QVERIFY(!world.model->subscribed());
        QCOMPARE(world.listReads(), 2);
        // Both models were made while the events existed. Their clean-up runs after the deletion
        // and must not touch the deleted object.
        open->dispose();
        world.model->dispose();
    }

    void candidatesKeepOneSelectionPerPage()
    {
        MarketingFixture fixture;
        fixture.answer("GET", "/kols/candidates",
                       pageJson(Json::array({Json{{"user_id", "6"}, {"nickname", "小六"}}}), 25));
        MarketingCandidateViewModel candidates(fixture.repository, true);
        runTask(candidates.refresh());
        // A copy, so it stays valid when later loads replace the page it came from.
        const KolCandidate six = candidates.data()->items.at(0);

        // Nothing selected: nothing sent.
        QCOMPARE(runTask(candidates.submit("15", password())), false);
        candidates.select(six);
        QCOMPARE(candidates.selected(), std::optional<KolCandidate>(six));

        // A page turn drops the selection as soon as its load starts, and select has no effect
        // until the load ends. Otherwise a row from the old page could be submitted.
        auto paging = candidates.goToPage(2);
        QCOMPARE(candidates.selected(), std::nullopt);
        candidates.select(six);
        QCOMPARE(candidates.selected(), std::nullopt);
        runTask(std::move(paging));

        candidates.select(six);
        auto searching = candidates.search(QStringLiteral(" 小 "));
        QCOMPARE(candidates.selected(), std::nullopt);
        candidates.select(six);
        // With the selection refused during the search, submit returns false, and no POST is sent.
        QCOMPARE(runTask(candidates.submit("15", password())), false);
        runTask(std::move(searching));
        QCOMPARE(fixture.service.requests().last().queryValue("nickname"), QStringLiteral("小"));
        QCOMPARE(fixture.countOf("POST", "/kols"), 0);

        fixture.answer("POST", "/kols", Json());
        candidates.select(six);
        const int reads = fixture.countOf("GET", "/kols/candidates");
        // " 20 " is trimmed and sent as the number 20. The body is compared as raw bytes, so key
        // order counts too, and the unchanged read count shows that a submission doesn't reload
        // the candidates.
        QCOMPARE(runTask(candidates.submit(" 20 ", password())), true);
        QCOMPARE(requestsWith(fixture.service, "POST").at(0).body,
                 QByteArray(R"({"user_id":"6","commission_rate":20,"admin_password":"123456"})"));
        QCOMPARE(fixture.countOf("GET", "/kols/candidates"), reads);
    }

    void candidatesNeedWrite()
    {
        MarketingFixture fixture;
        MarketingCandidateViewModel candidates(fixture.repository, false);
        runTask(candidates.refresh());
        QCOMPARE(candidates.error(), std::optional<QString>(QStringLiteral("没有增长营销编辑权限")));
        QCOMPARE(fixture.service.requests().size(), 0);
    }

    void inviteesSortAndOrdersIgnoreIt()
    {
        MarketingFixture fixture;
        fixture.answer("GET", "/kols/12/invitees",
                       pageJson(Json::array({Json::parse(R"({"user_id":"7","order_count":1,"order_amount":1,
                           "commission_amount":0.1})")})));
        fixture.answer("GET", "/kols/12/invitees/7/orders", pageJson(Json::array()));
        MarketingDetailViewModel invitees(fixture.repository, kolOf("12"), true);
        const auto lastQuery = [&fixture] {
            QStringList sent;
            const RecordedRequest last = fixture.service.requests().last();
            for (const auto &[key, value] : last.query)
                sent.append(key + QLatin1Char('=') + value);
            return sent.join(QLatin1Char('&'));
        };
        runTask(invitees.refresh());
        QCOMPARE(lastQuery(), QStringLiteral("page_no=1&page_size=10&sort_by=order_amount&sort_order=desc"));
        runTask(invitees.sort(InviteeSortField::CommissionAmount, false));
        QCOMPARE(lastQuery(), QStringLiteral("page_no=1&page_size=10&sort_by=commission_amount&sort_order=desc"));
        // Without a direction the invitees go back to order_amount descending, whereas the KOL
        // list leaves both sort parameters out.
        runTask(invitees.sort(InviteeSortField::CommissionAmount, std::nullopt));
        QCOMPARE(lastQuery(), QStringLiteral("page_no=1&page_size=10&sort_by=order_amount&sort_order=desc"));

        // data() can hold more than one page type; std::get throws if it isn't the invitees' page.
        const Invitee seven = std::get<MarketingPage<Invitee>>(*invitees.data()).items.at(0);
        std::unique_ptr<MarketingDetailViewModel> orders(invitees.orders(seven));
        runTask(orders->refresh());
        const qsizetype sent = fixture.service.requests().size();
        // One class serves invitees and orders, but orders take neither search nor sort. Both
        // tasks must end without a request, which leaves the orders' first load as the latest one.
        runTask(orders->search(QStringLiteral("x")));
        runTask(orders->sort(InviteeSortField::CommissionAmount, true));
        QCOMPARE(fixture.service.requests().size(), sent);
        QCOMPARE(fixture.service.requests().last().path, MarketingFixture::route("/kols/12/invitees/7/orders"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc result is included after it; without
// that the meta-object would be missing at link time.
QTEST_MAIN(KolModelsTest)
#include "tst_kol_models.moc"
