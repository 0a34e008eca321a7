/*
 * Checks how the directory view model loads, searches, edits and reorders departments and
 * positions, and how the department tree turns into path labels and parent choices. The first
 * tests call the tree functions on hand-built lists; the later ones drive a whole model through a
 * fake service and a fake clock. Such a test runs a step to completion, then compares the recorded
 * requests, the model's visible state and the count of access refreshes. Reading the recorded
 * requests also empties the record, so a test that cares about one step drains it right after
 * setup.
 */
#include "foundation/api_failure.h"
#include "foundation/async/async_completion.h"
#include "support/task_runner.h"
#include "tenancy/models/organization_data.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/organization_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QTest>

#include <chrono>
#include <memory>

// The test data columns carry these types, and QTest stores column values through Qt's meta-type
// system. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(quorvine::tenancy::DirectoryEntry)
Q_DECLARE_METATYPE(std::optional<quorvine::tenancy::DirectoryEntry>)

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

//! The targets of `requests`, in order.
QByteArrayList targetsOf(const QList<RecordedRequest> &requests)
{
    QByteArrayList targets;
    for (const RecordedRequest &request : requests)
        targets.append(request.method + ' ' + request.target);
    return targets;
}

// The counter comes in as a by-value parameter, so the coroutine frame owns its share. A coroutine
// written as a capturing lambda would read its captures from the lambda object, which may be gone
// after a suspension.
QCoro::Task<> countAccessRefresh(std::shared_ptr<int> count)
{
    ++*count;
    co_return;
}

QCoro::Task<> waitForGate(AsyncCompletion<void> gate, std::shared_ptr<int> count)
{
    // Counted before the wait, so a test can see that the refresh has started while the gate still
    // holds it.
    ++*count;
    co_await gate.wait();
}

//! A view model over the fixture's directory, counting access refreshes.
struct OrganizationWorld
{
    // The default codes allow both reading and writing. Tests of missing rights pass just one
    // code.
    explicit OrganizationWorld(const QStringList &codes = {readCode, writeCode})
    {
        // The answers are in place before the model exists, so its first request already finds
        // one.
        answerDirectory(fixture);
        model = std::make_unique<OrganizationViewModel>(fixture.repositories.directory(), tenancyAccess(codes),
                                                        [count = accessRefreshes]() {
                                                            return countAccessRefresh(count);
                                                        },
                                                        &clock);
    }

    // Runs before any member is destroyed, so the model is disposed while the clock, the fixture
    // and its repositories still exist.
    ~OrganizationWorld() { model->dispose(); }

    // Takes the requests out of the service: a second call returns just what was sent in between.
    // Several tests call it and ignore the result for that reason.
    QByteArrayList sent() { return targetsOf(fixture.service.takeRequests()); }

    TenancyFixture fixture;
    FakeClock clock;
    std::shared_ptr<int> accessRefreshes = std::make_shared<int>(0);
    // Declared last and therefore destroyed first. The model holds a pointer to the clock and
    // works on the fixture's directory, so both must outlive it.
    std::unique_ptr<OrganizationViewModel> model;
};

QStringList pathsOf(const OrganizationData &data, const QList<DirectoryEntry> &entries)
{
    // A missing path turns into a visible placeholder, so the comparison fails with a readable
    // list instead of an exception from an empty optional.
    QStringList paths;
    for (const DirectoryEntry &entry : entries)
        paths.append(data.pathOf(entry.id).value_or(QStringLiteral("<none>")));
    return paths;
}

} // namespace

// Each slot with a `_data` partner runs once per row, and the row name shows up in the test
// output. A failed QVERIFY or QCOMPARE leaves the current function at once, so later steps in a
// test may rely on earlier checks.
class TestOrganizationViewModel : public QObject
{
    Q_OBJECT

private slots:
    void departmentPathsFollowParents_data();
    void departmentPathsFollowParents();
    void parentOptionsLeaveOutBranches_data();
    void parentOptionsLeaveOutBranches();
    void pathsAreSharedBetweenCopies();

    void withoutReadNothingIsSent_data();
    void withoutReadNothingIsSent();
    void positionsTabReusesTheDepartmentCache_data();
    void positionsTabReusesTheDepartmentCache();
    void searchKeepsPathsOfTheFullList();
    void inactiveEntriesOnlyForManagers_data();
    void inactiveEntriesOnlyForManagers();
    void tabSwitchClearsKeywordAndFilter();

