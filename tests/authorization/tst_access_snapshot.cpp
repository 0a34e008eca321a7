/*
 * Checks how AccessSnapshot::fromJson turns two replies, a context object and a module list, into
 * one value, and which replies it refuses with a FormatFailure. Small builders supply valid JSON,
 * which the tests patch one aspect at a time, so a changed result can be traced to that patch.
 * Further tests cover what is derived from a snapshot: exact permission checks, the capabilities
 * used to tell whether access changed, and copies with a new profile or logo. The tests share no
 * state, as each one builds its own JSON and snapshots.
 */
#include "authorization/access_snapshot.h"
#include "foundation/failure.h"

#include <QTest>

using namespace quorvine::authorization;
using namespace quorvine::foundation;

namespace {

// Fills the optional fields too and carries the edge cases that the tests count on: the largest
// signed 64-bit number as an id, a null position, a repeated permission and a time with an offset
// and a fraction. Both administrator flags are true, so a row that sets one to false is a real
// change.
Json fullContext()
{
    Json context = Json::parse(R"({
        "user_id": "9223372036854775807",
        "tenant_id": "42",
        "nickname": "周小青",
        "phone": "13800000000",
        "tenant_name": "青藤科技",
        "staff_no": "S-0042",
        "gender": "FEMALE",
        "assignments": [
            {"department_name": "财务部", "position_name": "出纳"},
            {"department_name": "运营部", "position_name": null}
        ],
        "sidebar_roles": [
            {"id": "11", "role_name": "财务主管"},
            {"id": "7", "role_name": "运营"}
        ],
        "administrator": true,
        "super_administrator": true,
        "permissions": ["FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE",
                        "SYSTEM_USER_MANAGEMENT.READ", "SYSTEM_USER_MANAGEMENT.READ"],
        "next_access_change_at": "2024-05-01T08:30:00.5+08:00"
    })");
    // Kept out of the literal above: moc takes "//" inside a multi-line raw
    // string for a comment and then misses the test class.
    context["avatar_url"] = "https://cdn.example.test/a.png";
    context["tenant_logo_url"] = "https://cdn.example.test/logo.png";
    return context;
}

// Carries none of the fields that may be absent. Adding one here would hide its default from the
// test of absent fields.
Json minimalContext()
{
    return Json::parse(R"({
        "user_id": "3",
        "tenant_id": "4",
        "nickname": "老王",
        "tenant_name": "青藤科技",
        "administrator": false,
        "permissions": []
    })");
}

// The second module code, SYSTEM_MANAGEMENT-USER_MANAGEMENT, differs on purpose from the
// permission prefix SYSTEM_USER_MANAGEMENT in fullContext(). The allows() rows need the two to
// stay apart.
Json moduleList()
{
    return Json::parse(R"([
        {"id": "100", "module_code": "FINANCE_MANAGEMENT-BUSINESS_FLOW", "module_name": "财务收支:业务流水"},
        {"id": "101", "module_code": "SYSTEM_MANAGEMENT-USER_MANAGEMENT", "module_name": "系统管理:用户管理"}
    ])");
}

// Applies a JSON merge patch to the full context: a null removes the key, and an array replaces
// the old one whole instead of being joined to it. A null modules pointer selects moduleList().
// Empty text is no substitute for null, as Json::parse throws on it.
AccessSnapshot snapshotWith(const char *contextPatch, const char *modules = nullptr)
{
    Json context = fullContext();
    context.merge_patch(Json::parse(contextPatch));
    return AccessSnapshot::fromJson(context, modules ? Json::parse(modules) : moduleList());
}

// Keeps the set's own iteration order, which comparing two sets would ignore.
QStringList members(const QSet<QString> &set)
{
    return QStringList(set.cbegin(), set.cend());
}

} // namespace

class AccessSnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryFieldInTheOrderSent()
    {
        const AccessSnapshot snapshot = AccessSnapshot::fromJson(fullContext(), moduleList());

        // 9223372036854775807 is 2^63 - 1, the top of the signed 64-bit range. A detour through a
        // double would round it, so this also shows that the id arrives digit for digit.
        QCOMPARE(snapshot.userId(), DomainId(QStringLiteral("9223372036854775807")));
        QCOMPARE(snapshot.tenantId(), DomainId(QStringLiteral("42")));
        QCOMPARE(snapshot.nickname(), QStringLiteral("周小青"));
        QCOMPARE(snapshot.phone(), QStringLiteral("13800000000"));
        QCOMPARE(snapshot.tenantName(), QStringLiteral("青藤科技"));
        QCOMPARE(snapshot.staffNo(), std::optional<QString>(QStringLiteral("S-0042")));
        QCOMPARE(snapshot.avatarUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/a.png")));
        QCOMPARE(snapshot.gender(), std::optional<QString>(QStringLiteral("FEMALE")));
        QCOMPARE(snapshot.tenantLogoUrl(),
                 std::optional<QString>(QStringLiteral("https://cdn.example.test/logo.png")));

        // The null position becomes an empty optional, not an empty string, and the entry itself
        // is kept.
        const QList<ProfileAssignment> assignments{{QStringLiteral("财务部"), QStringLiteral("出纳")},
                                                   {QStringLiteral("运营部"), std::nullopt}};
        QCOMPARE(snapshot.assignments(), assignments);
        // Id 11 stays ahead of 7, so the roles are not sorted by number.
        const QList<SidebarRole> roles{{DomainId(QStringLiteral("11")), QStringLiteral("财务主管")},
                                       {DomainId(QStringLiteral("7")), QStringLiteral("运营")}};
        QCOMPARE(snapshot.sidebarRoles(), roles);
        // The expected entries have a code and a name but no id. The id in the reply must still be
        // well formed, as the refusal rows for modules show.
        const QList<ProductModule> modules{
            {QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"), QStringLiteral("财务收支:业务流水")},
            {QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT"), QStringLiteral("系统管理:用户管理")}};
        QCOMPARE(snapshot.modules(), modules);

        QVERIFY(snapshot.administrator());
        QVERIFY(snapshot.superAdministrator());
        // The duplicate code collapses into the set.
        QCOMPARE(snapshot.permissions(),
                 (QSet<QString>{QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"),
                                QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"),
                                QStringLiteral("SYSTEM_USER_MANAGEMENT.READ")}));
        // Must come before the dereference below: QVERIFY leaves the function when the optional is
        // empty.
        QVERIFY(snapshot.nextAccessChangeAt().has_value());
        // 08:30:00.5 at +08:00 is 00:30:00.500 UTC. The single digit after the point is tenths of
        // a second, so it gives 500 ms, not 5.
        QCOMPARE(*snapshot.nextAccessChangeAt(), QDateTime(QDate(2024, 5, 1), QTime(0, 30, 0, 500), Qt::UTC));
    }

    void absentOptionalFieldsGiveEmptyValues_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("absent") << QByteArray("{}");
        // Names the optional fields with an explicit null. A new optional field needs an entry
        // here to have its null case covered.
        QTest::newRow("null") << QByteArray(R"({"assignments": null, "sidebar_roles": null, "phone": null,
            "staff_no": null, "avatar_url": null, "gender": null, "tenant_logo_url": null,
            "super_administrator": null, "next_access_change_at": null})");
    }

    void absentOptionalFieldsGiveEmptyValues()
    {
        QFETCH(QByteArray, extra);
        Json context = minimalContext();
        // update() copies the nulls into the context. merge_patch() would treat them as removals
        // and turn the "null" row into a second "absent" row.
        context.update(Json::parse(extra));
        // An empty module list is a valid reply, unlike a missing one.
        const AccessSnapshot snapshot = AccessSnapshot::fromJson(context, Json::array());

        // The phone is a plain string, so absent reads as empty text, while the fields below it
        // have an optional that can say "not there".
        QCOMPARE(snapshot.phone(), QString());
        QCOMPARE(snapshot.staffNo(), std::nullopt);
        QCOMPARE(snapshot.avatarUrl(), std::nullopt);
        QCOMPARE(snapshot.gender(), std::nullopt);
        QCOMPARE(snapshot.tenantLogoUrl(), std::nullopt);
        QVERIFY(snapshot.assignments().isEmpty());
        QVERIFY(snapshot.sidebarRoles().isEmpty());
        QVERIFY(snapshot.modules().isEmpty());
        QVERIFY(snapshot.permissions().isEmpty());
        QVERIFY(!snapshot.administrator());
        // Unlike the administrator flag, which the minimal context sends as false, this one is
        // missing from it. Absence counts as no right.
        QVERIFY(!snapshot.superAdministrator());
        QCOMPARE(snapshot.nextAccessChangeAt(), std::nullopt);
    }

    // Other JSON types quietly count as false here and do not make the reply fail. The
    // administrator field is stricter: the refusal rows show that text in its place rejects the
    // whole reply.
    void superAdministratorOnlyForJsonTrue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("text true") << QByteArray(R"("true")") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("object") << QByteArray(R"({"value": true})") << false;
    }

    void superAdministratorOnlyForJsonTrue()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        Json context = minimalContext();
        context["super_administrator"] = Json::parse(value);
        QCOMPARE(AccessSnapshot::fromJson(context, Json::array()).superAdministrator(), expected);
    }

    // Each row gives a patch for the full context, the module text and the exact message expected.
    // The context and the modules are otherwise valid, so the message can only come from what the
    // row changed.
    void refusesMisfitReplies_data()
    {
        QTest::addColumn<QByteArray>("contextPatch");
        QTest::addColumn<QByteArray>("modules");
        QTest::addColumn<QString>("message");

        // Empty bytes stand for "use moduleList()". Rows aimed at the modules do the reverse and
        // pass "{}", a patch that changes nothing in the context.
        const QByteArray keepModules;
        QTest::newRow("user id as number") << QByteArray(R"({"user_id": 7})") << keepModules
                                           << QStringLiteral("后端 ID 必须字符串化");
        // The null removes user_id through the merge patch. A missing id gives the same message as
        // one of the wrong type.
        QTest::newRow("user id absent") << QByteArray(R"({"user_id": null})") << keepModules
                                        << QStringLiteral("后端 ID 必须字符串化");
        // "007" is text, so it passes the type check, and it would parse as 7. The leading zero
        // alone makes it invalid, which leaves one spelling for each id.
        QTest::newRow("tenant id leading zero") << QByteArray(R"({"tenant_id": "007"})") << keepModules
                                                << QStringLiteral("ID 必须为正数 long 的十进制字符串");
        QTest::newRow("nickname absent") << QByteArray(R"({"nickname": null})") << keepModules
                                         << QStringLiteral("接口字段 nickname 必须为字符串");
        // Optional means that absent or null is accepted; a value of the wrong type is still
        // refused, not treated as missing.
        QTest::newRow("avatar as number") << QByteArray(R"({"avatar_url": 5})") << keepModules
                                          << QStringLiteral("接口字段 avatar_url 必须为字符串");
        QTest::newRow("phone as number") << QByteArray(R"({"phone": 13800000000})") << keepModules
                                         << QStringLiteral("接口字段 phone 必须为字符串");
        QTest::newRow("assignments as text") << QByteArray(R"({"assignments": "财务部"})") << keepModules
                                             << QStringLiteral("接口列表格式不正确");
        // The list itself is fine here, so the complaint is about its element. The row above has
        // no list at all and gets the list message.
        QTest::newRow("assignment not an object") << QByteArray(R"({"assignments": ["财务部"]})") << keepModules
                                                  << QStringLiteral("接口对象格式不正确");
        // Only the position may be missing from an assignment; the full context has one whose
        // position is null.
        QTest::newRow("assignment without department")
            << QByteArray(R"({"assignments": [{"position_name": "出纳"}]})") << keepModules
            << QStringLiteral("接口字段 department_name 必须为字符串");
        QTest::newRow("role id as number") << QByteArray(R"({"sidebar_roles": [{"id": 11, "role_name": "运营"}]})")
                                           << keepModules << QStringLiteral("后端 ID 必须字符串化");
        // "0" consists of digits and is text, but ids start at 1.
        QTest::newRow("role id zero") << QByteArray(R"({"sidebar_roles": [{"id": "0", "role_name": "运营"}]})")
                                      << keepModules << QStringLiteral("ID 必须为正数 long 的十进制字符串");
        QTest::newRow("role without name") << QByteArray(R"({"sidebar_roles": [{"id": "11"}]})") << keepModules
                                           << QStringLiteral("接口字段 role_name 必须为字符串");
        QTest::newRow("tenant name absent") << QByteArray(R"({"tenant_name": null})") << keepModules
                                            << QStringLiteral("接口字段 tenant_name 必须为字符串");
        QTest::newRow("administrator as text") << QByteArray(R"({"administrator": "true"})") << keepModules
                                               << QStringLiteral("接口字段 administrator 必须为布尔值");
        QTest::newRow("administrator absent") << QByteArray(R"({"administrator": null})") << keepModules
                                              << QStringLiteral("接口字段 administrator 必须为布尔值");
        // Missing permissions are an error, whereas missing assignments or roles simply give empty
        // lists. A user without permissions must be sent as [], as in minimalContext().
        QTest::newRow("permissions absent") << QByteArray(R"({"permissions": null})") << keepModules
                                            << QStringLiteral("接口列表格式不正确");
        // One bad element rejects the reply; the valid "A.READ" before it is not kept as a partial
        // result.
        QTest::newRow("permission as number") << QByteArray(R"({"permissions": ["A.READ", 3]})") << keepModules
                                              << QStringLiteral("权限编码必须为字符串");
        QTest::newRow("modules not a list") << QByteArray("{}") << QByteArray(R"({"id": "1"})")
                                            << QStringLiteral("接口列表格式不正确");
        QTest::newRow("module not an object") << QByteArray("{}") << QByteArray(R"(["FINANCE"])")
                                              << QStringLiteral("接口对象格式不正确");
        QTest::newRow("module id as number")
            << QByteArray("{}") << QByteArray(R"([{"id": 100, "module_code": "A", "module_name": "甲"}])")
            << QStringLiteral("后端 ID 必须字符串化");
        QTest::newRow("module id absent") << QByteArray("{}")
                                          << QByteArray(R"([{"module_code": "A", "module_name": "甲"}])")
                                          << QStringLiteral("后端 ID 必须字符串化");
        QTest::newRow("module without code") << QByteArray("{}") << QByteArray(R"([{"id": "1", "module_name": "甲"}])")
                                             << QStringLiteral("接口字段 module_code 必须为字符串");
        QTest::newRow("module without name") << QByteArray("{}") << QByteArray(R"([{"id": "1", "module_code": "A"}])")
                                             << QStringLiteral("接口字段 module_name 必须为字符串");
        // Without Z or an offset the text does not name one instant, so no local zone is assumed.
        QTest::newRow("change time without zone")
            << QByteArray(R"({"next_access_change_at": "2024-05-01T08:30:00"})") << keepModules
            << QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒");
        QTest::newRow("change time as number") << QByteArray(R"({"next_access_change_at": 1714552200000})")
                                               << keepModules
                                               << QStringLiteral("接口字段 next_access_change_at 必须为字符串");
        // Several misfits: the one read first is reported.
        QTest::newRow("nickname before permissions")
            << QByteArray(R"({"nickname": 1, "permissions": [1]})") << QByteArray(R"([1])")
            << QStringLiteral("接口字段 nickname 必须为字符串");
        // tenant_name stands before sidebar_roles in the patch and in the full context, yet the
        // role is reported. The reader's own order decides, not the order of the text.
        QTest::newRow("roles before tenant name")
            << QByteArray(R"({"tenant_name": null, "sidebar_roles": [{"id": 1, "role_name": "运营"}]})")
            << keepModules << QStringLiteral("后端 ID 必须字符串化");
        // Both replies are wrong here. The permission is reported, so the module list has not been
        // judged by then.
        QTest::newRow("permissions before modules") << QByteArray(R"({"permissions": [true]})")
                                                    << QByteArray(R"([{"id": 1}])")
                                                    << QStringLiteral("权限编码必须为字符串");
        // "soon" is no valid time, but the module id is reported. The change time is therefore
        // read after the modules, although it belongs to the context.
        QTest::newRow("modules before change time")
            << QByteArray(R"({"next_access_change_at": "soon"})") << QByteArray(R"([{"id": 1}])")
            << QStringLiteral("后端 ID 必须字符串化");
    }

    void refusesMisfitReplies()
    {
        QFETCH(QByteArray, contextPatch);
        QFETCH(QByteArray, modules);
        QFETCH(QString, message);

        Json context = fullContext();
        // A merge patch drops keys set to null; "absent" and "null" read alike here.
        context.merge_patch(Json::parse(contextPatch));
        // Picks the list to send: empty bytes give the valid moduleList(), so only a row with its
        // own text can go wrong in the modules.
        const Json moduleValue = modules.isEmpty() ? moduleList() : Json::parse(modules);
        // Only FormatFailure is caught. An exception of another type leaves the function and fails
        // the test, so the kind of failure is checked along with its text.
        try {
            AccessSnapshot::fromJson(context, moduleValue);
            QFAIL("a misfit reply was accepted");
        } catch (const FormatFailure &failure) {
            QCOMPARE(failure.message(), message);
        }
    }

    // The rows are measured against the permissions of fullContext(), which hold
    // SYSTEM_USER_MANAGEMENT.READ but no WRITE for that resource.
    void allowsExactCodesOnly_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("granted") << QStringLiteral("SYSTEM_USER_MANAGEMENT.READ") << true;
        QTest::newRow("lower case") << QStringLiteral("system_user_management.read") << false;
        QTest::newRow("mixed case suffix") << QStringLiteral("SYSTEM_USER_MANAGEMENT.Read") << false;
        QTest::newRow("write not granted") << QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE") << false;
        // The module is in the list, yet seeing a module grants nothing. The lookup uses the
        // permission set, where the resource is spelled differently.
        QTest::newRow("module code, not resource code") << QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT.READ")
                                                        << false;
        // No match by prefix: the name of a resource without its action is not a permission.
        QTest::newRow("prefix") << QStringLiteral("SYSTEM_USER_MANAGEMENT") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void allowsExactCodesOnly()
    {
        QFETCH(QString, code);
        QFETCH(bool, allowed);
        // The full context is that of an administrator and super administrator, and still WRITE is
        // not allowed. allows() looks at the codes alone; callers who want administrators to pass
        // must check those flags themselves.
        QCOMPARE(AccessSnapshot::fromJson(fullContext(), moduleList()).allows(code), allowed);
    }

    // Capabilities hold the part of a snapshot that decides access, so two loads that differ only
    // in names, pictures or order must compare equal.
    void capabilitiesIgnoreOrderAndDisplayFields()
    {
        const AccessSnapshot first = AccessSnapshot::fromJson(fullContext(), moduleList());
        Json reordered = fullContext();
        reordered["nickname"] = "另一个名字";
        reordered["tenant_logo_url"] = nullptr;
        reordered["sidebar_roles"] = Json::array();
        // The same three distinct codes as before, in another order and without the repeat: four
        // entries there and three here give one equal set.
        reordered["permissions"] = Json::parse(R"(["SYSTEM_USER_MANAGEMENT.READ",
            "FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE", "FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"])");
        // Ids, names and order all change; the two module codes stay, and they are what the
        // capabilities keep.
        const Json renamedModules = Json::parse(R"([
            {"id": "201", "module_code": "SYSTEM_MANAGEMENT-USER_MANAGEMENT", "module_name": "用户"},
            {"id": "200", "module_code": "FINANCE_MANAGEMENT-BUSINESS_FLOW", "module_name": "流水"}
        ])");
        const AccessSnapshot second = AccessSnapshot::fromJson(reordered, renamedModules);

        QVERIFY(first.capabilities() == second.capabilities());
        // Equal values must have equal hashes, or a QSet or QHash keyed by capabilities could hold
        // the same access twice.
        QCOMPARE(qHash(first.capabilities()), qHash(second.capabilities()));
        QCOMPARE(first.capabilities().moduleCodes(),
                 (QSet<QString>{QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"),
                                QStringLiteral("SYSTEM_MANAGEMENT-USER_MANAGEMENT")}));
        QCOMPARE(first.capabilities().permissions(), first.permissions());
        QCOMPARE(first.capabilities().userId(), first.userId());
        QCOMPARE(first.capabilities().tenantId(), first.tenantId());
    }

    // Each row changes one input that must count. Together with the test above, they mark the
    // border between access data and display data.
    void capabilitiesDifferWhenAccessDiffers_data()
    {
        QTest::addColumn<QByteArray>("contextPatch");
        QTest::addColumn<QByteArray>("modules");
        QTest::newRow("user") << QByteArray(R"({"user_id": "8"})") << QByteArray();
        QTest::newRow("tenant") << QByteArray(R"({"tenant_id": "43"})") << QByteArray();
        QTest::newRow("administrator") << QByteArray(R"({"administrator": false})") << QByteArray();
        QTest::newRow("super administrator") << QByteArray(R"({"super_administrator": false})") << QByteArray();
        // Drops only the WRITE code. The repeat of the READ code is gone too, but that alone would
        // make no difference.
        QTest::newRow("permission removed")
            << QByteArray(R"({"permissions": ["FINANCE_MANAGEMENT-BUSINESS_FLOW.READ", "SYSTEM_USER_MANAGEMENT.READ"]})")
            << QByteArray();
        QTest::newRow("module removed")
            << QByteArray("{}")
            << QByteArray(R"([{"id": "100", "module_code": "FINANCE_MANAGEMENT-BUSINESS_FLOW", "module_name": "流水"}])");
    }

    void capabilitiesDifferWhenAccessDiffers()
    {
        QFETCH(QByteArray, contextPatch);
        QFETCH(QByteArray, modules);
        const AccessCapabilities base = AccessSnapshot::fromJson(fullContext(), moduleList()).capabilities();
        // The empty bytes become a null pointer, because snapshotWith() parses whatever text it is
        // given.
        const AccessCapabilities changed
            = snapshotWith(contextPatch.constData(), modules.isEmpty() ? nullptr : modules.constData()).capabilities();
        // Both operators are called, so the two cannot drift apart unnoticed.
        QVERIFY(!(base == changed));
        QVERIFY(base != changed);
    }

    void capabilitiesHashIgnoresSetIterationOrder()
    {
        // Equal sets with different histories iterate differently; a hash that
        // followed iteration order would tell them apart.
        QSet<QString> grown;
        QSet<QString> reserved;
        // Room for 4096 entries gives this set a far larger table than 64 insertions would, so the
        // same hashes land in other places.
        reserved.reserve(4096);
        QStringList codes;
        for (int index = 0; index < 64; ++index)
            codes << QStringLiteral("MODULE_%1.READ").arg(index);
        for (const QString &code : codes)
            grown.insert(code);
        // Inserts in reverse, so that codes which collide also arrive in another order.
        for (auto code = codes.crbegin(); code != codes.crend(); ++code)
            reserved.insert(*code);
        QCOMPARE(grown, reserved);
        // Guards the test itself: had both sets the same order, equal hashes below would prove
        // nothing about it.
        QVERIFY2(members(grown) != members(reserved), "fixture must iterate in two different orders");

        const DomainId user(QStringLiteral("1"));
        const DomainId tenant(QStringLiteral("2"));
        // The two sets swap places between left and right, so both set arguments are tested with
        // both orders.
        const AccessCapabilities left(user, tenant, false, false, grown, reserved);
        const AccessCapabilities right(user, tenant, false, false, reserved, grown);
        QVERIFY(left == right);
        QCOMPARE(qHash(left), qHash(right));
        // The seed must feed into the hash the same way on both sides; a QSet passes its own seed,
        // not the default one.
        QCOMPARE(qHash(left, 99), qHash(right, 99));

        // Uses hash and equality together, as a container does: the second value must find the
        // first and not be added.
        QSet<AccessCapabilities> distinct{left, right};
        QCOMPARE(distinct.size(), 1);
    }

    void withProfileReplacesOnlyTheProfile()
    {
        const AccessSnapshot original = AccessSnapshot::fromJson(fullContext(), moduleList());
        // The arguments are the complete new profile, not a list of changes. The empty optional
        // clears the avatar; it does not mean "leave as it is".
        const AccessSnapshot edited
            = original.withProfile(QStringLiteral("新昵称"), std::nullopt, QStringLiteral("13900000000"));

        QCOMPARE(edited.nickname(), QStringLiteral("新昵称"));
        QCOMPARE(edited.avatarUrl(), std::nullopt);
        QCOMPARE(edited.phone(), QStringLiteral("13900000000"));

        // Lists the fields that must be carried over one by one. A field added to the snapshot
        // needs a line here, or its loss in the copy would go unnoticed.
        QCOMPARE(edited.userId(), original.userId());
        QCOMPARE(edited.tenantId(), original.tenantId());
        QCOMPARE(edited.tenantName(), original.tenantName());
        QCOMPARE(edited.tenantLogoUrl(), original.tenantLogoUrl());
        QCOMPARE(edited.staffNo(), original.staffNo());
        QCOMPARE(edited.gender(), original.gender());
        QCOMPARE(edited.permissions(), original.permissions());
        QCOMPARE(edited.modules(), original.modules());
        QCOMPARE(edited.assignments(), original.assignments());
        QCOMPARE(edited.sidebarRoles(), original.sidebarRoles());
        QCOMPARE(edited.administrator(), original.administrator());
        QCOMPARE(edited.superAdministrator(), original.superAdministrator());
        QCOMPARE(edited.nextAccessChangeAt(), original.nextAccessChangeAt());
        QVERIFY(edited.capabilities() == original.capabilities());

        // The source snapshot stays as it was.
        QCOMPARE(original.nickname(), QStringLiteral("周小青"));
        QCOMPARE(original.avatarUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/a.png")));
        QCOMPARE(original.phone(), QStringLiteral("13800000000"));

        // The reverse of the first edit: an avatar is set, and an empty phone replaces the number
        // already there.
        const AccessSnapshot withAvatar = original.withProfile(
            QStringLiteral("新昵称"), QStringLiteral("https://cdn.example.test/b.png"), QString());
        QCOMPARE(withAvatar.avatarUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/b.png")));
        QCOMPARE(withAvatar.phone(), QString());
    }

    void withTenantLogoReplacesOnlyTheLogo()
    {
        const AccessSnapshot original = AccessSnapshot::fromJson(fullContext(), moduleList());
        const AccessSnapshot replaced = original.withTenantLogo(QStringLiteral("https://cdn.example.test/new.png"));
        QCOMPARE(replaced.tenantLogoUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/new.png")));
        QCOMPARE(replaced.nickname(), original.nickname());
        QCOMPARE(replaced.avatarUrl(), original.avatarUrl());
        QCOMPARE(replaced.phone(), original.phone());
        QCOMPARE(replaced.tenantName(), original.tenantName());
        QCOMPARE(replaced.permissions(), original.permissions());
        QCOMPARE(replaced.modules(), original.modules());
        QCOMPARE(original.tenantLogoUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/logo.png")));

        // An empty optional removes the logo, just as it removes the avatar in withProfile().
        QCOMPARE(original.withTenantLogo(std::nullopt).tenantLogoUrl(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(AccessSnapshotTest)
#include "tst_access_snapshot.moc"
