/*
 * Runs the user model's save against a fake service and compares the requests it sends, in order,
 * with the expected ones. A save first checks its fields and the viewer's rights, then writes,
 * then reloads. Checks that fail send nothing, and a failed write stops the later steps. Data
 * tables cover the order of requests, the JSON built from the fields, and the two kinds of local
 * failure. The last tests hold or replace answers of the service to look at the reloads and at a
 * failure that comes from there.
 */
#include "tenancy/users_fixture.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

using IdSet = OrderedSet<DomainId>;
using OptionalIds = std::optional<IdSet>;

// Puts all four keys in the map, so an omitted argument means a blank field, not a missing one.
// The difference matters for staff_no: blank clears it, while a missing key keeps the stored
// value. Tests of a missing field build the map by hand.
EditorValues fields(const QString &phone, const QString &nickname, const QString &staffNo = QString(),
                    const QString &email = QString())
{
    return {{QStringLiteral("phone"), phone},
            {QStringLiteral("nickname"), nickname},
            {QStringLiteral("staff_no"), staffNo},
            {QStringLiteral("email"), email}};
}

//! One request as "METHOD target body" ("-" for no body).
QStringList described(const QList<RecordedRequest> &requests)
{
    QStringList lines;
    for (const RecordedRequest &request : requests) {
        // The dash keeps a request without a body distinct and the line free of a trailing gap.
        lines.append(QString::fromLatin1(request.method + ' ' + request.target + ' ')
                     + (request.body.isEmpty() ? QStringLiteral("-") : QString::fromUtf8(request.body)));
    }
    return lines;
}

// The list reload as described() writes it: method and target, then the dash for its empty body.
const QString reload = firstPage + QStringLiteral(" -");

//! The world of one save: every write answered, a created account for POST.
struct SaveWorld : UsersWorld
{
    // Answers are registered before start(), so they are in place once the model runs. Tests may
    // add more specific ones afterwards.
    explicit SaveWorld(QStringList codes = allUserCodes, bool administrator = true, bool superAdministrator = false)
        : UsersWorld(std::move(codes), administrator, superAdministrator)
    {
        // Id 55 occurs in no input, so finding it in the result proves that the account was read
        // from the reply.
        Json created = Json::object();
        created["user"] = userJson("55");
        fixture.answer("POST", QStringLiteral("/users"), created);
        // The wildcard has to serve both the profile write to /users/11 and the roles write to
        // /users/11/roles.
        fixture.answer("PUT", QStringLiteral("/users/*"), FakeService::envelope());
        start();
    }
};

} // namespace

Q_DECLARE_METATYPE(OptionalIds)
Q_DECLARE_METATYPE(std::optional<quorvine::foundation::Json>)

class UserSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // No user means creation. The changed column has three states: nullopt leaves the roles alone,
    // an empty set removes them all, and a filled set replaces them.
    void requestsFollowTheSteps_data()
    {
        QTest::addColumn<std::optional<Json>>("user");
        QTest::addColumn<bool>("profileEditable");
        QTest::addColumn<OptionalIds>("changed");
        QTest::addColumn<QStringList>("requests");

        const Json stored = userJson("11");
        // Deliberately not sorted: role_ids must come out as 3, 2, in the order of the set.
        const IdSet two{id("3"), id("2")};
        // The test passes padded values, so this also expects cleaned ones: " A-9 " becomes "A-9",
        // and " 李 四" loses its inner space too.
        const QString profile = QStringLiteral(
            R"(PUT /api/users/11 {"phone":"13800138000","nickname":"李四","staff_no":"A-9","email":"li@example.com"})");
        const QString roles = QStringLiteral(R"(PUT /api/users/11/roles {"role_ids":["3","2"]})");

        // With profileEditable false the profile write is left out, even though field values are
        // passed.
        QTest::newRow("roles only") << std::optional<Json>(stored) << false << OptionalIds(two)
                                    << QStringList({roles, reload});
        // Nothing to write means no request at all, not even the reload.
        QTest::newRow("roles only, unchanged") << std::optional<Json>(stored) << false << OptionalIds()
                                               << QStringList();
        // The profile goes first and the roles second, with a single reload after both.
        QTest::newRow("profile and changed roles") << std::optional<Json>(stored) << true << OptionalIds(two)
                                                   << QStringList({profile, roles, reload});
        QTest::newRow("profile, roles unchanged") << std::optional<Json>(stored) << true << OptionalIds()
                                                  << QStringList({profile, reload});
        // An empty set is a change and must be sent as [], unlike nullopt in the row above.
        QTest::newRow("roles emptied") << std::optional<Json>(stored) << true << OptionalIds(IdSet())
                                       << QStringList({profile,
                                                       QStringLiteral(R"(PUT /api/users/11/roles {"role_ids":[]})"),
                                                       reload});
        // Roles 5 and 6 travel inside the POST, taken from the full role set rather than from the
        // changed one, so no separate roles write follows.
        QTest::newRow("new user")
            << std::optional<Json>() << true << OptionalIds()
            << QStringList({QStringLiteral(R"(POST /api/users {"phone":"13800138000","nickname":"李四",)"
                                           R"("staff_no":"A-9","email":"li@example.com","role_ids":["5","6"]})"),
                            reload});
    }

    void requestsFollowTheSteps()
    {
        QFETCH(std::optional<Json>, user);
        QFETCH(bool, profileEditable);
        QFETCH(OptionalIds, changed);
        QFETCH(QStringList, requests);
        SaveWorld world;
        const std::optional<UserEntry> target = userEntry(user);

        const std::optional<CreatedAccount> created =
            runTask(world.model->saveUser(fields(QStringLiteral(" 13800138000 "), QStringLiteral(" 李 四"),
                                                 QStringLiteral(" A-9 "), QStringLiteral(" li@example.com ")),
                                          std::nullopt, target, IdSet{id("5"), id("6")}, profileEditable, changed));

        QCOMPARE(described(world.fixture.service.takeRequests()), requests);
        // Only a creation returns an account; an update yields nullopt.
        QCOMPARE(created.has_value(), !user);
        if (created)
            QCOMPARE(created->user.id, id("55"));
        QVERIFY(!world.model->saving());
    }

    // Bodies are compared as text, so the order of the keys counts as well as their values. A
    // null, a missing key and an empty list are three different results here.
    void draftValuesFromTheFields_data()
    {
        QTest::addColumn<std::optional<Json>>("user");
        QTest::addColumn<EditorValues>("values");
        QTest::addColumn<std::optional<QList<AssignmentDraft>>>("assignments");
        QTest::addColumn<QString>("body");

        Json withoutPhone = userJson("11");
        withoutPhone["phone"] = "";
        const std::optional<Json> stored(userJson("11"));
        // The second assignment has no position, which must be sent as an explicit null.
        const QList<AssignmentDraft> placed{{id("21"), id("31")}, {id("22"), std::nullopt}};

        // A new user may lack a phone: the blank value is sent as null and the key stays in the
        // body.
        QTest::newRow("new user, blanks become null")
            << std::optional<Json>() << fields(" ", "张三", "  ", " ") << std::optional<QList<AssignmentDraft>>()
            << R"({"phone":null,"nickname":"张三","staff_no":null,"email":null,"role_ids":["5"]})";
        // Assignments sit between email and role_ids. With nullopt, as in the other rows for new
        // users, the key is left out.
        QTest::newRow("new user with assignments")
            << std::optional<Json>() << fields("", "张三") << std::optional<QList<AssignmentDraft>>(placed)
            << R"({"phone":null,"nickname":"张三","staff_no":null,"email":null,"assignments":[{"department_id":"21",)"
               R"("position_id":"31"},{"department_id":"22","position_id":null}],"role_ids":["5"]})";
        // For a new user a missing field gives the same body as a blank one.
        QTest::newRow("new user without any field") << std::optional<Json>() << EditorValues{
            {QStringLiteral("nickname"), QStringLiteral("张三")}} << std::optional<QList<AssignmentDraft>>()
            << R"({"phone":null,"nickname":"张三","staff_no":null,"email":null,"role_ids":["5"]})";
        // White space is removed inside the name as well as around it, and this covers the
        // ideographic, no-break and em spaces besides the tab.
        QTest::newRow("name with Unicode white space")
            << std::optional<Json>() << fields("", QStringLiteral("\u3000张\u00a0三\u2003\t"))
            << std::optional<QList<AssignmentDraft>>()
            << R"({"phone":null,"nickname":"张三","staff_no":null,"email":null,"role_ids":["5"]})";
        // The editor may not show the staff number field. A missing key must then send the stored
        // S-1, since null would erase a value the user could not see.
        QTest::newRow("existing user keeps the stored staff number without the field")
            << stored << EditorValues{{QStringLiteral("phone"), QStringLiteral("13800138000")},
                                      {QStringLiteral("nickname"), QStringLiteral("张三")}}
            << std::optional<QList<AssignmentDraft>>()
            << R"({"phone":"13800138000","nickname":"张三","staff_no":"S-1","email":null})";
        // Here the field is present but blank, so the stored number is cleared with null.
        QTest::newRow("existing user clears the staff number") << stored << fields("13800138000", "张三", " ")
                                                               << std::optional<QList<AssignmentDraft>>()
                                                               << R"({"phone":"13800138000","nickname":"张三",)"
                                                                  R"("staff_no":null,"email":null})";
        // When neither the stored user nor the field has a phone, the key is omitted, where a new
        // user would send null. The empty assignment list is sent as [], because only nullopt
        // means that assignments are not part of the save.
        QTest::newRow("existing user without a phone sends none")
            << std::optional<Json>(withoutPhone) << fields(" ", "张三", "S-1")
            << std::optional<QList<AssignmentDraft>>(QList<AssignmentDraft>())
            << R"({"nickname":"张三","staff_no":"S-1","email":null,"assignments":[]})";
    }

    void draftValuesFromTheFields()
    {
        QFETCH(std::optional<Json>, user);
        QFETCH(EditorValues, values);
        QFETCH(std::optional<QList<AssignmentDraft>>, assignments);
        QFETCH(QString, body);
        SaveWorld world;
        const std::optional<UserEntry> target = userEntry(user);

        // Profile editing is allowed and the roles are unchanged, so exactly one write is
        // expected, whether it creates or updates.
        runTask(world.model->saveUser(values, assignments, target, IdSet{id("5")}, true, std::nullopt));

        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        // The write and the list reload that follows it.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.first().method, target ? QByteArray("PUT") : QByteArray("POST"));
        QCOMPARE(QString::fromUtf8(requests.first().body), body);
    }

    // The failures column is a flat list of key and message pairs, in the order in which they must
    // be reported.
    void checksFailBeforeAnythingIsSent_data()
    {
        QTest::addColumn<std::optional<Json>>("user");
        QTest::addColumn<EditorValues>("values");
        QTest::addColumn<QStringList>("failures");

        Json badStored = userJson("11");
        badStored["phone"] = "12345";
        const std::optional<Json> stored(userJson("11"));
        // A phone that is already stored cannot be blanked, whereas a user without one may leave
        // the field empty.
        QTest::newRow("stored phone removed")
            << stored << fields(" ", "张三") << QStringList({"phone", "请输入有效的中国大陆手机号"});
        // One digit short: ten instead of eleven.
        QTest::newRow("stored phone replaced by a bad one")
            << stored << fields("1380013800", "张三") << QStringList({"phone", "请输入有效的中国大陆手机号"});
        // Both problems are collected in one failure, the name first, so the form can mark both
        // fields at once.
        QTest::newRow("bad name and bad phone")
            << std::optional<Json>() << fields("12", "张@三")
            << QStringList({"nickname", "姓名仅支持中文、英文字母、数字和·", "phone", "请输入有效的中国大陆手机号"});
        // The ideographic space is removed like the plain ones, which leaves an empty name.
        QTest::newRow("empty name") << stored << fields("13800138000", " \u3000 ")
                                    << QStringList({"nickname", "请输入姓名"});
        // A missing name field fails just like an empty one.
        QTest::newRow("no name field") << std::optional<Json>() << EditorValues()
                                       << QStringList({"nickname", "请输入姓名"});
    }

    void checksFailBeforeAnythingIsSent()
    {
        QFETCH(std::optional<Json>, user);
        QFETCH(EditorValues, values);
        QFETCH(QStringList, failures);
        SaveWorld world;
        const std::optional<UserEntry> target = userEntry(user);

        // Failures tied to fields have their own type, with a message for each key; the refusals
        // tested further down arrive as ApiFailure.
        const auto failure = runTaskExpectingFailure<FieldFailures>(
            world.model->saveUser(values, std::nullopt, target, IdSet{id("5")}, true, std::nullopt));

        QStringList seen;
        for (const auto &[key, message] : failure.fields())
            seen << key << message;
        QCOMPARE(seen, failures);
        // The failure's general text is the message of its first field, which is entry 1 of the
        // flat list.
        QCOMPARE(QString::fromUtf8(failure.what()), failures.at(1));
        QVERIFY(!failure.offline());
        QCOMPARE(world.fixture.service.takeRequests().size(), 0);
    }

    // A stored phone such as 12345 would fail the format check, but it is sent as it stands when
    // the user did not touch it. Otherwise old data would block edits to other fields, such as the
    // name.
    void anUnchangedStoredPhoneIsNotChecked()
    {
        SaveWorld world;
        Json stored = userJson("11");
        stored["phone"] = "12345";

        runTask(world.model->saveUser(fields("12345", "张三"), std::nullopt, userEntry(stored), IdSet(), true,
                                      std::nullopt));

        const QList<RecordedRequest> requests = world.fixture.service.takeRequests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(QString::fromUtf8(requests.first().body),
                 QStringLiteral(R"({"phone":"12345","nickname":"张三","staff_no":null,"email":null})"));
    }

    // Each row breaks one rule while the fields themselves are valid, so the message can only come
    // from the check on roles or rights.
    void refusalsCarryTheirMessages_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<std::optional<Json>>("user");
        QTest::addColumn<bool>("withRoles");
        QTest::addColumn<bool>("profileEditable");
        QTest::addColumn<QString>("message");

        // This target's role kind makes it protected, even from the administrator who is signed
        // in.
        const std::optional<Json> managed(userJson("11", "ENABLED", "ADMINISTRATOR"));
        QTest::newRow("new user without roles") << allUserCodes << true << std::optional<Json>() << false << true
                                                << "请为新用户分配至少一个角色";
        QTest::newRow("new user by a member") << allUserCodes << false << std::optional<Json>() << true << true
                                              << "仅当前公司管理员可新增账号";
        // Profile editing is off here, so the refusal must come from the roles step; the next row
        // turns this round.
        QTest::newRow("roles of a protected user") << allUserCodes << true << managed << true << false
                                                   << "无权分配该用户的角色";
        QTest::newRow("profile of a protected user")
            << allUserCodes << true << managed << false << true << "无权编辑该用户";
    }

    void refusalsCarryTheirMessages()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(std::optional<Json>, user);
        QFETCH(bool, withRoles);
        QFETCH(bool, profileEditable);
        QFETCH(QString, message);
        SaveWorld world(codes, administrator);
        const std::optional<UserEntry> target = userEntry(user);
        const IdSet roles = withRoles ? IdSet{id("5")} : IdSet();
        // Changed roles exist only for an existing user. For a new one the full set carries them.
        const OptionalIds changed = user && withRoles ? OptionalIds(roles) : OptionalIds();

        const auto failure = runTaskExpectingFailure<ApiFailure>(
            world.model->saveUser(fields("13800138000", "张三"), std::nullopt, target, roles, profileEditable, changed));

        QCOMPARE(QString::fromUtf8(failure.what()), message);
        QCOMPARE(world.fixture.service.takeRequests().size(), 0);
    }

    // Saving the viewer's own account may alter the viewer's own rights, so the access context is
    // reloaded along with the list. Holding both replies shows that the two requests overlap and
    // that the save waits for both.
    void theOwnAccountRefreshesAccessAndListTogether()
    {
        SaveWorld world;
        // Replies must be held before the save starts; otherwise they could be answered at once
        // and the overlap would go unseen.
        holdReplies(world.fixture.service, "GET", QStringLiteral("/users"));
        holdReplies(world.fixture.service, "GET", QStringLiteral("/me/context"));

        const auto saved = launch(world.model->saveUser(fields("13800138000", "张三"), std::nullopt,
                                                        userEntry(userJson(viewerId)), IdSet(), true, std::nullopt));

        // Both reloads are on their way while neither has answered.
        FakeStream *first = world.fixture.service.waitForStream();
        FakeStream *second = world.fixture.service.waitForStream();
        QVERIFY(first && second);
        QStringList targets = world.takeTargets();
        QCOMPARE(targets.takeFirst(), QStringLiteral("PUT /api/users/7"));
        // The write must come first, but the two reloads may start in either order, so only they
        // are sorted.
        targets.sort();
        QCOMPARE(targets, QStringList({"GET /api/me/context", firstPage}));

        // Checking before each release proves that one answered reload is not enough to finish the
        // save.
        for (FakeStream *held : {first, second}) {
            QVERIFY(!saved->done);
            // Which stream came first is not fixed, so the path decides which reply it gets.
            release(held, held->request().path.endsWith(QLatin1String("/users")) ? usersPage({"7"}) : Json::object());
        }
        QTRY_VERIFY(saved->done);
        QVERIFY(!saved->failure);
        // The released page has reached the model, so the list was really replaced and not merely
        // requested.
        QCOMPARE(userIds(world.model->data()->items()), QStringList({"7"}));
    }

    // Without the right to read users the list reload is skipped, while the viewer's own access is
    // still refreshed.
    void withoutUserReadOnlyTheAccessIsRefreshed()
    {
        SaveWorld world({userWrite, roleRead}, true);

        runTask(world.model->saveUser(fields("13800138000", "张三"), std::nullopt, userEntry(userJson(viewerId)),
                                      IdSet(), true, std::nullopt));

        QCOMPARE(world.takeTargets(), QStringList({"PUT /api/users/7", "GET /api/me/context"}));
    }

    void aServiceFailureReachesTheCaller()
    {
        SaveWorld world;
        // This answer for the exact path takes the place of the wildcard registered by SaveWorld.
        world.fixture.answer("PUT", QStringLiteral("/users/11"), FakeService::failure(409, 40900, "手机号已被使用"));

        // Roles are changed as well, so a second write would follow if the first one succeeded.
        const auto failure = runTaskExpectingFailure<ApiFailure>(world.model->saveUser(
            fields("13800138000", "张三"), std::nullopt, userEntry(userJson("11")), IdSet(), true,
            OptionalIds(IdSet{id("2")})));

        QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("手机号已被使用"));
        // Neither the roles nor a reload follow a failed profile write.
        QCOMPARE(world.takeTargets(), QStringList({"PUT /api/users/11"}));
        // The failure goes to the caller of the save alone; the model's own error stays empty.
        QCOMPARE(world.model->error(), std::nullopt);
    }
};

QTEST_MAIN(UserSaveTest)
#include "tst_user_save.moc"
