/*
 * Checks which role actions RolesViewModel shows, allows and sends, and how it reports the
 * answers. The Roles fixture joins the model to a fake service that records requests, and counts
 * calls of the access refresh callback. A test sets its answers first, runs a model coroutine to
 * its end with runTask, then compares the recorded requests, the returned bool and the model's
 * error text. takeRequests() also empties the record, so a check after it sees just the newer
 * traffic; without it the next comparison would include older requests.
 */
#include "foundation/api_failure.h"
#include "support/task_runner.h"
#include "tenancy/models/role_users_view_model.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/models/selection_view_model.h"
#include "tenancy/role_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;
using quorvine::authorization::AccessSnapshot;

namespace {

// Full set of role and user codes. Rows that test a missing right list their own smaller set.
const QStringList everything{roleRead, roleWrite, userRead, userWrite};

// Builds the role from service JSON, the same parsing path the list uses for its rows. The id is
// fixed at 5 and the description is absent, so tests that need other values call roleJson
// themselves.
RoleEntry role(const char *kind, const char *status = "ENABLED", bool sidebar = false)
{
    return RoleEntry::fromJson(roleJson("5", "财务", kind, status, std::nullopt, sidebar));
}

// Model under test with its fake service. The model uses the fixture's repositories and its
// callback holds `this`, so `fixture` is declared before `model` and is destroyed after it, and a
// Roles object must stay where it was built.
struct Roles
{
    explicit Roles(AccessSnapshot access)
    {
        model = std::make_unique<RolesViewModel>(fixture.repositories.roles(), std::move(access),
                                                 [this]() { return countRefresh(this); });
    }
    // A static coroutine with a plain pointer parameter: the pointer is copied into the coroutine
    // frame, so nothing depends on the lambda that started it.
    static QCoro::Task<> countRefresh(Roles *self)
    {
        ++self->accessRefreshes;
        // Keeps the number of requests sent so far. That number places the refresh between two
        // requests, which a bare call count could not show.
        self->refreshSeenRequests.append(self->fixture.service.requests().size());
        co_return;
    }
    TenancyFixture fixture;
    std::unique_ptr<RolesViewModel> model;
    int accessRefreshes = 0;
    QList<qsizetype> refreshSeenRequests;
};

// Reduces requests to "METHOD /path?query" so that a whole exchange, order included, fits in one
// comparison.
QList<QByteArray> targets(const QList<RecordedRequest> &requests)
{
    QList<QByteArray> seen;
    for (const RecordedRequest &request : requests)
        seen.append(request.method + ' ' + request.target);
    return seen;
}

} // namespace

class TestRolesViewModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs rules() once for each row here, pairing the two by the _data suffix. In
    // `expected` a 1 means the model answers true, by position: 111100101 allows the first four,
    // refuses update and delete, allows the sidebar, refuses authorize and allows assign.
    void rules_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("super");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        // read, create, edit, assign shown, update, delete, sidebar, authorize, assign
        QTest::addColumn<QString>("expected");

        QTest::newRow("admin, custom") << everything << true << false << "CUSTOM" << "ENABLED" << "111111111";
        QTest::newRow("admin, custom disabled") << everything << true << false << "CUSTOM" << "DISABLED"
                                                << "111111111";
        // Kind ADMINISTRATOR: the four general answers stay true, but nothing may be done to the
        // role itself without the super flag.
        QTest::newRow("admin, administrator role") << everything << true << false << "ADMINISTRATOR" << "ENABLED"
                                                   << "111100000";
        // The super flag opens sidebar, authorize and assign for this kind. Update and delete stay
        // closed even then.
        QTest::newRow("super, administrator role") << everything << true << true << "ADMINISTRATOR" << "ENABLED"
                                                   << "111100111";
        // Differs from the row above in status alone, and loses exactly authorize: 111100111
        // becomes 111100101. The disabled custom role further up loses nothing.
        QTest::newRow("super, administrator role disabled")
            << everything << true << true << "ADMINISTRATOR" << "DISABLED" << "111100101";
        // Without the administrator flag, super keeps just authorize on this role; create, assign
        // and the sidebar need the flag as well.
        QTest::newRow("super without admin flag, administrator role")
            << everything << false << true << "ADMINISTRATOR" << "ENABLED" << "101000010";
        // For a built-in kind other than ADMINISTRATOR, super adds the sidebar switch and nothing
        // else.
        QTest::newRow("super, other built-in") << everything << true << true << "AUDITOR" << "ENABLED"
                                               << "111100100";
        QTest::newRow("admin, other built-in") << everything << true << false << "AUDITOR" << "ENABLED"
                                               << "111100000";
        QTest::newRow("no admin flag, custom") << everything << false << false << "CUSTOM" << "ENABLED"
                                               << "101000000";
        // Both flags are set, yet without write codes nothing but reading is left: the flags do
        // not replace codes.
        QTest::newRow("reader") << QStringList{roleRead, userRead} << true << true << "CUSTOM" << "ENABLED"
                                << "100000000";
        // Writing does not depend on reading roles, except for assign, which is refused here.
        QTest::newRow("writer without role read") << QStringList{roleWrite, userRead, userWrite} << true << false
                                                  << "CUSTOM" << "ENABLED" << "011111110";
        // Assign is still shown but refused for the role, so digit four is 1 while digit nine is
        // 0.
        QTest::newRow("no user read") << QStringList{roleRead, roleWrite, userWrite} << true << false << "CUSTOM"
                                      << "ENABLED" << "111111110";
        // Without user write, assign is neither shown nor allowed.
        QTest::newRow("no user write") << QStringList{roleRead, roleWrite, userRead} << true << false << "CUSTOM"
                                       << "ENABLED" << "111011110";
    }
    void rules()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(bool, super);
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        Roles roles(tenancyAccess(codes, administrator, super));
        answerEverything(roles.fixture.service, Json::array());
        RolesViewModel &model = *roles.model;
        // The byte arrays behind these pointers are temporaries that live to the end of the
        // statement, which covers the whole role() call.
        const RoleEntry entry = role(kind.toUtf8().constData(), status.toUtf8().constData());
        // The order must match the digits of `expected`; moving one entry shifts the meaning of
        // every row.
        const QList<bool> seen{model.canRead(),         model.canCreate(),         model.showEdit(),
                               model.showAssign(),      model.canUpdate(entry),    model.canDelete(entry),
                               model.canConfigureSidebar(entry), model.canAuthorize(entry), model.canAssign(entry)};
        QString got;
        for (bool value : seen)
            got += value ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, expected);
        // Delete has no digit of its own for being shown, because it follows edit.
        QCOMPARE(model.showDelete(), model.showEdit());

        // Each change sends something exactly when its rule allows it.
        const struct
        {
            bool allowed;
            // The three changes share one signature and take the role by value, so a table of
            // member pointers can run them in one loop.
            QCoro::Task<bool> (RolesViewModel::*change)(RoleEntry);
        } changes[] = {{expected.at(5) == QLatin1Char('1'), &RolesViewModel::remove},
                       {expected.at(4) == QLatin1Char('1'), &RolesViewModel::toggleStatus},
                       {expected.at(6) == QLatin1Char('1'), &RolesViewModel::toggleSidebarVisibility}};
        for (const auto &change : changes) {
            // Drops the traffic of the previous change, whose requests would otherwise make a
            // refused change look as if it had sent something.
            roles.fixture.service.takeRequests();
            const bool done = runTask((model.*change.change)(entry));
            QCOMPARE(done, change.allowed);
            QCOMPARE(roles.fixture.service.requests().isEmpty(), !change.allowed);
        }

        // The permission save of the picker follows the same rule.
        std::unique_ptr<SelectionViewModel> selection(model.permissionSelection(entry));
        roles.fixture.answer("GET", QStringLiteral("/permission-modules"), Json::array());
        // Loads the picker first, since a selection without data cannot be saved and would hide
        // the rule under test.
        runTask(selection->refresh());
        roles.fixture.service.takeRequests();
        const bool saved = runTask(selection->saveSelection());
        // Digit eight, authorize, decides. A refusal comes back as false with a message in
        // error(), not as an exception.
        QCOMPARE(saved, expected.at(7) == QLatin1Char('1'));
        if (!saved)
            QCOMPARE(selection->error(), std::optional<QString>(QStringLiteral("无权为该角色配置权限")));
        // An allowed save sends one request and no reload of the role list follows it.
        QCOMPARE(roles.fixture.service.requests().size(), saved ? 1 : 0);
    }

    void listAndSearch()
    {
        Roles roles(tenancyAccess(everything, true));
        roles.fixture.answer("GET", QStringLiteral("/roles"),
                             Json::array({roleJson("1", "出纳"), roleJson("2", "管理员", "ADMINISTRATOR")}));
        runTask(roles.model->initialize());
        QCOMPARE(roles.model->data()->size(), 2);
        // Blanks alone become an empty keyword. The search still sends its request, just without a
        // query.
        runTask(roles.model->search(QStringLiteral("  ")));
        QCOMPARE(roles.model->keyword(), QString());
        // Trimming takes the outer blanks and leaves the inner one, so " 出 纳 " is both kept and
        // sent as "出 纳".
        runTask(roles.model->search(QStringLiteral(" 出 纳 ")));
        QCOMPARE(roles.model->keyword(), QStringLiteral("出 纳"));
        // One request from initialize() and one from each search, the blank one included.
        const QList<RecordedRequest> requests = roles.fixture.service.takeRequests();
        QCOMPARE(requests.size(), 3);
        QVERIFY(requests.at(1).query.isEmpty());
        QCOMPARE(requests.at(2).queryValue(QStringLiteral("name")), QStringLiteral("出 纳"));

        // Without read permission nothing loads.
        Roles blind(tenancyAccess({roleWrite}, true));
        // initialize() still completes normally; it sends nothing and data() stays null.
        runTask(blind.model->initialize());
        QVERIFY(blind.fixture.service.requests().isEmpty());
        QVERIFY(!blind.model->data());
    }

    void saveRole_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("failure");
        // Requests in the order they must be sent. An empty list means that the refusal comes
        // before anything is sent.
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("reader and writer") << everything << true << QString()
                                           << QList<QByteArray>{"POST /api/roles", "GET /api/roles"};
        // Without the read code the role is created but the list is not fetched again.
        QTest::newRow("writer only") << QStringList{roleWrite} << true << QString()
                                     << QList<QByteArray>{"POST /api/roles"};
        QTest::newRow("no admin flag") << everything << false << QStringLiteral("无权创建角色") << QList<QByteArray>{};
    }
    void saveRole()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(QString, failure);
        QFETCH(QList<QByteArray>, sent);
        Roles roles(tenancyAccess(codes, administrator));
        answerEverything(roles.fixture.service, Json::array());
        // Padded on purpose: the name must be sent trimmed and a blank description as an empty
        // string, not as null.
        const EditorValues values{{QStringLiteral("name"), QStringLiteral("  出纳 ")},
                                  {QStringLiteral("description"), QStringLiteral("  ")}};
        // An empty `failure` marks a row that must succeed. In the other case saveRole() throws an
        // ApiFailure, unlike the toggles and remove(), which return false.
        if (failure.isEmpty()) {
            runTask(roles.model->saveRole(values));
        } else {
            const auto thrown = runTaskExpectingFailure<ApiFailure>(roles.model->saveRole(values));
            QCOMPARE(QString::fromUtf8(thrown.what()), failure);
        }
        const QList<RecordedRequest> requests = roles.fixture.service.requests();
        QCOMPARE(targets(requests), sent);
        // The guard keeps at(0) from reading an empty list in the refused row.
        if (!sent.isEmpty())
            QCOMPARE(requests.at(0).body, QByteArray(R"({"name":"出纳","description":""})"));
        // The busy flag must be down after a refusal as well as after success.
        QVERIFY(!roles.model->saving());
        QCOMPARE(roles.accessRefreshes, 0);
    }

    void changesSendAndReload()
    {
        // Super is set as well because the sidebar change below works on an AUDITOR role, which an
        // administrator alone may not change.
        Roles roles(tenancyAccess(everything, true, true));
        answerEverything(roles.fixture.service, Json::array());
        RoleEntry enabled = RoleEntry::fromJson(roleJson("5", "出纳", "CUSTOM", "ENABLED", "管钱"));
        QVERIFY(runTask(roles.model->toggleStatus(enabled)));
        // A status other than ENABLED, here PAUSED, is switched to ENABLED; ENABLED itself goes to
        // DISABLED.
        RoleEntry paused = RoleEntry::fromJson(roleJson("6", "会计", "CUSTOM", "PAUSED"));
        QVERIFY(runTask(roles.model->toggleStatus(paused)));
        QList<RecordedRequest> requests = roles.fixture.service.takeRequests();
        QCOMPARE(targets(requests), QList<QByteArray>({"PUT /api/roles/5", "GET /api/roles", "PUT /api/roles/6",
                                                       "GET /api/roles"}));
        // Name and description travel with the new status. A missing description is sent as null,
        // as the second body shows. The comparison is by bytes, so key order counts too.
        QCOMPARE(requests.at(0).body, QByteArray(R"({"name":"出纳","description":"管钱","status":"DISABLED"})"));
        QCOMPARE(requests.at(2).body, QByteArray(R"({"name":"会计","description":null,"status":"ENABLED"})"));
        QCOMPARE(roles.accessRefreshes, 0);

        // The sidebar: the flag, then the access refresh, then the list.
        const RoleEntry shown = RoleEntry::fromJson(roleJson("7", "前台", "AUDITOR", "ENABLED", std::nullopt, true));
        QVERIFY(runTask(roles.model->toggleSidebarVisibility(shown)));
        requests = roles.fixture.service.takeRequests();
        QCOMPARE(targets(requests), QList<QByteArray>({"PUT /api/roles/7/sidebar-visibility", "GET /api/roles"}));
        QCOMPARE(requests.at(0).body, QByteArray(R"({"visible":false})"));
        QCOMPARE(roles.accessRefreshes, 1);
        // One request had been sent when the refresh ran: the PUT was out and the GET was not.
        QCOMPARE(roles.refreshSeenRequests, QList<qsizetype>({1}));

        QVERIFY(runTask(roles.model->remove(enabled)));
        QCOMPARE(targets(roles.fixture.service.takeRequests()),
                 QList<QByteArray>({"DELETE /api/roles/5", "GET /api/roles"}));
    }

    void reloadFailureAndSecondChange()
    {
        Roles roles(tenancyAccess(everything, true));
        roles.fixture.answer("PUT", QStringLiteral("/roles/5"), FakeService::envelope());
        // The change succeeds and the reload after it fails, so the two results can be told apart.
        roles.fixture.answer("GET", QStringLiteral("/roles"), FakeService::failure(500, 500, "列表失败"));
        const RoleEntry entry = role("CUSTOM");
        // The coroutine runs up to its first wait inside this call, so saving() is already true on
        // the next line.
        auto first = roles.model->toggleStatus(entry);
        QVERIFY(roles.model->saving());
        // A second change during the first is refused with false, and the request list below holds
        // no DELETE for it.
        QVERIFY(!runTask(roles.model->remove(entry)));
        // The result speaks for the change alone: true, although the reload failed. That failure
        // shows in error() and in the missing data.
        QVERIFY(runTask(std::move(first)));
        QCOMPARE(roles.model->error(), std::optional<QString>(QStringLiteral("列表失败")));
        QVERIFY(!roles.model->data());
        QCOMPARE(targets(roles.fixture.service.requests()), QList<QByteArray>({"PUT /api/roles/5", "GET /api/roles"}));

        // A failed change keeps its text and answers false.
        roles.fixture.answer("DELETE", QStringLiteral("/roles/5"), FakeService::failure(400, 400, "角色使用中"));
        QVERIFY(!runTask(roles.model->remove(entry)));
        QCOMPARE(roles.model->error(), std::optional<QString>(QStringLiteral("角色使用中")));
    }

    void permissionLoad()
    {
        Roles roles(tenancyAccess(everything, true));
        Json modules = Json::array();
        // Module code and id are separate parameters because two modules below share the code
        // USERS under different ids.
        auto module = [](const char *moduleId, const char *code, const char *name, Json permissions) {
            return Json{{"id", moduleId}, {"module_code", code}, {"module_name", name},
                        {"permissions", std::move(permissions)}};
        };
        auto permission = [](const char *code, const char *name) {
            return Json{{"permission_code", code}, {"permission_name", name}, {"module_id", "1"}};
        };
        // Four entries give three items: U.READ occurs in USERS and again in CATALOG, and the
        // first one keeps its name. USERS occurs twice, and there the later name, "用户管理", wins.
        modules.push_back(module("1", "USERS", "用户", Json::array({permission("U.READ", "查看")})));
        modules.push_back(module("2", "CATALOG", "产品:目录", Json::array({permission("U.READ", "重复"),
                                                                          permission("P.READ", "查看目录")})));
        modules.push_back(module("3", "USERS", "用户管理", Json::array({permission("U.WRITE", "编辑")})));
        roles.fixture.answer("GET", QStringLiteral("/permission-modules"), modules);
        // OLD is saved for the role but offered by no module, so it must turn up in removed().
        roles.fixture.answer("GET", QStringLiteral("/roles/5/permissions"), Json::array({"U.READ", "OLD"}));
        roles.fixture.answer("PUT", QStringLiteral("/roles/5/permissions"), FakeService::envelope());

        // permissionSelection() returns a bare pointer and the caller owns it here.
        std::unique_ptr<SelectionViewModel> selection(roles.model->permissionSelection(role("CUSTOM")));
        runTask(selection->refresh());
        QList<RecordedRequest> requests = roles.fixture.service.takeRequests();
        QCOMPARE(targets(requests), QList<QByteArray>({"GET /api/permission-modules?role_id=5",
                                                       "GET /api/roles/5/permissions"}));
        const SelectionData data = *selection->data();
        QCOMPARE(data.items().size(), 3);
        QCOMPARE(data.item(QStringLiteral("U.READ"))->name, QStringLiteral("查看"));
        QCOMPARE(data.labelOf(QStringLiteral("USERS")), QStringLiteral("用户管理"));
        QCOMPARE(selection->removed(), QStringList({"OLD"}));
        // The loss of OLD has to be acknowledged before a save is possible.
        selection->acknowledge(true);
        selection->toggle(QStringLiteral("U.WRITE"), true);
        QVERIFY(runTask(selection->saveSelection()));
        requests = roles.fixture.service.takeRequests();
        QCOMPARE(targets(requests), QList<QByteArray>({"PUT /api/roles/5/permissions"}));
        // The selection is sent as a full list, without OLD.
        QCOMPARE(requests.at(0).body, QByteArray(R"({"permission_codes":["U.READ","U.WRITE"]})"));
        QCOMPARE(roles.accessRefreshes, 0);
    }
};

QTEST_MAIN(TestRolesViewModel)
#include "tst_roles_view_model.moc"