    void saveSendsTrimmedValues_data();
    void saveSendsTrimmedValues();
    void saveWithoutWriteFailsAndSendsNothing();
    void saveFailureReachesTheCaller();
    void toggleSendsStoredValues_data();
    void toggleSendsStoredValues();
    void changesWithoutWriteAnswerFalse();
    void deleteReloadsEverything();
    void reloadAndAccessRefreshRunTogether();
    void reorderShowsPendingOrderAndRefusesASecondDrag();
};

void TestOrganizationViewModel::departmentPathsFollowParents_data()
{
    QTest::addColumn<QList<DirectoryEntry>>("departments");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("chain") << QList<DirectoryEntry>{directoryEntry("1", "A"), directoryEntry("2", "B", "1"),
                                                    directoryEntry("3", "C", "2")}
                           << QStringList{"A", "A / B", "A / B / C"};
    // List order must not matter for a tree without loops: C is resolved although B and A come
    // after it.
    QTest::newRow("child before its parent")
        << QList<DirectoryEntry>{directoryEntry("3", "C", "2"), directoryEntry("2", "B", "1"),
                                 directoryEntry("1", "A")}
        << QStringList{"A / B / C", "A / B", "A"};
    // A parent id that is not in the list counts as no parent, so A becomes a root and B still
    // hangs below it.
    QTest::newRow("parent missing from the list")
        << QList<DirectoryEntry>{directoryEntry("1", "A", "99"), directoryEntry("2", "B", "1")}
        << QStringList{"A", "A / B"};
    QTest::newRow("self-parent") << QList<DirectoryEntry>{directoryEntry("1", "A", "1"),
                                                          directoryEntry("2", "B", "1")}
                                 << QStringList{"A", "A / B"};
    // A and B name each other as parent. The expected paths cut the loop at B: it stands as a
    // root, A becomes "B / A", and C, a child of B outside the loop, becomes "B / C". No path
    // repeats a name and the computation has to end.
    QTest::newRow("two departments in a loop")
        << QList<DirectoryEntry>{directoryEntry("1", "A", "2"), directoryEntry("2", "B", "1"),
                                 directoryEntry("3", "C", "2")}
        << QStringList{"B / A", "B", "B / C"};
    QTest::newRow("markup is kept as text") << QList<DirectoryEntry>{directoryEntry("1", "<b>A</b>")}
                                            << QStringList{"<b>A</b>"};
}

void TestOrganizationViewModel::departmentPathsFollowParents()
{
    QFETCH(QList<DirectoryEntry>, departments);
    QFETCH(QStringList, paths);
    const QHash<DomainId, QString> computed = departmentPaths(departments);
    // The lookup below yields an empty string for an absent id, while the size check catches
    // entries that belong to no department.
    QCOMPARE(computed.size(), paths.size());
    QStringList ordered;
    // A hash has no stable order, so the paths are read back in the order of the input list.
    for (const DirectoryEntry &department : departments)
        ordered.append(computed.value(department.id));
    QCOMPARE(ordered, paths);
}

void TestOrganizationViewModel::parentOptionsLeaveOutBranches_data()
{
    // An empty string in the first two columns stands for no department.
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QString>("currentParent");
    QTest::addColumn<QStringList>("ids");

    // 1 > 2 > 3; 1 > 4 (disabled) > 5; 6; 7 whose parent is missing.
    QTest::newRow("everything enabled and reachable") << "" << "" << QStringList{"1", "2", "3", "6"};
    // Leaving out 2 also drops its child 3, since a department placed below its own descendant
    // would form a loop. Departments 4 and 5 are absent here for another reason: 4 is disabled and
    // 5 sits below it.
    QTest::newRow("the edited department and its descendants") << "2" << "1" << QStringList{"1", "6"};
    QTest::newRow("a disabled current parent comes last") << "" << "4" << QStringList{"1", "2", "3", "6", "4"};
    // Department 5 is enabled but can be reached just through the disabled 4, so it is normally
    // not offered. As the current parent it is appended, which lets an editor show the stored
    // value.
    QTest::newRow("a current parent below a disabled one comes last")
        << "" << "5" << QStringList{"1", "2", "3", "6", "5"};
    // With 3 excluded the walk gives 1, 2, 6. The current parent 2 is already among them and must
    // not appear a second time at the end.
    QTest::newRow("a reached current parent keeps its place") << "3" << "2" << QStringList{"1", "2", "6"};
    // Department 7 points to the absent 99, so a walk down from the top departments does not reach
    // it, although it does have a path.
    QTest::newRow("a department with a missing parent only as current parent")
        << "" << "7" << QStringList{"1", "2", "3", "6", "7"};
    QTest::newRow("an unknown current parent is not offered") << "" << "99" << QStringList{"1", "2", "3", "6"};
}

