/*
 * Runs the user editor's view model against a fake HTTP service and compares the requests it
 * sends, the choices it exposes and the errors it reports. EditorWorld registers canned replies
 * and opens an editor over the users list model; a typical test loads the options, changes roles
 * or assignments, submits the form and reads the recorded requests. Loading has to come before a
 * successful submit, because the form refuses to save until its options are in. To look at a
 * half-finished state, a test holds a reply back, starts the task with launch and releases the
 * stream later.
 */
#include "tenancy/models/user_editor_view_model.h"
#include "tenancy/users_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

using IdSet = OrderedSet<DomainId>;

//! User 11 with one assignment and the stored phone.
Json placedUser()
{
    // Ids 21 and 31 come back twice in the tests: as the one AssignmentDraft chosen after loading,
    // and as the assignments of the profile PUT.
    Json user = userJson("11");
    user["assignments"] = Json::parse(R"([{"department_id":"21","department_name":"研发部",)"
                                      R"("position_id":"31","position_name":"工程师"}])");
    return user;
}

//! Roles 1 (not held), 2 and 3 (held).
Json heldRoles()
{
    // The last argument says whether the role is held. Held roles become both the initial and the
    // chosen ids after a load, while role 1 is there to be added.
    return Json::array({roleOptionJson("1", "CUSTOM", false), roleOptionJson("2", "CUSTOM", true),
                        roleOptionJson("3", "CUSTOM", true)});
}

// Form values that pass validation, so a submit with them gets as far as a request. The empty
// email is expected as null in the JSON body.
EditorValues storedFields()
{
    return {{QStringLiteral("phone"), QStringLiteral("13800138000")},
            {QStringLiteral("nickname"), QStringLiteral("张三")},
            {QStringLiteral("staff_no"), QStringLiteral("S-1")},
            {QStringLiteral("email"), QString()}};
}

// The set keeps the order of the given ids, and that order reaches the request: choosing "6", "5"
// sends role_ids ["6","5"].
IdSet idSet(const QStringList &ids)
{
    IdSet set;
    for (const QString &text : ids)
        set.insert(DomainId(text));
    return set;
}

// Turns a set back into plain strings in its own order, so comparisons check the order as well as
// the members.
QStringList idsOf(const IdSet &set)
{
    QStringList ids;
    for (const DomainId &value : set)
        ids.append(value.value());
    return ids;
}

//! A users list and one editor over it.
struct EditorWorld : UsersWorld
{
    // The defaults give an administrator with all user codes. A test that passes fewer codes
    // changes which options the editor loads.
    explicit EditorWorld(QStringList codes = allUserCodes, bool administrator = true)
        : UsersWorld(std::move(codes), administrator)
    {
        fixture.answer("GET", QStringLiteral("/users/11/role-options"), heldRoles());
        // These are the options of a user who does not exist yet. Role 5 is marked as held, so a
        // creation starts with it chosen.
        fixture.answer("GET", QStringLiteral("/users/role-options"),
                       Json::array({roleOptionJson("5", "CUSTOM", true), roleOptionJson("6", "CUSTOM", false)}));
        // The wildcard answers both the profile PUT and the role PUT. A test that holds PUT
        // /users/11 registers that later and gets its held stream instead.
        fixture.answer("PUT", QStringLiteral("/users/*"), FakeService::envelope());
        // The creation reply nests the user under "user"; id 55 is what complete() later hands
        // over.
        Json created = Json::object();
        created["user"] = userJson("55");
        fixture.answer("POST", QStringLiteral("/users"), created);
    }

    // Passing std::nullopt opens the editor for a new user, passing a user opens it for editing.
    // The editor borrows the list model by raw pointer, so each test declares its world before the
    // editor and the model is destroyed last.
    std::unique_ptr<UserEditorViewModel> open(std::optional<Json> user, bool canAssignRoles = true,
                                              bool canEdit = true)
    {
        return std::make_unique<UserEditorViewModel>(model.get(), userEntry(user), canAssignRoles, canEdit);
    }
};

} // namespace

