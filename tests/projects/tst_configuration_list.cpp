/*
 * Drives a paged configuration list view model through real HTTP requests to a fake service and
 * checks its flags, the requests it sends and the rows it ends up showing. A fixture wires
 * service, client, repository, cache and view model together, and the fake's list replies are
 * built from a small mutable state, so a test changes the service's answer by changing that state.
 * Most tests load once, drop the recorded requests, run one action and then compare what was sent.
 * A write is normally followed by a reload, which is why many tests expect two requests: the
 * write, then a GET.
 */
#include "foundation/admin_password.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "projects/data/repositories/remote_orvik_configuration_repository.h"
#include "projects/model_configuration_services_impl.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

// Ends in a slash, so a tail such as "models/1/edit" is appended directly.
const QString kPrefix = QStringLiteral("/api/projects/orvik/");

// A well-formed password. Its digits reappear in the expected request bodies below, so both must
// change together.
AdminPassword password()
{
    return AdminPassword(QStringLiteral("135790"));
}

// The id travels as a string and the model name derives from it: itemJson(9) has id "9" and
// model_id "m9". The status "ENABLED" is what a later status write must send back as
// expected_status.
Json itemJson(int id)
{
    return Json{{"id", std::to_string(id)}, {"provider", "p"}, {"model_id", "m" + std::to_string(id)},
                {"status", "ENABLED"}};
}

//! The service side of one list: its rows (ids) and whether it takes changes.
struct ListState
{
    QList<int> ids{1, 2, 3};
    bool publishing = true;
    int delayMs = 0;
};

// The total follows the ids, but page and page size stay 1 and 20 whatever the query asks, so a
// test cannot use this reply to tell pages apart.
FakeReply pageReply(const ListState &state)
{
    Json items = Json::array();
    for (const int id : state.ids)
        items.push_back(itemJson(id));
    Json page = Json{{"items", items}, {"total", state.ids.size()}, {"page", 1}, {"page_size", 20},
                     {"publishing_available", state.publishing}};
    return FakeService::envelope(page).delayed(state.delayMs);
}

// Member order matters: the client needs the service's address, the repository needs the client,
// and the model keeps a pointer to the cache. Members are destroyed in reverse, so the model goes
// before what it uses. The handlers capture this, so a fixture must stay where it was constructed.
struct ListFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteOrvikConfigurationRepository repository{client};
    FakeClock clock;
    OrvikConfigurationListCache cache{&clock};
    ListState state;
    std::unique_ptr<OrvikConfigurationViewModel> model;

    explicit ListFixture(OrvikConfigurationKind kind = OrvikConfigurationKind::Models, bool canRead = true,
                         bool canWrite = true)
    {
        for (const char *segment : {"models", "route-chains"})
            service.on("GET", kPrefix + QLatin1String(segment), [this](const RecordedRequest &) {
                // Reads the state when the request arrives, so a change made after construction
                // shows in the next load.
                return pageReply(state);
            });
        // Default success for writes. A test that registers an exact path later overrides it for
        // that path.
        service.on("POST", kPrefix + QStringLiteral("*"), FakeService::envelope());
        service.on("PUT", kPrefix + QStringLiteral("*"), FakeService::envelope());
        OrvikConfigurationArguments arguments;
        arguments.kind = kind;
        arguments.canRead = canRead;
        arguments.canWrite = canWrite;
        arguments.cache = &cache;
        model = std::make_unique<OrvikConfigurationViewModel>(repository, arguments);
    }

    // Runs before the members are destroyed, so the model is disposed while its cache and
    // repository still exist.
    ~ListFixture() { model->dispose(); }

    // Performs the first load and throws its requests away, so later request counts cover just the
    // action under test.
    void load()
    {
        runTask(model->initialize());
        service.takeRequests();
    }

    // Ids in the order the model currently presents, which during a reorder is the pending order
    // and not yet the service's.
    QList<QString> shownIds() const
    {
        QList<QString> ids;
        for (const OrvikConfigurationItem &item : model->items())
            ids.append(item.id().value());
        return ids;
    }

    //! Fills the shared cache with one model list.
    void fillCache()
    {
        // The lambda captures nothing, so its coroutine does not depend on how long the lambda
        // object lives.
        runTask(cache.models().read([]() -> QCoro::Task<QList<OrvikConfigurationItem>> {
            co_return QList<OrvikConfigurationItem>{OrvikConfigurationItem::fromJson(itemJson(9))};
        }));
        // Proves the loader's result was stored, so a later size of 0 means the cache was emptied
        // and not that it was never filled.
        QCOMPARE(cache.models().size(), 1);
    }
};