void TestOrganizationViewModel::parentOptionsLeaveOutBranches()
{
    QFETCH(QString, excluded);
    QFETCH(QString, currentParent);
    QFETCH(QStringList, ids);
    const QList<DirectoryEntry> departments{
        directoryEntry("1", "总部"),         directoryEntry("2", "华东", "1"), directoryEntry("3", "上海", "2"),
        directoryEntry("4", "华南", "1", "DISABLED"), directoryEntry("5", "深圳", "4"), directoryEntry("6", "研发"),
        directoryEntry("7", "外包", "99"),
    };
    // The same list serves as departments and as shown entries, as on the unfiltered departments
    // tab.
    const OrganizationData data(departments, departments);
    const auto optional = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<DomainId>(DomainId(text));
    };
    const OrganizationData::Options options = data.parentOptions(optional(excluded), optional(currentParent));
    QStringList offered;
    for (const auto &[key, path] : options) {
        offered.append(key);
        // Each option's label must equal the path shown elsewhere for that department. `value()`
        // throws if an offered id has no path.
        QCOMPARE(path, data.pathOf(DomainId(key)).value());
    }
    QCOMPARE(offered, ids);
}

void TestOrganizationViewModel::pathsAreSharedBetweenCopies()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    const std::optional<OrganizationData> first = world.model->data();
    const std::optional<OrganizationData> second = world.model->data();
    QVERIFY(first && second);
    // Compares addresses, not contents: both copies must refer to one path table, so that asking
    // for the data again does not rebuild or duplicate it.
    QCOMPARE(&first->paths(), &second->paths());
    QCOMPARE(first->pathOf(DomainId("3")), std::optional<QString>("总部 / 华东 / 上海"));
}

void TestOrganizationViewModel::withoutReadNothingIsSent_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArrayList>("sent");
    QTest::newRow("first load") << "initialize" << QByteArrayList{};
    QTest::newRow("positions tab") << "positions" << QByteArrayList{};
    QTest::newRow("search") << "search" << QByteArrayList{};
    QTest::newRow("department filter") << "department" << QByteArrayList{};
    QTest::newRow("reload") << "refresh" << QByteArrayList{};
    // The change itself needs WRITE only; the reload after it needs READ.
    QTest::newRow("a saved department") << "save" << QByteArrayList{"POST /api/departments"};
    // The entry looks like a position, yet the request goes to departments: the current tab picks
    // the endpoint, not the entry. On the positions tab the same entry leads to /api/positions/22,
    // as the delete test shows.
    QTest::newRow("a deleted department") << "remove" << QByteArrayList{"DELETE /api/departments/22"};
}

void TestOrganizationViewModel::withoutReadNothingIsSent()
{
    QFETCH(QString, step);
    QFETCH(QByteArrayList, sent);
    // Write access without read access, so `canManage` holds while `canRead` does not.
    OrganizationWorld world(QStringList{writeCode});
    runTask(world.model->initialize());
    QVERIFY(!world.model->canRead());
    QVERIFY(world.model->canManage());
    if (step == "positions")
        runTask(world.model->selectKind(DirectoryKind::Positions));
    else if (step == "search")
        runTask(world.model->search(QStringLiteral("华")));
    else if (step == "department")
        runTask(world.model->selectDepartment(QStringLiteral("2")));
    else if (step == "refresh")
        runTask(world.model->refresh());
    else if (step == "save")
        runTask(world.model->save(EditorValues{{"name", "华北"}, {"description", ""}}, std::nullopt));
    else if (step == "remove")
        QVERIFY(runTask(world.model->remove(directoryEntry("22", "设计师", "6"))));
    // Each step above awaits its reload, so whatever it asked for has reached the service.
    QVERIFY(!world.model->data());
    // A load that is refused must not leave the loading flag set, or the view would show a spinner
    // for good.
    QVERIFY(!world.model->loading());
    QCOMPARE(world.sent(), sent);
}

