/*
 * Checks that the tenancy records read server JSON as expected and stop with the right message at
 * the first bad field. The helpers at the top build one valid reply per record family, and
 * patched() changes a single member of a copy, so a row differs from a valid reply only where it
 * says so. A named entry in readers() turns JSON into a record and one of its fields into text,
 * which lets a single test body serve many record types. Two data-driven tests use that table, one
 * comparing the text read and one comparing the failure message. The last two tests work on the
 * types directly, without the table.
 */
#include "foundation/failure.h"
#include "tenancy/data/created_account.h"
#include "tenancy/data/directory_entry.h"
#include "tenancy/data/module_option.h"
#include "tenancy/data/page_result.h"
#include "tenancy/data/permission_module.h"
#include "tenancy/data/role_binding_capabilities.h"
#include "tenancy/data/role_entry.h"
#include "tenancy/data/self_profile.h"
#include "tenancy/data/tenant_entry.h"
#include "tenancy/data/user_entry.h"
#include "tenancy/data/user_role_entry.h"
#include "tenancy/tenancy_replies.h"

#include <QHash>
#include <QStringList>
#include <QTest>

#include <functional>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using quorvine::testing::pageOf;

namespace {

// -- valid replies, one per record family ------------------------------------

Json user()
{
    // The flag is true here on purpose for the rows: a row that removes it and expects false
    // cannot pass on the baseline value. Ids are JSON strings, because a numeric id is a failure
    // case further down.
    return Json::parse(R"({"id":"11","username":"zhangsan","phone":"13800138000","nickname":"张三",
        "staff_no":"A-01","status":"ENABLED","management_role":"ADMINISTRATOR","sole_administrator":true,
        "email":"zs@example.cn","assignments":[{"department_id":"5","department_name":"研发部",
        "position_id":"8","position_name":"工程师"}],"deleted_at":null})");
}

Json role()
{
    return Json::parse(R"({"id":"21","role_name":"出纳","role_kind":"CUSTOM","role_status":"ENABLED",
        "description":"管钱","show_in_sidebar":true})");
}

Json binding()
{
    return Json::parse(R"({"assigned":true,"effective":false,"can_bind":false,"can_unbind":true,
        "reason":"已到期","starts_at":"2024-01-01T00:00:00Z","expires_at":"2024-12-31T16:00:00+08:00"})");
}

Json roleUser()
{
    // The binding members lie at the top level while the user is nested under its own key, so a
    // path to a user field must start with "user/".
    Json value = binding();
    value["user"] = user();
    return value;
}

Json roleOption()
{
    // Role and binding members share one flat object. update() would overwrite equal keys, but the
    // two replies have none in common, so nothing is lost in the merge.
    Json value = role();
    value.update(binding());
    return value;
}

Json permission()
{
    return Json::parse(R"({"permission_code":"SYSTEM_USER_MANAGEMENT.READ","permission_name":"查看用户","module_id":"31"})");
}

Json userRole()
{
    Json value = role();
    // The window mixes a null start with an end that carries three millisecond digits, so every
    // row built on this reply also passes both forms through the instant reader.
    value["effective"] = true;
    value["starts_at"] = nullptr;
    value["expires_at"] = "2030-01-01T00:00:00.000Z";
    Json module = Json::parse(R"({"id":"31","module_name":"系统管理:用户管理"})");
    // Json::array with braces makes a one-element list that holds the object. The permission
    // repeats its module's id "31", which the rows below remove or spoil to see whether the reader
    // depends on it.
    module["permissions"] = Json::array({permission()});
    value["modules"] = Json::array({module});
    return value;
}

Json permissionModule()
{
    Json value = Json::parse(R"({"id":"31","module_code":"SYSTEM_USER_MANAGEMENT","module_name":"系统管理:用户管理"})");
    value["permissions"] = Json::array({permission()});
    return value;
}

Json tenant()
{
    return Json::parse(R"({"id":"41","tenant_name":"青藤科技","tenant_code":"QT","tenant_type":"CUSTOMER",
        "tenant_status":"ENABLED","enabled_modules":["财务:收支","系统管理:用户管理"]})");
}

Json moduleOption()
{
    return Json::parse(R"({"id":"51","module_name":"财务:收支","module_code":"FINANCE","builtin":false,
        "module_audience":"PLATFORM"})");
}

Json moduleGrant()
{
    return Json::parse(R"({"module_id":"51","entitlement_status":"ENABLED","starts_at":"2024-03-01T00:00:00Z",
        "expires_at":null})");
}

Json directoryEntry()
{
    // The entry's own id "61" and its parent "60" differ, and rows add "12" as department_id, so
    // the expected text tells which member was taken.
    return Json::parse(R"({"id":"61","name":"华东区","status":"ENABLED","sort":3,"description":null,
        "parent_id":"60"})");
}

