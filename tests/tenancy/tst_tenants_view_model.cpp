/*
 * Drives the model behind the companies list against a fake service and checks the requests that
 * service recorded. The Companies fixture registers canned answers and builds the model with
 * chosen rights. A typical test loads the first page, clears the recording, acts, then compares
 * the requests, the result and the model's state. Qt Test runs a slot once for each row added by
 * the slot of the same name ending in _data. Clearing before acting matters, because the checks
 * count requests and address them by position.
 */
#include "foundation/api_failure.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"
#include "tenancy/grant_replies.h"
#include "support/screen_driver.h"
#include "tenancy/models/tenant_grants_view_model.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// A test grants rights by listing these codes, so leaving one out describes a viewer who can't
// read or can't write.
const QString readRight = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.READ");
const QString writeRight = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.WRITE");

// Id 31 belongs to no company in the canned list, so finding it in the result of a create shows
// that the account was read from this reply.
const QByteArray createdReply = R"({"administrator":{"user":{"id":"31","nickname":"张三","status":"ENABLED","username":"zhangsan"}}})";

//! The companies list over the fake service: `count` companies, the page
//! asked for answered from them.
struct Companies
{
    // Three companies fit on one page and still allow a move from index 0 to 2. Tests about paging
    // pass 11 or 25 instead.
    explicit Companies(const QStringList &codes, bool administrator = true, int count = 3)
    {
        answerList(count);
        fixture.service.on("POST", QStringLiteral("/api/platform/tenants"),
                           FakeService::envelope(Json::parse(createdReply.toStdString())));
        // The wildcard lets a rename, a status change and a new order all succeed with the same
        // empty envelope. A wrong path would succeed too, so the tests compare the recorded path
        // themselves.
        fixture.service.on("PUT", QStringLiteral("/api/*"), FakeService::envelope());
        fixture.service.on("DELETE", QStringLiteral("/api/*"), FakeService::envelope());
        model = std::make_unique<TenantsViewModel>(fixture.repositories.tenants(),
                                                   tenancyAccess(codes, administrator), clock);
    }

    // A later call replaces the earlier answer, which lets a test change the number of companies
    // between two requests. The count is captured by value because the handler runs after this
    // call has returned.
    void answerList(int count)
    {
        fixture.service.on("GET", QStringLiteral("/api/platform/tenants"), [count](const RecordedRequest &request) {
            const qint64 page = request.queryValue(QStringLiteral("page")).toLongLong();
            const qint64 size = request.queryValue(QStringLiteral("page_size")).toLongLong();
            Json items = Json::array();
            // Rows are numbered from 0 across all pages. With 25 companies and a size of 10, page
            // 3 covers rows 20 to 24, which become ids 21 to 25. A page past the end is empty:
            // with 10 companies, page 2 starts at row 10 and the loop body doesn't run.
            for (qint64 row = (page - 1) * size; row < std::min<qint64>(count, page * size); ++row) {
                const std::string rowId = std::to_string(row + 1);
                // Company 1 is the built-in one and the others are customers. Row 11, which the
                // deletion test removes, is therefore a company that may be deleted.
                items.push_back(tenantJson(rowId.c_str(), "公司", row == 0 ? "PLATFORM" : "CUSTOMER"));
            }
            return FakeService::envelope(pageOf(std::move(items), count, page, size));
        });
    }

    // Drops the requests of the first load so that a test sees what its own action sent. Without
    // the read right there is nothing to drop.
    void load()
    {
        runTask(model->initialize());
        fixture.service.takeRequests();
    }

    // Picks out the list requests, so a PUT or DELETE sent before a reload doesn't disturb the
    // count.
    QList<RecordedRequest> lists() const { return requestsWith(fixture.service, "GET"); }

    // Members are destroyed in reverse order, so the model goes before the clock and the fixture
    // it was built with. Keep it last.
    TenancyFixture fixture;
    FakeClock clock;
    std::unique_ptr<TenantsViewModel> model;
};

