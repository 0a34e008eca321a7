/*
 * Runs TenancyApiService over a real HTTP client against a fake service, and checks both the
 * request that goes out and the value or failure that comes back. A table maps operation names to
 * small coroutines that call the service and turn the result into text, so one data-driven test
 * can compare them all. Data rows supply the reply, the expected method, target and body, and the
 * expected text. The tests for malformed replies and service failures look up the same table by
 * name, so renaming a key means changing the rows that use it.
 */
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "support/fake_service.h"
#include "support/task_runner.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/data/tenancy_api_service.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <functional>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Carries the role keys alone. Rows use it bare as a role entry, merge binding() into it for a
// role option, or add "effective" to it for a user's role.
Json role()
{
    return Json::parse(R"({"id":"21","role_name":"出纳","role_kind":"CUSTOM","role_status":"ENABLED"})");
}

// The four flags without an owner: merged flat into a role they make a role option, and with a
// "user" object added they make a role's user entry.
Json binding()
{
    return Json::parse(R"({"assigned":true,"effective":true,"can_bind":false,"can_unbind":true})");
}

//! A body handed through unchanged: key order and null must survive.
Json passedBody()
{
    // "z" stands before "a" and holds null, so sorting the keys or dropping nulls would change the
    // text. The data function dumps this same value to get the expected body.
    return Json::parse(R"({"z":null,"a":[1,"2"],"m":{"k":false}})");
}

// Joins the ids in list order and keeps duplicates, so the text also shows order and count; an
// empty list gives an empty text. Callers must name T, as in idsOf<UserEntry>, because a lambda
// cannot be matched to the std::function parameter while T is still being deduced.
template<typename T>
QString idsOf(const QList<T> &items, const std::function<QString(const T &)> &idOf)
{
    QStringList ids;
    for (const T &item : items)
        ids << idOf(item);
    return ids.join(QLatin1Char(','));
}

// Puts the ids first although they are the last argument: pageText(31, 2, 10, "12,11") gives
// "12,11|31|2|10". The ids go in before the numbers, so they must not contain a percent marker
// that a later arg() would replace.
QString pageText(qint64 total, qint64 number, qint64 size, const QString &ids)
{
    return QStringLiteral("%1|%2|%3|%4").arg(ids).arg(total).arg(number).arg(size);
}

// Result text of operations that return nothing or whose value is not examined. For them the row
// checks the request and that the task finishes.
const QString done = QStringLiteral("done");

// Each operation runs against the service and answers its result as text.
using Operation = QCoro::Task<QString> (*)(TenancyApiService *);

