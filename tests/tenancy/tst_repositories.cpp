/*
 * Runs the tenancy repositories and the profile repository over an HttpApiClient against a fake
 * service, and checks both the request each call sends and the value it makes of the reply. The
 * main test is table driven: a row names an operation, the test looks that name up in a table of
 * coroutines, runs it on a new Fixture, then compares the returned text and the one recorded
 * request. Rows and table are joined by name alone, so a new case needs an entry in both. Separate
 * tests cover uploads, failures, requests that outlast their repositories, and a body that cannot
 * be built.
 */
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "support/fake_service.h"
#include "support/task_runner.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/data/repositories/tenancy_repositories.h"

#include <QHash>
#include <QStringList>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Keeps the order and any duplicates of the texts. The reorder cases depend on this, because
// ids({"2", "1"}) has to show up in the body as ["2","1"].
QList<DomainId> ids(std::initializer_list<const char *> texts)
{
    QList<DomainId> list;
    for (const char *text : texts)
        list.append(id(text));
    return list;
}

// The IDs are texts because the profile reader refuses numeric ones, as failuresReachTheCaller
// shows. User and tenant have different IDs, so the row that returns saved.userId and expects "71"
// would notice the two being swapped. There is no email key, so the profile rows also rely on a
// profile without one being readable.
Json profile()
{
    return Json::parse(R"({"user_id":"71","tenant_id":"72","nickname":"李四","phone":"13900139000"})");
}

// Returned by operations that do not look at their result. For those rows the comparison only
// proves that the task ended without throwing; the real check is the recorded request.
const QString done = QStringLiteral("done");

//! The repositories of one window over one client, as the composition root builds them.
struct Fixture
{
    // An empty optional stands for a reply without data and is not the same as empty data: the
    // list cases pass Json::array(), which is a value the readers have to parse.
    explicit Fixture(const std::optional<Json> &data)
    {
        answerEverything(service, data);
    }

    // The declaration order matters. Members are initialised from top to bottom, so the service
    // must exist before the client asks for its base URL, and the client before the repositories
    // built on it. Destruction runs the other way round, so the service goes last.
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    TenancyRepositories repositories = TenancyRepositories::remote(client);
    RemoteProfileRepository profiles{client};
};

using Operation = QCoro::Task<QString> (*)(Fixture *);