// Each test, and each data row, builds its own EditorWorld, so recorded requests and changed
// replies do not carry over.
class UserEditorViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Shows that the role and assignment loads run side by side and end separately, and that
    // ready() needs both. The departments are released first, which leaves the roles as the one
    // thing still missing.
    void optionsLoadTogetherAndSavingWaitsForThem()
    {
        EditorWorld world;
        // The positions request is not held and gets the fixture's answer, so releasing the
        // departments is enough to end the assignment load.
        holdReplies(world.fixture.service, "GET", QStringLiteral("/users/11/role-options"));
        holdReplies(world.fixture.service, "GET", QStringLiteral("/departments"));
        const auto editor = world.open(placedUser());

        const auto loaded = launch(editor->loadOptions());
        // Both loads are on their way while neither has answered.
        FakeStream *first = world.fixture.service.waitForStream();
        FakeStream *second = world.fixture.service.waitForStream();
        QVERIFY(first && second);
        // The two requests may reach the service in either order, so the path decides which stream
        // is which.
        const bool rolesFirst = first->request().path.endsWith(QLatin1String("/role-options"));
        FakeStream *roles = rolesFirst ? first : second;
        FakeStream *departments = rolesFirst ? second : first;
        QVERIFY(editor->loadingRoles());
        QVERIFY(editor->loadingAssignments());

        release(departments, Json::array({directoryJson("21", "研发部"), directoryJson("22", "销售部")}));
        QTRY_VERIFY(!editor->loadingAssignments());
        QVERIFY(editor->chosenAssignments());
        QCOMPARE(*editor->chosenAssignments(), QList<AssignmentDraft>({{id("21"), id("31")}}));
        QVERIFY(!editor->ready());
        QVERIFY(!loaded->done);

        // Submitting too early returns false with a message on the form. The target list at the
        // end holds three GETs and no PUT, so this attempt sent nothing.
        QCOMPARE(runTask(editor->form()->submit(storedFields())), false);
        QCOMPARE(editor->form()->error(), QStringLiteral("请等待表单选项加载完成后再保存"));

        release(roles, heldRoles());
        QTRY_VERIFY(loaded->done);
        QVERIFY(editor->ready());
        QCOMPARE(idsOf(editor->initialRoleIds()), QStringList({"2", "3"}));
        QCOMPARE(idsOf(editor->chosenRoleIds()), QStringList({"2", "3"}));
        // Sorted before comparing, because the order of concurrent requests is not part of the
        // rule.
        QStringList targets = world.takeTargets();
        targets.sort();
        QCOMPARE(targets, QStringList({"GET /api/departments?include_inactive=true",
                                       "GET /api/positions?include_inactive=true",
                                       "GET /api/users/11/role-options"}));
    }

    // Each row after the first takes away one thing: a code, the right to edit or the right to
    // assign roles. The two loads columns are used twice, for the request having gone out and for
    // the option being present; body is the exact profile PUT.
    void whatLoadsAndWhatIsSent_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<bool>("canAssignRoles");
        QTest::addColumn<bool>("loadsAssignments");
        QTest::addColumn<bool>("loadsRoles");
        QTest::addColumn<QString>("body");

        const QString withAssignments = QStringLiteral(
            R"({"phone":"13800138000","nickname":"张三","staff_no":"S-1","email":null,)"
            R"("assignments":[{"department_id":"21","position_id":"31"}]})");
        // When assignments were not loaded the key is missing altogether. An empty list would be a
        // statement about the user's assignments, a missing key is not.
        const QString withoutAssignments =
            QStringLiteral(R"({"phone":"13800138000","nickname":"张三","staff_no":"S-1","email":null})");
        QStringList noOrgRead = allUserCodes;
        noOrgRead.removeAll(orgRead);
        QTest::newRow("everything") << allUserCodes << true << true << true << true << withAssignments;
        QTest::newRow("without organisation read") << noOrgRead << true << true << false << true
                                                   << withoutAssignments;
        // A profile that may not be edited skips the assignment load just as a missing
        // organisation code does, while the role options still load.
        QTest::newRow("profile not editable") << allUserCodes << false << true << false << true
                                              << withoutAssignments;
        QTest::newRow("roles not assignable") << allUserCodes << true << false << true << false << withAssignments;
    }

    void whatLoadsAndWhatIsSent()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, canEdit);
        QFETCH(bool, canAssignRoles);
        QFETCH(bool, loadsAssignments);
        QFETCH(bool, loadsRoles);
        QFETCH(QString, body);
        EditorWorld world(codes);
        const auto editor = world.open(placedUser(), canAssignRoles, canEdit);

        runTask(editor->loadOptions());

        // Taking the targets also empties the record, so the first request read after the submit
        // is the profile PUT and not a load.
        const QStringList targets = world.takeTargets();
        QCOMPARE(targets.contains(QStringLiteral("GET /api/departments?include_inactive=true")), loadsAssignments);
        QCOMPARE(targets.contains(QStringLiteral("GET /api/users/11/role-options")), loadsRoles);
        // No value means the assignments were not loaded, which is different from a loaded, empty
        // list.
        QCOMPARE(editor->chosenAssignments().has_value(), loadsAssignments);
        QCOMPARE(editor->roleOptions().has_value(), loadsRoles);
        // A load that was left out does not hold up ready(), otherwise the rows that skip one
        // could not be saved.
        QVERIFY(editor->ready());

        QCOMPARE(runTask(editor->form()->submit(storedFields())), true);
        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        QVERIFY(!requests.isEmpty());
        compareRequest(requests.first(), "PUT", "/api/users/11", body.toUtf8());
    }

    // Each entry of choices is one setRoleIds call, made in turn, so the last one stands. An empty
    // roles text means that no role request is expected.
    void onlyChangedRolesAreSent_data()
    {
        QTest::addColumn<QList<QStringList>>("choices");
        QTest::addColumn<QString>("roles");

        QTest::newRow("untouched") << QList<QStringList>() << QString();
        // Roles 3, 2 are the same set as the held 2, 3, so a new order alone is no change.
        QTest::newRow("reordered") << QList<QStringList>({{"3", "2"}}) << QString();
        // Role 3 is dropped and then added again. The outcome is compared with the initial roles,
        // so having touched the choice does not count as a change.
        QTest::newRow("deselected and reselected") << QList<QStringList>({{"2"}, {"2", "3"}}) << QString();
        QTest::newRow("one removed") << QList<QStringList>({{"3"}}) << R"({"role_ids":["3"]})";
        // Two roles before and two after: comparing sizes would miss this change.
        QTest::newRow("same size, another role") << QList<QStringList>({{"1", "2"}}) << R"({"role_ids":["1","2"]})";
        QTest::newRow("one added") << QList<QStringList>({{"2", "3", "1"}}) << R"({"role_ids":["2","3","1"]})";
        // The outer list holds one empty choice, so setRoleIds runs once with an empty set and an
        // empty role_ids list is sent. The untouched row has no choice at all and sends nothing.
        QTest::newRow("all removed") << QList<QStringList>({{}}) << R"({"role_ids":[]})";
    }

    void onlyChangedRolesAreSent()
    {
        QFETCH(QList<QStringList>, choices);
        QFETCH(QString, roles);
        EditorWorld world;
        const auto editor = world.open(placedUser());
        runTask(editor->loadOptions());
        world.takeTargets();
        for (const QStringList &choice : choices)
            editor->setRoleIds(idSet(choice));

        QCOMPARE(runTask(editor->form()->submit(storedFields())), true);

        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        QList<QByteArray> roleBodies;
        // Role requests are picked out by target, because the profile PUT and the list reload are
        // in the same record.
        for (const RecordedRequest &request : requests) {
            if (request.target == "/api/users/11/roles")
                roleBodies.append(request.body);
        }
        QCOMPARE(roleBodies.size(), roles.isEmpty() ? 0 : 1);
        if (!roles.isEmpty())
            QCOMPARE(QString::fromUtf8(roleBodies.first()), roles);
        // The profile is sent first, whether or not a role request follows.
        QCOMPARE(requests.first().target, QByteArray("/api/users/11"));
    }

    // A creation puts the roles into the POST itself, where an edit uses a separate PUT.
    void aNewUserSendsItsRolesWithTheCreationAndHandsTheAccountOverOnce()
    {
        EditorWorld world;
        const auto editor = world.open(std::nullopt);
        runTask(editor->loadOptions());
        QCOMPARE(idsOf(editor->chosenRoleIds()), QStringList({"5"}));
        // For a new user the assignments are loaded but empty, so the body has "assignments":[]
        // and not a missing key.
        QCOMPARE(editor->chosenAssignments(), std::optional<QList<AssignmentDraft>>(QList<AssignmentDraft>()));
        editor->setRoleIds(idSet({"6", "5"}));
        world.takeTargets();

        EditorValues values = storedFields();
        QCOMPARE(runTask(editor->form()->submit(values)), true);

        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        // Exactly two requests, the POST and one GET, leave no room for a separate role request.
        QCOMPARE(requests.size(), 2);
        compareRequest(requests.at(0), "POST", "/api/users",
                       R"({"phone":"13800138000","nickname":"张三","staff_no":"S-1","email":null,)"
                       R"("assignments":[],"role_ids":["6","5"]})");
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
        const std::optional<CreatedAccount> first = runTask(editor->complete());
        QVERIFY(first);
        QCOMPARE(first->user.id, id("55"));
        // The first complete() hands the account over and uses it up, so a second call gets
        // nothing and the creation cannot be reported twice.
        QCOMPARE(runTask(editor->complete()), std::nullopt);
    }

    // Holding the profile PUT keeps the form busy while the test tries to change its choices.
    void choicesAreFrozenWhileTheFormRuns()
    {
        EditorWorld world;
        const auto editor = world.open(placedUser());
        runTask(editor->loadOptions());
        world.takeTargets();
        holdReplies(world.fixture.service, "PUT", QStringLiteral("/users/11"));

        const auto saved = launch(editor->form()->submit(storedFields()));
        FakeStream *profile = world.fixture.service.waitForStream();
        QVERIFY(profile);
        QVERIFY(editor->form()->busy());
        // All three calls must be ignored while busy: the chosen roles stay 2 and 3, the single
        // assignment stays, and no role-options request joins the PUT.
        editor->setRoleIds(idSet({"1"}));
        editor->setAssignments({});
        runTask(editor->loadRoles());

        QCOMPARE(idsOf(editor->chosenRoleIds()), QStringList({"2", "3"}));
        QCOMPARE(editor->chosenAssignments()->size(), 1);
        QVERIFY(!editor->loadingRoles());
        QCOMPARE(world.takeTargets(), QStringList({"PUT /api/users/11"}));

        release(profile, Json::object());
        QTRY_VERIFY(saved->done);
        QCOMPARE(*saved->value, true);
        // The same call works once the save is over, so the freeze lasts no longer than the form's
        // run.
        editor->setRoleIds(idSet({"1"}));
        QCOMPARE(idsOf(editor->chosenRoleIds()), QStringList({"1"}));
    }

    // Disposing the editor does not lose an account whose creation is already on its way:
    // complete() waits for the reply and still delivers it.
    void aCreationRunsOnAfterTheDialogIsDisposed()
    {
        EditorWorld world;
        const auto editor = world.open(std::nullopt);
        runTask(editor->loadOptions());
        holdReplies(world.fixture.service, "POST", QStringLiteral("/users"));

        const auto saved = launch(editor->form()->submit(storedFields()));
        FakeStream *creation = world.fixture.service.waitForStream();
        QVERIFY(creation);
        editor->dispose();
        const auto completed = launch(editor->complete());
        QVERIFY(!completed->done);

        Json created = Json::object();
        // Id 56 differs from the canned 55, so the account can only have come from the released
        // reply.
        created["user"] = userJson("56");
        release(creation, created);
        QTRY_VERIFY(completed->done);
        QVERIFY(saved->done);
        // The submit itself reports false because the editor was disposed meanwhile, even though
        // the account was created. complete() is the way to learn of it.
        QCOMPARE(*saved->value, false);
        QVERIFY(*completed->value);
        QCOMPARE((*completed->value)->user.id, id("56"));
        QCOMPARE(runTask(editor->complete()), std::nullopt);
    }

    void completeIgnoresAFailedSave()
    {
        EditorWorld world;
        // Replaces the successful POST answer registered by the world.
        world.fixture.answer("POST", QStringLiteral("/users"), FakeService::failure(409, 40900, "手机号已被使用"));
        const auto editor = world.open(std::nullopt);
        runTask(editor->loadOptions());

        QCOMPARE(runTask(editor->form()->submit(storedFields())), false);

        QCOMPARE(editor->form()->error(), QStringLiteral("手机号已被使用"));
        // A failed save leaves nothing to hand over, and complete() returns at once instead of
        // waiting for an account.
        QCOMPARE(runTask(editor->complete()), std::nullopt);
        QCOMPARE(runTask(editor->complete()), std::nullopt);
    }

    void fieldFailuresGoUnderTheirFields()
    {
        EditorWorld world;
        const auto editor = world.open(std::nullopt);
        runTask(editor->loadOptions());
        world.takeTargets();
        // The phone is too short and the nickname contains a character that is not allowed, so two
        // fields fail at once.
        const EditorValues values{{QStringLiteral("phone"), QStringLiteral("12")},
                                  {QStringLiteral("nickname"), QStringLiteral("张@三")}};

        QCOMPARE(runTask(editor->form()->submit(values)), false);

        // Field failures leave the general form error unset, and the submit stops before any
        // request.
        QCOMPARE(editor->form()->error(), std::nullopt);
        QCOMPARE(editor->form()->fieldErrors().keys(), QStringList({"nickname", "phone"}));
        QCOMPARE(world.takeTargets(), QStringList());
    }

    void deletingTheEditorWhileItSavesIsSafe()
    {
        EditorWorld world;
        auto editor = world.open(placedUser());
        runTask(editor->loadOptions());
        world.takeTargets();
        holdReplies(world.fixture.service, "PUT", QStringLiteral("/users/11"));
        // The completion is copied out of the form before the editor goes, which gives the test
        // something to wait on afterwards. The handle from launch is dropped on purpose of that
        // wait.
        const std::optional<AsyncCompletion<void>> pending = [&] {
            launch(editor->form()->submit(storedFields()));
            return editor->form()->pending();
        }();
        FakeStream *profile = world.fixture.service.waitForStream();
        QVERIFY(profile && pending);

        // The editor is destroyed first and the reply released second, so the save has to finish
        // without it.
        editor.reset();
        release(profile, Json::object());
        runTask(pending->wait());

        // The list still reloads after the save.
        QCOMPARE(world.takeTargets(), QStringList({"PUT /api/users/11", firstPage}));
    }

    void aFailedRoleLoadCanBeRetried()
    {
        EditorWorld world;
        world.fixture.answer("GET", QStringLiteral("/users/11/role-options"),
                             FakeService::failure(500, 50000, "角色服务异常"));
        const auto editor = world.open(placedUser());
        // Watches for change notifications, which views need to show the error.
        QSignalSpy changes(editor.get(), &ChangeNotifier::changed);

        runTask(editor->loadOptions());
        // The service's message becomes rolesError, the options stay unset, and ready() stays
        // false, so the form cannot be saved yet.
        QCOMPARE(editor->rolesError(), QStringLiteral("角色服务异常"));
        QCOMPARE(editor->roleOptions(), std::nullopt);
        QVERIFY(!editor->ready());
        QVERIFY(!changes.isEmpty());

        world.fixture.answer("GET", QStringLiteral("/users/11/role-options"), heldRoles());
        // loadRoles alone is enough to recover. It clears the error and fills the choice from the
        // held roles, without loading the assignments again.
        runTask(editor->loadRoles());
        QCOMPARE(editor->rolesError(), std::nullopt);
        QVERIFY(editor->ready());
        QCOMPARE(idsOf(editor->chosenRoleIds()), QStringList({"2", "3"}));
    }

    // The refusal comes before any request: the error is set although the role options of user 11
    // were never asked for.
    void aProtectedUsersRolesAreRefusedByTheList()
    {
        EditorWorld world;
        const auto editor = world.open(userJson("11", "ENABLED", "ADMINISTRATOR"));

        runTask(editor->loadOptions());

        QCOMPARE(editor->rolesError(), QStringLiteral("无权分配该用户的角色"));
        QVERIFY(!world.takeTargets().contains(QStringLiteral("GET /api/users/11/role-options")));
    }

    // Both load calls return without a request once the editor is disposed, and the form is
    // disposed along with it.
    void aDisposedEditorLoadsNothing()
    {
        EditorWorld world;
        const auto editor = world.open(placedUser());
        editor->dispose();

        runTask(editor->loadOptions());
        runTask(editor->loadRoles());

        QCOMPARE(world.takeTargets(), QStringList());
        QVERIFY(editor->form()->disposed());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc file has to be included after it.
QTEST_MAIN(UserEditorViewModelTest)
#include "tst_user_editor_view_model.moc"