void TestOrganizationViewModel::positionsTabReusesTheDepartmentCache_data()
{
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QByteArrayList>("sent");

    const QByteArray positions = "GET /api/positions?include_inactive=true";
    const QByteArray departments = "GET /api/departments?include_inactive=true";
    // The two rows sit on either side of the cache's lifetime: after 299 seconds the departments
    // are reused, after 301 they are fetched again along with the positions.
    QTest::newRow("warm cache") << 299 << QByteArrayList{positions};
    QTest::newRow("cold cache") << 301 << QByteArrayList{departments, positions};
}

void TestOrganizationViewModel::positionsTabReusesTheDepartmentCache()
{
    QFETCH(int, secondsLater);
    QFETCH(QByteArrayList, sent);
    OrganizationWorld world;
    runTask(world.model->initialize());
    QCOMPARE(world.sent(), QByteArrayList{"GET /api/departments?include_inactive=true"});

    // Moves the fake clock that the model was given, so no real time passes.
    world.clock.advance(std::chrono::seconds(secondsLater));
    runTask(world.model->selectKind(DirectoryKind::Positions));
    QByteArrayList seen = world.sent();
    // The two loads have no promised order. Sorting puts departments before positions, which is
    // the order the expected rows use.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, sent);
    QCOMPARE(world.model->kind(), DirectoryKind::Positions);
    const std::optional<OrganizationData> data = world.model->data();
    QVERIFY(data);
    // The six departments stay available next to the two positions, as they are needed for paths
    // and for the filter.
    QCOMPARE(data->departments().size(), 6);
    QCOMPARE(data->entries().size(), 2);
    QCOMPARE(data->entries().at(0).name, QStringLiteral("工程师"));
}

void TestOrganizationViewModel::searchKeepsPathsOfTheFullList()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    world.sent();
    Json filtered = Json::array();
    filtered.push_back(directoryJson("3", QStringLiteral("上海"), "2"));
    // The service answers by query: without a name it returns the full list, with one just the
    // single match. A model that confused the two lists would fail the size checks below.
    world.fixture.service.on("GET", QStringLiteral("/api/departments"), [filtered](const RecordedRequest &request) {
        return request.queryValue(QStringLiteral("name")).isEmpty() ? FakeService::envelope(sampleDepartments())
                                                                    : FakeService::envelope(filtered);
    });

    runTask(world.model->search(QStringLiteral("  上海 ")));
    QCOMPARE(world.model->keyword(), QStringLiteral("上海"));
    // The keyword is trimmed and then percent-encoded as UTF-8. One request is enough because the
    // full department list is still cached.
    QCOMPARE(world.sent(),
             QByteArrayList{"GET /api/departments?include_inactive=true&name=%E4%B8%8A%E6%B5%B7"});
    const std::optional<OrganizationData> data = world.model->data();
    QVERIFY(data);
    QCOMPARE(data->entries().size(), 1);
    QCOMPARE(data->departments().size(), 6);
    // The match names 2 as its parent, but 2 is not in the filtered answer. Built from that answer
    // alone the path would be just "上海"; the full list supplies the two levels above it.
    QCOMPARE(pathsOf(*data, data->entries()), QStringList{"总部 / 华东 / 上海"});
}

void TestOrganizationViewModel::inactiveEntriesOnlyForManagers_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QByteArray>("flag");
    QTest::newRow("reader") << QStringList{readCode} << QByteArray("false");
    QTest::newRow("manager") << QStringList{readCode, writeCode} << QByteArray("true");
}

void TestOrganizationViewModel::inactiveEntriesOnlyForManagers()
{
    QFETCH(QStringList, codes);
    QFETCH(QByteArray, flag);
    OrganizationWorld world(codes);
    runTask(world.model->initialize());
    runTask(world.model->selectKind(DirectoryKind::Positions));
    runTask(world.model->selectDepartment(QStringLiteral("2")));
    // Three steps give three requests in a fixed order, since each step is awaited. Departments
    // are fetched once, and the filter adds `department_id` to the positions query without
    // dropping the flag.
    QCOMPARE(world.sent(), (QByteArrayList{"GET /api/departments?include_inactive=" + flag,
                                           "GET /api/positions?include_inactive=" + flag,
                                           "GET /api/positions?include_inactive=" + flag + "&department_id=2"}));
}

