/*
 * Tests the users view model against a scripted service, without widgets: the list query, the
 * filter options and their reuse, writes, rights, reordering and disposal. Most tests build a
 * UsersWorld, start it, make one or more calls and compare the requests recorded since then with
 * the model's state. runTask waits for a call to finish, while launch leaves it running, so a
 * held-back reply can show the state in between. Time comes from a clock the tests move by hand,
 * so expiry needs no waiting. Taking the targets empties the record, which makes counts refer to
 * the latest step only.
 */
#include "tenancy/users_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// Works on a copy, so the shared set of codes stays whole for the other tests.
QStringList without(const QString &code)
{
    QStringList codes = allUserCodes;
    codes.removeAll(code);
    return codes;
}

//! The targets of the GET "/users" requests among `targets`.
QStringList listRequests(const QStringList &targets)
{
    QStringList lists;
    for (const QString &target : targets) {
        // The question mark in the prefix keeps out paths that merely begin alike, such as
        // "/api/users/order" or "/api/users/role-options".
        if (target.startsWith(QStringLiteral("GET /api/users?")))
            lists.append(target);
    }
    return lists;
}

QStringList idsOf(const QList<DirectoryEntry> &entries)
{
    // The order of the entries is kept, so comparisons also check the sequence.
    QStringList ids;
    for (const DirectoryEntry &entry : entries)
        ids.append(entry.id.value());
    return ids;
}

QStringList idsOf(const QList<RoleOption> &options)
{
    QStringList ids;
    for (const RoleOption &option : options)
        ids.append(option.role.id.value());
    return ids;
}

//! A value the guard tests compare before and after an ignored call.
QString filterState(const UsersViewModel &model)
{
    // Joins keyword, department, position and sort with bars, a part without a value being empty.
    // Department 21 with position 31 and no sort gives "|21|31|". An ascending sort would add "1"
    // and a descending one "0", so unsorted and descending remain distinct.
    return model.keyword() + QLatin1Char('|') + (model.departmentId() ? model.departmentId()->value() : QString())
           + QLatin1Char('|') + (model.positionId() ? model.positionId()->value() : QString()) + QLatin1Char('|')
           + (model.staffNoAscending() ? QString::number(*model.staffNoAscending()) : QString());
}

// Picks a call by name, and a name not listed here sorts. The values are chosen to be real changes
// from department 21: department 22 is another one and position 31 belongs to 21, so a call
// without effect was blocked and not merely repeated.
QCoro::Task<> callFilter(UsersViewModel *model, const QString &call)
{
    if (call == QLatin1String("department"))
        return model->selectDepartment(QStringLiteral("22"));
    if (call == QLatin1String("position"))
        return model->selectPosition(QStringLiteral("31"));
    if (call == QLatin1String("search"))
        return model->search(QStringLiteral("李"));
    return model->sortStaffNo(true);
}

} // namespace

class UsersViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void listQueryFollowsTheFilters_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("position");
        QTest::addColumn<std::optional<bool>>("sort");
        QTest::addColumn<QString>("query");

        // A named variable gives the empty sort the exact type of its column, which QTest
        // requires.
        const std::optional<bool> none;
        QTest::newRow("no filter") << QString() << QString() << QString() << none
                                   << "page=1&page_size=10&include_deleted=false";
        // Blanks and tabs are trimmed away, and an empty keyword is left out instead of being sent
        // as "name=".
        QTest::newRow("blank keyword is not sent") << "  \t " << QString() << QString() << none
                                                   << "page=1&page_size=10&include_deleted=false";
        // Only the outer blanks go. The inner one stays and is written as "+", which gives
        // "%E5%BC%A0+%E4%B8%89".
        QTest::newRow("keyword trimmed") << "  张 三 " << QString() << QString() << none
                                         << "page=1&page_size=10&include_deleted=false&name=%E5%BC%A0+%E4%B8%89";
        // Characters with a meaning in a query must be escaped, or "&" would start a new parameter
        // and "+" would be read as a blank.
        QTest::newRow("keyword with query characters")
            << "a&b+c#d=e" << QString() << QString() << none
            << "page=1&page_size=10&include_deleted=false&name=a%26b%2Bc%23d%3De";
        QTest::newRow("department") << QString() << "21" << QString() << none
                                    << "page=1&page_size=10&include_deleted=false&department_id=21";
        // The text is compared whole, so the sequence name, department, position and then sort is
        // part of what is checked.
        QTest::newRow("department and position")
            << "王" << "21" << "31" << none
            << "page=1&page_size=10&include_deleted=false&name=%E7%8E%8B&department_id=21&position_id=31";
        QTest::newRow("staff number ascending")
            << QString() << QString() << QString() << std::optional<bool>(true)
            << "page=1&page_size=10&include_deleted=false&sort_by=staff_no&sort_order=asc";
        QTest::newRow("staff number descending with a department")
            << QString() << "22" << QString() << std::optional<bool>(false)
            << "page=1&page_size=10&include_deleted=false&department_id=22&sort_by=staff_no&sort_order=desc";
    }

    void listQueryFollowsTheFilters()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, department);
        QFETCH(QString, position);
        QFETCH(std::optional<bool>, sort);
        QFETCH(QString, query);
        UsersWorld world;
        world.start();

        // The position comes after the department, because a position is accepted only when it
        // belongs to the chosen department.
        runTask(world.model->search(keyword));
        runTask(world.model->selectDepartment(department));
        runTask(world.model->selectPosition(position));
        runTask(world.model->sortStaffNo(sort));

        const QStringList lists = listRequests(world.takeTargets());
        // Even the row without filters has a list request, since a search reloads also when the
        // keyword stays the same.
        QVERIFY(!lists.isEmpty());
        // Only the last request has seen all four settings; the earlier ones carry a part of them.
        QCOMPARE(lists.last(), QStringLiteral("GET /api/users?") + query);
        QCOMPARE(world.model->keyword(), keyword.trimmed());
    }

    // Initialising runs the page load and the option load side by side and ends only when both are
    // through. Holding back one reply of each shows the states in between.
    void initializeWaitsForThePageAndTheOptions()
    {
        UsersWorld world;
        holdReplies(world.fixture.service, "GET", QStringLiteral("/users"));
        holdReplies(world.fixture.service, "GET", QStringLiteral("/departments"));

        const auto initialized = launch(world.model->initialize());

        // Both loads are on their way while neither has answered.
        FakeStream *first = world.fixture.service.waitForStream();
        // Both streams are collected before either is released. Were the loads run one after the
        // other, the second would not turn up here.
        FakeStream *second = world.fixture.service.waitForStream();
        QVERIFY(first && second);
        // The two requests may arrive in either order, so they are told apart by path.
        const bool pageFirst = first->request().path.endsWith(QLatin1String("/users"));
        FakeStream *page = pageFirst ? first : second;
        release(pageFirst ? second : first, Json::array({directoryJson("21", "研发部")}));
        // The options arrive while the page is still held back.
        QTRY_VERIFY(world.model->organizationFilters().has_value());
        QVERIFY(!world.model->loadingOrganizationFilters());
        QVERIFY(world.model->loading());
        // The options are in but the page is not, so the whole must still be unfinished.
        QVERIFY(!initialized->done);

        release(page, usersPage({"11", "12"}));
        QTRY_VERIFY(initialized->done);
        QVERIFY(!initialized->failure);
        QCOMPARE(userIds(world.model->data()->items()), QStringList({"11", "12"}));
        // Sorted because the order of requests sent side by side is not fixed. This viewer may
        // write to the organisation, so inactive entries are asked for too.
        QStringList targets = world.takeTargets();
        targets.sort();
        QCOMPARE(targets, QStringList({"GET /api/departments?include_inactive=true",
                                       "GET /api/positions?include_inactive=true", firstPage}));
    }

    // Three calls made during one load have to share it. The test then compares the filters, which
    // keep whatever was loaded, with the editor's options, which leave out disabled entries.
    void optionLoadsAreSharedAndFilteredToEnabledEntries()
    {
        // Without the organisation write right the requests say include_inactive=false, though the
        // scripted reply contains disabled entries all the same.
        UsersWorld world(without(orgWrite));
        world.fixture.answer("GET", QStringLiteral("/departments"),
                             Json::array({directoryJson("21", "研发部"), directoryJson("22", "停用部", "DISABLED"),
                                          directoryJson("23", "市场部")}));
        world.fixture.answer("GET", QStringLiteral("/positions"),
                             Json::array({directoryJson("31", "工程师", "ENABLED", "21"),
                                          directoryJson("32", "停用部职位", "ENABLED", "22"),
                                          directoryJson("33", "停用职位", "DISABLED", "21"),
                                          directoryJson("34", "市场专员", "ENABLED", "23")}));
        // Holding back the positions keeps the load open long enough for the second and third call
        // to join it.
        holdReplies(world.fixture.service, "GET", QStringLiteral("/positions"));

        const auto first = launch(world.model->loadOrganizationFilters());
        const auto second = launch(world.model->loadOrganizationFilters());
        const auto editor = launch(world.model->organizationOptions());
        FakeStream *positions = world.fixture.service.waitForStream();
        QVERIFY(positions);
        QVERIFY(world.model->loadingOrganizationFilters());
        QVERIFY(!first->done && !second->done && !editor->done);

        release(positions, Json::array({directoryJson("31", "工程师", "ENABLED", "21"),
                                        directoryJson("32", "停用部职位", "ENABLED", "22"),
                                        directoryJson("33", "停用职位", "DISABLED", "21"),
                                        directoryJson("34", "市场专员", "ENABLED", "23")}));
        QTRY_VERIFY(first->done && second->done && editor->done);

        // Two requests for three callers: one for departments and one for positions, not six.
        QCOMPARE(world.takeTargets(), QStringList({"GET /api/departments?include_inactive=false",
                                                   "GET /api/positions?include_inactive=false"}));
        // The filters keep everything loaded; the editor gets enabled entries only.
        QCOMPARE(idsOf(world.model->organizationFilters()->departments()), QStringList({"21", "22", "23"}));
        // The outer value is the result the finished task left behind. It is itself optional, as
        // the model answers with nothing when it has no options to give.
        const std::optional<OrganizationOptions> options = *editor->value;
        QVERIFY(options);
        QCOMPARE(idsOf(options->departments()), QStringList({"21", "23"}));
        // Position 33 is disabled itself. Position 32 is enabled but belongs to department 22,
        // which is disabled, so it goes as well and 31 and 34 remain.
        QCOMPARE(idsOf(options->positions()), QStringList({"31", "34"}));
        // The lifetime is counted from the test's clock, which has not moved since the load.
        QCOMPARE(world.model->organizationFiltersExpireAt(), world.clock.now().addSecs(300));
    }

    // The limit itself counts as expired: 299 seconds still reuse the options, exactly 300 load
    // them again.
    void optionsAreReusedForFiveMinutes_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("reloads");

        QTest::newRow("at once") << 0 << false;
        QTest::newRow("after 299 s") << 299 << false;
        QTest::newRow("after exactly 300 s") << 300 << true;
        QTest::newRow("after 301 s") << 301 << true;
    }

    void optionsAreReusedForFiveMinutes()
    {
        QFETCH(int, seconds);
        QFETCH(bool, reloads);
        UsersWorld world;
        world.start();
        world.clock.advance(std::chrono::seconds(seconds));

        // Asked twice on purpose. After a reload the second call must use the fresh options, so
        // the total is 2 requests, one for each kind, and not 4.
        const std::optional<OrganizationOptions> first = runTask(world.model->organizationOptions());
        const std::optional<OrganizationOptions> second = runTask(world.model->organizationOptions());

        QVERIFY(first && second);
        QCOMPARE(idsOf(first->departments()), QStringList({"21", "22"}));
        QCOMPARE(world.takeTargets().size(), reloads ? 2 : 0);
    }

    // A failed reload gives the caller nothing but leaves the older options in the filters, so the
    // screen stays usable while an editor does not work from stale data.
    void aFailedOptionLoadKeepsTheOlderOptions()
    {
        UsersWorld world;
        world.start();
        // A copy taken before the failure, to compare with what the model holds afterwards.
        const std::optional<OrganizationOptions> loaded = world.model->organizationFilters();
        world.clock.advance(301s);
        // Only the departments fail and the positions still answer; half a result counts as a
        // failure of the whole load.
        world.fixture.answer("GET", QStringLiteral("/departments"), FakeService::failure(500, 50000, "部门服务异常"));

        const std::optional<OrganizationOptions> options = runTask(world.model->organizationOptions());

        QCOMPARE(options, std::nullopt);
        QCOMPARE(world.model->organizationFiltersError(), QStringLiteral("部门服务异常"));
        QCOMPARE(world.model->organizationFilters(), loaded);
        // Clearing the expiry makes the next call load at once, without the clock having to move
        // on.
        QCOMPARE(world.model->organizationFiltersExpireAt(), std::nullopt);
        QVERIFY(!world.model->loadingOrganizationFilters());
        // Drops the requests of the failed attempt, so the 2 counted below belong to the retry.
        world.takeTargets();

        // Without an expiry the next editor loads again, and a success clears the error.
        world.fixture.answer("GET", QStringLiteral("/departments"), Json::array({directoryJson("21", "研发部")}));
        const std::optional<OrganizationOptions> retried = runTask(world.model->organizationOptions());
        QVERIFY(retried);
        QCOMPARE(world.takeTargets().size(), 2);
        QCOMPARE(world.model->organizationFiltersError(), std::nullopt);
    }

    // A missing organisation right is not an error: initialising loads the page alone, and asking
    // for options yields nothing without a request.
    void withoutOrganisationReadNoOptionsAreLoaded()
    {
        UsersWorld world({userRead, userWrite, roleRead});
        runTask(world.model->initialize());
        QCOMPARE(runTask(world.model->organizationOptions()), std::nullopt);
        QCOMPARE(world.takeTargets(), QStringList({firstPage}));
        QCOMPARE(world.model->organizationFilters(), std::nullopt);
    }

    // The department and position columns hold the filters expected after the reload, and
    // "reloads" tells whether dropping one of them fetched the list again.
    void reloadedOptionsDropMissingFilters_data()
    {
        QTest::addColumn<Json>("departments");
        QTest::addColumn<Json>("positions");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("reloads");

        const Json both = Json::array({directoryJson("21", "研发部"), directoryJson("22", "销售部")});
        const Json engineer = Json::array({directoryJson("31", "工程师", "ENABLED", "21")});
        QTest::newRow("both kept") << both << engineer << "21" << "31" << false;
        // Position 31 is still in the reply, yet it falls together with department 21, to which it
        // belongs.
        QTest::newRow("department gone") << Json::array({directoryJson("22", "销售部")}) << engineer << QString()
                                         << QString() << true;
        QTest::newRow("position gone") << both << Json::array() << "21" << QString() << true;
        // Existing is not enough. Position 31 now belongs to department 22, so under department 21
        // it is no longer a valid choice.
        QTest::newRow("position moved to another department")
            << both << Json::array({directoryJson("31", "工程师", "ENABLED", "22")}) << "21" << QString() << true;
        // Disabling an entry does not remove it: the filter stays, and the list is not loaded
        // again.
        QTest::newRow("disabled entries still count as loaded")
            << Json::array({directoryJson("21", "研发部", "DISABLED")})
            << Json::array({directoryJson("31", "工程师", "DISABLED", "21")}) << "21" << "31" << false;
    }

    void reloadedOptionsDropMissingFilters()
    {
        QFETCH(Json, departments);
        QFETCH(Json, positions);
        QFETCH(QString, department);
        QFETCH(QString, position);
        QFETCH(bool, reloads);
        UsersWorld world;
        world.start();
        runTask(world.model->goToPage(1));
        runTask(world.model->selectDepartment(QStringLiteral("21")));
        runTask(world.model->selectPosition(QStringLiteral("31")));
        // Makes sure both filters were really set; otherwise a row expecting them to be dropped
        // would prove nothing.
        QCOMPARE(filterState(*world.model), QStringLiteral("|21|31|"));
        world.takeTargets();
        world.fixture.answer("GET", QStringLiteral("/departments"), departments);
        world.fixture.answer("GET", QStringLiteral("/positions"), positions);

        // This call loads again although the options are still fresh, unlike
        // organizationOptions(), which would reuse them here.
        runTask(world.model->loadOrganizationFilters());

        QCOMPARE(filterState(*world.model), QStringLiteral("|") + department + QLatin1Char('|') + position
                                                + QLatin1Char('|'));
        const QStringList lists = listRequests(world.takeTargets());
        // One request at most, also when department and position fall together.
        QCOMPARE(lists.size(), reloads ? 1 : 0);
        if (reloads) {
            // With a filter gone the list is a different one, so it is read from page 1.
            QVERIFY(lists.first().startsWith(QStringLiteral("GET /api/users?page=1&")));
            QCOMPARE(world.model->page(), 1);
        }
    }

    // A choice that is unknown, malformed or already in force must cost no request. Only real
    // changes reload the list, with the search as the exception.
    void filtersIgnoreUnknownAndRepeatedChoices()
    {
        UsersWorld world;
        world.start();

        runTask(world.model->selectDepartment(QStringLiteral("99")));
        runTask(world.model->selectDepartment(QStringLiteral("not-an-id")));
        // Position 31 exists, but no department is chosen yet, so it is refused like the two
        // unknown departments before it.
        runTask(world.model->selectPosition(QStringLiteral("31")));
        QCOMPARE(world.takeTargets(), QStringList());
        QCOMPARE(filterState(*world.model), QStringLiteral("|||"));

        runTask(world.model->selectDepartment(QStringLiteral("21")));
        runTask(world.model->selectDepartment(QStringLiteral("21")));
        // A position of another department is refused.
        runTask(world.model->selectPosition(QStringLiteral("32")));
        runTask(world.model->selectPosition(QStringLiteral("31")));
        runTask(world.model->selectPosition(QStringLiteral("31")));
        // No sort is already in force, so this changes nothing.
        runTask(world.model->sortStaffNo(std::nullopt));
        // Of the six calls above only the first choice of department 21 and the first of position
        // 31 count.
        QCOMPARE(listRequests(world.takeTargets()).size(), 2);
        QCOMPARE(filterState(*world.model), QStringLiteral("|21|31|"));

        // A new department drops the position; clearing the department too.
        runTask(world.model->selectDepartment(QStringLiteral("22")));
        QCOMPARE(filterState(*world.model), QStringLiteral("|22||"));
        runTask(world.model->selectDepartment(QString()));
        QCOMPARE(filterState(*world.model), QStringLiteral("|||"));
        // One reload for the change to department 22 and one for clearing it. Dropping the
        // position along with the first adds none of its own.
        QCOMPARE(listRequests(world.takeTargets()).size(), 2);

        // The same keyword again still reloads page 1.
        world.fixture.answer("GET", QStringLiteral("/users"), usersPage({"11"}, 25));
        runTask(world.model->search(QStringLiteral("李")));
        // 25 users at 10 a page make three pages, so page 3 exists and the return to page 1 can be
        // seen.
        runTask(world.model->goToPage(3));
        world.takeTargets();
        // The outer blanks are trimmed, which makes this the keyword already in force.
        runTask(world.model->search(QStringLiteral(" 李 ")));
        QCOMPARE(listRequests(world.takeTargets()),
                 QStringList({"GET /api/users?page=1&page_size=10&include_deleted=false&name=%E6%9D%8E"}));
        QCOMPARE(world.model->page(), 1);
    }

    // Three conditions times four calls give twelve rows, named like "saving: search".
    void filterChangesAreIgnoredWhenTheListCannotChange_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("call");

        for (const char *condition : {"saving", "without user read", "disposed"}) {
            for (const char *call : {"department", "position", "search", "sort"})
                QTest::newRow(QByteArray(QByteArray(condition) + ": " + call).constData())
                    << QString::fromLatin1(condition) << QString::fromLatin1(call);
        }
    }

    void filterChangesAreIgnoredWhenTheListCannotChange()
    {
        QFETCH(QString, condition);
        QFETCH(QString, call);
        UsersWorld world(condition == QLatin1String("without user read") ? without(userRead) : allUserCodes);
        world.start();
        // Sets a department, so a blocked call has a value it could wrongly change. Without the
        // read right this call is ignored too, and the state compared below is empty.
        runTask(world.model->selectDepartment(QStringLiteral("21")));
        world.takeTargets();
        const QString before = filterState(*world.model);

        std::shared_ptr<detail::TaskOutcome<bool>> saving;
        FakeStream *held = nullptr;
        // The status change is started and its reply held back, so the filter call falls into the
        // middle of a running write.
        if (condition == QLatin1String("saving")) {
            holdReplies(world.fixture.service, "PUT", QStringLiteral("/users/11/status"));
            saving = launch(world.model->toggleStatus(world.model->data()->items().first()));
            held = world.fixture.service.waitForStream();
            QVERIFY(held);
            QVERIFY(world.model->saving());
            // Removes the status request, leaving only what the filter call itself may send.
            world.takeTargets();
        } else if (condition == QLatin1String("disposed")) {
            world.model->dispose();
        }

        runTask(callFilter(world.model.get(), call));

        // Neither the values nor the traffic may show a trace; a filter changed without a reload
        // would no longer match the rows on display.
        QCOMPARE(filterState(*world.model), before);
        QCOMPARE(listRequests(world.takeTargets()), QStringList());
        // The held write is finished before the world is destroyed, and it still succeeds despite
        // the filter call made during it.
        if (held) {
            release(held, Json::object());
            QTRY_VERIFY(saving->done);
            QCOMPARE(*saving->value, true);
        }
    }

    // The sole administrator cannot be disabled. The refusal comes before the write begins: no
    // request, no change signal and no error text, unlike deleteUser(), which leaves a message.
    void toggleStatusIsRefusedAtOnceWithoutTheRight()
    {
        UsersWorld world;
        world.start();
        // Created after start(), so it does not record the signals of the first load.
        QSignalSpy changes(world.model.get(), &ChangeNotifier::changed);
        const UserEntry sole = userEntry(userJson("11", "ENABLED", "ADMINISTRATOR", true));

        QCOMPARE(runTask(world.model->toggleStatus(sole)), false);

        QCOMPARE(world.takeTargets(), QStringList());
        QVERIFY(changes.isEmpty());
        QCOMPARE(world.model->error(), std::nullopt);
    }

    void toggleStatusSwitchesAndReloads_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");

        QTest::newRow("enabled user is disabled") << "ENABLED" << R"({"status":"DISABLED"})";
        QTest::newRow("disabled user is enabled") << "DISABLED" << R"({"status":"ENABLED"})";
        // The switch knows only two targets. Whatever is not ENABLED becomes ENABLED, so "LOCKED"
        // is treated like "DISABLED".
        QTest::newRow("any other status is enabled") << "LOCKED" << R"({"status":"ENABLED"})";
    }

    void toggleStatusSwitchesAndReloads()
    {
        QFETCH(QString, status);
        QFETCH(QString, sent);
        UsersWorld world;
        world.start();
        world.fixture.answer("PUT", QStringLiteral("/users/7/status"), Json::object());
        // The viewer's own account is used because that is where a needless refresh of the access
        // would show; user 7 is the viewer.
        Json own = userJson(viewerId);
        own["status"] = status.toStdString();

        QCOMPARE(runTask(world.model->toggleStatus(userEntry(own))), true);

        // The own account's status reloads the list only, not the access.
        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        // Exactly the write and the list. Deleting the own account would add a read of
        // "/api/me/context".
        QCOMPARE(requests.size(), 2);
        compareRequest(requests.at(0), "PUT", "/api/users/7/status", sent.toUtf8());
        // firstPage begins with "GET ", and mid(4) cuts off those four characters to leave the
        // bare target.
        compareRequest(requests.at(1), "GET", firstPage.mid(4).toUtf8(), noBody);
        QVERIFY(!world.model->saving());
    }

    // Here the refusal happens within the write, so it ends as an error on the model. Even a super
    // administrator gets it, and even for an account that is already disabled, as long as it is
    // the sole administrator.
    void deleteChecksInsideTheWrite()
    {
        UsersWorld world(allUserCodes, true, true);
        world.start();
        const UserEntry sole = userEntry(userJson("11", "DISABLED", "ADMINISTRATOR", true));

        QCOMPARE(runTask(world.model->deleteUser(sole)), false);

        QCOMPARE(world.model->error(), QStringLiteral("无权注销该用户"));
        QCOMPARE(world.takeTargets(), QStringList());
        // A refusal must also end the saving state, or later changes to the filters would be
        // ignored.
        QVERIFY(!world.model->saving());
    }

    // The "after" column lists what follows the DELETE, in sorted order.
    void deleteOfTheOwnAccountRefreshesTheAccessToo_data()
    {
        QTest::addColumn<QByteArray>("userId");
        QTest::addColumn<QStringList>("after");

        QTest::newRow("another user") << QByteArray("11") << QStringList({firstPage});
        QTest::newRow("own account") << QByteArray(viewerId)
                                     << QStringList({"GET /api/me/context", firstPage});
    }

    void deleteOfTheOwnAccountRefreshesTheAccessToo()
    {
        QFETCH(QByteArray, userId);
        QFETCH(QStringList, after);
        UsersWorld world;
        world.start();
        world.fixture.answer("DELETE", QStringLiteral("/users/*"), FakeService::envelope());

        QCOMPARE(runTask(world.model->deleteUser(userEntry(userJson(userId.constData())))), true);

        QStringList targets = world.takeTargets();
        // The deletion has to come first. What follows it may go out in either order, so only the
        // rest is sorted before the comparison.
        QCOMPARE(targets.takeFirst(), QStringLiteral("DELETE /api/users/") + QString::fromLatin1(userId));
        targets.sort();
        QCOMPARE(targets, after);
        QCOMPARE(world.model->error(), std::nullopt);
    }

    // A reset changes nothing that the list shows, so a single request without a body goes out and
    // no reload follows.
    void resetPasswordSendsNoBodyAndReloadsNothing()
    {
        UsersWorld world;
        world.start();
        world.fixture.answer("PUT", QStringLiteral("/users/11/password"), FakeService::envelope());

        runTask(world.model->resetPassword(userEntry(userJson("11"))));

        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        QCOMPARE(requests.size(), 1);
        compareRequest(requests.first(), "PUT", "/api/users/11/password", noBody);

        // Refusing the viewer's own account raises a failure with a message, where toggleStatus()
        // would simply return false.
        const auto refused = runTaskExpectingFailure<ApiFailure>(
            world.model->resetPassword(userEntry(userJson(viewerId))));
        QCOMPARE(QString::fromUtf8(refused.what()),
                 QStringLiteral("仅有重置权限的管理员可重置允许管理的其他账号密码；本人请使用个人设置修改密码"));
        QCOMPARE(world.takeTargets(), QStringList());
    }

    // Reads that are not allowed fail before a request is made, and the message names the right
    // that is missing.
    void readsAreRefusedWithTheirOwnMessages()
    {
        UsersWorld world(without(userRead));
        const auto permissions = runTaskExpectingFailure<ApiFailure>(world.model->rolePermissions(id("11")));
        QCOMPARE(QString::fromUtf8(permissions.what()), QStringLiteral("没有查看用户权限"));

        // Holding the full set of codes is not enough: this viewer is no administrator of either
        // kind, and both role reads are refused.
        UsersWorld member(allUserCodes, false, false);
        const auto roles = runTaskExpectingFailure<ApiFailure>(member.model->userRoleOptions(userEntry(userJson("11"))));
        QCOMPARE(QString::fromUtf8(roles.what()), QStringLiteral("无权分配该用户的角色"));
        const auto newRoles = runTaskExpectingFailure<ApiFailure>(member.model->newUserRoleOptions());
        QCOMPARE(QString::fromUtf8(newRoles.what()), QStringLiteral("仅当前公司管理员可新增账号"));

        // A disposed model answers as if the right to read were missing, so a late caller gets an
        // ordinary failure.
        UsersWorld disposed;
        disposed.model->dispose();
        const auto late = runTaskExpectingFailure<ApiFailure>(disposed.model->rolePermissions(id("11")));
        QCOMPARE(QString::fromUtf8(late.what()), QStringLiteral("没有查看用户权限"));

        QCOMPARE(world.takeTargets(), QStringList());
        QCOMPARE(member.takeTargets(), QStringList());
        QCOMPARE(disposed.takeTargets(), QStringList());
    }

    // An ordinary administrator does not see role 1, an administrator role whose flag is false.
    // Role 2 is of the same kind but has the flag set, and it stays visible. A super administrator
    // sees the four roles.
    void administratorRolesAreHiddenFromOrdinaryViewers_data()
    {
        QTest::addColumn<bool>("superViewer");
        QTest::addColumn<bool>("newUser");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("admin, existing user") << false << false << QStringList({"2", "3", "4"});
        QTest::newRow("admin, new user") << false << true << QStringList({"2", "3", "4"});
        QTest::newRow("super, existing user") << true << false << QStringList({"1", "2", "3", "4"});
        QTest::newRow("super, new user") << true << true << QStringList({"1", "2", "3", "4"});
    }

    void administratorRolesAreHiddenFromOrdinaryViewers()
    {
        QFETCH(bool, superViewer);
        QFETCH(bool, newUser);
        QFETCH(QStringList, shown);
        UsersWorld world(allUserCodes, true, superViewer);
        // An unknown kind is a built-in role, never hidden as an administrator one.
        const Json options = Json::array({roleOptionJson("1", "ADMINISTRATOR", false),
                                          roleOptionJson("2", "ADMINISTRATOR", true),
                                          roleOptionJson("3", "CUSTOM", false), roleOptionJson("4", "AUDITOR", false)});
        world.fixture.answer("GET", QStringLiteral("/users/role-options"), options);
        world.fixture.answer("GET", QStringLiteral("/users/11/role-options"), options);

        // The same options are served on both paths, so a difference between the rows comes from
        // the viewer's rank alone.
        const QList<RoleOption> visible = newUser
                                              ? runTask(world.model->newUserRoleOptions())
                                              : runTask(world.model->userRoleOptions(userEntry(userJson("11"))));

        QCOMPARE(idsOf(visible), shown);
        // The last role shown is number 4 with the unknown kind, which must not be open to
        // changes.
        QVERIFY(!visible.constLast().role.isMutable());
        QCOMPARE(world.takeTargets(), QStringList({newUser ? QStringLiteral("GET /api/users/role-options")
                                                           : QStringLiteral("GET /api/users/11/role-options")}));
    }

    // A drag is shown at once, saved together with the page and filters it was made on, and then
    // replaced by what the service returns.
    void reorderSavesThePageItWasDraggedOn()
    {
        UsersWorld world;
        // The handler repeats the requested page number but returns the users in the same order
        // each time, so the order after the save reveals whether the list was really read again.
        world.fixture.service.on("GET", QStringLiteral("/api/users"), [](const RecordedRequest &request) {
            const qint64 page = request.queryValue(QStringLiteral("page")).toLongLong();
            Json items = Json::array({userJson("11"), userJson("12"), userJson("13")});
            return FakeService::envelope(pageOf(std::move(items), 23, page, 10));
        });
        world.start();
        runTask(world.model->selectDepartment(QStringLiteral("21")));
        runTask(world.model->search(QStringLiteral(" 张 ")));
        // The page is set last, because a new filter or search goes back to page 1.
        runTask(world.model->goToPage(2));
        world.takeTargets();
        holdReplies(world.fixture.service, "PUT", QStringLiteral("/users/order"));

        // Takes the row at index 0 and leaves it at index 2, so 11, 12, 13 becomes 12, 13, 11.
        const auto moved = launch(world.model->reorder(0, 2));
        FakeStream *save = world.fixture.service.waitForStream();
        QVERIFY(save);

        // The new order shows at once and nothing else may be dragged meanwhile.
        QCOMPARE(userIds(world.model->data()->items()), QStringList({"12", "13", "11"}));
        QCOMPARE(world.model->data()->total(), 23);
        QVERIFY(world.model->reorderPending());
        QVERIFY(!world.model->canReorder());
        QCOMPARE(runTask(world.model->reorder(0, 1)), false);
        // The request holds the order before and after the drag along with page, keyword and
        // department, so the service can tell which part of which list was moved. The keyword goes
        // out trimmed.
        compareRequest(save->request(), "PUT", "/api/users/order",
                       R"({"previous_ids":["11","12","13"],"ordered_ids":["12","13","11"],"page":2,)"
                       R"("page_size":10,"name":"张","department_id":"21"})");

        release(save, Json::object());
        QTRY_VERIFY(moved->done);
        QCOMPARE(*moved->value, true);
        QVERIFY(!world.model->reorderPending());
        // The scripted order is back, so the list now shows the reply and not the order kept
        // during the save.
        QCOMPARE(userIds(world.model->data()->items()), QStringList({"11", "12", "13"}));
        const QStringList targets = world.takeTargets();
        QCOMPARE(targets.size(), 2);
        // The reload stays on page 2, where the drag took place.
        QVERIFY(targets.last().startsWith(QStringLiteral("GET /api/users?page=2&")));
    }

    // Page numbers must pass through model and query as 64-bit values; 2147483648 is one more than
    // a 32-bit int can hold.
    void pagesPastTheIntRangeAreSentWhole()
    {
        UsersWorld world;
        world.fixture.service.on("GET", QStringLiteral("/api/users"), [](const RecordedRequest &request) {
            const qint64 page = request.queryValue(QStringLiteral("page")).toLongLong();
            // 30,000,000,000 users at 10 a page make 3,000,000,000 pages, so the page asked for
            // exists and is not pulled back to a lower one.
            return FakeService::envelope(pageOf(Json::array({userJson("11")}), qint64(30'000'000'000), page, 10));
        });
        world.start();
        world.takeTargets();
        const qint64 page = qint64(1) << 31;
        runTask(world.model->goToPage(page));
        QCOMPARE(world.model->page(), page);
        const QStringList lists = listRequests(world.takeTargets());
        QCOMPARE(lists.size(), 1);
        QVERIFY2(lists.last().startsWith(QStringLiteral("GET /api/users?page=2147483648&")), qPrintable(lists.last()));
    }

    void reorderWithoutAPageOrOutOfRangeDoesNothing()
    {
        UsersWorld world;
        // Nothing has been loaded yet, so there are no rows to move.
        QCOMPARE(runTask(world.model->reorder(0, 1)), false);
        world.start();
        // A target index outside the page and, in the next line, a row moved onto itself are both
        // turned down without a request.
        QCOMPARE(runTask(world.model->reorder(0, 3)), false);
        QCOMPARE(runTask(world.model->reorder(1, 1)), false);
        QCOMPARE(world.takeTargets(), QStringList());
    }

    // When the list has become shorter than the current page, the model moves to the last page
    // that still exists.
    void aShrunkListIsClampedToItsLastPage()
    {
        UsersWorld world;
        // 45 users at 10 a page make five pages, so page 5 can be reached. The later total of 12
        // leaves two.
        world.fixture.answer("GET", QStringLiteral("/users"), usersPage({"11"}, 45));
        world.start();
        runTask(world.model->goToPage(5));
        world.fixture.answer("GET", QStringLiteral("/users"), usersPage({"11"}, 12));
        world.takeTargets();

        runTask(world.model->refresh());

        QCOMPARE(world.model->page(), 2);
        const QStringList lists = listRequests(world.takeTargets());
        // The refresh first asks for page 5, learns of the new total from the reply and then asks
        // again for page 2.
        QCOMPARE(lists.size(), 2);
        QVERIFY(lists.last().startsWith(QStringLiteral("GET /api/users?page=2&")));
    }

    // A reply that arrives after disposal must be dropped: nothing is stored and nothing is
    // signalled, yet the waiting task still ends.
    void lateOptionsAfterDisposalChangeNothing()
    {
        UsersWorld world;
        holdReplies(world.fixture.service, "GET", QStringLiteral("/departments"));
        const auto load = launch(world.model->loadOrganizationFilters());
        FakeStream *departments = world.fixture.service.waitForStream();
        QVERIFY(departments);
        // Watching starts before the disposal, so a change signal from dispose() itself would fail
        // the test as well.
        QSignalSpy changes(world.model.get(), &ChangeNotifier::changed);

        world.model->dispose();
        release(departments, Json::array({directoryJson("21", "研发部")}));
        QTRY_VERIFY(load->done);

        QCOMPARE(world.model->organizationFilters(), std::nullopt);
        QVERIFY(changes.isEmpty());
        // Asking a disposed model for options gives an empty result and does not throw, unlike
        // rolePermissions().
        QCOMPARE(runTask(world.model->organizationOptions()), std::nullopt);
    }
};

QTEST_MAIN(UsersViewModelTest)
#include "tst_users_view_model.moc"
