/*
 * Checks the grants view model without widgets, over a fake service and a fixed clock: what it
 * loads, what each change sends, when it refuses and how it reports that. Grants builds the model,
 * and load() fills it and empties the request log, so later counts start at zero. Changes to
 * grants and the order return a bool and put the message in error(), while a rename throws so that
 * its editor can show the failure. A change that succeeds runs the callback counted in changes and
 * loads both lists again.
 */
#include "foundation/api_failure.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"
#include "tenancy/grant_replies.h"
#include "support/screen_driver.h"
#include "tenancy/models/tenant_grants_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Without the /api prefix, which is added where recorded paths are compared or a reply is set on
// the service directly.
const QString modulesPath = QStringLiteral("/platform/tenants/5/available-modules");
const QString grantsPath = QStringLiteral("/platform/tenants/5/entitlements");

//! One company's grants view model over the fake service, on a clock set to
//! 2026-12-15 12:00 in Beijing.
struct Grants
{
    // The two rights are passed on as given, whatever the company's type is. A platform company
    // can thus be built with canEditGrants true, and a refusal then shows that the model looks at
    // the type itself.
    explicit Grants(const char *type = "CUSTOMER", bool canEditGrants = true, bool canWrite = true,
                    Json modules = defaultModules(), Json grants = Json::array())
    {
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(4, 0), Qt::UTC));
        fixture.answer("GET", modulesPath, modules);
        fixture.answer("GET", grantsPath, grants);
        // A catch-all that accepts PUTs; tests that need a failure set a reply for the exact path,
        // which then applies instead.
        fixture.service.on("PUT", QStringLiteral("/api/*"), FakeService::envelope());
        model = std::make_unique<TenantGrantsViewModel>(
            fixture.repositories.tenants(), tenantOf("5", "甲公司", type), canEditGrants, canWrite,
            [this]() -> QCoro::Task<> {
                ++changes;
                co_return;
            },
            clock);
    }

    // Two roots with ordinary modules, 甲 with the children 一 and 二, and 乙, then the built-in 丙.
    // 甲:二 comes after 乙 in the list on purpose for the order tests: a child need not follow its
    // parent directly here.
    static Json defaultModules()
    {
        return Json::array({moduleJson("1", QStringLiteral("甲"), QStringLiteral("A")),
                            moduleJson("2", QStringLiteral("甲:一"), QStringLiteral("A1")),
                            moduleJson("3", QStringLiteral("乙"), QStringLiteral("B")),
                            moduleJson("4", QStringLiteral("甲:二"), QStringLiteral("A2")),
                            moduleJson("5", QStringLiteral("丙"), QStringLiteral("C"), true)});
    }

    // Needs a finished load() and a code that is in the list, as both results are dereferenced.
    // Returns a copy, so a test can go on using it after the model has reloaded.
    ModuleOption module(const QString &code) const { return *model->data()->moduleFor(code); }

    // Empties the request log after the load, which is why the tests find their own PUT at index
    // 0.
    void load()
    {
        runTask(model->refresh());
        QVERIFY(model->data());
        fixture.service.takeRequests();
    }

    QList<RecordedRequest> puts() const { return requestsWith(fixture.service, "PUT"); }

    // The model is declared last and so destroyed first, while the service, the clock and the
    // counter it refers to still exist.
    TenancyFixture fixture;
    FakeClock clock;
    int changes = 0;
    std::unique_ptr<TenantGrantsViewModel> model;
};

// An empty text gives no day, which setGrantExpiry takes as "for good". updateDate needs a real
// day, so its rows must fill in the column.
std::optional<QDate> dayOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace

class TenantGrantsViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsModulesThenGrants()
    {
        // Five entries come down to one. 2 and 3 are dropped for their status, REVOKED and
        // PENDING; 77 matches no module in the list; and of the two entries for module 1 the later
        // one, SUSPENDED, wins.
        Grants grants("CUSTOMER", true, true, Grants::defaultModules(),
                      Json::array({grantJson("1", "ENABLED"), grantJson("2", "REVOKED"), grantJson("3", "PENDING"),
                                   grantJson("1", "SUSPENDED"), grantJson("77", "ENABLED")}));
        runTask(grants.model->refresh());
        const QList<RecordedRequest> requests = grants.fixture.service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, QStringLiteral("/api") + modulesPath);
        QCOMPARE(requests.at(1).path, QStringLiteral("/api") + grantsPath);
        const GrantData data = *grants.model->data();
        QCOMPARE(data.modules().size(), 5);
        QCOMPARE(data.grants().size(), 1);
        QCOMPARE(data.grantOf(id("1"))->entitlementStatus, QStringLiteral("SUSPENDED"));
    }

    // startsAt and expiresAt describe the grant as stored before the change, day is the user's
    // choice and body is the whole JSON expected, so a field that should stay as it was is checked
    // too.
    void grantChangesSendExactBodies_data()
    {
        QTest::addColumn<QString>("action");
        // Empty status: no grant.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("startsAt");
        QTest::addColumn<QString>("expiresAt");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("open until a day") << "open" << "" << "" << "" << "2027-01-31"
                                          << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":"2027-01-31T15:59:59.000Z"})");
        QTest::newRow("open for good") << "open" << "" << "" << "" << ""
                                       << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":null})");
        // The stored expiry of December 1 has already passed at the clock's December 15. Renewing
        // moves the expiry and nothing else: the grant stays SUSPENDED and the start keeps its 250
        // milliseconds.
        QTest::newRow("renew keeps suspended and the start")
            << "renew" << "SUSPENDED" << "2026-06-01T00:00:00.250Z" << "2026-12-01T00:00:00.000Z" << "2027-01-31"
            << QByteArray(R"({"status":"SUSPENDED","starts_at":"2026-06-01T00:00:00.250Z","expires_at":"2027-01-31T15:59:59.000Z"})");
        QTest::newRow("renew for good") << "renew" << "ENABLED" << "" << "2026-12-01T00:00:00.000Z" << ""
                                        << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":null})");
        QTest::newRow("switch an enabled grant off")
            << "toggle" << "ENABLED" << "2026-06-01T00:00:00.000Z" << "" << ""
            << QByteArray(R"({"status":"SUSPENDED","starts_at":"2026-06-01T00:00:00.000Z","expires_at":null})");
        // ENABLED is the one status that switches off; here EXPIRED goes to ENABLED. The dates are
        // sent back unchanged.
        QTest::newRow("switch any other grant on")
            << "toggle" << "EXPIRED" << "" << "2027-03-01T00:00:00.000Z" << ""
            << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":"2027-03-01T00:00:00.000Z"})");
        // Deleting is a change of status as well, and the stored dates travel along with it.
        QTest::newRow("delete revokes") << "delete" << "ENABLED" << "" << "2027-03-01T00:00:00.000Z" << ""
                                        << QByteArray(R"({"status":"REVOKED","starts_at":null,"expires_at":"2027-03-01T00:00:00.000Z"})");
        // Midnight of January 1 in Beijing is 16:00Z on December 31, so the date in the body is
        // one day before the day chosen.
        QTest::newRow("start day begins in Beijing")
            << "start" << "SUSPENDED" << "" << "2027-03-01T00:00:00.000Z" << "2027-01-01"
            << QByteArray(R"({"status":"SUSPENDED","starts_at":"2026-12-31T16:00:00.000Z","expires_at":"2027-03-01T00:00:00.000Z"})");
        QTest::newRow("expiry day ends in Beijing")
            << "expiry" << "ENABLED" << "" << "" << "2027-01-31"
            << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":"2027-01-31T15:59:59.000Z"})");
        // The end of January 31 in Beijing is 15:59:59Z, the very second already stored. Choosing
        // the same day again must not cut the stored .789 down to zero.
        QTest::newRow("the same second keeps the stored milliseconds")
            << "expiry" << "ENABLED" << "" << "2027-01-31T15:59:59.789Z" << "2027-01-31"
            << QByteArray(R"({"status":"ENABLED","starts_at":null,"expires_at":"2027-01-31T15:59:59.789Z"})");
    }

    void grantChangesSendExactBodies()
    {
        QFETCH(QString, action);
        QFETCH(QString, status);
        QFETCH(QString, startsAt);
        QFETCH(QString, expiresAt);
        QFETCH(QString, day);
        QFETCH(QByteArray, body);
        Grants grants;
        grants.load();
        const ModuleOption module = grants.module(QStringLiteral("A1"));
        // The grant is built by hand and not loaded, as the fixture answers with an empty list:
        // the model works from the grant it is handed.
        std::optional<ModuleGrant> grant;
        if (!status.isEmpty()) {
            grant = grantOf("2", status.toLatin1().constData(), startsAt.toLatin1().constData(),
                            expiresAt.toLatin1().constData());
        }

        bool saved = false;
        // Opening and renewing are the same call. Without a grant the body starts from ENABLED and
        // no start date; with one it keeps the grant's status and start.
        if (action == QStringLiteral("open") || action == QStringLiteral("renew"))
            saved = runTask(grants.model->setGrantExpiry(module, grant, dayOf(day)));
        else if (action == QStringLiteral("toggle"))
            saved = runTask(grants.model->toggleStatus(module, *grant));
        else if (action == QStringLiteral("delete"))
            saved = runTask(grants.model->deleteGrant(module, *grant));
        else
            saved = runTask(grants.model->updateDate(
                module, *grant, action == QStringLiteral("start") ? GrantTimeField::startsAt : GrantTimeField::expiresAt,
                *dayOf(day)));

        QVERIFY(saved);
        QCOMPARE(grants.model->error(), std::nullopt);
        const QList<RecordedRequest> requests = grants.fixture.service.requests();
        // One PUT and the two GETs of the reload. The path of the PUT ends in the module's id, 2
        // for A1.
        QCOMPARE(requests.size(), 3);
        compareRequest(requests.at(0), "PUT", "/api/platform/tenants/5/entitlements/2", body);
        // The companies list reloads, then the grants.
        QCOMPARE(grants.changes, 1);
        QCOMPARE(requests.at(1).path, QStringLiteral("/api") + modulesPath);
        QCOMPARE(requests.at(2).path, QStringLiteral("/api") + grantsPath);
    }

    // The platform rows and the built-in rows pass canEditGrants as true, so each shows a refusal
    // that comes from the company or the module and not from the missing right.
    void refusedChangesSendNothing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("canEditGrants");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");

        const QString fixed = QStringLiteral("此模块授权不可修改");
        QTest::newRow("platform company") << "PLATFORM" << true << "A1" << "toggle" << fixed;
        QTest::newRow("platform company open") << "PLATFORM" << true << "A1" << "open" << fixed;
        QTest::newRow("built-in module") << "CUSTOMER" << true << "C" << "delete" << fixed;
        QTest::newRow("built-in module switch") << "CUSTOMER" << true << "C" << "toggle" << fixed;
        // The start used below, March 2, would also be after the expiry, yet the message expected
        // is the one about the right: rights are checked before dates.
        QTest::newRow("without the right") << "CUSTOMER" << false << "A1" << "start" << fixed;
        // The new expiry, the end of January 31 in Beijing, comes one second before the grant's
        // start at midnight of February 1.
        QTest::newRow("renew before the start")
            << "CUSTOMER" << true << "A1" << "renew" << QStringLiteral("到期时间必须晚于生效时间");
        // The new start of March 2 lies behind the expiry on March 1.
        QTest::newRow("start after the expiry")
            << "CUSTOMER" << true << "A1" << "start" << QStringLiteral("到期时间必须晚于生效时间");
    }

    void refusedChangesSendNothing()
    {
        QFETCH(QString, type);
        QFETCH(bool, canEditGrants);
        QFETCH(QString, code);
        QFETCH(QString, action);
        QFETCH(QString, message);
        Grants grants(type.toLatin1().constData(), canEditGrants);
        grants.load();
        const ModuleOption module = grants.module(code);
        // Starts 2027-02-01 in Beijing, ends in March.
        const ModuleGrant grant = grantOf("2", "ENABLED", "2027-01-31T16:00:00.000Z", "2027-03-01T00:00:00.000Z");
        // Begins as true so that the result must come from the call: a refusal has to return
        // false.
        bool saved = true;
        if (action == QStringLiteral("toggle"))
            saved = runTask(grants.model->toggleStatus(module, grant));
        else if (action == QStringLiteral("open"))
            saved = runTask(grants.model->setGrantExpiry(module, std::nullopt, std::nullopt));
        else if (action == QStringLiteral("delete"))
            saved = runTask(grants.model->deleteGrant(module, grant));
        else if (action == QStringLiteral("renew"))
            saved = runTask(grants.model->setGrantExpiry(module, grant, QDate(2027, 1, 31)));
        else
            saved = runTask(grants.model->updateDate(module, grant, GrantTimeField::startsAt, QDate(2027, 3, 2)));
        QVERIFY(!saved);
        QCOMPARE(grants.model->error(), std::optional<QString>(message));
        // Empty means no reload either. A refusal ends before anything is sent, so the callback
        // does not run and saving is not left on.
        QVERIFY(grants.fixture.service.requests().isEmpty());
        QCOMPARE(grants.changes, 0);
        QVERIFY(!grants.model->saving());
    }

    void openWhileLoadingAsksToRetry()
    {
        Grants grants;
        grants.load();
        // Fetched before the reload starts, so the call below has a valid module and is refused
        // for the loading alone.
        const ModuleOption module = grants.module(QStringLiteral("A1"));
        // The modules request never gets an answer, which holds the model in its loading state for
        // the whole test.
        grants.fixture.service.on("GET", QStringLiteral("/api") + modulesPath, FakeReply::never());
        auto reload = grants.model->refresh();
        QVERIFY(grants.model->loading());
        // The reload is still going to replace the grants, so a change is turned away with a
        // message to try again, and no PUT is sent.
        QVERIFY(!runTask(grants.model->setGrantExpiry(module, std::nullopt, QDate(2027, 1, 31))));
        QCOMPARE(grants.model->error(), std::optional<QString>(QStringLiteral("请稍后重试")));
        QVERIFY(grants.puts().isEmpty());
        // The reload cannot finish by itself, so the model is disposed while it is still open.
        grants.model->dispose();
    }

    void permanenceAndEffect()
    {
        Grants platform("PLATFORM");
        platform.load();
        QVERIFY(platform.model->permanent());
        // canEditGrants is true by default here, so it is the company's type that forbids the
        // edit.
        QVERIFY(!platform.model->canEdit(platform.module(QStringLiteral("A1"))));

        Grants customer;
        customer.load();
        QVERIFY(!customer.model->permanent());
        QVERIFY(customer.model->canEdit(customer.module(QStringLiteral("A1"))));
        // A built-in module is permanent in a customer company too, although the company as a
        // whole is not.
        QVERIFY(customer.model->isPermanent(customer.module(QStringLiteral("C"))));
        // The clock stands at 2026-12-15T04:00Z.
        QVERIFY(customer.model->effective(grantOf("1", "ENABLED")));
        QVERIFY(customer.model->effective(grantOf("1", "ENABLED", "2026-12-15T04:00:00.000Z", "2026-12-15T04:00:00.001Z")));
        QVERIFY(!customer.model->effective(grantOf("1", "ENABLED", "2026-12-15T04:00:00.001Z")));
        QVERIFY(!customer.model->effective(grantOf("1", "ENABLED", "", "2026-12-15T04:00:00.000Z")));
        QVERIFY(!customer.model->effective(grantOf("1", "SUSPENDED")));
        // today() gives Beijing wall time: 04:00Z reads as 12:00 on the same day.
        QCOMPARE(customer.model->today().date(), QDate(2026, 12, 15));
        QCOMPARE(customer.model->today().time(), QTime(12, 0));
        // 16:00Z is midnight in Beijing, so December 31 is shown as January 1.
        QCOMPARE(TenantGrantsViewModel::formatGrantTime(QDateTime(QDate(2026, 12, 31), QTime(16, 0), Qt::UTC)),
                 QStringLiteral("2027-01-01"));
    }

    // An empty sent means that no request may go out. fieldError and failure tell apart the two
    // ways of refusing: a fault in the text belongs to the name field, a missing right to the
    // whole form.
    void renameNormalisesAndChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("fieldError");
        QTest::addColumn<QString>("failure");

        QTest::newRow("blanks around levels") << " 甲 : 乙 " << true << "甲:乙" << "" << "";
        QTest::newRow("an empty level") << "甲::乙" << true << "" << "每级菜单名称不能为空" << "";
        QTest::newRow("a trailing colon") << "甲:" << true << "" << "每级菜单名称不能为空" << "";
        // A name made of blanks counts as missing altogether, so it gets the message for no name
        // and not the one for an empty level.
        QTest::newRow("blank") << "   " << true << "" << "请输入名称" << "";
        QTest::newRow("without the right") << "甲" << false << "" << "" << "此模块不可修改";
    }

    void renameNormalisesAndChecks()
    {
        QFETCH(QString, name);
        QFETCH(bool, canWrite);
        QFETCH(QString, sent);
        QFETCH(QString, fieldError);
        QFETCH(QString, failure);
        Grants grants("CUSTOMER", canWrite, canWrite);
        grants.load();
        const ModuleOption module = grants.module(QStringLiteral("A1"));
        try {
            runTask(grants.model->renameModule(module, name));
            // Reached when nothing was thrown, so a row that expects a refusal fails here if the
            // rename goes through.
            QVERIFY(fieldError.isEmpty() && failure.isEmpty());
        } catch (const FieldFailures &failures) {
            QCOMPARE(failures.messageFor(QStringLiteral("name")), fieldError);
            // The general message repeats the field's, so a caller that does not look at fields
            // still has the text.
            QCOMPARE(failures.message(), fieldError);
        } catch (const ApiFailure &other) {
            QCOMPARE(other.message(), failure);
        }
        if (sent.isEmpty()) {
            QVERIFY(grants.fixture.service.requests().isEmpty());
            // A refused rename leaves error() unset, as the exception already carries the message
            // to the editor.
            QCOMPARE(grants.model->error(), std::nullopt);
            return;
        }
        // value(0) gives an empty request if there was no PUT, so the comparison below fails with
        // a readable message instead of running past the end of the list.
        const RecordedRequest put = grants.puts().value(0);
        // The path names the module and not company 5. The code goes along unchanged beside the
        // new name.
        QCOMPARE(put.path, QStringLiteral("/api/platform/tenants/modules/2"));
        QCOMPARE(bodyText(put, "module_name"), sent);
        QCOMPARE(bodyText(put, "module_code"), QStringLiteral("A1"));
        QCOMPARE(grants.changes, 1);
    }

    void renameFailuresReachTheEditor_data()
    {
        QTest::addColumn<bool>("disposed");
        QTest::addColumn<QString>("message");
        // A 409 from the service: its own text has to reach the editor as it is.
        QTest::newRow("the service's message") << false << "名称重复";
        // A disposed model refuses the save and has no message of its own to give, so the editor
        // gets the general one.
        QTest::newRow("refused without a message") << true << "保存失败，请重试";
    }

    void renameFailuresReachTheEditor()
    {
        QFETCH(bool, disposed);
        QFETCH(QString, message);
        Grants grants;
        grants.load();
        // Set for the exact path in both rows, so in the disposed row the general message shows
        // that this reply's text was not used.
        grants.fixture.service.on("PUT", QStringLiteral("/api/platform/tenants/modules/2"),
                                  FakeService::failure(409, 409, QStringLiteral("名称重复")));
        const ModuleOption module = grants.module(QStringLiteral("A1"));
        if (disposed)
            grants.model->dispose();
        try {
            runTask(grants.model->renameModule(module, QStringLiteral("新名")));
            QFAIL("the rename succeeded");
        } catch (const FieldFailures &) {
            // Caught ahead of ApiFailure, so a failure from the service that came as a field error
            // would be noticed and not pass as the general kind.
            QFAIL("not a field failure");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), message);
        }
        QCOMPARE(grants.changes, 0);
    }

    void reorderShowsTheOrderAtOnceAndSaves()
    {
        Grants grants;
        grants.load();
        QVERIFY(grants.model->canReorder());
        // The call runs up to its first wait before it returns, so the new order and the saving
        // state can be checked below without turning the event loop.
        auto task = grants.model->reorder(QStringLiteral("A"), QStringLiteral("B"));
        QVERIFY(grants.model->saving());
        QVERIFY(grants.model->pendingData());
        QStringList shown;
        // data() gives the pending order while there is one, so the view shows the move before the
        // service has answered.
        const GrantData pending = *grants.model->data();
        for (const ModuleOption &module : pending.modules())
            shown.append(module.moduleCode);
        // A takes the place behind B and brings its subtree: A2, which stood after B in the loaded
        // list, now follows A1.
        QCOMPARE(shown, (QStringList{"B", "A", "A1", "A2", "C"}));
        // No second move while the first is being saved.
        QVERIFY(!grants.model->canReorder());

        QVERIFY(runTask(std::move(task)));
        const QList<RecordedRequest> requests = grants.fixture.service.requests();
        QCOMPARE(requests.size(), 3);
        // previous_ids is the order as loaded and ordered_ids the one on show: B, A, A1, A2, C are
        // the ids 3, 1, 2, 4, 5. Both list all modules, not just the moved ones.
        compareRequest(requests.at(0), "PUT", "/api/platform/tenants/module-order",
                       R"({"previous_ids":["1","2","3","4","5"],"ordered_ids":["3","1","2","4","5"]})");
        QCOMPARE(requests.at(1).path, QStringLiteral("/api") + modulesPath);
        QCOMPARE(grants.changes, 1);
        // By now the reloaded list has taken over, so the pending copy is gone.
        QVERIFY(!grants.model->pendingData());
        QVERIFY(!grants.model->saving());
    }

    void reorderFailureDropsThePendingOrder()
    {
        Grants grants;
        grants.load();
        grants.fixture.service.on("PUT", QStringLiteral("/api/platform/tenants/module-order"),
                                  FakeService::failure(500, 500, QStringLiteral("排序失败")));
        // Moving C onto A would put C first. When the save fails the pending order is dropped, so
        // A leads again, and the service's message is in error().
        QVERIFY(!runTask(grants.model->reorder(QStringLiteral("C"), QStringLiteral("A"))));
        QVERIFY(!grants.model->pendingData());
        QCOMPARE(grants.model->error(), std::optional<QString>(QStringLiteral("排序失败")));
        QCOMPARE(grants.model->data()->modules().first().moduleCode, QStringLiteral("A"));
        QCOMPARE(grants.changes, 0);
    }

    // Codes of the default modules: A and B are roots, A1 and A2 children of A. Z does not exist,
    // and dropping a module onto itself would change nothing.
    void reorderOnlyBetweenSiblings_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("child onto a root") << "A1" << "B";
        QTest::newRow("root onto a child") << "B" << "A2";
        QTest::newRow("onto itself") << "A" << "A";
        QTest::newRow("unknown") << "Z" << "A";
    }

    // The refusal is a plain false, with no request and no pending order, so the rows on show do
    // not move.
    void reorderOnlyBetweenSiblings()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        Grants grants;
        grants.load();
        QVERIFY(!runTask(grants.model->reorder(from, to)));
        QVERIFY(grants.fixture.service.requests().isEmpty());
        QVERIFY(!grants.model->pendingData());
    }

    // With a single module there is nothing to change places with, even for a user with both
    // rights. The reader has five modules but neither right.
    void oneModuleCannotBeReordered()
    {
        Grants grants("CUSTOMER", true, true, Json::array({moduleJson("1", QStringLiteral("甲"), QStringLiteral("A"))}));
        grants.load();
        QVERIFY(!grants.model->canReorder());
        Grants reader("CUSTOMER", false, false);
        reader.load();
        QVERIFY(!reader.model->canReorder());
    }

    // An empty message stands for a valid name, for which the function returns no value.
    void validateMenuName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("fine") << "财务:收支" << "";
        QTest::newRow("empty") << "" << "请输入名称";
        QTest::newRow("leading colon") << ":收支" << "每级菜单名称不能为空";
        // A level holding just a blank counts as empty, the same as two colons in a row.
        QTest::newRow("blank level") << "财务: :收支" << "每级菜单名称不能为空";
    }

    void validateMenuName()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(TenantGrantsViewModel::validateMenuName(text).value_or(QString()), message);
    }
};

// No GUI application is needed, since these tests create no widgets; the core application still
// provides the event loop that the tasks wait on.
QTEST_GUILESS_MAIN(TenantGrantsViewModelTest)
#include "tst_tenant_grants_view_model.moc"