Json selfProfile()
{
    return Json::parse(R"({"user_id":"71","tenant_id":"72","nickname":"李四","avatar_url":null,
        "phone":"13900139000","email":null})");
}

//! `base` with `key` set to the JSON `value` text, or removed when `value` is empty.
Json patched(Json base, const QString &path, const QByteArray &value)
{
    // A path "a/0/b" reaches into nested objects and lists.
    Json::json_pointer pointer(("/" + path).toStdString());
    // No valid JSON text is empty, so an empty value is free to mean removal; `{}` at a call site
    // gives that. The text "null" stores a JSON null instead, and R"("")" stores an empty string.
    // Removal erases by member name, so the path must end in a member of an object, not a list
    // index. Setting creates a member that is not there yet, which is how department_id gets into
    // a directory entry.
    if (value.isEmpty())
        base[pointer.parent_pointer()].erase(pointer.back());
    else
        base[pointer] = Json::parse(value.toStdString());
    return base;
}

QString text(const std::optional<QString> &value)
{
    // The marker keeps a missing optional apart from one that holds an empty string. Without it
    // both would print as "" and the rows could not tell them apart.
    return value ? *value : QStringLiteral("<none>");
}

QString text(const std::optional<DomainId> &value)
{
    return value ? value->value() : QStringLiteral("<none>");
}