// The values are passed on as typed, blanks included, because trimming is part of what is tested.
// The phone, nickname and tenant_code keys are also the names FieldFailures uses for a failing
// field.
EditorValues createValues(const QString &name, const QString &code, const QString &phone, const QString &nickname)
{
    return {{QStringLiteral("name"), name},
            {QStringLiteral("tenant_code"), code},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("nickname"), nickname}};
}

} // namespace

class TenantsViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // The rows keep three conditions apart: loading needs the read right, creating needs the write
    // right and the administrator flag, and reordering needs both rights but no flag. In the last
    // row a viewer can create companies without being able to list them.
    void rights_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<bool>("canReorder");

        QTest::newRow("administrator with both") << QStringList{readRight, writeRight} << true << true << true << true;
        QTest::newRow("writer who is no administrator") << QStringList{readRight, writeRight} << false << true << false << true;
        QTest::newRow("administrator reading only") << QStringList{readRight} << true << true << false << false;
        QTest::newRow("administrator writing only") << QStringList{writeRight} << true << false << true << false;
    }

    void rights()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(bool, loads);
        QFETCH(bool, canCreate);
        QFETCH(bool, canReorder);
        Companies companies(codes, administrator);
        runTask(companies.model->initialize());
        QCOMPARE(companies.fixture.service.requests().size(), loads ? 1 : 0);
        QCOMPARE(companies.model->canCreate(), canCreate);
        QCOMPARE(companies.model->canReorder(), canReorder);
        // A search is held back by the missing read right just as the first load is. The recording
        // isn't cleared in between, so the total goes from 1 to 2 or stays at 0.
        runTask(companies.model->search(QStringLiteral("甲")));
        QCOMPARE(companies.fixture.service.requests().size(), loads ? 2 : 0);
    }

    void searchSendsTheTrimmedKeywordFromPageOne_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("names");
        // The empty list means that no name parameter is sent, which differs from sending an empty
        // one.
        QTest::newRow("blanks") << "   " << QStringList{};
        QTest::newRow("trimmed") << " 甲 " << QStringList{"甲"};
    }

    void searchSendsTheTrimmedKeywordFromPageOne()
    {
        QFETCH(QString, keyword);
        QFETCH(QStringList, names);
        // At ten a page, 25 companies make three pages, so page 3 exists and the return to page 1
        // is a real change.
        Companies companies({readRight}, false, 25);
        companies.load();
        runTask(companies.model->goToPage(3));
        companies.fixture.service.takeRequests();
        runTask(companies.model->search(keyword));
        const QList<RecordedRequest> requests = companies.lists();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).queryValue(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(requests.at(0).queryValues(QStringLiteral("name")), names);
        QCOMPARE(companies.model->page(), 1);
    }

    // The check applies to the trimmed code: " AB_1-2 " passes with its outer blanks, while "A B"
    // fails. Blank input passes because the code is optional. The full-width letter looks like a
    // capital but lies outside ASCII A to Z.
    void codeError_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "  " << false;
        QTest::newRow("upper, digits, marks") << " AB_1-2 " << false;
        QTest::newRow("64 characters") << QString(64, QLatin1Char('A')) << false;
        QTest::newRow("65 characters") << QString(65, QLatin1Char('A')) << true;
        QTest::newRow("lower case") << "abc" << true;
        QTest::newRow("inner blank") << "A B" << true;
        QTest::newRow("full-width letter") << "Ａ" << true;
    }

    void codeError()
    {
        QFETCH(QString, code);
        QFETCH(bool, fails);
        // The first branch names std::optional<QString> because QString and std::nullopt have no
        // common type for the conditional operator.
        QCOMPARE(TenantsViewModel::codeError(code),
                 fails ? std::optional<QString>(QStringLiteral("公司编码限 1–64 位大写字母、数字、下划线或短横线"))
                       : std::nullopt);
    }

    // One failing check doesn't stop the others, so all three bad fields come back in one
    // exception. Their order is part of the contract: the overall message is that of the first
    // field, so swapping the checks would change the message shown.
    void createChecksFailTogetherInOrder()
    {
        Companies companies({readRight, writeRight});
        companies.load();
        try {
            runTask(companies.model->saveTenant(createValues("甲", "abc", "123", " "), std::nullopt));
            QFAIL("created");
        } catch (const FieldFailures &failures) {
            const FieldFailures::Fields fields = failures.fields();
            QCOMPARE(fields.size(), 3);
            QCOMPARE(fields.at(0).first, QStringLiteral("phone"));
            QCOMPARE(fields.at(1).first, QStringLiteral("nickname"));
            QCOMPARE(fields.at(2).first, QStringLiteral("tenant_code"));
            QCOMPARE(failures.message(), fields.at(0).second);
        }
        try {
            // An empty phone is accepted, unlike "123", which leaves the code as the one failing
            // field.
            runTask(companies.model->saveTenant(createValues("甲", "abc", "", "张三"), std::nullopt));
            QFAIL("created");
        } catch (const FieldFailures &failures) {
            QCOMPARE(failures.fields().size(), 1);
            QCOMPARE(failures.fields().at(0).first, QStringLiteral("tenant_code"));
        }
        QVERIFY(companies.fixture.service.requests().isEmpty());
    }

    // A blank code is left out of the body, whereas an empty phone is sent as null. Filled values
    // are sent without their outer blanks.
    void createSendsTheCompanyWithItsAdministrator_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no code, no phone")
            << " " << ""
            << QByteArray(R"({"name":"新公司","administrator":{"phone":null,"nickname":"张三","staff_no":null}})");
        QTest::newRow("code and phone")
            << " NEW_1 " << " 13800138000 "
            << QByteArray(R"({"name":"新公司","tenant_code":"NEW_1","administrator":{"phone":"13800138000","nickname":"张三","staff_no":null}})");
    }

    void createSendsTheCompanyWithItsAdministrator()
    {
        QFETCH(QString, code);
        QFETCH(QString, phone);
        QFETCH(QByteArray, body);
        Companies companies({readRight, writeRight});
        companies.load();
        // Passing std::nullopt instead of a company asks for a create. The nickname loses its
        // inner blank, while the company name loses the outer ones.
        const std::optional<CreatedAccount> account =
            runTask(companies.model->saveTenant(createValues(" 新公司 ", code, phone, "张 三"), std::nullopt));
        QVERIFY(account);
        QCOMPARE(account->user.id, id("31"));
        const QList<RecordedRequest> requests = companies.fixture.service.requests();
        QCOMPARE(requests.size(), 2);
        compareRequest(requests.at(0), "POST", "/api/platform/tenants", body);
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
    }

    void onlyAnAdministratorCreates()
    {
        Companies companies({readRight, writeRight}, false);
        companies.load();
        // The values would pass the field checks, so the missing administrator flag is what stops
        // the create. The FieldFailures handler comes first so that a field failure can't be
        // mistaken for that refusal.
        try {
            runTask(companies.model->saveTenant(createValues("甲", "", "", "张三"), std::nullopt));
            QFAIL("created");
        } catch (const FieldFailures &) {
            QFAIL("not a field failure");
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("仅平台管理员可开通公司"));
        }
        QVERIFY(companies.fixture.service.requests().isEmpty());
    }

    // An empty failure text means the rename must go through. Without the read right it is still
    // sent, but no list is fetched afterwards.
    void rename_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("reloads");
        QTest::newRow("with read") << QStringList{readRight, writeRight} << "CUSTOMER" << "" << 1;
        QTest::newRow("without read") << QStringList{writeRight} << "CUSTOMER" << "" << 0;
        QTest::newRow("without write") << QStringList{readRight} << "CUSTOMER" << "无权编辑该公司" << 0;
        QTest::newRow("a built-in company") << QStringList{readRight, writeRight} << "PLATFORM" << "平台内置公司不可编辑" << 0;
    }

    void rename()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, type);
        QFETCH(QString, failure);
        QFETCH(int, reloads);
        Companies companies(codes);
        companies.load();
        // Company 5 isn't among the three listed ones: the decision rests on the entry handed in,
        // not on the loaded page.
        const TenantEntry company = tenantOf("5", "旧名", type.toLatin1().constData());
        // Both outcomes are checked against the same column. An unexpected success fails on
        // failure.isEmpty(), and an unexpected refusal fails because its message differs from the
        // empty text.
        try {
            const std::optional<CreatedAccount> account =
                runTask(companies.model->saveTenant({{QStringLiteral("name"), QStringLiteral(" 新名 ")}}, company));
            QVERIFY(!account);
            QVERIFY(failure.isEmpty());
            // value(0) yields a default request when nothing was sent, so the comparison fails
            // instead of reading out of range.
            const RecordedRequest put = companies.fixture.service.requests().value(0);
            compareRequest(put, "PUT", "/api/platform/tenants/5", R"({"name":"新名"})");
        } catch (const ApiFailure &refused) {
            QCOMPARE(refused.message(), failure);
            QVERIFY(companies.fixture.service.requests().isEmpty());
        }
        QCOMPARE(companies.lists().size(), reloads);
    }

    // An empty sent value means the change is refused. A status other than ENABLED, such as
    // LOCKED, turns into ENABLED.
    void toggleStatus_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("sent");
        QTest::newRow("disable") << QStringList{readRight, writeRight} << "CUSTOMER" << "ENABLED" << "DISABLED";
        QTest::newRow("enable") << QStringList{readRight, writeRight} << "CUSTOMER" << "DISABLED" << "ENABLED";
        QTest::newRow("any other status") << QStringList{readRight, writeRight} << "CUSTOMER" << "LOCKED" << "ENABLED";
        QTest::newRow("without write") << QStringList{readRight} << "CUSTOMER" << "ENABLED" << "";
        QTest::newRow("a built-in company") << QStringList{readRight, writeRight} << "PLATFORM" << "ENABLED" << "";
    }

    void toggleStatus()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(QString, sent);
        Companies companies(codes);
        companies.load();
        const TenantEntry company =
            tenantOf("5", "甲", type.toLatin1().constData(), status.toLatin1().constData());
        // Toggling and removing are refused under the same conditions here, so one expectation
        // serves both. A refusal shows as a false result with no request, not as an exception.
        const bool changed = runTask(companies.model->toggleStatus(company));
        QCOMPARE(changed, !sent.isEmpty());
        const bool removed = runTask(companies.model->remove(company));
        QCOMPARE(removed, !sent.isEmpty());
        const QList<RecordedRequest> requests = companies.fixture.service.requests();
        if (sent.isEmpty()) {
            QVERIFY(requests.isEmpty());
            return;
        }
        // Two changes, each followed by a reload of the list, make four requests.
        QCOMPARE(requests.size(), 4);
        compareRequest(requests.at(0), "PUT", "/api/platform/tenants/5/status",
                       QByteArray("{\"status\":\"") + sent.toLatin1() + "\"}");
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
        compareRequest(requests.at(2), "DELETE", "/api/platform/tenants/5", noBody);
        QCOMPARE(requests.at(3).method, QByteArray("GET"));
    }

    void deletingTheLastRowStepsBack()
    {
        Companies companies({readRight, writeRight}, true, 11);
        companies.load();
        runTask(companies.model->goToPage(2));
        QCOMPARE(companies.model->data()->items().size(), 1);
        // The smaller answer must be in place before the removal, because the reload that follows
        // reads it. Page 2 of 10 companies is empty, so the model has to fall back to page 1 with
        // its ten rows.
        companies.answerList(10);
        QVERIFY(runTask(companies.model->remove(companies.model->data()->items().first())));
        QCOMPARE(companies.model->page(), 1);
        QCOMPARE(companies.model->data()->items().size(), 10);
    }

    void reorderShowsAndSavesThePage()
    {
        Companies companies({readRight, writeRight});
        companies.load();
        runTask(companies.model->search(QStringLiteral(" 公司 ")));
        companies.fixture.service.takeRequests();
        // The task is held back to look at the state before the save finishes. The moved order, 1,
        // 2, 3 turned into 2, 3, 1, is already shown, and a second reorder is barred until the
        // first is done.
        auto task = companies.model->reorder(0, 2);
        QStringList shown;
        const TenantsViewModel::Page page = *companies.model->data();
        for (const TenantEntry &company : page.items())
            shown.append(company.id.value());
        QCOMPARE(shown, (QStringList{"2", "3", "1"}));
        QCOMPARE(companies.model->data()->total(), 3);
        QVERIFY(!companies.model->canReorder());
        QVERIFY(runTask(std::move(task)));
        const QList<RecordedRequest> requests = companies.fixture.service.requests();
        QCOMPARE(requests.size(), 2);
        // The body carries the order before and after the move together with the page, its size
        // and the trimmed keyword, which is the view the move was made in.
        compareRequest(requests.at(0), "PUT", "/api/platform/tenants/order",
                       R"({"previous_ids":["1","2","3"],"ordered_ids":["2","3","1"],"page":1,"page_size":10,"name":"公司"})");
        // The fake service still lists company 1 first, so the reloaded answer has replaced the
        // order shown during the save.
        QCOMPARE(companies.model->data()->items().first().id, id("1"));
        QVERIFY(companies.model->canReorder());
    }

    // canWrite follows the write right alone, while canEditGrants also needs a company that isn't
    // built in.
    void grantsCarryTheRightsAndReloadTheList_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("canEditGrants");
        QTest::addColumn<bool>("canWrite");
        QTest::newRow("customer with write") << QStringList{readRight, writeRight} << "CUSTOMER" << true << true;
        QTest::newRow("platform with write") << QStringList{readRight, writeRight} << "PLATFORM" << false << true;
        QTest::newRow("customer without write") << QStringList{readRight} << "CUSTOMER" << false << false;
    }

    void grantsCarryTheRightsAndReloadTheList()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, type);
        QFETCH(bool, canEditGrants);
        QFETCH(bool, canWrite);
        Companies companies(codes);
        companies.load();
        std::unique_ptr<TenantGrantsViewModel> grants(
            companies.model->grants(tenantOf("5", "甲", type.toLatin1().constData())));
        QCOMPARE(grants->canEditGrants(), canEditGrants);
        QCOMPARE(grants->canWrite(), canWrite);
        QCOMPARE(grants->tenant().id, id("5"));
        if (!canWrite)
            return;
        // A rename after the dialog closed still reloads the companies.
        companies.fixture.answer("GET", QStringLiteral("/platform/tenants/5/available-modules"),
                                 Json::array({moduleJson("1", QStringLiteral("甲"), QStringLiteral("A"))}));
        companies.fixture.answer("GET", QStringLiteral("/platform/tenants/5/entitlements"), Json::array());
        // The module to rename comes from the loaded data, so the refresh has to run first. It is
        // copied out, because the grants model is destroyed before the rename ends.
        runTask(grants->refresh());
        const ModuleOption module = *grants->data()->moduleFor(QStringLiteral("A"));
        companies.fixture.service.takeRequests();
        auto rename = grants->renameModule(module, QStringLiteral("乙"));
        grants->dispose();
        grants.reset();
        runTask(std::move(rename));
        // The reload may come after the rename task has ended, so this keeps the event loop
        // turning until the request appears or the wait times out.
        QTRY_COMPARE(companies.lists().size(), 1);
        QCOMPARE(companies.lists().at(0).path, QStringLiteral("/api/platform/tenants"));
    }
};

// Starts a core application without a GUI, which is enough because no widget is created here.
QTEST_GUILESS_MAIN(TenantsViewModelTest)
#include "tst_tenants_view_model.moc"