// A valid implementation of the cache interface, but of a class the view model does not accept.
class OtherCache final : public ConfigurationListCache
{
public:
    void clear() override {}
};

} // namespace

// QTest passes data columns through the meta-type system, so the types used in addColumn and
// QFETCH below must be declared to it.
Q_DECLARE_METATYPE(OrvikConfigurationKind)
Q_DECLARE_METATYPE(OrvikConfigurationDeletion)
Q_DECLARE_METATYPE(std::optional<bool>)

class ConfigurationListTest : public QObject
{
    Q_OBJECT

private slots:
    // Covers two refusals in the constructor: arguments whose cache was never set, and a cache of
    // a foreign class.
    void refusesACacheItDidNotMake()
    {
        ListFixture fixture;
        OrvikConfigurationArguments arguments;
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, OrvikConfigurationViewModel(fixture.repository, arguments));
        OtherCache other;
        arguments.cache = &other;
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, OrvikConfigurationViewModel(fixture.repository, arguments));
    }

    // createListCache returns the cache as its interface type. Handing that pointer to a view
    // model and loading three rows shows that the concrete type behind it is the one the
    // constructor accepts.
    void theServicesMakeTheCacheTheModelsTakeBack()
    {
        ListFixture fixture;
        ModelConfigurationServicesImpl services(fixture.client, &fixture.clock);
        const std::unique_ptr<ConfigurationListCache> cache = services.createListCache();
        OrvikConfigurationArguments arguments;
        arguments.canRead = true;
        arguments.cache = cache.get();
        OrvikConfigurationViewModel model(services.repository(), arguments);
        runTask(model.initialize());
        QCOMPARE(model.items().size(), 3);
        // This model is a local and not the fixture's, so nothing else disposes it before the
        // cache goes out of scope.
        model.dispose();
    }

    void withoutReadNothingIsRequested()
    {
        ListFixture fixture(OrvikConfigurationKind::Models, false, true);
        runTask(fixture.model->initialize());
        QVERIFY(!fixture.model->loading());
        runTask(fixture.model->refresh());
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("没有配置查看权限")));
        // The requests were not drained earlier, so this covers both the initial load and the
        // explicit refresh.
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void loadsTwentyRowsAPage()
    {
        ListFixture fixture(OrvikConfigurationKind::RouteChains);
        runTask(fixture.model->initialize());
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).path, kPrefix + QStringLiteral("route-chains"));
        // Compares the raw query, which pins the parameter order and shows that an empty keyword
        // is still sent.
        QCOMPARE(sent.at(0).rawQuery, QByteArray("page=1&page_size=20&keyword="));
        QCOMPARE(fixture.model->pageSize(), 20);
        QCOMPARE(fixture.shownIds(), (QList<QString>{"1", "2", "3"}));
    }

    // The cache starts with one entry in both rows. Loading models must bring it to 0, while
    // loading chains must leave it at 1.
    void aModelsLoadClearsTheSharedCache_data()
    {
        QTest::addColumn<OrvikConfigurationKind>("kind");
        QTest::addColumn<int>("kept");
        QTest::newRow("models") << OrvikConfigurationKind::Models << 0;
        QTest::newRow("chains") << OrvikConfigurationKind::RouteChains << 1;
    }

    void aModelsLoadClearsTheSharedCache()
    {
        QFETCH(OrvikConfigurationKind, kind);
        QFETCH(int, kept);
        ListFixture fixture(kind);
        // Has to come before the load, whose effect on a filled cache is what is measured.
        fixture.fillCache();
        runTask(fixture.model->initialize());
        QCOMPARE(fixture.cache.models().size(), kept);
    }

    // Writable needs read, write and publishing together. Reordering needs that plus at least two
    // rows and no active sort: three writable rows sorted either way give false, as does a single
    // unsorted row.
    void flags_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<std::optional<bool>>("ascending");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("canReorder");
        const std::optional<bool> none;
        QTest::newRow("all granted") << true << true << true << none << 2 << true << true;
        QTest::newRow("one row") << true << true << true << none << 1 << true << false;
        QTest::newRow("without write") << true << false << true << none << 3 << false << false;
        QTest::newRow("not publishing") << true << true << false << none << 3 << false << false;
        QTest::newRow("sorted ascending") << true << true << true << std::optional(true) << 3 << true << false;
        QTest::newRow("sorted descending") << true << true << true << std::optional(false) << 3 << true << false;
        QTest::newRow("without read") << false << true << true << none << 3 << false << false;
    }

    void flags()
    {
        QFETCH(bool, read);
        QFETCH(bool, write);
        QFETCH(bool, publishing);
        QFETCH(std::optional<bool>, ascending);
        QFETCH(int, rows);
        QFETCH(bool, writable);
        QFETCH(bool, canReorder);
        ListFixture fixture(OrvikConfigurationKind::Models, read, write);
        fixture.state.publishing = publishing;
        // Takes the first rows of the three: 2 gives {1, 2}. It must be set before load, which
        // fetches the list from this state.
        fixture.state.ids = QList<int>{1, 2, 3}.mid(0, rows);
        fixture.load();
        if (ascending)
            runTask(fixture.model->sort(ascending));
        QCOMPARE(fixture.model->writable(), writable);
        QCOMPARE(fixture.model->editable(), writable);
        QCOMPARE(fixture.model->canReorder(), canReorder);
        // Clearing the sort gives reordering back without changing anything else. The sorted cases
        // have three rows, so the expected value is true.
        if (ascending) {
            runTask(fixture.model->sort(std::nullopt));
            QCOMPARE(fixture.model->canReorder(), writable && rows >= 2);
        }

        // Without the read right a refresh sends no request, so there is no busy phase to look at.
        if (!read)
            return;
        // Busy: neither editable nor reorderable while a load runs.
        fixture.state.delayMs = 300;
        // Keeps the task unfinished so that the flags can be checked while the reply is delayed.
        auto loading = fixture.model->refresh();
        QVERIFY(fixture.model->loading());
        QVERIFY(!fixture.model->editable());
        QVERIFY(!fixture.model->canReorder());
        // Writable describes rights and publishing, not activity, so it stays as it was while
        // editable drops to false.
        QCOMPARE(fixture.model->writable(), writable);
        runTask(std::move(loading));
    }

    // The outer spaces go and the inner one stays. The characters + & = # have a meaning in a URL,
    // so they arrive intact just when the client encodes them.
    void searchTrimsAndGoesToPageOne()
    {
        ListFixture fixture;
        fixture.load();
        runTask(fixture.model->search(QStringLiteral("  +&=# x  ")));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).queryValue(QStringLiteral("keyword")), QStringLiteral("+&=# x"));
        QCOMPARE(sent.at(0).queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(fixture.model->keyword(), QStringLiteral("+&=# x"));
    }

    void searchIsIgnoredWhileSavingButNotWhileLoading()
    {
        ListFixture fixture;
        fixture.load();
        fixture.state.delayMs = 300;
        auto loading = fixture.model->refresh();
        // Starts while the refresh is still waiting for its reply, and must still go out: two
        // requests are counted below.
        runTask(fixture.model->search(QStringLiteral("a")));
        runTask(std::move(loading));
        QCOMPARE(fixture.service.takeRequests().size(), 2);

        // Lists answer at once again, so the delay that follows holds back the status write alone.
        fixture.state.delayMs = 0;
        fixture.service.on("POST", kPrefix + QStringLiteral("models/1/status"), FakeService::envelope().delayed(300));
        auto saving = fixture.model->setStatus(QStringLiteral("DISABLED"), password(), fixture.model->items().at(0));
        QVERIFY(fixture.model->saving());
        runTask(fixture.model->search(QStringLiteral("b")));
        QCOMPARE(fixture.model->keyword(), QStringLiteral("a"));
        QVERIFY(runTask(std::move(saving)));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2); // the write and its reload, no search
        // The reload carries the keyword from before the save, which shows that the ignored search
        // left no trace in the query either.
        QCOMPARE(sent.at(1).queryValue(QStringLiteral("keyword")), QStringLiteral("a"));
    }

    void reorderShowsThePendingOrderAndSendsBothOrders()
    {
        ListFixture fixture;
        fixture.load();
        fixture.service.on("PUT", kPrefix + QStringLiteral("models/order"), FakeService::envelope().delayed(200));
        // Moves the row at index 2 to index 0, so 1, 2, 3 becomes 3, 1, 2. The model shows this
        // before the delayed reply arrives.
        auto moving = fixture.model->reorder(2, 0);
        QCOMPARE(fixture.shownIds(), (QList<QString>{"3", "1", "2"}));
        QVERIFY(!fixture.model->canReorder());
        // Set while the PUT is pending, so the reload that follows returns the new order. With the
        // old ids it would put the rows back to 1, 2, 3.
        fixture.state.ids = {3, 1, 2};
        QVERIFY(runTask(std::move(moving)));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).method, QByteArray("PUT"));
        // A byte comparison, so key order counts as well. The body carries the order before and
        // after the move together with the page and keyword it applies to.
        QCOMPARE(sent.at(0).body, QByteArray(R"({"previous_ids":["1","2","3"],"ordered_ids":["3","1","2"],)"
                                             R"("page":1,"page_size":20,"keyword":""})"));
        QCOMPARE(sent.at(1).method, QByteArray("GET"));
        QCOMPARE(fixture.shownIds(), (QList<QString>{"3", "1", "2"}));
    }

    void aFailedReorderRefreshesThenFails()
    {
        ListFixture fixture;
        fixture.load();
        fixture.service.on("PUT", kPrefix + QStringLiteral("models/order"),
                           FakeService::failure(409, 40900, QStringLiteral("顺序已变化")));
        QVERIFY(!runTask(fixture.model->reorder(0, 2)));
        // Checked after the reload has finished, so a successful GET must not wipe the message of
        // the failed write.
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("顺序已变化")));
        QCOMPARE(fixture.shownIds(), (QList<QString>{"1", "2", "3"}));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).method, QByteArray("GET"));
    }

    // Publishing is off, so the list loads but is not editable. Each write then reports failure
    // without sending anything, not even a reload.
    void writesNeedEditable()
    {
        ListFixture fixture;
        fixture.state.publishing = false;
        fixture.load();
        const OrvikConfigurationItem item = fixture.model->items().at(0);
        QVERIFY(!runTask(fixture.model->setStatus(QStringLiteral("DISABLED"), password(), item)));
        QVERIFY(!runTask(fixture.model->edit(Json::object(), password(), item)));
        QVERIFY(!runTask(fixture.model->createChain(Json::object(), password())));
        QCOMPARE(runTask(fixture.model->remove(item, password())), OrvikConfigurationDeletion::Failed);
        QVERIFY(!runTask(fixture.model->reorder(0, 1)));
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void aFailedWriteClearsTheCacheAndRefreshesFirst()
    {
        ListFixture fixture(OrvikConfigurationKind::RouteChains);
        fixture.load();
        fixture.fillCache();
        fixture.service.on("POST", kPrefix + QStringLiteral("route-chains/2/status"),
                           FakeService::failure(409, 40901, QStringLiteral("状态已变化")));
        // Held by value, because the reload replaces the model's items and the same item is used
        // for the second attempt.
        const OrvikConfigurationItem item = fixture.model->items().at(1);
        QVERIFY(!runTask(fixture.model->setStatus(QStringLiteral("DISABLED"), password(), item)));
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("状态已变化")));
        QCOMPARE(fixture.model->lastWriteStatus(), std::optional<int>(409));
        QCOMPARE(fixture.cache.models().size(), 0);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        // The expected status comes from the item itself, "ENABLED" here, next to the requested
        // one.
        QCOMPARE(sent.at(0).body,
                 QByteArray(R"({"configuration":{"status":"DISABLED","expected_status":"ENABLED"},)"
                            R"("admin_password":"135790"})"));
        QCOMPARE(sent.at(1).method, QByteArray("GET"));

        // Replaces the failing reply on the same path. The successful retry must clear both the
        // error and the status kept from the first attempt.
        fixture.service.on("POST", kPrefix + QStringLiteral("route-chains/2/status"), FakeService::envelope());
        QVERIFY(runTask(fixture.model->setStatus(QStringLiteral("DISABLED"), password(), item)));
        QVERIFY(!fixture.model->lastWriteStatus());
        QVERIFY(!fixture.model->error());
    }

    void aModelWriteReloadsAndEmptiesTheCache()
    {
        ListFixture fixture;
        fixture.load();
        // Filled after the load, because loading models empties the cache by itself.
        fixture.fillCache();
        QVERIFY(runTask(fixture.model->edit(Json{{"definition", Json::object()}}, password(),
                                            fixture.model->items().at(0))));
        QCOMPARE(fixture.cache.models().size(), 0);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, kPrefix + QStringLiteral("models/1/edit"));
    }

    // A code of 0 stands for success. The in-use code counts just for its own kind: 10012 means in
    // use for a model and plain failure for a chain, and 10013 the other way round.
    void deletes_data()
    {
        QTest::addColumn<OrvikConfigurationKind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<OrvikConfigurationDeletion>("outcome");
        QTest::newRow("model deleted") << OrvikConfigurationKind::Models << 0 << OrvikConfigurationDeletion::Deleted;
        QTest::newRow("model in use") << OrvikConfigurationKind::Models << 10012 << OrvikConfigurationDeletion::InUse;
        QTest::newRow("chain code on a model") << OrvikConfigurationKind::Models << 10013
                                               << OrvikConfigurationDeletion::Failed;
        QTest::newRow("chain in use") << OrvikConfigurationKind::RouteChains << 10013
                                      << OrvikConfigurationDeletion::InUse;
        QTest::newRow("model code on a chain") << OrvikConfigurationKind::RouteChains << 10012
                                               << OrvikConfigurationDeletion::Failed;
    }

    void deletes()
    {
        QFETCH(OrvikConfigurationKind, kind);
        QFETCH(int, code);
        QFETCH(OrvikConfigurationDeletion, outcome);
        ListFixture fixture(kind);
        fixture.load();
        const QString path = kPrefix + orvikConfigurationKindCode(kind) + QStringLiteral("/1/delete");
        const QString message = QStringLiteral("配置正在使用中");
        // With code 0 no reply is registered here, and the fixture's default success answers the
        // delete.
        if (code)
            fixture.service.on("POST", path, FakeService::failure(400, code, message));
        const OrvikConfigurationDeletion result =
            runTask(fixture.model->remove(fixture.model->items().at(0), password()));
        QCOMPARE(result, outcome);
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Every outcome reloads the list once after the request.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).path, path);
        // A delete has no settings to send, yet the configuration key must be present as an empty
        // object.
        QCOMPARE(sent.at(0).body, QByteArray(R"({"configuration":{},"admin_password":"135790"})"));
        QCOMPARE(sent.at(1).method, QByteArray("GET"));
        // A refusal because of use and an ordinary error are kept apart: the service's message
        // lands in one of them and the other stays empty.
        if (outcome == OrvikConfigurationDeletion::InUse) {
            QCOMPARE(fixture.model->refusal(), std::optional<QString>(message));
            QVERIFY(!fixture.model->error());
        } else if (outcome == OrvikConfigurationDeletion::Failed) {
            QCOMPARE(fixture.model->error(), std::optional<QString>(message));
            QVERIFY(!fixture.model->refusal());
        } else {
            QVERIFY(!fixture.model->error());
        }
    }

    // The two-character password is rejected before the write is sent, and the error still stands
    // after the reload.
    void aMalformedPasswordFailsWithoutARequest()
    {
        ListFixture fixture;
        fixture.load();
        QCOMPARE(runTask(fixture.model->remove(fixture.model->items().at(0), AdminPassword(QStringLiteral("12")))),
                 OrvikConfigurationDeletion::Failed);
        QCOMPARE(fixture.model->error(), std::optional<QString>(QStringLiteral("管理员密码格式无效")));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // No write, only the reload after the refused action.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("GET"));
    }
};

// No widgets are involved, so a core application with an event loop is enough for the network and
// the tasks.
QTEST_GUILESS_MAIN(ConfigurationListTest)
#include "tst_configuration_list.moc"