QString text(bool value)
{
    // A plain string literal passed to text() would land in this overload, because pointer to bool
    // is a standard conversion and outranks building an optional. Pass a QString or an optional
    // instead.
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(const std::optional<QDateTime> &value)
{
    // The ISO form includes the offset and milliseconds, so a value left at +08:00 would not match
    // an expected text ending in "Z". This is how the grant rows check conversion to UTC.
    return value ? value->toString(Qt::ISODateWithMs) : QStringLiteral("<none>");
}

QString assignmentsText(const QList<UserAssignment> &assignments)
{
    QStringList parts;
    // An assignment prints as department id, department name, position id and position name, for
    // instance 5/研发部/8/工程师. An empty list gives "", so null, absent and empty lists share one
    // expected text.
    for (const UserAssignment &assignment : assignments)
        parts << assignment.departmentId.value() + QLatin1Char('/') + assignment.departmentName + QLatin1Char('/')
                     + text(assignment.positionId) + QLatin1Char('/') + text(assignment.positionName);
    return parts.join(QLatin1Char(';'));
}

QString permissionsText(const QList<PermissionEntry> &permissions)
{
    QStringList parts;
    for (const PermissionEntry &permission : permissions)
        parts << permission.permissionCode + QLatin1Char('=') + permission.permissionName;
    return parts.join(QLatin1Char(';'));
}

QString userField(const UserEntry &user, const QString &field)
{
    // The whole table is built for every lookup, so each accessor runs whichever field is asked
    // for. Keys are the names used in the rows, such as staffNo, not the JSON names such as
    // staff_no.
    const QHash<QString, QString> fields = {
        {"id", user.id.value()},
        {"username", user.username},
        {"phone", user.phone},
        {"nickname", user.nickname},
        {"staffNo", text(user.staffNo)},
        {"status", user.status},
        {"managementRole", text(user.managementRole)},
        {"soleAdministrator", text(user.soleAdministrator)},
        {"superAdministrator", text(user.superAdministrator())},
        {"email", text(user.email)},
        {"assignments", assignmentsText(user.assignments)},
        {"deleted", text(user.deleted)},
    };
    // An unknown name gives a visible marker, so a misspelt field in a row fails its comparison
    // instead of matching an expected empty text.
    return fields.value(field, QStringLiteral("<unknown field>"));
}

QString roleField(const RoleEntry &role, const QString &field)
{
    const QHash<QString, QString> fields = {
        {"id", role.id.value()},
        {"roleName", role.roleName},
        {"description", text(role.description)},
        {"showInSidebar", text(role.showInSidebar)},
        {"mutable", text(role.isMutable())},
        {"administrator", text(role.administrator())},
    };
    return fields.value(field, QStringLiteral("<unknown field>"));
}

QString bindingField(const RoleBindingCapabilities &capabilities, const QString &field)
{
    // Flags and reason are joined in a fixed order: assigned, effective, can bind, can unbind,
    // reason. The start and end of the window are not part of the text, so rows on "binding" show
    // only that the window could be read.
    const QHash<QString, QString> fields = {
        {"binding", QStringList{text(capabilities.assigned), text(capabilities.effective), text(capabilities.canBind),
                                text(capabilities.canUnbind), text(capabilities.reason)}
                        .join(QLatin1Char(','))},
    };
    return fields.value(field, QStringLiteral("<unknown field>"));
}

//! Reads `json` with the named reader and answers the named field as text.
using Reader = std::function<QString(const Json &, const QString &)>;

const QHash<QString, Reader> &readers()
{
    // Built once, on the first call, and shared by reference afterwards. The key is the text in a
    // row's reader column; a new record type needs an entry here before rows can name it. The
    // lambdas let a FormatFailure pass through to the test body.
    static const QHash<QString, Reader> table = {
        {"user", [](const Json &json, const QString &field) { return userField(UserEntry::fromJson(json), field); }},
        {"role", [](const Json &json, const QString &field) { return roleField(RoleEntry::fromJson(json), field); }},
        {"role user",
         [](const Json &json, const QString &field) {
             const RoleUserEntry entry = RoleUserEntry::fromJson(json);
             // Only "binding" goes to the capabilities; any other name is looked up on the nested
             // user. The whole reply has been read by then, so a fault in either half throws
             // whatever field was asked for.
             return field == "binding" ? bindingField(entry.capabilities, field) : userField(entry.user, field);
         }},
        {"role option",
         [](const Json &json, const QString &field) {
             const RoleOption option = RoleOption::fromJson(json);
             return field == "binding" ? bindingField(option.capabilities, field) : roleField(option.role, field);
         }},
        {"user role",
         [](const Json &json, const QString &field) {
             const UserRoleEntry entry = UserRoleEntry::fromJson(json);
             // effective and modules belong to the entry itself, so they are answered before the
             // name falls through to the role's own fields.
             if (field == "effective")
                 return text(entry.effective);
             if (field == "modules") {
                 QStringList parts;
                 // A module prints as id:name[code=name]. The module id each permission carries is
                 // left out of the text, so the rows about a replaced id prove that reading
                 // succeeds, not which id was stored.
                 for (const UserRoleModule &module : entry.modules)
                     parts << module.id.value() + QLatin1Char(':') + module.moduleName + QLatin1Char('[')
                                  + permissionsText(module.permissions) + QLatin1Char(']');
                 return parts.join(QLatin1Char(';'));
             }
             return roleField(entry.role, field);
         }},
        {"permission module",
         [](const Json &json, const QString &) {
             const PermissionModule module = PermissionModule::fromJson(json);
             // The field name is ignored because the whole record fits in one text; rows for this
             // reader pass an empty field.
             return module.moduleCode + QLatin1Char(':') + module.moduleName + QLatin1Char('[')
                    + permissionsText(module.permissions) + QLatin1Char(']');
         }},
        {"tenant",
         [](const Json &json, const QString &field) {
             const TenantEntry tenant = TenantEntry::fromJson(json);
             const QHash<QString, QString> fields = {
                 {"tenantCode", tenant.tenantCode},
                 {"enabledModules", tenant.enabledModules.join(QLatin1Char(';'))},
                 {"mutable", text(tenant.isMutable())},
                 {"enabled", text(tenant.enabled())},
             };
             return fields.value(field, QStringLiteral("<unknown field>"));
         }},
        {"module option",
         [](const Json &json, const QString &field) {
             const ModuleOption option = ModuleOption::fromJson(json);
             // Any name other than "builtin" answers whether the audience is the platform. The
             // rows use "audience" for readability.
             return field == "builtin" ? text(option.builtin) : text(option.platformAudience);
         }},
        {"module grant",
         [](const Json &json, const QString &) {
             const ModuleGrant grant = ModuleGrant::fromJson(json);
             return grant.moduleId.value() + QLatin1Char(',') + grant.entitlementStatus + QLatin1Char(',')
                    + text(grant.startsAt) + QLatin1Char(',') + text(grant.expiresAt);
         }},
        {"directory",
         [](const Json &json, const QString &field) {
             const DirectoryEntry entry = DirectoryEntry::fromJson(json);
             return field == "parent" ? text(entry.parentId) : text(entry.description);
         }},
        {"created account",
         [](const Json &json, const QString &field) { return userField(CreatedAccount::fromJson(json).user, field); }},
        {"self profile",
         [](const Json &json, const QString &) {
             const SelfProfile profile = SelfProfile::fromJson(json);
             return QStringList{profile.userId.value(), profile.tenantId.value(), profile.nickname,
                                text(profile.avatarUrl), text(profile.phone), text(profile.email)}
                 .join(QLatin1Char(','));
         }},
        {"user page",
         [](const Json &json, const QString &) {
             const PageResult<UserEntry> result = PageResult<UserEntry>::fromJson(json);
             QStringList ids;
             for (const UserEntry &item : result.items())
                 ids << item.id.value();
             // Prints ids, total, page and page size, so a page with items 12 and 11 becomes
             // "12,11|31|2|10". The ids keep the order of the items, which makes a reordering
             // visible.
             return QStringLiteral("%1|%2|%3|%4")
                 .arg(ids.join(QLatin1Char(',')))
                 .arg(result.total())
                 .arg(result.page())
                 .arg(result.pageSize());
         }},
    };
    return table;
}

// The messages are compared as whole strings, so a change in wording in the readers has to be made
// here too. This one stands for an id that is missing or not a JSON string; the next one for a
// string that is not a positive decimal number, such as "0", "011" or "x".
const QString idText = QStringLiteral("后端 ID 必须字符串化");
const QString idValue = QStringLiteral("ID 必须为正数 long 的十进制字符串");
const QString objectShape = QStringLiteral("接口对象格式不正确");
const QString listShape = QStringLiteral("接口列表格式不正确");

QString stringField(const char *key)
{
    // One message covers a missing required field, a null and a wrong type. The key is the JSON
    // name and must be Latin-1, as QLatin1String does not decode UTF-8.
    return QStringLiteral("接口字段 %1 必须为字符串").arg(QLatin1String(key));
}
QString boolField(const char *key)
{
    return QStringLiteral("接口字段 %1 必须为布尔值").arg(QLatin1String(key));
}
QString intField(const char *key)
{
    // Whole numbers written as a fraction, such as 3.0, are expected to end in this message too.
    return QStringLiteral("接口字段 %1 必须为整数").arg(QLatin1String(key));
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which fills the rows first. Renaming one of a pair without the other leaves the test
// without its rows.
class TenancyRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsFields_data()
    {
        // Column names, types and order form a contract: QFETCH finds a column by name and exact
        // type, and the << chain in row() must supply the values in this order.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // The JSON goes into the table as text and is parsed again by the test body, so the column
        // needs no type of its own. Reader and field names are ASCII and may go through
        // fromLatin1; the expected text may hold Chinese, so it arrives as a QString, built from a
        // UTF-8 literal.
        const auto row = [](const char *name, const char *reader, const Json &json, const char *field,
                            const QString &expected) {
            QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray::fromStdString(json.dump())
                                << QString::fromLatin1(field) << expected;
        };

        row("user: assignments read in order", "user", user(), "assignments", "5/研发部/8/工程师");
        // An absent username and a null phone become empty strings, while an absent staff_no or
        // email stays a missing optional. A missing nickname is a failure instead, as the second
        // table shows.
        row("user: username absent is empty", "user", patched(user(), "username", {}), "username", "");
        row("user: phone null is empty", "user", patched(user(), "phone", "null"), "phone", "");
        row("user: staff_no absent is none", "user", patched(user(), "staff_no", {}), "staffNo", "<none>");
        row("user: email absent is none", "user", patched(user(), "email", {}), "email", "<none>");
        // Absence means false here, but an explicit null is rejected in the failure table. For
        // show_in_sidebar on a role, both null and absence give false.
        row("user: sole_administrator absent is false", "user", patched(user(), "sole_administrator", {}),
            "soleAdministrator", "false");
        row("user: deleted_at null", "user", user(), "deleted", "false");
        row("user: deleted_at absent", "user", patched(user(), "deleted_at", {}), "deleted", "false");
        // Being deleted depends on deleted_at being present and not null, never on its content: ""
        // and 0 count as deleted just as an instant does. A truthiness test on the value would
        // break these two rows.
        row("user: deleted_at empty text", "user", patched(user(), "deleted_at", R"("")"), "deleted", "true");
        row("user: deleted_at zero", "user", patched(user(), "deleted_at", "0"), "deleted", "true");
        row("user: deleted_at instant", "user", patched(user(), "deleted_at", R"("2024-01-01T00:00:00Z")"),
            "deleted", "true");
        row("user: assignments null", "user", patched(user(), "assignments", "null"), "assignments", "");
        row("user: assignments absent", "user", patched(user(), "assignments", {}), "assignments", "");
        row("user: assignments empty", "user", patched(user(), "assignments", "[]"), "assignments", "");
        // Two calls are nested to apply two changes: position_id becomes null and position_name is
        // removed. Both kinds of absence must read as missing without failing the assignment.
        row("user: assignment without position", "user",
            patched(patched(user(), "assignments/0/position_id", "null"), "assignments/0/position_name", {}),
            "assignments", "5/研发部/<none>/<none>");
        row("user: administrator is not super", "user", user(), "superAdministrator", "false");
        // The property follows from management_role alone here: ADMINISTRATOR gives false in the
        // row above, SUPER_ADMINISTRATOR gives true.
        row("user: super administrator", "user",
            patched(user(), "management_role", R"("SUPER_ADMINISTRATOR")"), "superAdministrator", "true");

        row("role: custom is mutable", "role", role(), "mutable", "true");
        row("role: built-in administrator", "role", patched(role(), "role_kind", R"("ADMINISTRATOR")"),
            "administrator", "true");
        // Of the role kinds, CUSTOM gives a mutable role in the first role row, and
        // SUPER_ADMINISTRATOR must not.
        row("role: super administrator is neither", "role",
            patched(role(), "role_kind", R"("SUPER_ADMINISTRATOR")"), "mutable", "false");
        row("role: show_in_sidebar null is false", "role", patched(role(), "show_in_sidebar", "null"),
            "showInSidebar", "false");
        row("role: show_in_sidebar absent is false", "role", patched(role(), "show_in_sidebar", {}),
            "showInSidebar", "false");
        row("role: description absent", "role", patched(role(), "description", {}), "description", "<none>");

        row("role user: user and binding", "role user", roleUser(), "binding", "true,false,false,true,已到期");
        row("role user: the nested user", "role user", roleUser(), "nickname", "张三");
        // One end of the window is removed and the other set to null. The expected text is the
        // same as with a full window, so the row shows that both forms of an open end are
        // accepted.
        row("role user: window absent", "role user",
            patched(patched(roleUser(), "starts_at", {}), "expires_at", "null"), "binding",
            "true,false,false,true,已到期");
        row("role option: role and binding", "role option", roleOption(), "roleName", "出纳");
        row("role option: binding beside the role", "role option", patched(roleOption(), "reason", {}), "binding",
            "true,false,false,true,<none>");

        row("user role: modules", "user role", userRole(), "modules",
            "31:系统管理:用户管理[SYSTEM_USER_MANAGEMENT.READ=查看用户]");
        row("user role: modules null", "user role", patched(userRole(), "modules", "null"), "modules", "");
        // Inside a user role the permission's own module_id is not needed, since the enclosing
        // module supplies it. The next row goes further: the number 31, which fails as an id
        // elsewhere, must not matter here. A standalone permission module is stricter and rejects
        // both cases.
        row("user role: the module's id replaces a missing one", "user role",
            patched(userRole(), "modules/0/permissions/0/module_id", {}), "modules",
            "31:系统管理:用户管理[SYSTEM_USER_MANAGEMENT.READ=查看用户]");
        row("user role: the module's id replaces a malformed one", "user role",
            patched(userRole(), "modules/0/permissions/0/module_id", "31"), "modules",
            "31:系统管理:用户管理[SYSTEM_USER_MANAGEMENT.READ=查看用户]");

        row("permission module", "permission module", permissionModule(), "",
            "SYSTEM_USER_MANAGEMENT:系统管理:用户管理[SYSTEM_USER_MANAGEMENT.READ=查看用户]");

        row("tenant: modules", "tenant", tenant(), "enabledModules", "财务:收支;系统管理:用户管理");
        row("tenant: modules null", "tenant", patched(tenant(), "enabled_modules", "null"), "enabledModules", "");
        row("tenant: modules absent", "tenant", patched(tenant(), "enabled_modules", {}), "enabledModules", "");
        row("tenant: code absent is empty", "tenant", patched(tenant(), "tenant_code", {}), "tenantCode", "");
        row("tenant: customer is mutable", "tenant", tenant(), "mutable", "true");
        // A tenant of type PLATFORM is not mutable, while the CUSTOMER baseline is.
        row("tenant: platform is not", "tenant", patched(tenant(), "tenant_type", R"("PLATFORM")"), "mutable",
            "false");
        row("tenant: disabled", "tenant", patched(tenant(), "tenant_status", R"("DISABLED")"), "enabled", "false");

        row("module: platform audience", "module option", moduleOption(), "audience", "true");
        // The audience is matched by exact case. Anything else, including an absent member or a
        // value of another type, reads as false and does not fail the record, unlike most wrong
        // types in these replies.
        row("module: lower case audience", "module option", patched(moduleOption(), "module_audience", R"("platform")"),
            "audience", "false");
        row("module: audience absent", "module option", patched(moduleOption(), "module_audience", {}), "audience",
            "false");
        row("module: audience of another type", "module option", patched(moduleOption(), "module_audience", "true"),
            "audience", "false");

        // 08:00 at +08:00 is 00:00 UTC on the same day, so the end must print as
        // 2025-01-01T00:00:00.000Z.
        row("grant: instants in UTC", "module grant",
            patched(moduleGrant(), "expires_at", R"("2025-01-01T08:00:00+08:00")"), "",
            "51,ENABLED,2024-03-01T00:00:00.000Z,2025-01-01T00:00:00.000Z");
        // Only starts_at has to be removed, since expires_at is already null in the baseline; both
        // ends then print as missing.
        row("grant: open window", "module grant", patched(moduleGrant(), "starts_at", {}), "",
            "51,ENABLED,<none>,<none>");

        // Both members are present, and parent_id "60" beats department_id "12". The next two rows
        // make parent_id null and then absent, and both must fall back to "12".
        row("directory: parent_id wins", "directory", patched(directoryEntry(), "department_id", R"("12")"),
            "parent", "60");
        row("directory: null parent_id falls back", "directory",
            patched(patched(directoryEntry(), "parent_id", "null"), "department_id", R"("12")"), "parent", "12");
        row("directory: position's department", "directory",
            patched(patched(directoryEntry(), "parent_id", {}), "department_id", R"("12")"), "parent", "12");
        row("directory: no parent", "directory", patched(directoryEntry(), "parent_id", {}), "parent", "<none>");

        Json created = Json::object();
        created["user"] = user();
        row("created account", "created account", created, "nickname", "张三");

        row("self profile", "self profile", selfProfile(), "", "71,72,李四,<none>,13900139000,<none>");

        // The item with id 12 comes before the one with id 11, so sorting by id would give "11,12"
        // and fail. The figures 31, 2 and 10 come from pageOf().
        Json second = user();
        second["id"] = "12";
        row("page: items in reply order", "user page", pageOf(Json::array({second, user()})), "", "12,11|31|2|10");
        // The numbers are not checked against each other or the items.
        Json empty = pageOf(Json::array());
        empty["total"] = 0;
        row("page: empty", "user page", empty, "", "|0|2|10");
        // One item is sent with a total of 0 and a page size of 0. The page must still read and
        // repeat these numbers, giving "11|0|2|0".
        Json short_ = pageOf(Json::array({user()}));
        short_["total"] = 0;
        short_["page_size"] = 0;
        row("page: numbers taken as sent", "user page", short_, "", "11|0|2|0");
    }

    void readsFields()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // QVERIFY leaves the slot when the name is unknown. Without it, value() would return an
        // empty std::function and calling that throws std::bad_function_call, which says nothing
        // about the misspelt name.
        QVERIFY(readers().contains(reader));
        QCOMPARE(readers().value(reader)(Json::parse(json.toStdString()), field), expected);
    }

    // Rows of two kinds live here. Most spoil one field and pin its message; those named "x before
    // y" spoil two and expect the message of the first, which fixes the order in which the reader
    // goes through the fields. Reordering reads inside a record can therefore break a row although
    // both checks are still made.
    void failsAtTheFirstBadField_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");

        const auto row = [](const char *name, const char *reader, const Json &json, const QString &message) {
            QTest::newRow(name) << QString::fromLatin1(reader) << QByteArray::fromStdString(json.dump()) << message;
        };

        // The patch value is JSON text, so "11" is the number 11, while R"("011")" below is a
        // string. The number fails on its type, the string on its leading zero, with different
        // messages.
        row("user: id a number", "user", patched(user(), "id", "11"), idText);
        row("user: id missing", "user", patched(user(), "id", {}), idText);
        row("user: id with a leading zero", "user", patched(user(), "id", R"("011")"), idValue);
        row("user: id zero", "user", patched(user(), "id", R"("0")"), idValue);
        // The numeric id and the missing nickname are both faults; only the id's message may
        // appear, so id is read first.
        row("user: id before nickname", "user", patched(patched(user(), "id", "11"), "nickname", {}), idText);
        row("user: username a number", "user", patched(user(), "username", "7"), stringField("username"));
        row("user: nickname missing", "user", patched(user(), "nickname", {}), stringField("nickname"));
        row("user: nickname before status", "user", patched(patched(user(), "nickname", "null"), "status", "1"),
            stringField("nickname"));
        row("user: staff_no a number", "user", patched(user(), "staff_no", "1"), stringField("staff_no"));
        row("user: status missing", "user", patched(user(), "status", {}), stringField("status"));
        row("user: sole_administrator null", "user", patched(user(), "sole_administrator", "null"),
            boolField("sole_administrator"));
        row("user: sole_administrator a text", "user", patched(user(), "sole_administrator", R"("true")"),
            boolField("sole_administrator"));
        // Null fails for this flag and 1 fails for email, so the expected message shows that the
        // flag is read earlier.
        row("user: sole_administrator before email", "user",
            patched(patched(user(), "sole_administrator", "null"), "email", "1"), boolField("sole_administrator"));
        // Null and absent assignments read as an empty list, but a present value must be a list.
        // The next row moves the check one level down: a list item must be an object.
        row("user: assignments an object", "user", patched(user(), "assignments", "{}"), listShape);
        row("user: assignment not an object", "user", patched(user(), "assignments", R"(["5"])"), objectShape);
        row("user: assignment department id a number", "user", patched(user(), "assignments/0/department_id", "5"),
            idText);
        // The position may be missing, but once given its id follows the same rule as any other:
        // "08" has a leading zero and fails.
        row("user: assignment position id malformed", "user",
            patched(user(), "assignments/0/position_id", R"("08")"), idValue);
        row("user: assignment without department name", "user",
            patched(user(), "assignments/0/department_name", {}), stringField("department_name"));

        row("role: name missing", "role", patched(role(), "role_name", {}), stringField("role_name"));
        row("role: kind before status", "role", patched(patched(role(), "role_kind", "1"), "role_status", {}),
            stringField("role_kind"));
        // A number does not stand in for a boolean, so 1 is a failure and not true.
        row("role: show_in_sidebar a number", "role", patched(role(), "show_in_sidebar", "1"),
            boolField("show_in_sidebar"));

        row("role user: user missing", "role user", patched(roleUser(), "user", {}), objectShape);
        // The nested user's message comes through unchanged, with no path in front, so it equals
        // the one a plain user gives.
        row("role user: user's own fault", "role user", patched(roleUser(), "user/nickname", {}),
            stringField("nickname"));
        row("role user: assigned missing", "role user", patched(roleUser(), "assigned", {}), boolField("assigned"));
        row("role user: can_unbind null", "role user", patched(roleUser(), "can_unbind", "null"),
            boolField("can_unbind"));
        // Three different faults in an instant give three messages: month 13 has a valid form but
        // no such date, a time without an offset fails on form, and a number fails as not being a
        // string.
        row("role user: thirteenth month", "role user", patched(roleUser(), "starts_at", R"("2024-13-01T00:00:00Z")"),
            QStringLiteral("无效的日期时间"));
        row("role user: expiry without offset", "role user",
            patched(roleUser(), "expires_at", R"("2024-12-01T00:00:00")"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));
        row("role user: expiry a number", "role user", patched(roleUser(), "expires_at", "0"),
            stringField("expires_at"));
        // The role part is read before the binding, so the missing role_status wins over the
        // missing effective.
        row("role option: role before binding", "role option",
            patched(patched(roleOption(), "role_status", {}), "effective", {}), stringField("role_status"));
        row("role option: effective missing", "role option", patched(roleOption(), "effective", {}),
            boolField("effective"));

        row("user role: effective missing", "user role", patched(userRole(), "effective", {}), boolField("effective"));
        row("user role: expiry malformed", "user role", patched(userRole(), "expires_at", R"("2030-02-30T00:00:00Z")"),
            QStringLiteral("无效的日期时间"));
        row("user role: modules an object", "user role", patched(userRole(), "modules", "{}"), listShape);
        row("user role: module id a number", "user role", patched(userRole(), "modules/0/id", "31"), idText);
        // A module must carry its permissions list, even though the modules list around it may
        // itself be null.
        row("user role: module permissions missing", "user role", patched(userRole(), "modules/0/permissions", {}),
            listShape);
        row("user role: permission not an object", "user role",
            patched(userRole(), "modules/0/permissions/0", "1"), objectShape);
        row("user role: permission name missing", "user role",
            patched(userRole(), "modules/0/permissions/0/permission_name", {}), stringField("permission_name"));

        row("permission module: id a number", "permission module", patched(permissionModule(), "id", "31"), idText);
        row("permission module: id malformed", "permission module", patched(permissionModule(), "id", R"("x")"),
            idValue);
        row("permission module: permissions null", "permission module",
            patched(permissionModule(), "permissions", "null"), listShape);
        // Here a permission needs a valid module_id of its own, in contrast to the user role rows,
        // where the enclosing module's id takes its place.
        row("permission module: permission's module_id missing", "permission module",
            patched(permissionModule(), "permissions/0/module_id", {}), idText);
        row("permission module: permission's module_id malformed", "permission module",
            patched(permissionModule(), "permissions/0/module_id", R"("0")"), idValue);
        // permission_code is read before module_id, so the wrong type of the code is reported and
        // the missing id is not reached.
        row("permission module: code before module_id", "permission module",
            patched(patched(permissionModule(), "permissions/0/module_id", {}), "permissions/0/permission_code", "1"),
            stringField("permission_code"));

        row("tenant: name missing", "tenant", patched(tenant(), "tenant_name", {}), stringField("tenant_name"));
        row("tenant: code a number", "tenant", patched(tenant(), "tenant_code", "1"), stringField("tenant_code"));
        row("tenant: modules an object", "tenant", patched(tenant(), "enabled_modules", "{}"), listShape);
        // One bad element fails the whole list, and the message names the list's key, not the
        // position of the element.
        row("tenant: module name a number", "tenant", patched(tenant(), "enabled_modules", R"(["财务", 3])"),
            stringField("enabled_modules"));
        row("tenant: module name an object", "tenant", patched(tenant(), "enabled_modules", R"([{"a":1}])"),
            stringField("enabled_modules"));

        row("module: code missing", "module option", patched(moduleOption(), "module_code", {}),
            stringField("module_code"));
        row("module: builtin missing", "module option", patched(moduleOption(), "builtin", {}), boolField("builtin"));

        row("grant: module id a number", "module grant", patched(moduleGrant(), "module_id", "51"), idText);
        row("grant: status missing", "module grant", patched(moduleGrant(), "entitlement_status", {}),
            stringField("entitlement_status"));
        // A date alone carries no offset, so it gets the message about the missing offset and not
        // the one for an invalid date.
        row("grant: start malformed", "module grant", patched(moduleGrant(), "starts_at", R"("2024-03-01")"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));

        row("directory: sort missing", "directory", patched(directoryEntry(), "sort", {}), intField("sort"));
        row("directory: sort a text", "directory", patched(directoryEntry(), "sort", R"("3")"), intField("sort"));
        // dump() writes this value back as 3.0, so it is still a fraction type when the test body
        // parses it. The check goes by JSON number type, not by whether the value is whole.
        row("directory: sort a fraction", "directory", patched(directoryEntry(), "sort", "3.0"), intField("sort"));
        row("directory: status before sort", "directory",
            patched(patched(directoryEntry(), "status", {}), "sort", {}), stringField("status"));
        // Fallback to department_id is for a null or absent parent_id only. A present one of the
        // wrong type fails, although a valid department_id stands beside it. The next row shows
        // that the fallback value is checked as an id too.
        row("directory: parent_id a number", "directory",
            patched(patched(directoryEntry(), "parent_id", "60"), "department_id", R"("12")"), idText);
        row("directory: department_id malformed", "directory",
            patched(patched(directoryEntry(), "parent_id", {}), "department_id", R"("012")"), idValue);

        row("created account: user missing", "created account", Json::object(), objectShape);

        row("self profile: tenant id a number", "self profile", patched(selfProfile(), "tenant_id", "72"), idText);
        row("self profile: nickname missing", "self profile", patched(selfProfile(), "nickname", {}),
            stringField("nickname"));

        row("page: not an object", "user page", Json::array(), objectShape);
        row("page: items missing", "user page", patched(pageOf(Json::array()), "items", {}), listShape);
        row("page: items null", "user page", patched(pageOf(Json::array()), "items", "null"), listShape);
        row("page: items an object", "user page", patched(pageOf(Json::array()), "items", "{}"), listShape);
        row("page: item not an object", "user page", pageOf(Json::array({"11"})), objectShape);
        // The first user is valid and the second has a numeric id; the read must fail as a whole
        // and not return a page with the valid item alone.
        row("page: a bad item fails the page", "user page", pageOf(Json::array({user(), patched(user(), "id", "3")})),
            idText);
        // Items are read before the numbers, so a fault deep inside an item is reported ahead of a
        // missing total. The row after it fixes total before page in the same way.
        row("page: items before total", "user page",
            patched(pageOf(Json::array({patched(user(), "status", {})})), "total", {}), stringField("status"));
        row("page: total before page", "user page", patched(patched(pageOf(Json::array()), "total", {}), "page", {}),
            intField("total"));
        row("page: page_size missing", "user page", patched(pageOf(Json::array()), "page_size", {}),
            intField("page_size"));
        row("page: page a fraction", "user page", patched(pageOf(Json::array()), "page", "2.5"), intField("page"));
    }

    void failsAtTheFirstBadField()
    {
        QFETCH(QString, reader);
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QVERIFY(readers().contains(reader));
        try {
            // The field name is empty because the reader should throw while parsing the record,
            // before any field is looked up. The text is kept only for the message below.
            const QString read = readers().value(reader)(Json::parse(json.toStdString()), QString());
            // Reached when nothing was thrown. QFAIL returns from the slot, so an overly lenient
            // reader cannot pass unnoticed, and the text shows what it accepted.
            QFAIL(qPrintable(QStringLiteral("read without failure: ") + read));
        } catch (const FormatFailure &failure) {
            // Only FormatFailure is caught, so a different exception type does not count as the
            // expected failure even if its text were similar.
            QCOMPARE(failure.message(), message);
        }
    }

    void pagesAndOptionsKeepTheirOwnCopies()
    {
        QList<DirectoryEntry> departments{DirectoryEntry::fromJson(directoryEntry())};
        const OrganizationOptions options(departments, {});
        QList<UserEntry> users{UserEntry::fromJson(user())};
        const PageResult<UserEntry> result(users, 1, 1, 10);
        // The sources change after the holders were built. If a holder kept a reference, the
        // option list would now be empty and the user would be called 王五. QList shares its data on
        // copy, but the non-const users[0] detaches first, so the page's list is left as it was.
        departments.clear();
        users[0].nickname = QStringLiteral("王五");
        QCOMPARE(options.departments().size(), 1);
        QCOMPARE(result.items().at(0).nickname, QStringLiteral("张三"));
    }

    void directoryKindsNameTheirPaths()
    {
        // Both kinds are checked in both mappings: the name is a lower-case English plural, the
        // label a Chinese word for display. A new kind needs a row in each.
        QCOMPARE(directoryKindName(DirectoryKind::Departments), QStringLiteral("departments"));
        QCOMPARE(directoryKindName(DirectoryKind::Positions), QStringLiteral("positions"));
        QCOMPARE(directoryKindLabel(DirectoryKind::Departments), QStringLiteral("部门"));
        QCOMPARE(directoryKindLabel(DirectoryKind::Positions), QStringLiteral("职位"));
    }
};

// Supplies main() with a QCoreApplication, so the test runs without a display. The moc output is
// included after the class because a Q_OBJECT class defined in a source file needs its generated
// code in the same translation unit.
QTEST_GUILESS_MAIN(TenancyRecordsTest)
#include "tst_records.moc"