// Built on the first call and shared by all rows afterwards. QHash::value() returns a null
// function pointer for an unknown name, so a key used by a row has to exist here exactly as
// spelled.
const QHash<QString, Operation> &operations()
{
    // The lambdas must stay without captures: that lets them convert to the plain function pointer
    // type, and a coroutine lambda with captures could outlive the closure object that holds them.
    static const QHash<QString, Operation> table = {
        {"users unfiltered",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // All other fields keep their defaults, which the matching row expects as page 1,
             // size 10 and no sort parameters. The keyword is only a space, a tab and a space, and
             // must not produce a name parameter.
             UserListQuery query;
             query.keyword = QStringLiteral(" \t ");
             auto task = service->users(query);
             const auto result = co_await std::move(task);
             // The numbers are read from the parsed reply, not from the query, so a service that
             // merely echoed the requested page would fail the comparison.
             co_return pageText(result.total(), result.page(), result.pageSize(),
                                idsOf<UserEntry>(result.items(), [](const UserEntry &u) { return u.id.value(); }));
         }},
        {"users filtered ascending",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // In field order this is department 5, the keyword, page 3, size 20, position 8 and
             // ascending staff numbers. The keyword loses its outer spaces but keeps the inner
             // one, which is sent as a plus sign.
             UserListQuery query{id("5"), QStringLiteral(" 张 三 "), 3, 20, id("8"), true};
             auto task = service->users(query);
             const auto result = co_await std::move(task);
             co_return QString::number(result.items().size());
         }},
        {"users descending",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             UserListQuery query;
             // An explicit false differs from leaving the field unset: unset sends no sort
             // parameters, true sends asc and false sends desc.
             query.staffNoAscending = false;
             auto task = service->users(query);
             co_await std::move(task);
             co_return done;
         }},
        {"createUser",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // The temporary body is destroyed at the end of this statement, before the task is
             // awaited. The operation must therefore own whatever it still needs once it has
             // suspended; the same holds for the temporary ids and texts passed below.
             auto task = service->createUser(passedBody());
             const CreatedAccount account = co_await std::move(task);
             co_return account.user.id.value();
         }},
        {"editUser",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->editUser(id("11"), passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"userStatus",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->userStatus(id("11"), QStringLiteral("DISABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"deleteUser",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->deleteUser(id("11"));
             co_await std::move(task);
             co_return done;
         }},
        {"resetPassword",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->resetPassword(id("11"));
             co_await std::move(task);
             co_return done;
         }},
        {"reorderUsers",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->reorderUsers(passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"assignRoles",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // The repeated "3" is dropped and insertion order is kept, so the body lists "3" then
             // "1". A sorted set would send them the other way round and fail the row.
             OrderedSet<QString> roles{QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("3")};
             auto task = service->assignRoles(id("11"), roles);
             co_await std::move(task);
             co_return done;
         }},
        {"userRoleOptions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->userRoleOptions(id("11"));
             const auto options = co_await std::move(task);
             co_return idsOf<RoleOption>(options, [](const RoleOption &o) { return o.role.id.value(); });
         }},
        {"newUserRoleOptions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Has no user id, so the path is the shared role-options one rather than one below a
             // user.
             auto task = service->newUserRoleOptions();
             const auto options = co_await std::move(task);
             co_return idsOf<RoleOption>(options, [](const RoleOption &o) { return o.role.id.value(); });
         }},
        {"userRolePermissions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->userRolePermissions(id("11"));
             const auto roles = co_await std::move(task);
             co_return idsOf<UserRoleEntry>(roles, [](const UserRoleEntry &r) { return r.role.id.value(); });
         }},
        {"roles without keyword",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // A null keyword has to leave the target as plain /api/roles, without an empty name
             // parameter.
             auto task = service->roles(QString());
             const auto roles = co_await std::move(task);
             co_return idsOf<RoleEntry>(roles, [](const RoleEntry &r) { return r.id.value(); });
         }},
        {"roles with keyword",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->roles(QStringLiteral(" 出纳 "));
             co_await std::move(task);
             co_return done;
         }},
        {"createRole",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->createRole(passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"editRole",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->editRole(id("21"), passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"deleteRole",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->deleteRole(id("21"));
             co_await std::move(task);
             co_return done;
         }},
        {"roleUsers",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // The blank keyword is left out of the target. Page 3 of size 20 is requested while
             // the reply reports page 2 of size 10, so the result text tells the two sources
             // apart.
             auto task = service->roleUsers(id("21"), QStringLiteral("  "), 3, 20);
             const auto result = co_await std::move(task);
             co_return pageText(result.total(), result.page(), result.pageSize(),
                                idsOf<RoleUserEntry>(result.items(),
                                                     [](const RoleUserEntry &e) { return e.user.id.value(); }));
         }},
        {"roleUsers with keyword",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->roleUsers(id("21"), QStringLiteral("zhang"), 1, 10);
             co_await std::move(task);
             co_return done;
         }},
        {"setRoleUserBinding",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->setRoleUserBinding(id("21"), id("11"), true);
             co_await std::move(task);
             co_return done;
         }},
        {"rolePermissions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->rolePermissions(id("21"));
             // The reply is a list but the result is an ordered set: "B.READ", "A.READ", "B.READ"
             // comes back as "B.READ,A.READ", with the first occurrence deciding the position.
             const OrderedSet<QString> codes = co_await std::move(task);
             co_return codes.values().join(QLatin1Char(','));
         }},
        {"assignPermissions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Deliberately not alphabetical: the body must list the codes in insertion order.
             OrderedSet<QString> codes{QStringLiteral("B.WRITE"), QStringLiteral("A.READ")};
             auto task = service->assignPermissions(id("21"), codes);
             co_await std::move(task);
             co_return done;
         }},
        {"setRoleSidebarVisibility",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->setRoleSidebarVisibility(id("21"), false);
             co_await std::move(task);
             co_return done;
         }},
        {"permissionModules",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->permissionModules(id("21"));
             const auto modules = co_await std::move(task);
             co_return idsOf<PermissionModule>(modules, [](const PermissionModule &m) { return m.moduleCode; });
         }},
        {"tenants",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Besides the outer spaces, this keyword holds two characters with a meaning in a
             // query string. Sent unescaped, the plus would read as a space and the ampersand
             // would end the parameter, so the row expects a%2Bb%26c.
             auto task = service->tenants(QStringLiteral(" a+b&c "), 1, 50);
             const auto result = co_await std::move(task);
             co_return pageText(result.total(), result.page(), result.pageSize(),
                                idsOf<TenantEntry>(result.items(), [](const TenantEntry &t) { return t.id.value(); }));
         }},
        {"createTenant",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->createTenant(passedBody());
             // The reply nests the new account under "administrator", yet the result has the same
             // type as for createUser, with the user directly in it.
             const CreatedAccount account = co_await std::move(task);
             co_return account.user.id.value();
         }},
        {"editTenant",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Unlike a search keyword, the name goes into the body with its outer spaces intact;
             // this layer does not trim it.
             auto task = service->editTenant(id("41"), QStringLiteral(" 新名 "));
             co_await std::move(task);
             co_return done;
         }},
        {"tenantStatus",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->tenantStatus(id("41"), QStringLiteral("ENABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"deleteTenant",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->deleteTenant(id("41"));
             co_await std::move(task);
             co_return done;
         }},
        {"reorderTenants",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->reorderTenants(passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"modules",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->modules(id("41"));
             const auto modules = co_await std::move(task);
             co_return idsOf<ModuleOption>(modules, [](const ModuleOption &m) { return m.id.value(); });
         }},
        {"grants",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->grants(id("41"));
             const auto grants = co_await std::move(task);
             co_return idsOf<ModuleGrant>(grants, [](const ModuleGrant &g) { return g.moduleId.value(); });
         }},
        {"grant",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->grant(id("41"), id("51"), passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"renameModule",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // The request takes the id for its path and the code for its body from this object.
             // The old name must not appear; the new one is the second argument.
             ModuleOption module{id("51"), QStringLiteral("财务:收支"), QStringLiteral("FINANCE"), true, false};
             auto task = service->renameModule(module, QStringLiteral("财务:流水"));
             co_await std::move(task);
             co_return done;
         }},
        {"reorderModules",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->reorderModules(passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"directory of positions",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Combines the inactive flag, a department filter and a blank keyword that must
             // vanish from the target. The kind selects the path, here /api/positions.
             auto task = service->directory(DirectoryKind::Positions, id("5"), true, QStringLiteral("  "));
             const auto entries = co_await std::move(task);
             co_return idsOf<DirectoryEntry>(entries, [](const DirectoryEntry &e) { return e.id.value(); });
         }},
        {"directory of departments",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // Without a department the department_id parameter is left out, while
             // include_inactive is still sent as false.
             auto task = service->directory(DirectoryKind::Departments, std::nullopt, false, QString());
             co_await std::move(task);
             co_return done;
         }},
        {"directory with keyword",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->directory(DirectoryKind::Departments, id("5"), false, QStringLiteral(" 华东 "));
             co_await std::move(task);
             co_return done;
         }},
        {"saveDirectory new",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             // The optional id decides between creating and replacing: without one the body is
             // posted to the collection, with one it is put to that entry's own path.
             auto task = service->saveDirectory(DirectoryKind::Departments, std::nullopt, passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"saveDirectory existing",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->saveDirectory(DirectoryKind::Positions, id("61"), passedBody());
             co_await std::move(task);
             co_return done;
         }},
        {"deleteDirectory",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->deleteDirectory(DirectoryKind::Departments, id("61"));
             co_await std::move(task);
             co_return done;
         }},
        {"reorderDirectory",
         [](TenancyApiService *service) -> QCoro::Task<QString> {
             auto task = service->reorderDirectory(DirectoryKind::Positions, passedBody());
             co_await std::move(task);
             co_return done;
         }},
    };
    return table;
}