void TestOrganizationViewModel::tabSwitchClearsKeywordAndFilter()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    runTask(world.model->selectKind(DirectoryKind::Positions));
    runTask(world.model->selectDepartment(QStringLiteral("6")));
    runTask(world.model->search(QStringLiteral("设计")));
    // Confirms that the search kept the filter; otherwise the check after the tab switch would
    // prove nothing.
    QCOMPARE(world.model->selectedDepartment(), std::optional<DomainId>(DomainId("6")));
    world.sent();
    runTask(world.model->selectKind(DirectoryKind::Departments));
    QCOMPARE(world.model->keyword(), QString());
    QVERIFY(!world.model->selectedDepartment());
    // Departments, unfiltered, straight from the cache.
    QCOMPARE(world.sent(), QByteArrayList{});
    QCOMPARE(world.model->data()->entries().size(), 6);
}

void TestOrganizationViewModel::saveSendsTrimmedValues_data()
{
    QTest::addColumn<bool>("positions");
    QTest::addColumn<EditorValues>("values");
    QTest::addColumn<std::optional<DirectoryEntry>>("entry");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("body");

    const std::optional<DirectoryEntry> none;
    // An empty `department_id` means a top department and is sent as a null parent, while a blank
    // description is trimmed to an empty string, not null. A new entry carries no status.
    QTest::newRow("new top department")
        << false
        << EditorValues{{"department_id", ""}, {"name", "  华北 "}, {"description", "   "}} << none
        << QByteArray("POST /api/departments") << QByteArray(R"({"name":"华北","description":"","parent_id":null})");
    // The form has no status value, so DISABLED must come from the stored entry. Saving an edit
    // must not enable a department as a side effect.
    QTest::newRow("edited department keeps its status")
        << false << EditorValues{{"department_id", "1"}, {"name", "华南区"}, {"description", " 广东 "}}
        << std::optional(directoryEntry("4", "华南", "1", "DISABLED", "已撤销")) << QByteArray("PUT /api/departments/4")
        << QByteArray(R"({"name":"华南区","description":"广东","status":"DISABLED","parent_id":"1"})");
    QTest::newRow("new position in a department")
        << true << EditorValues{{"department_id", "6"}, {"name", "测试"}, {"description", ""}} << none
        << QByteArray("POST /api/positions")
        << QByteArray(R"({"name":"测试","description":"","department_id":"6"})");
    // The values hold no `department_id` at all, which differs from an empty one: the department 2
    // of the stored entry is sent.
    QTest::newRow("edited position keeps its department")
        << true << EditorValues{{"name", " 高级工程师"}, {"description", "写代码"}}
        << std::optional(directoryEntry("21", "工程师", "2", "ENABLED", "写代码")) << QByteArray("PUT /api/positions/21")
        << QByteArray(R"({"name":"高级工程师","description":"写代码","status":"ENABLED","department_id":"2"})");
}

void TestOrganizationViewModel::saveSendsTrimmedValues()
{
    QFETCH(bool, positions);
    QFETCH(EditorValues, values);
    QFETCH(std::optional<DirectoryEntry>, entry);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, body);
    OrganizationWorld world;
    runTask(world.model->initialize());
    if (positions)
        runTask(world.model->selectKind(DirectoryKind::Positions));
    world.sent();

    runTask(world.model->save(values, entry));
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    // Guards the indexed access below and expects at least the change and one reload. On the
    // positions tab the list of positions may be read as well, so the exact number is left open.
    QVERIFY(sent.size() >= 2);
    QCOMPARE(sent.at(0).method + ' ' + sent.at(0).target, request);
    // Compared byte by byte, so the order of the JSON keys matters too.
    QCOMPARE(sent.at(0).body, body);
    // The cache was emptied: the full department list is read again.
    QVERIFY(targetsOf(sent).contains("GET /api/departments?include_inactive=true"));
    QCOMPARE(*world.accessRefreshes, 1);
}

void TestOrganizationViewModel::saveWithoutWriteFailsAndSendsNothing()
{
    OrganizationWorld world(QStringList{readCode});
    runTask(world.model->initialize());
    world.sent();
    // Saving reports missing rights as a failure, unlike toggling, deleting and reordering, which
    // answer false.
    const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
        world.model->save(EditorValues{{"name", "华北"}, {"description", ""}}, std::nullopt));
    QCOMPARE(failure.message(), QStringLiteral("无权编辑部门职位"));
    QCOMPARE(world.sent(), QByteArrayList{});
    QCOMPARE(*world.accessRefreshes, 0);
}

