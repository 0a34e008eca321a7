/*
 * Drives OrvikUsersViewModel against a fake HTTP service and a clock set by hand, and judges it by
 * its state and by the requests that arrive. Apart from the static mapping of payment options, the
 * tests work on a UsersWorld, which registers default answers before it builds the model. The list
 * load is awaited with runTask; the overview and the payment items load beside it and are polled
 * with the QTRY_ macros. A test that needs another answer registers it again for the same route.
 * Deletions and list loads share one user total, so a deletion shows in the next page served.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "support/fake_scheduler.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Gives the model a shared pointer to a repository that the fixture owns. The fixture has to
// outlive the pointer, since no copy of it keeps the repository alive.
std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    // Aliasing constructor: the result points at the repository but shares the ownership of `api`,
    // so dropping the last copy never deletes the repository.
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

//! `total` users, answered a page at a time as asked.
void answerUsers(AnalyticsFixture &fixture, std::shared_ptr<qint64> total)
{
    // The handler keeps its own reference to the total and reads it at each request, so a test can
    // change the number of users between two loads.
    fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users")),
                       [total](const RecordedRequest &request) {
                           const qint64 page = request.queryValue(QStringLiteral("page_no")).toLongLong();
                           const qint64 size = request.queryValue(QStringLiteral("page_size")).toLongLong();
                           Json rows = Json::array();
                           // Ids count up from 1000. With 45 users and a page size of 30, page 1
                           // holds 1000 to 1029 and page 2 holds 1030 to 1044; a page past the end
                           // gets no rows but still the true total.
                           for (qint64 i = (page - 1) * size; i < std::min(*total, page * size); ++i)
                               rows.push_back(orvikUser(std::to_string(1000 + i).c_str()));
                           return FakeService::envelope(orvikPage(std::move(rows), *total, page, size));
                       });
}

// Default answers for the two resources loaded beside the list; the single SKU becomes two options
// once the model adds its entry for all records.
void answerSides(AnalyticsFixture &fixture)
{
    fixture.answer("GET", QStringLiteral("/overview"), usersOverview());
    fixture.answer("GET", QStringLiteral("/payment-skus"), Json::array({paymentSku("Y", "年卡")}));
}

// Compares whole paths without the query: every page of the list counts as "/users", while
// "/users/1001" does not.
int sentTo(const AnalyticsFixture &fixture, const char *path)
{
    int count = 0;
    for (const RecordedRequest &request : fixture.service.requests())
        count += request.path == AnalyticsFixture::route(QString::fromLatin1(path)) ? 1 : 0;
    return count;
}

QCoro::Task<> nothing()
{
    // Makes this a coroutine, so that callers get a finished task to await.
    co_return;
}

// The model's callback holds `this`, so a world must stay where it was built. The unique_ptr rules
// out copies, and the declared destructor keeps an implicit move from being added.
struct UsersWorld
{
    explicit UsersWorld(qint64 users = 3, bool canRead = true, bool canWrite = true)
        : total(std::make_shared<qint64>(users))
    {
        answerUsers(fixture, total);
        answerSides(fixture);
        model = std::make_unique<OrvikUsersViewModel>(repositoryOf(fixture), canRead, canWrite,
                                                      [this] {
                                                          // Counted when the callback is called, not when its
                                                          // task is awaited, so tests can read the number
                                                          // straight after the trigger.
                                                          ++badgeReads;
                                                          return nothing();
                                                      },
                                                      clock);
    }
    // Disposes while the fixture and the clock still exist. The detail test has already disposed
    // its model by then, so this can be a second call.
    ~UsersWorld() { model->dispose(); }

    // Order matters: members are destroyed from the bottom up, so the model goes before the total,
    // the clock and the fixture it works with.
    AnalyticsFixture fixture;
    FakeClock clock;
    std::shared_ptr<qint64> total;
    int badgeReads = 0;
    std::unique_ptr<OrvikUsersViewModel> model;
};

} // namespace

// A slot ending in `_data` fills the table for the slot of the same name, which Qt Test then runs
// once for each row.
class UsersViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsThirtyUsersAPageWithTheSideResources()
    {
        UsersWorld world(45);
        runTask(world.model->initialize());
        QCOMPARE(world.model->data()->items.size(), 30);
        // Polled, because the end of initialize() stands for the list alone; the side loads may
        // still be under way.
        QTRY_VERIFY(world.model->overview().data() && world.model->paymentItems().data());
        // This number comes from the overview's own answer and is independent of the 45 users in
        // the list.
        QCOMPARE(world.model->overview().data()->totalUsers, std::optional<qint64>(120));
        // One SKU from the service plus the leading entry that stands for all payment records.
        QCOMPARE(world.model->paymentItems().data()->size(), 2);
        const QList<RecordedRequest> lists = requestsWith(world.fixture.service, "GET");
        QCOMPARE(sentTo(world.fixture, "/users"), 1);
        QCOMPARE(sentTo(world.fixture, "/overview"), 1);
        QCOMPARE(sentTo(world.fixture, "/payment-skus"), 1);
        // Searches all GET requests rather than the first one, so the test doesn't depend on the
        // order in which the three loads go out.
        bool found = false;
        for (const RecordedRequest &request : lists)
            found = found || request.target == "/api/data-analysis/orvik/users?page_no=1&page_size=30";
        QVERIFY(found);
    }

    // Write permission alone is not enough to load anything, neither the list nor the side
    // resources.
    void withoutReadNothingIsSent()
    {
        UsersWorld world(3, false, true);
        runTask(world.model->initialize());
        QVERIFY(world.fixture.service.requests().isEmpty());
        QVERIFY(!world.model->data());
        QVERIFY(!world.model->overview().data());
        QVERIFY(!world.model->paymentItems().data());
        // An explicit refresh, unlike the first load, is checked for its error message; it must
        // still send nothing.
        runTask(world.model->refresh());
        QCOMPARE(world.model->error(), std::optional<QString>(QStringLiteral("当前角色没有Orvik用户查看权限")));
        QVERIFY(world.fixture.service.requests().isEmpty());
    }

    void filtersGoBackToTheFirstPage_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        // Blanks only: no nickname parameter is sent, but the list is loaded again from page 1.
        QTest::newRow("blank search") << QStringLiteral("search blank") << QStringLiteral("page_no=1&page_size=30");
        // The outer blanks of " 张 三 " are trimmed and the inner one is kept, encoded as a plus
        // sign.
        QTest::newRow("search") << QStringLiteral("search") << QStringLiteral("page_no=1&page_size=30&nickname=%E5%BC%A0+%E4%B8%89");
        QTest::newRow("payment") << QStringLiteral("payment") << QStringLiteral("page_no=1&page_size=30&payment_sku_code=A1");
        // False is a filter value of its own and must be sent, not left out as if no filter were
        // set.
        QTest::newRow("no KOL") << QStringLiteral("promotion") << QStringLiteral("page_no=1&page_size=30&is_kol=false");
        QTest::newRow("sort") << QStringLiteral("sort") << QStringLiteral("page_no=1&page_size=30&sort_order=desc");
    }

    void filtersGoBackToTheFirstPage()
    {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        // 200 users at 30 a page make 7 pages, so page 4 exists and the return to page 1 is a real
        // change.
        UsersWorld world(200);
        runTask(world.model->initialize());
        runTask(world.model->goToPage(4));
        QCOMPARE(world.model->page(), 4);
        // Drops the requests of the first load and the page change, so that what follows holds the
        // filter's request alone.
        world.fixture.service.takeRequests();
        if (filter == QLatin1String("search blank"))
            runTask(world.model->search(QStringLiteral("  \t ")));
        else if (filter == QLatin1String("search"))
            runTask(world.model->search(QStringLiteral(" 张 三 ")));
        else if (filter == QLatin1String("payment"))
            runTask(world.model->payment(QStringLiteral("A1")));
        else if (filter == QLatin1String("promotion"))
            runTask(world.model->promotion(false));
        else
            runTask(world.model->sort(false));
        QCOMPARE(world.model->page(), 1);
        const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
        // A filter loads the list once and takes neither side resource with it.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QString::fromLatin1(sent.first().rawQuery), query);
    }

    // After 30 s neither side resource is loaded again; after 30 + 31 = 61 s only the overview is.
    // The list itself is fetched on every refresh.
    void sideResourcesLiveFromTheStartOfTheirLoad()
    {
        UsersWorld world;
        runTask(world.model->initialize());
        QTRY_VERIFY(world.model->overview().data() && world.model->paymentItems().data());
        world.clock.set(world.clock.now().addSecs(30));
        // The task is held instead of awaited, so the loading flags can be read right after the
        // call, before any reply is processed.
        auto second = world.model->refresh();
        // A side load starts with the list's, synchronously, or not at all.
        QVERIFY(!world.model->overview().loading());
        QVERIFY(!world.model->paymentItems().loading());
        runTask(std::move(second));
        // 61 s after the first load started: the overview only.
        world.clock.set(world.clock.now().addSecs(31));
        // Held for the same reason: the overview must already be loading when refresh() hands back
        // its task.
        auto third = world.model->refresh();
        QVERIFY(world.model->overview().loading());
        QVERIFY(!world.model->paymentItems().loading());
        runTask(std::move(third));
        QTRY_COMPARE(sentTo(world.fixture, "/overview"), 2);
        QTRY_VERIFY(!world.model->overview().loading());
        QCOMPARE(sentTo(world.fixture, "/payment-skus"), 1);
        // One list load from initialize() and one from each of the two refreshes.
        QCOMPARE(sentTo(world.fixture, "/users"), 3);
    }

    void invalidatingARunningLoadReloadsOnTheNextListLoad()
    {
        UsersWorld world;
        // Replaces the answer from the constructor with one that never arrives, so the overview
        // stays in its loading state.
        world.fixture.answer("GET", QStringLiteral("/overview"), FakeReply::never());
        runTask(world.model->initialize());
        QTRY_COMPARE(sentTo(world.fixture, "/overview"), 1);
        QVERIFY(world.model->overview().loading());
        // A new load would announce itself through `changed`, so a count of zero shows that the
        // refresh left the running load alone.
        QSignalSpy overviewLoads(&world.model->overview(), &ChangeNotifier::changed);
        runTask(world.model->refresh());
        // The running load counts: no second one starts.
        QCOMPARE(overviewLoads.count(), 0);
        // Has to be registered before the next refresh, or the second request would hang like the
        // first.
        world.fixture.answer("GET", QStringLiteral("/overview"), usersOverview());
        world.model->overview().invalidate();
        // Created after invalidate(), so a signal sent by that call can't satisfy the count below.
        QSignalSpy overviewChanged(&world.model->overview(), &ChangeNotifier::changed);
        runTask(world.model->refresh());
        // The first request is still unanswered here: an invalidated load must not hold back its
        // successor.
        QTRY_COMPARE(sentTo(world.fixture, "/overview"), 2);
        QTRY_VERIFY(world.model->overview().data());
        QVERIFY(overviewChanged.count() >= 1);
    }

    void paymentOptions_data()
    {
        QTest::addColumn<QList<PaymentSku>>("skus");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("codes");
        const auto sku = [](const char *code, const char *name) {
            return PaymentSku{QString::fromUtf8(code), QString::fromUtf8(name)};
        };
        // A1 and A2 share a name, so both labels get their code; 年卡 is unique and stays bare. By
        // pinyin, hui comes before nian.
        QTest::newRow("pinyin order, repeated names")
            << QList<PaymentSku>{sku("Y", "年卡"), sku("A1", "会员A"), sku("A2", "会员A")}
            << QStringList{"全部付费记录", "会员A（A1）", "会员A（A2）", "年卡"} << QStringList{"", "A1", "A2", "Y"};
        // The fixed first entry counts as a user of its name: the SKU gets the code suffix, the
        // fixed entry does not.
        QTest::newRow("named like the first entry")
            << QList<PaymentSku>{sku("ALL", "全部付费记录")} << QStringList{"全部付费记录", "全部付费记录（ALL）"}
            << QStringList{"", "ALL"};
        // C yields one entry, yet its name was seen twice, so the label carries the code all the
        // same.
        QTest::newRow("repeated code keeps its first place and last label")
            << QList<PaymentSku>{sku("C", "包月"), sku("D", "季卡"), sku("C", "包月")}
            << QStringList{"全部付费记录", "包月（C）", "季卡"} << QStringList{"", "C", "D"};
        // The leading blank is ignored for sorting, which puts 周卡 after Banner, but the label
        // shown keeps it.
        QTest::newRow("blanks of names ignored in the key")
            << QList<PaymentSku>{sku("Z", " 周卡"), sku("B", "Banner")}
            << QStringList{"全部付费记录", "Banner", " 周卡"} << QStringList{"", "B", "Z"};
    }

    void paymentOptions()
    {
        QFETCH(QList<PaymentSku>, skus);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, codes);
        const PaymentOptions options = OrvikUsersViewModel::paymentItemsOf(skus);
        QStringList seenLabels;
        QStringList seenCodes;
        for (const PaymentOption &option : options) {
            seenLabels << option.label;
            // A missing code is flattened to an empty string to fit the table; the last check
            // tells the two apart for the first entry.
            seenCodes << option.code.value_or(QString());
        }
        QCOMPARE(seenLabels, labels);
        QCOMPARE(seenCodes, codes);
        QVERIFY(!options.first().code);
    }

    void deletionNeedsBothPermissions_data()
    {
        QTest::addColumn<bool>("canRead");
        QTest::addColumn<bool>("canWrite");
        QTest::newRow("no write") << true << false;
        QTest::newRow("no read") << false << true;
    }

    void deletionNeedsBothPermissions()
    {
        QFETCH(bool, canRead);
        QFETCH(bool, canWrite);
        UsersWorld world(3, canRead, canWrite);
        // The service would accept the deletion, so a refusal can only come from the model.
        world.fixture.answer("POST", QStringLiteral("/users/1000/delete"), Json::parse(R"({"id":"1000"})"));
        QVERIFY(!runTask(world.model->deleteUser(orvikId("1000"), AdminPassword(QStringLiteral("123456")))));
        // The message is the one about editing in both rows, even where only the read permission
        // is missing.
        QCOMPARE(world.model->error(), std::optional<QString>(QStringLiteral("当前角色没有Orvik用户编辑权限")));
        QVERIFY(requestsWith(world.fixture.service, "POST").isEmpty());
    }

    // With 31 users page 2 holds just user 1030. Deleting it leaves 30, which fill page 1 exactly,
    // so the model has to leave the page that no longer exists.
    void deletingTheLastUserOfTheLastPageMovesBack()
    {
        UsersWorld world(31);
        runTask(world.model->initialize());
        runTask(world.model->goToPage(2));
        QCOMPARE(world.model->data()->items.size(), 1);
        // Waits for the first overview, so that the second request counted below belongs to the
        // load after the deletion.
        QTRY_VERIFY(world.model->overview().data());
        world.fixture.service.on("POST", AnalyticsFixture::route(QStringLiteral("/users/1030/delete")),
                                 [total = world.total](const RecordedRequest &) {
                                     // Lowers the total that the list handler reads, so the reload
                                     // after the deletion sees 30 users.
                                     --*total;
                                     return FakeService::envelope(Json::parse(R"({"id":"1030"})"));
                                 });
        QVERIFY(runTask(world.model->deleteUser(orvikId("1030"), AdminPassword(QStringLiteral("123456")))));
        QCOMPARE(world.model->page(), 1);
        QCOMPARE(world.model->data()->items.size(), 30);
        QCOMPARE(world.model->data()->total, 30);
        // The overview's expiry was cleared: the same list load reloads it.
        QTRY_COMPARE(sentTo(world.fixture, "/overview"), 2);
        const QList<RecordedRequest> posts = requestsWith(world.fixture.service, "POST");
        QCOMPARE(posts.size(), 1);
        // The id travels in the path; the body carries the password and nothing else.
        QCOMPARE(posts.first().body, QByteArray(R"({"admin_password":"123456"})"));
    }

    void aDeletionDuringAnotherIsRefused()
    {
        UsersWorld world;
        runTask(world.model->initialize());
        world.fixture.answer("POST", QStringLiteral("/users/1000/delete"),
                             FakeService::envelope(Json::parse(R"({"id":"1000"})")).delayed(200));
        // Not awaited: the delayed reply keeps this deletion open while the second one is tried.
        auto first = world.model->deleteUser(orvikId("1000"), AdminPassword(QStringLiteral("123456")));
        QVERIFY(world.model->saving());
        // Aimed at another user, so the path checked below shows which of the two deletions was
        // sent.
        QVERIFY(!runTask(world.model->deleteUser(orvikId("1001"), AdminPassword(QStringLiteral("123456")))));
        QTRY_COMPARE(requestsWith(world.fixture.service, "POST").size(), 1);
        QCOMPARE(requestsWith(world.fixture.service, "POST").first().path,
                 AnalyticsFixture::route(QStringLiteral("/users/1000/delete")));
        // The refused call must not disturb the first, which still ends in success.
        QVERIFY(runTask(std::move(first)));
        QCOMPARE(requestsWith(world.fixture.service, "POST").size(), 1);
    }

    // `lists` counts the initial load too: 2 means one reload, 1 means none. User 99 is outside
    // the listed ids 1000 to 1002, so there is no row to compare its flag with.
    void aChangedAiFlagRefreshesTheListAndTheBadge_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<int>("lists");
        QTest::addColumn<int>("badgeReads");
        QTest::newRow("flag changed") << textOf(with(orvikUser("1001"), "has_missing_ai_content", false)) << 2 << 1;
        QTest::newRow("same flag") << textOf(orvikUser("1001")) << 1 << 0;
        QTest::newRow("not listed") << textOf(with(orvikUser("99"), "has_missing_ai_content", false)) << 1 << 0;
    }

    void aChangedAiFlagRefreshesTheListAndTheBadge()
    {
        QFETCH(QByteArray, user);
        QFETCH(int, lists);
        QFETCH(int, badgeReads);
        UsersWorld world;
        runTask(world.model->initialize());
        world.model->checkAiIssues(OrvikUser::fromJson(Json::parse(user.toStdString())));
        // Read before events are processed: a reload has to begin inside checkAiIssues() itself.
        QCOMPARE(world.model->loading(), lists == 2);
        QCOMPARE(world.badgeReads, badgeReads);
        QTRY_VERIFY(!world.model->loading());
        QCOMPARE(sentTo(world.fixture, "/users"), lists);
    }

    void aDetailChecksItsListRowAndMarksTheOverviewStale()
    {
        UsersWorld world;
        runTask(world.model->initialize());
        QTRY_VERIFY(world.model->overview().loadedData());
        Json detail = userDetail("1001");
        // Differs from the flag in the list's row for 1001, which is what sets off the reload.
        detail["user"]["has_missing_ai_content"] = false;
        detail["user"]["payment_record_count"] = 1;
        world.fixture.answer("GET", QStringLiteral("/users/1001"), detail);
        OrvikUserDetailViewModel *user = world.model->detail(orvikId("1001"));
        QCOMPARE(user->canWrite(), true);
        runTask(user->refreshAfterAiSubmission());
        QCOMPARE(world.badgeReads, 1);
        // The flag differed: the list reloaded, and with it the overview the
        // detail marked stale.
        QTRY_COMPARE(sentTo(world.fixture, "/users"), 2);
        QTRY_COMPARE(sentTo(world.fixture, "/overview"), 2);
        // The list may go first: the detail's callbacks then do nothing.
        world.model->dispose();
        // The model object still exists but is disposed; the badge count must stay at 1 although
        // the detail loads again.
        runTask(user->refresh());
        QCOMPARE(world.badgeReads, 1);
        // The detail is used beyond the disposal of the list's model, so the test ends it itself.
        endViewModel(user);
    }
};

// The waits need an event loop but no GUI, so a core application is enough. The moc include below
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(UsersViewModelTest)
#include "tst_users_view_model.moc"