//! A fixture whose service answers every request with `data`.
struct Fixture
{
    // Answers any path below /api/, so a wrong path still gets a normal reply and shows up in the
    // request comparison instead of as a routing error. An empty optional gives an envelope
    // without a data key, which is not the same as data that is null.
    explicit Fixture(const std::optional<Json> &data)
    {
        answerEverything(service, data);
        // Set before any operation runs, so that the request test can look for this token in the
        // Authorization header.
        client.setToken(QStringLiteral("t-tenancy"));
    }
    // For replies that are not plain success envelopes, such as a failure with its own status. It
    // sets no token, so a test using it cannot expect the header checked elsewhere.
    explicit Fixture(const FakeReply &reply) { answerEverything(service, reply); }

    // Declaration order matters: the client needs the service's base URL and the api needs the
    // client. Members are destroyed in reverse, so neither is left using something already gone.
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    TenancyApiService api{client};
};

} // namespace

// Qt Test pairs a slot with its data function through the _data suffix, and calls the slot once
// per row. The last slot has no data function and runs once.
class TenancyApiServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void sendsEachOperation_data()
    {
        // Names and types must match the QFETCH calls in the test slot, and the order must match
        // the order in which the row helper streams its values.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply"); // the envelope's data, empty for none
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");

        const QByteArray passed = QByteArray::fromStdString(passedBody().dump());
        // Uses the operation name both as row title and as table key, so a failing row names its
        // operation. A discarded reply is stored as empty bytes, which no dumped JSON value can
        // be, so "no data" stays distinct from null, {} and [].
        const auto row = [](const char *operation, const Json &reply, const char *method, const char *target,
                            const QByteArray &body, const QString &result) {
            QTest::newRow(operation) << QString::fromLatin1(operation)
                                     << (reply.is_discarded() ? QByteArray() : QByteArray::fromStdString(reply.dump()))
                                     << QByteArray(method) << QByteArray(target) << body << result;
        };
        // A discarded value marks a reply without data. A default Json would be null and would be
        // dumped as the text null, giving an envelope that does have a data key.
        const Json none = Json(Json::value_t::discarded);

        // The account objects are built inside out: the user goes under "user", and that whole
        // object then goes under "administrator" for a new company.
        Json createdUser = Json::object();
        createdUser["user"] = minimalUser("12");
        Json createdTenant = Json::object();
        createdTenant["administrator"] = createdUser;
        Json option = role();
        // update() copies the flags to the same level as the role's own keys, so an option is one
        // flat object.
        option.update(binding());
        Json userRole = role();
        userRole["effective"] = true;
        // Here the flags are on the outer level while the user stays nested, the reverse of a role
        // option, where nothing is nested.
        Json roleUser = binding();
        roleUser["user"] = minimalUser("13");
        Json tenant = Json::parse(R"({"id":"41","tenant_name":"青藤","tenant_type":"CUSTOMER","tenant_status":"ENABLED"})");
        Json module = Json::parse(R"({"id":"51","module_name":"财务","module_code":"FINANCE","builtin":true})");
        Json grant = Json::parse(R"({"module_id":"51","entitlement_status":"PENDING"})");
        Json permissionModule = Json::parse(R"({"id":"31","module_code":"SYSTEM_ROLE_PERMISSION","module_name":"角色",
            "permissions":[]})");
        // The ids run against numeric order and the second entry is disabled and lacks
        // department_id. The expected "62,61" thus shows that order is kept, inactive entries are
        // not filtered out and the key may be absent.
        Json entries = Json::parse(R"([{"id":"62","name":"工程师","status":"ENABLED","sort":1,"department_id":"5"},
            {"id":"61","name":"经理","status":"DISABLED","sort":2}])");

        // The second user takes the default id 11, and pageOf fills in total 31, page 2 and size
        // 10. The request still asks for page 1, the query's default.
        row("users unfiltered", pageOf(Json::array({minimalUser("12"), minimalUser()})), "GET",
            "/api/users?page=1&page_size=10&include_deleted=false", noBody, pageText(31, 2, 10, "12,11"));
        // The literal fixes the parameter order as well: paging and the deleted flag first, then
        // name, department, position and sorting.
        row("users filtered ascending", pageOf(Json::array()), "GET",
            "/api/users?page=3&page_size=20&include_deleted=false&name=%E5%BC%A0+%E4%B8%89&department_id=5"
            "&position_id=8&sort_by=staff_no&sort_order=asc",
            noBody, "0");
        row("users descending", pageOf(Json::array()), "GET",
            "/api/users?page=1&page_size=10&include_deleted=false&sort_by=staff_no&sort_order=desc", noBody, done);
        row("createUser", createdUser, "POST", "/api/users", passed, "12");
        row("editUser", none, "PUT", "/api/users/11", passed, done);
        row("userStatus", none, "PUT", "/api/users/11/status", R"({"status":"DISABLED"})", done);
        row("deleteUser", none, "DELETE", "/api/users/11", noBody, done);
        // Replies with an empty object instead of no data, so the operation must accept a data
        // value it does not use. The PUT itself goes out without a body.
        row("resetPassword", Json::object(), "PUT", "/api/users/11/password", noBody, done);
        row("reorderUsers", none, "PUT", "/api/users/order", passed, done);
        row("assignRoles", none, "PUT", "/api/users/11/roles", R"({"role_ids":["3","1"]})", done);
        row("userRoleOptions", Json::array({option}), "GET", "/api/users/11/role-options", noBody, "21");
        // Sends the same option twice and expects "21,21": options are a plain list, so duplicates
        // are not merged as they are for permission codes.
        row("newUserRoleOptions", Json::array({option, option}), "GET", "/api/users/role-options", noBody, "21,21");
        row("userRolePermissions", Json::array({userRole}), "GET", "/api/users/11/role-permissions", noBody, "21");

        row("roles without keyword", Json::array({role()}), "GET", "/api/roles", noBody, "21");
        row("roles with keyword", Json::array(), "GET", "/api/roles?name=%E5%87%BA%E7%BA%B3", noBody, done);
        row("createRole", none, "POST", "/api/roles", passed, done);
        row("editRole", none, "PUT", "/api/roles/21", passed, done);
        row("deleteRole", none, "DELETE", "/api/roles/21", noBody, done);
        row("roleUsers", pageOf(Json::array({roleUser})), "GET", "/api/roles/21/users?page=3&page_size=20", noBody,
            pageText(31, 2, 10, "13"));
        row("roleUsers with keyword", pageOf(Json::array()), "GET", "/api/roles/21/users?page=1&page_size=10&name=zhang",
            noBody, done);
        row("setRoleUserBinding", none, "PUT", "/api/roles/21/users/11", R"({"bound":true})", done);
        row("rolePermissions", Json::array({"B.READ", "A.READ", "B.READ"}), "GET", "/api/roles/21/permissions",
            noBody, "B.READ,A.READ");
        row("assignPermissions", none, "PUT", "/api/roles/21/permissions",
            R"({"permission_codes":["B.WRITE","A.READ"]})", done);
        row("setRoleSidebarVisibility", none, "PUT", "/api/roles/21/sidebar-visibility", R"({"visible":false})",
            done);
        row("permissionModules", Json::array({permissionModule}), "GET", "/api/permission-modules?role_id=21",
            noBody, "SYSTEM_ROLE_PERMISSION");

        row("tenants", pageOf(Json::array({tenant})), "GET", "/api/platform/tenants?page=1&page_size=50&name=a%2Bb%26c",
            noBody, pageText(31, 2, 10, "41"));
        row("createTenant", createdTenant, "POST", "/api/platform/tenants", passed, "12");
        row("editTenant", none, "PUT", "/api/platform/tenants/41", R"({"name":" 新名 "})", done);
        row("tenantStatus", none, "PUT", "/api/platform/tenants/41/status", R"({"status":"ENABLED"})", done);
        row("deleteTenant", none, "DELETE", "/api/platform/tenants/41", noBody, done);
        row("reorderTenants", none, "PUT", "/api/platform/tenants/order", passed, done);
        row("modules", Json::array({module}), "GET", "/api/platform/tenants/41/available-modules", noBody, "51");
        row("grants", Json::array({grant}), "GET", "/api/platform/tenants/41/entitlements", noBody, "51");
        row("grant", none, "PUT", "/api/platform/tenants/41/entitlements/51", passed, done);
        // The path carries the module id but no company id, unlike the grant above, which is
        // addressed by both.
        row("renameModule", none, "PUT", "/api/platform/tenants/modules/51",
            R"({"module_name":"财务:流水","module_code":"FINANCE"})", done);
        row("reorderModules", none, "PUT", "/api/platform/tenants/module-order", passed, done);

        row("directory of positions", entries, "GET", "/api/positions?include_inactive=true&department_id=5", noBody,
            "62,61");
        row("directory of departments", Json::array(), "GET", "/api/departments?include_inactive=false", noBody, done);
        row("directory with keyword", Json::array(), "GET",
            "/api/departments?include_inactive=false&name=%E5%8D%8E%E4%B8%9C&department_id=5", noBody, done);
        row("saveDirectory new", none, "POST", "/api/departments", passed, done);
        row("saveDirectory existing", none, "PUT", "/api/positions/61", passed, done);
        row("deleteDirectory", none, "DELETE", "/api/departments/61", noBody, done);
        row("reorderDirectory", none, "PUT", "/api/positions/order", passed, done);
    }

    void sendsEachOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);

        // Checked first because calling the null pointer returned for an unknown name would crash
        // the whole run instead of failing one row.
        QVERIFY(operations().contains(operation));
        // Turns the empty bytes back into an empty optional. Each row gets its own service, so no
        // recorded request can leak from one row into the next.
        Fixture fixture(reply.isEmpty() ? std::optional<Json>() : Json::parse(reply.toStdString()));
        // A failed comparison returns from the slot, so the request checks below run only once the
        // result text is right.
        QCOMPARE(runTask(operations().value(operation)(&fixture.api)), result);

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // One call must cause exactly one request; a repeated or additional one fails here. The
        // check also guards the at(0) accesses that follow.
        QCOMPARE(sent.size(), 1);
        compareRequest(sent.at(0), method, target, body);
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t-tenancy"));
    }

    // Several rows may aim different bad replies at the same operation, so the row title is
    // separate from the table key here.
    void failsOnRepliesOfTheWrongShape_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");

        // Five thousand valid entries with text ids, followed by a single bad one. The list must
        // be checked to its end, and one bad entry must fail the whole reply instead of being
        // skipped.
        Json many = Json::array();
        for (int i = 1; i <= 5000; ++i)
            many.push_back(Json::parse(R"({"id":")" + std::to_string(i)
                                       + R"(","name":"部门","status":"ENABLED","sort":1})"));
        // Differs from the others in one point: its id is the number 5001 rather than a text,
        // which is what the expected message complains about.
        many.push_back(Json::parse(R"({"id":5001,"name":"部门","status":"ENABLED","sort":1})"));
        // Builds 200 arrays nested inside the outer one. The pointer stays valid because each
        // array gets a single element, and after the step inwards nothing more is added to the
        // array that holds it.
        Json deep = Json::array();
        Json *level = &deep;
        for (int i = 0; i < 200; ++i) {
            level->push_back(Json::array());
            level = &level->back();
        }

        const auto row = [](const char *name, const char *operation, const Json &reply, const QString &message) {
            QTest::newRow(name) << QString::fromLatin1(operation)
                                << (reply.is_discarded() ? QByteArray() : QByteArray::fromStdString(reply.dump()))
                                << message;
        };
        const Json none = Json(Json::value_t::discarded);
        // The expected texts are compared character by character. They separate a value that
        // should be an object, one that should be a list, and a list element that is not a
        // permission code.
        const QString objectShape = QStringLiteral("接口对象格式不正确");
        const QString listShape = QStringLiteral("接口列表格式不正确");
        const QString codeShape = QStringLiteral("权限编码格式不正确");

        // The first code is valid, so the failure has to come from checking the elements and not
        // just the list itself.
        row("role codes: a number", "rolePermissions", Json::array({"A.READ", 3}), codeShape);
        row("role codes: null inside", "rolePermissions", Json::array({nullptr}), codeShape);
        row("role codes: an object", "rolePermissions", Json::object(), listShape);
        row("role codes: no data", "rolePermissions", none, listShape);
        // This is roughly the shape createUser reads. A new company needs "administrator" around
        // it, so a "user" on the top level must not be accepted in its place.
        row("created company without administrator", "createTenant", Json::parse(R"({"user":{}})"), objectShape);
        row("created company's administrator a list", "createTenant", Json::parse(R"({"administrator":[]})"),
            objectShape);
        row("created company without user", "createTenant", Json::parse(R"({"administrator":{}})"), objectShape);
        row("created user: no data", "createUser", none, objectShape);
        row("created user: a text", "createUser", Json("11"), objectShape);
        row("users: a list", "users unfiltered", Json::array(), objectShape);
        // The page object itself is well formed; the fault lies in its items, whose only element
        // is a deeply nested array where a user object belongs.
        row("users: nested junk", "users unfiltered", pageOf(deep), objectShape);
        row("roles: an object", "roles without keyword", Json::object(), listShape);
        // The outer list is fine and its element is not, so the object message is expected here,
        // not the list message of the row above.
        row("roles: a number element", "roles without keyword", Json::array({21}), objectShape);
        row("directory: one bad entry after many", "directory of positions", many,
            QStringLiteral("后端 ID 必须字符串化"));
        row("grants: no data", "grants", none, listShape);
    }

    void failsOnRepliesOfTheWrongShape()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        Fixture fixture(reply.isEmpty() ? std::optional<Json>() : Json::parse(reply.toStdString()));
        // The task must end in a FormatFailure, the type for a reply that arrived but could not be
        // read; the service itself reported success here.
        const FormatFailure failure =
            runTaskExpectingFailure<FormatFailure>(operations().value(operation)(&fixture.api));
        QCOMPARE(failure.message(), message);
    }

    // An error reported by the service has to reach the caller with its message, status, code and
    // data intact, as an ApiFailure and not as a format problem.
    void passesServiceFailuresUnchanged()
    {
        // HTTP status 409 and service code 40901 are separate values, and both are compared below,
        // so mixing them up would be noticed. The data object is part of the failure too.
        Fixture fixture(FakeService::failure(409, 40901, QStringLiteral("角色已被修改"), Json::parse(R"({"id":"21"})")));
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(operations().value("editRole")(&fixture.api));
        QCOMPARE(failure.message(), QStringLiteral("角色已被修改"));
        QCOMPARE(failure.status(), std::optional<int>(409));
        QCOMPARE(failure.code(), std::optional<qint64>(40901));
        QCOMPARE(failure.data(), std::optional<Json>(Json::parse(R"({"id":"21"})")));
        // The service did answer, so the failure must not be marked as a lost connection.
        QVERIFY(!failure.offline());
    }
};

// Creates a QCoreApplication, which gives the network code its event loop without needing a
// display. The moc include after it is required because the Q_OBJECT class is declared in a source
// file, not in a header.
QTEST_GUILESS_MAIN(TenancyApiServiceTest)
#include "tst_api_service.moc"