void TestOrganizationViewModel::saveFailureReachesTheCaller()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    world.sent();
    world.fixture.answer("POST", QStringLiteral("/departments"), FakeService::failure(409, 409, "部门名称已存在"));
    const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
        world.model->save(EditorValues{{"department_id", ""}, {"name", "总部"}, {"description", ""}}, std::nullopt));
    QCOMPARE(failure.message(), QStringLiteral("部门名称已存在"));
    // A refused save triggers neither a reload nor an access refresh.
    QCOMPARE(world.sent(), QByteArrayList{"POST /api/departments"});
    QCOMPARE(*world.accessRefreshes, 0);
    // The caller already receives the failure and can show it next to the form, so the model must
    // not report it a second time.
    QVERIFY(!world.model->error());
}

void TestOrganizationViewModel::toggleSendsStoredValues_data()
{
    QTest::addColumn<std::optional<DirectoryEntry>>("row");
    QTest::addColumn<QByteArray>("body");
    // A missing description goes out as null here, whereas the editor sends an empty string.
    // Toggling flips the status and leaves the other values as stored.
    QTest::newRow("enabled without description")
        << std::optional(directoryEntry("6", "研发")) << QByteArray(R"({"name":"研发","description":null,"status":"DISABLED","parent_id":null})");
    // Stored blanks survive: trimming belongs to the editor, and a toggle must not change text as
    // a side effect.
    QTest::newRow("disabled, stored text untrimmed")
        << std::optional(directoryEntry("4", " 华南", "1", "DISABLED", " 已撤销 "))
        << QByteArray(R"({"name":" 华南","description":" 已撤销 ","status":"ENABLED","parent_id":"1"})");
}

void TestOrganizationViewModel::toggleSendsStoredValues()
{
    QFETCH(std::optional<DirectoryEntry>, row);
    QFETCH(QByteArray, body);
    const DirectoryEntry entry = *row;
    OrganizationWorld world;
    runTask(world.model->initialize());
    world.sent();
    QVERIFY(runTask(world.model->toggleStatus(entry)));
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    QCOMPARE(targetsOf(sent),
             (QByteArrayList{"PUT /api/departments/" + entry.id.value().toLatin1(),
                             "GET /api/departments?include_inactive=true"}));
    QCOMPARE(sent.at(0).body, body);
    QCOMPARE(*world.accessRefreshes, 1);
    // The flag must fall again once the change, the reload and the access refresh are done.
    QVERIFY(!world.model->saving());
}

void TestOrganizationViewModel::changesWithoutWriteAnswerFalse()
{
    OrganizationWorld world(QStringList{readCode});
    runTask(world.model->initialize());
    world.sent();
    QVERIFY(!runTask(world.model->toggleStatus(directoryEntry("6", "研发"))));
    QVERIFY(!runTask(world.model->remove(directoryEntry("6", "研发"))));
    // The indexes are valid for the loaded list, so the false answer comes from the missing right
    // and not from the range.
    QVERIFY(!runTask(world.model->reorder(0, 1)));
    QCOMPARE(world.sent(), QByteArrayList{});
    QCOMPARE(*world.accessRefreshes, 0);
}

void TestOrganizationViewModel::deleteReloadsEverything()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    runTask(world.model->selectKind(DirectoryKind::Positions));
    world.sent();
    QVERIFY(runTask(world.model->remove(directoryEntry("22", "设计师", "6"))));
    QByteArrayList sent = world.sent();
    // The deletion must come first, or the reload could still return the deleted entry. The two
    // reads after it have no promised order and are sorted.
    QCOMPARE(sent.takeFirst(), QByteArray("DELETE /api/positions/22"));
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, (QByteArrayList{"GET /api/departments?include_inactive=true",
                                   "GET /api/positions?include_inactive=true"}));
    QCOMPARE(*world.accessRefreshes, 1);

    world.fixture.answer("DELETE", QStringLiteral("/positions/*"), FakeService::failure(409, 409, "职位仍有任职"));
    QVERIFY(!runTask(world.model->remove(directoryEntry("21", "工程师", "2"))));
    // A refused deletion answers false and leaves the service's message in `error()`, in contrast
    // to a failed save.
    QCOMPARE(world.model->error(), std::optional<QString>("职位仍有任职"));
    // Still 1 from the first deletion: a failed change does not refresh access.
    QCOMPARE(*world.accessRefreshes, 1);
}