// The lambdas capture nothing, which is what lets them convert to the plain function pointer
// Operation. It also suits coroutines, since a coroutine frame does not keep a lambda's captures
// alive. All they need comes through the Fixture pointer, so the caller must keep the fixture
// alive until the task has finished.
const QHash<QString, Operation> &operations()
{
    // Names must be unique, because QHash holds one value per key and a repeated name would
    // silently replace the other operation. An entry without a matching row in
    // sendsEachOperation_data is never run, and nothing reports it.
    static const QHash<QString, Operation> table = {
        // -- users --
        {"users: list",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserListQuery query;
             query.page = 2;
             query.pageSize = 30;
             query.positionId = id("8");
             // The query and the task are locals of the coroutine, so they live in its frame and
             // stay valid while it is suspended on the request. The drafts in the other operations
             // are held the same way.
             auto task = f->repositories.users()->list(query);
             const auto result = co_await std::move(task);
             // The ID comes from the reply, so the expected "11" proves that the items were
             // parsed. The row must supply at least one user, since at(0) on an empty list is out
             // of range.
             co_return result.items().at(0).id.value();
         }},
        {"users: create with everything",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft draft;
             draft.nickname = QStringLiteral("张三");
             draft.phone = QStringLiteral("13800138000");
             draft.staffNo = QStringLiteral("A01");
             // The second assignment has no position. It is expected in the body as
             // "position_id":null, so the key stays even when the value is unset.
             draft.assignments = QList<AssignmentDraft>{{id("5"), id("8")}, {id("6"), std::nullopt}};
             // The repeated 3 is dropped and the first occurrence sets the place: {3, 1, 3} is
             // sent as ["3","1"], neither sorted nor doubled.
             draft.roleIds = OrderedSet<DomainId>{id("3"), id("1"), id("3")};
             auto task = f->repositories.users()->create(draft);
             const CreatedAccount account = co_await std::move(task);
             co_return account.user.id.value();
         }},
        {"users: create with nothing optional",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft draft;
             // Only the nickname is set. On create, the unset phone, staff number and email are
             // sent as null and the empty role set as [], while the unset assignments are left out
             // of the body.
             draft.nickname = QStringLiteral("李四");
             auto task = f->repositories.users()->create(draft);
             co_await std::move(task);
             co_return done;
         }},
        {"users: create with an empty assignment list",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft draft;
             draft.nickname = QStringLiteral("李四");
             // A list that is set but empty differs from one that was never set. This case sends
             // "assignments":[], whereas the case above sends no such key.
             draft.assignments = QList<AssignmentDraft>();
             auto task = f->repositories.users()->create(draft);
             co_await std::move(task);
             co_return done;
         }},
        {"users: update without phone",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft draft;
             draft.nickname = QStringLiteral("李四");
             // The role is set here but does not appear in the expected body, so update() does not
             // carry roles. They travel through assignRoles() and its own path.
             draft.roleIds = OrderedSet<DomainId>{id("3")};
             auto task = f->repositories.users()->update(id("11"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"users: update with everything",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft draft;
             draft.nickname = QStringLiteral("李四");
             // Assigning QString() fills the optional with an empty text, so "phone":"" is sent.
             // With the phone left unset, as in the case above, update() drops the key, unlike
             // create(), which sends null.
             draft.phone = QString();
             draft.staffNo = QStringLiteral("B2");
             draft.email = QStringLiteral("ls@example.cn");
             draft.assignments = QList<AssignmentDraft>{{id("5"), std::nullopt}};
             auto task = f->repositories.users()->update(id("11"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"users: set status",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->setStatus(id("11"), QStringLiteral("ENABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"users: remove",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->remove(id("11"));
             co_await std::move(task);
             co_return done;
         }},
        {"users: reset password",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->resetPassword(id("11"));
             co_await std::move(task);
             co_return done;
         }},
        {"users: assign roles",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The set keeps insertion order, so 9 stays ahead of 2 in the expected ["9","2"].
             auto task = f->repositories.users()->assignRoles(id("11"), OrderedSet<DomainId>{id("9"), id("2")});
             co_await std::move(task);
             co_return done;
         }},
        {"users: reorder with filters",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The fields are filled by position: department 5, the keyword, page 2, page size 20,
             // no position, and a last flag that leaves no trace in the expected body. The keyword
             // is trimmed on the way, from " 张 " to "张".
             UserListQuery list{id("5"), QStringLiteral(" 张 "), 2, 20, std::nullopt, true};
             auto task = f->repositories.users()->reorder(list, ids({"1", "2"}), ids({"2", "1"}));
             co_await std::move(task);
             co_return done;
         }},
        {"users: reorder with a blank keyword",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserListQuery list;
             // The blanks trim to nothing, so the name key is dropped instead of being sent empty.
             // Page and page size are not set here, and the expected 1 and 10 are therefore the
             // defaults of UserListQuery.
             list.keyword = QStringLiteral("  ");
             list.positionId = id("8");
             auto task = f->repositories.users()->reorder(list, ids({"1", "2"}), ids({"2", "1"}));
             co_await std::move(task);
             co_return done;
         }},
        {"users: role options",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->roleOptions(id("11"));
             const auto options = co_await std::move(task);
             co_return QString::number(options.size());
         }},
        {"users: new user role options",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->newUserRoleOptions();
             const auto options = co_await std::move(task);
             co_return QString::number(options.size());
         }},
        {"users: role permissions",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.users()->rolePermissions(id("11"));
             const auto roles = co_await std::move(task);
             co_return QString::number(roles.size());
         }},
        // -- roles --
        {"roles: list",
         [](Fixture *f) -> QCoro::Task<QString> {
             // A blank keyword adds no query at all; the expected target is the bare /api/roles.
             auto task = f->repositories.roles()->list(QStringLiteral(" "));
             const auto roles = co_await std::move(task);
             co_return QString::number(roles.size());
         }},
        {"roles: create",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The status is given but not sent: the expected create body holds only name and
             // description, with the unset description as null.
             RoleDraft draft{QStringLiteral("出纳"), std::nullopt, QStringLiteral("ENABLED")};
             auto task = f->repositories.roles()->create(draft);
             co_await std::move(task);
             co_return done;
         }},
        {"roles: update",
         [](Fixture *f) -> QCoro::Task<QString> {
             RoleDraft draft{QStringLiteral("出纳"), QStringLiteral("管钱"), QStringLiteral("DISABLED")};
             auto task = f->repositories.roles()->update(id("21"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"roles: update without status",
         [](Fixture *f) -> QCoro::Task<QString> {
             // An unset status is sent as null on update and not left out, so the three keys are
             // present in both update cases.
             RoleDraft draft{QStringLiteral("出纳"), std::nullopt, std::nullopt};
             auto task = f->repositories.roles()->update(id("21"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"roles: remove",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->remove(id("21"));
             co_await std::move(task);
             co_return done;
         }},
        {"roles: users",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->users(id("21"), QStringLiteral(" z "), 1, 10);
             const auto result = co_await std::move(task);
             // Returns the total reported by the page, not the number of items. The row supplies
             // an empty item list and still expects "31", so a total counted from the items would
             // fail.
             co_return QString::number(result.total());
         }},
        {"roles: unbind user",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The role ID comes first and the user ID second, giving /api/roles/21/users/11. The
             // flag becomes the body, so unbinding is a PUT with "bound":false and not a DELETE.
             auto task = f->repositories.roles()->setUserBinding(id("21"), id("11"), false);
             co_await std::move(task);
             co_return done;
         }},
        {"roles: assign permissions",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->assignPermissions(
                 id("21"), OrderedSet<QString>{QStringLiteral("X.READ"), QStringLiteral("X.WRITE")});
             co_await std::move(task);
             co_return done;
         }},
        {"roles: assigned permissions",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->assignedPermissions(id("21"));
             const auto codes = co_await std::move(task);
             // Joining the codes makes their order visible. The reply lists X.WRITE before X.READ
             // and the result must do the same, so sorting them would break this case.
             co_return codes.values().join(QLatin1Char(','));
         }},
        {"roles: permission modules",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->permissionModules(id("21"));
             const auto modules = co_await std::move(task);
             co_return QString::number(modules.size());
         }},
        {"roles: sidebar visibility",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.roles()->setSidebarVisibility(id("21"), true);
             co_await std::move(task);
             co_return done;
         }},
        // -- companies --
        {"tenants: list",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->list(QStringLiteral("青藤"), 3, 100);
             const auto result = co_await std::move(task);
             co_return QString::number(result.items().size());
         }},
        {"tenants: create with a padded code",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The administrator is a full UserDraft, but only phone, nickname and staff number
             // are expected in the tenant body. The email and the role set here must not appear
             // there, not even as null.
             UserDraft administrator;
             administrator.nickname = QStringLiteral("王五");
             administrator.phone = QStringLiteral("13800138000");
             administrator.email = QStringLiteral("not@sent.cn");
             administrator.roleIds = OrderedSet<DomainId>{id("3")};
             // The code is trimmed before it is sent, so " QT " becomes "tenant_code":"QT".
             TenantDraft draft{QStringLiteral("青藤科技"), QStringLiteral(" QT "), administrator};
             auto task = f->repositories.tenants()->create(draft);
             const CreatedAccount account = co_await std::move(task);
             co_return account.user.id.value();
         }},
        {"tenants: create with a blank code",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft administrator;
             administrator.nickname = QStringLiteral("王五");
             administrator.staffNo = QStringLiteral("S1");
             // A code of blanks counts as no code. The tenant_code key is left out, just as for
             // the nullopt in the next case, and is not sent as null or as an empty text.
             TenantDraft draft{QStringLiteral("青藤科技"), QStringLiteral("  "), administrator};
             auto task = f->repositories.tenants()->create(draft);
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: create without a code",
         [](Fixture *f) -> QCoro::Task<QString> {
             UserDraft administrator;
             administrator.nickname = QStringLiteral("王五");
             // The name keeps its outer blanks and is sent as " 青藤 ". Of the texts in this draft,
             // only the code is trimmed; rename treats the name the same way.
             TenantDraft draft{QStringLiteral(" 青藤 "), std::nullopt, administrator};
             auto task = f->repositories.tenants()->create(draft);
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: rename",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->update(id("41"), QStringLiteral(" 新名 "));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: set status",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->setStatus(id("41"), QStringLiteral("DISABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: remove",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->remove(id("41"));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: reorder with a keyword",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The keyword is trimmed to "青" here, as it is when users are reordered. The first ID
             // list becomes previous_ids and the second ordered_ids, so swapping the two arguments
             // would fail the comparison.
             auto task = f->repositories.tenants()->reorder(QStringLiteral(" 青 "), 2, 10, ids({"41", "42"}),
                                                            ids({"42", "41"}));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: reorder with a blank keyword",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The keyword is a null QString, and it leads to a body without a name key. The
             // directory repository differs: its reorder() sends an empty keyword as "name":"".
             auto task = f->repositories.tenants()->reorder(QString(), 1, 10, ids({"41"}), ids({"41"}));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: grants",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->grants(id("41"));
             const auto grants = co_await std::move(task);
             co_return QString::number(grants.size());
         }},
        {"tenants: modules",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->modules(id("41"));
             const auto modules = co_await std::move(task);
             co_return QString::number(modules.size());
         }},
        {"tenants: grant a window",
         [](Fixture *f) -> QCoro::Task<QString> {
             // Both bounds are built in UTC, so the expected text does not depend on the time zone
             // of the machine. The end carries 999 milliseconds, which must survive as
             // 15:59:59.999Z.
             GrantDraft draft{QStringLiteral("ENABLED"), QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC),
                              QDateTime(QDate(2024, 12, 31), QTime(15, 59, 59, 999), Qt::UTC)};
             auto task = f->repositories.tenants()->grant(id("41"), id("51"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: grant without bounds",
         [](Fixture *f) -> QCoro::Task<QString> {
             // Unset bounds stay in the body as null for both starts_at and expires_at, in
             // contrast to keys that other calls leave out when unset.
             GrantDraft draft{QStringLiteral("PENDING"), std::nullopt, std::nullopt};
             auto task = f->repositories.tenants()->grant(id("41"), id("51"), draft);
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: rename module",
         [](Fixture *f) -> QCoro::Task<QString> {
             // Only two parts of the module reach the request: its ID goes into the path and its
             // code into the body. The old name is not sent, and the new one keeps its leading
             // blank.
             ModuleOption module{id("51"), QStringLiteral("财务:收支"), QStringLiteral("FINANCE"), false, true};
             auto task = f->repositories.tenants()->renameModule(module, QStringLiteral(" 财务:流水"));
             co_await std::move(task);
             co_return done;
         }},
        {"tenants: reorder modules",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.tenants()->reorderModules(ids({"51", "52", "53"}), ids({"53", "51", "52"}));
             co_await std::move(task);
             co_return done;
         }},
        // -- departments and positions --
        {"directory: positions",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.directory()->list(DirectoryKind::Positions, false);
             const auto entries = co_await std::move(task);
             co_return QString::number(entries.size());
         }},
        {"directory: departments filtered",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The keyword is trimmed before it is percent-encoded, so no encoded blanks appear
             // around the name in the target. The reply is an empty array whose entries are not
             // looked at here.
             auto task = f->repositories.directory()->list(DirectoryKind::Departments, true, id("5"),
                                                           QStringLiteral(" 华东 "));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: new department",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The optional ID picks the request: without one save() sends a POST to the
             // collection, with one a PUT to that entry. The status passed here is dropped on the
             // POST and appears only in the bodies of the edited entries.
             auto task = f->repositories.directory()->save(DirectoryKind::Departments, std::nullopt,
                                                           QStringLiteral("华东"), std::nullopt, std::nullopt,
                                                           QStringLiteral("ENABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: edited department",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.directory()->save(DirectoryKind::Departments, id("61"),
                                                           QStringLiteral("华东区"), QStringLiteral("沪苏浙"),
                                                           id("60"), QStringLiteral("DISABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: new position",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The same argument that names the parent of a department names the department of a
             // position. The kind decides the key: parent_id for Departments, department_id for
             // Positions, and null under that key when unset.
             auto task = f->repositories.directory()->save(DirectoryKind::Positions, std::nullopt,
                                                           QStringLiteral("工程师"), std::nullopt, id("5"),
                                                           QStringLiteral("ENABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: edited position",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.directory()->save(DirectoryKind::Positions, id("62"),
                                                           QStringLiteral("工程师"), std::nullopt, std::nullopt,
                                                           QStringLiteral("ENABLED"));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: remove",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->repositories.directory()->remove(DirectoryKind::Positions, id("62"));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: reorder with an empty keyword",
         [](Fixture *f) -> QCoro::Task<QString> {
             // An empty keyword stays in the body as "name":"", while the unset owner ID adds no
             // key. No paging is sent either, as this reorder() takes none.
             auto task = f->repositories.directory()->reorder(DirectoryKind::Departments, std::nullopt, QString(),
                                                              ids({"61", "60"}), ids({"60", "61"}));
             co_await std::move(task);
             co_return done;
         }},
        {"directory: reorder keeps the keyword as typed",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The blanks around the keyword are kept, unlike in list() of the same repository,
             // which trims them. Sharing one trimming step between the two would break this case.
             auto task = f->repositories.directory()->reorder(DirectoryKind::Positions, id("5"),
                                                              QStringLiteral(" 工 "),
                                                              ids({"62", "63"}), ids({"63", "62"}));
             co_await std::move(task);
             co_return done;
         }},
        // -- own profile --
        {"profile: load",
         [](Fixture *f) -> QCoro::Task<QString> {
             auto task = f->profiles.load();
             const SelfProfile loaded = co_await std::move(task);
             // The marker keeps a missing phone apart from an empty one. With the reply of
             // profile() the text is "李四,13900139000".
             co_return loaded.nickname + QLatin1Char(',') + loaded.phone.value_or(QStringLiteral("<none>"));
         }},
        {"profile: save the phone alone",
         [](Fixture *f) -> QCoro::Task<QString> {
             // save() sends only the fields that are set, so the body is the phone alone with no
             // nulls for the others. The returned ID "71" comes from the reply, which shows that
             // the result is read from there.
             auto task = f->profiles.save(std::nullopt, QStringLiteral("13900139000"), std::nullopt);
             const SelfProfile saved = co_await std::move(task);
             co_return saved.userId.value();
         }},
        {"profile: save everything",
         [](Fixture *f) -> QCoro::Task<QString> {
             // The empty phone is a value that is set, so it is sent as "phone":"" and not skipped
             // like a nullopt.
             auto task = f->profiles.save(QStringLiteral("李四"), QString(), QStringLiteral("ls@example.cn"));
             co_await std::move(task);
             co_return done;
         }},
        {"profile: save nothing",
         [](Fixture *f) -> QCoro::Task<QString> {
             // With nothing set the body is {}, and a request still goes out. The test demands
             // exactly one, so returning early from save() would fail this case.
             auto task = f->profiles.save(std::nullopt, std::nullopt, std::nullopt);
             co_await std::move(task);
             co_return done;
         }},
    };
    return table;
}

} // namespace

class TenancyRepositoriesTest : public QObject
{
    Q_OBJECT

private slots:
    // Values are streamed into a row by position, so the order in the row helper must follow the
    // order of the columns. Names and types must match the QFETCH lines in sendsEachOperation.
    void sendsEachOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");

        // The discarded value marks a row without reply data. It cannot be mixed up with real
        // data, because JSON values such as null or [] dump to text that is not empty, and only
        // this marker becomes an empty QByteArray.
        const Json none = Json(Json::value_t::discarded);
        // The name serves twice, as the tag Qt Test prints for the row and as the key into
        // operations(). It must be plain ASCII, since it is read as Latin-1 here.
        const auto row = [](const char *operation, const Json &reply, const char *method, const char *target,
                            const QByteArray &body, const QString &result) {
            QTest::newRow(operation) << QString::fromLatin1(operation)
                                     << (reply.is_discarded() ? QByteArray() : QByteArray::fromStdString(reply.dump()))
                                     << QByteArray(method) << QByteArray(target) << body << result;
        };
        // User creation answers with the account under "user", and tenant creation nests that same
        // object under "administrator". Both readers must find ID 12, which is why those rows
        // expect "12" as their result.
        Json created = Json::object();
        created["user"] = minimalUser("12");
        Json createdTenant = Json::object();
        createdTenant["administrator"] = created;

        // The query left its deleted flag, keyword and department untouched. The flag still
        // appears as include_deleted=false, while the unset filters add nothing to the target.
        row("users: list", pageOf(Json::array({minimalUser()})), "GET",
            "/api/users?page=2&page_size=30&include_deleted=false&position_id=8", noBody, "11");
        row("users: create with everything", created, "POST", "/api/users",
            R"({"phone":"13800138000","nickname":"张三","staff_no":"A01","email":null)"
            R"(,"assignments":[{"department_id":"5","position_id":"8"},{"department_id":"6","position_id":null}])"
            R"(,"role_ids":["3","1"]})",
            "12");
        row("users: create with nothing optional", created, "POST", "/api/users",
            R"({"phone":null,"nickname":"李四","staff_no":null,"email":null,"role_ids":[]})", done);
        row("users: create with an empty assignment list", created, "POST", "/api/users",
            R"({"phone":null,"nickname":"李四","staff_no":null,"email":null,"assignments":[],"role_ids":[]})", done);
        row("users: update without phone", none, "PUT", "/api/users/11",
            R"({"nickname":"李四","staff_no":null,"email":null})", done);
        row("users: update with everything", none, "PUT", "/api/users/11",
            R"({"phone":"","nickname":"李四","staff_no":"B2","email":"ls@example.cn")"
            R"(,"assignments":[{"department_id":"5","position_id":null}]})",
            done);
        row("users: set status", none, "PUT", "/api/users/11/status", R"({"status":"ENABLED"})", done);
        row("users: remove", none, "DELETE", "/api/users/11", noBody, done);
        // Resetting a password is a PUT without a body, so the path alone carries the user ID.
        row("users: reset password", none, "PUT", "/api/users/11/password", noBody, done);
        row("users: assign roles", none, "PUT", "/api/users/11/roles", R"({"role_ids":["9","2"]})", done);
        row("users: reorder with filters", none, "PUT", "/api/users/order",
            R"({"previous_ids":["1","2"],"ordered_ids":["2","1"],"page":2,"page_size":20,"name":"张")"
            R"(,"department_id":"5"})",
            done);
        row("users: reorder with a blank keyword", none, "PUT", "/api/users/order",
            R"({"previous_ids":["1","2"],"ordered_ids":["2","1"],"page":1,"page_size":10,"position_id":"8"})", done);
        row("users: role options", Json::array(), "GET", "/api/users/11/role-options", noBody, "0");
        row("users: new user role options", Json::array(), "GET", "/api/users/role-options", noBody, "0");
        row("users: role permissions", Json::array(), "GET", "/api/users/11/role-permissions", noBody, "0");

        row("roles: list", Json::array(), "GET", "/api/roles", noBody, "0");
        row("roles: create", none, "POST", "/api/roles", R"({"name":"出纳","description":null})", done);
        row("roles: update", none, "PUT", "/api/roles/21", R"({"name":"出纳","description":"管钱","status":"DISABLED"})",
            done);
        row("roles: update without status", none, "PUT", "/api/roles/21",
            R"({"name":"出纳","description":null,"status":null})", done);
        row("roles: remove", none, "DELETE", "/api/roles/21", noBody, done);
        row("roles: users", pageOf(Json::array()), "GET", "/api/roles/21/users?page=1&page_size=10&name=z", noBody, "31");
        row("roles: unbind user", none, "PUT", "/api/roles/21/users/11", R"({"bound":false})", done);
        row("roles: assign permissions", none, "PUT", "/api/roles/21/permissions",
            R"({"permission_codes":["X.READ","X.WRITE"]})", done);
        row("roles: assigned permissions", Json::array({"X.WRITE", "X.READ"}), "GET", "/api/roles/21/permissions",
            noBody, "X.WRITE,X.READ");
        row("roles: permission modules", Json::array(), "GET", "/api/permission-modules?role_id=21", noBody, "0");
        row("roles: sidebar visibility", none, "PUT", "/api/roles/21/sidebar-visibility", R"({"visible":true})",
            done);

        // The target is compared in its encoded form: the keyword 青藤 is sent as its UTF-8 bytes,
        // E9 9D 92 and E8 97 A4, each percent-encoded.
        row("tenants: list", pageOf(Json::array()), "GET",
            "/api/platform/tenants?page=3&page_size=100&name=%E9%9D%92%E8%97%A4", noBody, "0");
        row("tenants: create with a padded code", createdTenant, "POST", "/api/platform/tenants",
            R"({"name":"青藤科技","tenant_code":"QT","administrator":{"phone":"13800138000","nickname":"王五")"
            R"(,"staff_no":null}})",
            "12");
        row("tenants: create with a blank code", createdTenant, "POST", "/api/platform/tenants",
            R"({"name":"青藤科技","administrator":{"phone":null,"nickname":"王五","staff_no":"S1"}})", done);
        row("tenants: create without a code", createdTenant, "POST", "/api/platform/tenants",
            R"({"name":" 青藤 ","administrator":{"phone":null,"nickname":"王五","staff_no":null}})", done);
        row("tenants: rename", none, "PUT", "/api/platform/tenants/41", R"({"name":" 新名 "})", done);
        row("tenants: set status", none, "PUT", "/api/platform/tenants/41/status", R"({"status":"DISABLED"})", done);
        row("tenants: remove", none, "DELETE", "/api/platform/tenants/41", noBody, done);
        row("tenants: reorder with a keyword", none, "PUT", "/api/platform/tenants/order",
            R"({"previous_ids":["41","42"],"ordered_ids":["42","41"],"page":2,"page_size":10,"name":"青"})", done);
        row("tenants: reorder with a blank keyword", none, "PUT", "/api/platform/tenants/order",
            R"({"previous_ids":["41"],"ordered_ids":["41"],"page":1,"page_size":10})", done);
        row("tenants: grants", Json::array(), "GET", "/api/platform/tenants/41/entitlements", noBody, "0");
        row("tenants: modules", Json::array(), "GET", "/api/platform/tenants/41/available-modules", noBody, "0");
        row("tenants: grant a window", none, "PUT", "/api/platform/tenants/41/entitlements/51",
            R"({"status":"ENABLED","starts_at":"2024-03-01T00:00:00.000Z","expires_at":"2024-12-31T15:59:59.999Z"})",
            done);
        row("tenants: grant without bounds", none, "PUT", "/api/platform/tenants/41/entitlements/51",
            R"({"status":"PENDING","starts_at":null,"expires_at":null})", done);
        row("tenants: rename module", none, "PUT", "/api/platform/tenants/modules/51",
            R"({"module_name":" 财务:流水","module_code":"FINANCE"})", done);
        // Module order is sent without paging or a keyword, so the body holds just the two ID
        // lists.
        row("tenants: reorder modules", none, "PUT", "/api/platform/tenants/module-order",
            R"({"previous_ids":["51","52","53"],"ordered_ids":["53","51","52"]})", done);

        row("directory: positions", Json::array(), "GET", "/api/positions?include_inactive=false", noBody, "0");
        row("directory: departments filtered", Json::array(), "GET",
            "/api/departments?include_inactive=true&name=%E5%8D%8E%E4%B8%9C&department_id=5", noBody, done);
        row("directory: new department", none, "POST", "/api/departments",
            R"({"name":"华东","description":null,"parent_id":null})", done);
        row("directory: edited department", none, "PUT", "/api/departments/61",
            R"({"name":"华东区","description":"沪苏浙","status":"DISABLED","parent_id":"60"})", done);
        row("directory: new position", none, "POST", "/api/positions",
            R"({"name":"工程师","description":null,"department_id":"5"})", done);
        row("directory: edited position", none, "PUT", "/api/positions/62",
            R"({"name":"工程师","description":null,"status":"ENABLED","department_id":null})", done);
        row("directory: remove", none, "DELETE", "/api/positions/62", noBody, done);
        row("directory: reorder with an empty keyword", none, "PUT", "/api/departments/order",
            R"({"previous_ids":["61","60"],"ordered_ids":["60","61"],"name":""})", done);
        row("directory: reorder keeps the keyword as typed", none, "PUT", "/api/positions/order",
            R"({"previous_ids":["62","63"],"ordered_ids":["63","62"],"name":" 工 ","department_id":"5"})", done);

        row("profile: load", profile(), "GET", "/api/me/profile", noBody, "李四,13900139000");
        row("profile: save the phone alone", profile(), "PATCH", "/api/me/profile", R"({"phone":"13900139000"})",
            "71");
        row("profile: save everything", profile(), "PATCH", "/api/me/profile",
            R"({"nickname":"李四","phone":"","email":"ls@example.cn"})", done);
        row("profile: save nothing", profile(), "PATCH", "/api/me/profile", "{}", done);
    }

    void sendsEachOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);

        // This check has to come first. For a missing name QHash::value() returns a null function
        // pointer, and the call two lines below would crash instead of failing the row.
        QVERIFY(operations().contains(operation));
        // Turns the empty byte array back into an empty optional. A reply such as "[]" is two
        // bytes long and is parsed as data, so empty lists still reach the readers.
        Fixture fixture(reply.isEmpty() ? std::optional<Json>() : Json::parse(reply.toStdString()));
        // The fixture outlives the call because runTask returns only once the task has a result. A
        // mismatch here leaves the function, so the request is not compared for that row.
        QCOMPARE(runTask(operations().value(operation)(&fixture)), result);

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Guards at(0) below and also rejects extra traffic, such as a reload after a save.
        QCOMPARE(sent.size(), 1);
        compareRequest(sent.at(0), method, target, body);
    }

    void uploadsPictures_data()
    {
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::newRow("avatar") << false << QByteArray::fromStdString(profile().dump()) << "李四";
        QTest::newRow("logo") << true << QByteArray("{\"logo_url\":\"https://cdn.example.cn/logo.png\"}")
                              << "https://cdn.example.cn/logo.png";
        QTest::newRow("logo without address") << true << QByteArray("{}") << "<none>";
        QTest::newRow("logo with a null address") << true << QByteArray(R"({"logo_url":null})") << "<none>";
    }

    void uploadsPictures()
    {
        QFETCH(bool, logo);
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        Fixture fixture(Json::parse(reply.toStdString()));
        // The length is given by hand and must match the literal: 8 bytes of signature and 6 of
        // "-bytes" make 14. The content includes a byte above 0x7F and line breaks, so text
        // conversion or newline changes in the upload would show up. The file name is not ASCII
        // for the same kind of check on the part header.
        const PickedFile file{QStringLiteral("头像.png"), QByteArray("\x89PNG\r\n\x1a\n-bytes", 14)};
        // The two uploads return different things: the logo call an optional address, the avatar
        // call the whole profile, of which the nickname is compared.
        if (logo)
            QCOMPARE(runTask(fixture.profiles.uploadTenantLogo(file)).value_or(QStringLiteral("<none>")), result);
        else
            QCOMPARE(runTask(fixture.profiles.uploadAvatar(file)).nickname, result);

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).target, logo ? QByteArray("/api/tenant/logo") : QByteArray("/api/me/avatar"));
        const QList<MultipartPart> parts = sent.at(0).multipart();
        // Exactly one part is expected, so no extra form fields may be sent. Its name follows the
        // kind of picture, "logo" or "avatar", and file name and bytes must arrive unchanged.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.at(0).name(), logo ? QStringLiteral("logo") : QStringLiteral("avatar"));
        QCOMPARE(parts.at(0).fileName(), std::optional<QString>(file.name));
        QCOMPARE(parts.at(0).body, file.bytes);
    }

    void failuresReachTheCaller()
    {
        // A service refusal passes unchanged; a reply of the wrong shape is the reader's failure.
        Fixture refused(std::nullopt);
        // Registered after the general answer set by the Fixture constructor; the test relies on
        // this route taking precedence for the one path it names.
        refused.service.on("PUT", QStringLiteral("/api/platform/tenants/41/entitlements/51"),
                           FakeService::failure(409, 40902, QStringLiteral("授权已变化")));
        GrantDraft draft{QStringLiteral("REVOKED"), std::nullopt, std::nullopt};
        const ApiFailure failure =
            runTaskExpectingFailure<ApiFailure>(refused.repositories.tenants()->grant(id("41"), id("51"), draft));
        // Message and HTTP status must both survive the way through the repository. The inner code
        // 40902 is part of the reply but is not compared here.
        QCOMPARE(failure.message(), QStringLiteral("授权已变化"));
        QCOMPARE(failure.status(), std::optional<int>(409));

        // Only user_id has the wrong type, a number where a text is required. The reader must
        // refuse it and not convert 72 to "72".
        Fixture malformed(Json::parse(R"({"user_id":72,"tenant_id":"72","nickname":"李四"})"));
        const FormatFailure format = runTaskExpectingFailure<FormatFailure>(malformed.profiles.load());
        QCOMPARE(format.message(), QStringLiteral("后端 ID 必须字符串化"));
        // The reply is an array where the upload expects an object. This must fail, unlike the
        // object without logo_url in uploadsPictures, which is a valid reply without an address.
        Fixture noObject(Json::array());
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(noObject.profiles.uploadTenantLogo({})).message(),
                 QStringLiteral("接口对象格式不正确"));
    }

    void requestsOutliveTheRepositoriesThatStartedThem()
    {
        // A view model may let go of its repositories while a request runs.
        FakeService service;
        Json created = Json::object();
        created["user"] = minimalUser("12");
        // The delay keeps both replies outstanding until after the inner block has ended. With
        // immediate answers the test could pass without reaching the case it is about.
        service.on("GET", QStringLiteral("/api/users"),
                   FakeService::envelope(pageOf(Json::array({minimalUser()}))).delayed(50));
        service.on("POST", QStringLiteral("/api/users"), FakeService::envelope(created).delayed(50));
        HttpApiClient client(service.baseUrl());
        // Declared outside the block so that the tasks outlive the repositories, and after the
        // client and the service, so that the tasks are destroyed before either of them.
        QCoro::Task<PageResult<UserEntry>> list;
        QCoro::Task<CreatedAccount> create;
        {
            const TenancyRepositories group = TenancyRepositories::remote(client);
            UserDraft draft;
            draft.nickname = QStringLiteral("李四");
            // The query is a temporary that dies at the end of this statement, and the draft below
            // dies with the block. A repository coroutine that kept only a reference to its
            // arguments, or used its own members after resuming, would read freed memory here.
            list = group.users()->list(UserListQuery{});
            create = group.users()->create(draft);
        }
        // Both replies are still parsed in full although the group is gone: 11 is read from the
        // page and 12 from the created account.
        QCOMPARE(runTask(std::move(list)).items().at(0).id.value(), QStringLiteral("11"));
        QCOMPARE(runTask(std::move(create)).user.id.value(), QStringLiteral("12"));
    }

    void aBodyThatCannotBeBuiltFailsThroughTheTaskAndSendsNothing()
    {
        Fixture fixture(std::nullopt);
        // Year 10000 is a valid QDateTime but does not fit the four-digit year of the ISO text
        // form, so the start of the grant cannot be written into the body.
        GrantDraft draft{QStringLiteral("ENABLED"), QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), std::nullopt};
        // The call stands outside the throw check, so it must return a task normally. The failure
        // may appear only when that task is run on the next line, which lets callers handle it in
        // the same place as a failed request.
        auto task = fixture.repositories.tenants()->grant(id("41"), id("51"), draft);
        QVERIFY_THROWS_EXCEPTION(FormatFailure, runTask(std::move(task)));
        // The body has to be built before anything is sent; a request recorded here would mean
        // that the service was reached without a valid grant.
        QVERIFY(fixture.service.requests().isEmpty());
    }
};

// The guiless variant provides a QCoreApplication, which gives the network code its event loop
// without needing a display. The moc include after it is required because the Q_OBJECT class is
// declared in a source file.
QTEST_GUILESS_MAIN(TenancyRepositoriesTest)
#include "tst_repositories.moc"