void TestOrganizationViewModel::reloadAndAccessRefreshRunTogether()
{
    OrganizationWorld world;
    AsyncCompletion<void> gate;
    auto started = std::make_shared<int>(0);
    // Replaces the world's model with one whose access refresh waits at the gate. The gate is
    // copied into the callback, and completing the local one releases the waiting copy, so copies
    // share one state.
    world.model = std::make_unique<OrganizationViewModel>(
        world.fixture.repositories.directory(), tenancyAccess({readCode, writeCode}),
        [gate, started]() { return waitForGate(gate, started); }, &world.clock);
    runTask(world.model->initialize());
    world.sent();

    // Shared with the detached coroutine, which may still write its result after a failed check
    // has ended this function.
    auto outcome = std::make_shared<std::optional<bool>>();
    // The task and the result are parameters, not captures, so they live in the coroutine frame
    // and outlast the lambda.
    auto toggle = [](QCoro::Task<bool> task, std::shared_ptr<std::optional<bool>> result) -> QCoro::Task<> {
        *result = co_await std::move(task);
    };
    detach(toggle(world.model->toggleStatus(directoryEntry("6", "研发")), outcome), "toggle");
    // The full list is read again while the access refresh still runs.
    QVERIFY(world.fixture.service.waitForRequests(2));
    // Together with the two requests this shows that neither step waits for the other: run one
    // after the other, the closed gate would hold back the reload.
    QCOMPARE(*started, 1);
    QCOMPARE(world.sent(), (QByteArrayList{"PUT /api/departments/6", "GET /api/departments?include_inactive=true"}));
    // The reload finishes on its own, while the toggle stays unanswered and `saving()` stays set
    // until the access refresh is done as well.
    QTRY_VERIFY(!world.model->loading());
    QVERIFY(!outcome->has_value());
    QVERIFY(world.model->saving());
    gate.complete();
    QTRY_COMPARE(*outcome, std::optional<bool>(true));
    QVERIFY(!world.model->saving());
}

void TestOrganizationViewModel::reorderShowsPendingOrderAndRefusesASecondDrag()
{
    OrganizationWorld world;
    runTask(world.model->initialize());
    world.sent();
    // The reply never arrives, which keeps the first drag pending for the rest of the test.
    world.fixture.answer("PUT", QStringLiteral("/departments/order"), FakeReply::never());

    // A QCoro task starts running when called and goes on to its first suspension, so the pending
    // order can be checked without awaiting it. Awaiting it here would never end.
    auto first = world.model->reorder(0, 2);
    QVERIFY(world.model->reorderPending());
    const std::optional<OrganizationData> shown = world.model->data();
    QStringList names;
    for (const DirectoryEntry &entry : shown->entries())
        names.append(entry.name);
    // Moving row 0 to index 2 takes 总部 out and puts it back after 华东 and 上海; the other rows keep
    // their order.
    QCOMPARE(names, (QStringList{"华东", "上海", "总部", "华南", "深圳", "研发"}));
    // Paths still come from the loaded departments.
    QCOMPARE(world.model->data()->pathOf(DomainId("3")), std::optional<QString>("总部 / 华东 / 上海"));
    QVERIFY(!runTask(world.model->reorder(1, 3)));
    QVERIFY(world.fixture.service.waitForRequests(1));
    const QList<RecordedRequest> sent = world.fixture.service.takeRequests();
    // Exactly one request shows that the second drag was refused before anything was sent.
    QCOMPARE(sent.size(), 1);
    // The body carries the loaded order next to the wanted one: 1, 2, 3 becomes 2, 3, 1 and the
    // rest is unchanged.
    QCOMPARE(sent.at(0).body,
             QByteArray(R"({"previous_ids":["1","2","3","4","5","6"],"ordered_ids":["2","3","1","4","5","6"],"name":""})"));
    // Disposes the model while the unfinished task is still in scope. Locals are destroyed in
    // reverse order, so the task would otherwise go before the world's destructor disposes the
    // model. That destructor calls `dispose()` again, so a second call must be harmless.
    world.model->dispose();
}

// Supplies `main` with an application object, whose event processing the QTRY checks depend on.
// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestOrganizationViewModel)
#include "tst_organization_view_model.moc"
