/*
 * Drives the companies view the way a user would, with clicks and typed text, and checks both what
 * it shows and which requests it sends. A Screen wires a view model to a fake service with canned
 * replies, loads it, puts the view in a window and empties the request log. Tests then override
 * single replies where they need a failure to answer or extra data. Since replies and dialogs
 * arrive through the event loop, checks after a click mostly poll with the QTRY macros before
 * reading details directly.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/fake_scheduler.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"
#include "tenancy/grant_replies.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/common/created_account_dialog.h"
#include "tenancy/ui/companies/tenants_view.h"

#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// These are literals, so they have to stay equal to the codes the view model checks; otherwise the
// rights tests would run without the rights they name.
const QString readRight = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.READ");
const QString writeRight = QStringLiteral("SYSTEM_TENANT_MANAGEMENT.WRITE");

// One row for each case the tests need: 1 is the built-in platform company, 2 an enabled customer
// with modules, two of them sharing a prefix, and 3 a disabled customer with an empty code.
Json companies()
{
    return Json::array({
        tenantJson("1", "平台", "PLATFORM", "ENABLED", {}, "PLAT"),
        tenantJson("2", "甲公司", "CUSTOMER", "ENABLED", {"财务收支:流水", "财务收支:分类", "用户管理"}),
        tenantJson("3", "乙公司", "CUSTOMER", "DISABLED", {}, ""),
    });
}

//! The companies screen in the window's home over the fake service.
struct Screen
{
    // Builds a loaded screen for the given rights. The defaults give full access, so a test passes
    // arguments only to take something away.
    explicit Screen(const QStringList &codes = {readRight, writeRight}, bool administrator = true)
    {
        fixture.answer("GET", QStringLiteral("/platform/tenants"), pageOf(companies(), 3, 1, 10));
        // These patterns carry the /api prefix that recorded requests also show, while the paths
        // given to answer() leave it out. The wildcards let any update or delete succeed unless a
        // test replaces them.
        fixture.service.on("PUT", QStringLiteral("/api/*"), FakeService::envelope());
        fixture.service.on("DELETE", QStringLiteral("/api/*"), FakeService::envelope());
        // The user name in this reply is what the created account dialog has to show later.
        fixture.answer("POST", QStringLiteral("/platform/tenants"),
                       Json::parse(R"({"administrator":{"user":{"id":"31","nickname":"张三","status":"ENABLED","username":"zhangsan01"}}})"));
        model = std::make_unique<TenantsViewModel>(fixture.repositories.tenants(), tenancyAccess(codes, administrator),
                                                   clock);
        // The first load runs to its end before the view exists, so tests can read the table
        // without waiting.
        runTask(model->initialize());
        auto *layout = new QVBoxLayout(window.home);
        auto *header = new QLabel(QStringLiteral("公司管理"));
        view = new TenantsView(model.get(), header);
        layout->addWidget(view);
        view->show();
        // Drops the requests of the first load, so that index 0 is the first request a test causes
        // and an empty log means it caused none.
        fixture.service.takeRequests();
    }

    ~Screen()
    {
        // Ends the model while the window, the clock and the fake service are still alive; the
        // members are destroyed only after this body.
        model->dispose();
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    void click(const QString &key) { clickKey(window, key); }
    void answer(bool confirm) { answerConfirmation(window, confirm); }
    // Gives an empty string while no confirmation is open, so it can be polled before the dialog
    // appears.
    QString question() const
    {
        QWidget *dialog = find(QStringLiteral("confirm-dialog"));
        return dialog ? byKey<QLabel>(dialog, QStringLiteral("app-dialog-content"))->text() : QString();
    }
    void type(const QString &key, const QString &text) { typeText(find<QLineEdit>(key), text); }

    TenancyFixture fixture;
    TenancyWindow window{QSize(1300, 900)};
    FakeClock clock;
    // Declared after the fixture and the clock it works on, because members are destroyed in
    // reverse order and the model must go first.
    std::unique_ptr<TenantsViewModel> model;
    TenantsView *view = nullptr;
};

} // namespace

// Each test that needs the screen builds its own, so replaced replies and recorded requests do not
// carry over to the next one.
class TenantsViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Searching depends on the read right alone. Adding needs both the write right and an
    // administrator: the writer row lacks the second, the reader row the first, and neither gets
    // the button.
    void toolbarFollowsTheRights_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("add");
        QTest::newRow("administrator") << QStringList{readRight, writeRight} << true << true << true;
        QTest::newRow("writer") << QStringList{readRight, writeRight} << false << true << false;
        QTest::newRow("administrator without read") << QStringList{writeRight} << true << false << true;
        QTest::newRow("reader") << QStringList{readRight} << true << true << false;
    }

    void toolbarFollowsTheRights()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(bool, search);
        QFETCH(bool, add);
        Screen screen(codes, administrator);
        auto *field = screen.find<AppTextField>(QStringLiteral("management-search"));
        // A field that exists but is hidden counts as missing. Visibility is asked relative to the
        // root, so it does not depend on the root itself being shown.
        QCOMPARE(field != nullptr && field->isVisibleTo(screen.window.root.get()), search);
        if (field && search) {
            QCOMPARE(field->lineEdit()->placeholderText(), QStringLiteral("搜索公司名称或编码"));
            QCOMPARE(field->lineEdit()->text(), QString());
        }
        QVERIFY(!screen.find(QStringLiteral("management-search-button")));
        auto *action = screen.find<ActionButton>(QStringLiteral("management-search-action"));
        QCOMPARE(action != nullptr, add);
        if (action)
            QCOMPARE(action->text(), QStringLiteral("添加"));
        auto *denied = screen.find<QLabel>(QStringLiteral("tenants-no-read"));
        // The notice and the table exclude each other: without the read right the notice stands
        // where the table would be.
        QCOMPARE(denied != nullptr, !search);
        if (denied)
            QCOMPARE(denied->text(), QStringLiteral("当前角色没有公司列表查看权限"));
        QCOMPARE(screen.view->table() != nullptr, search);
    }

    void rowsShowTheCompanies()
    {
        Screen screen;
        ManagementTable *table = screen.view->table();
        QVERIFY(table);
        QCOMPARE(table->options().indexWidth, 52);
        QCOMPARE(table->options().rowHeight, 76);
        QCOMPARE(table->options().rowCount, 3);
        QVERIFY(table->options().reorderable);
        QVERIFY(screen.find(QStringLiteral("tenant-row-2")));

        auto *modules = screen.find<ModuleSummaryButton>(QStringLiteral("tenant-modules-2"));
        // The cell shows the part before the colon, once per name: 财务收支:流水 and 财务收支:分类 merge, so
        // three entries become two names. The tooltip keeps all three in full, one per line.
        QCOMPARE(modules->text(), QStringLiteral("财务收支、用户管理"));
        QCOMPARE(modules->toolTip(), QStringLiteral("财务收支:流水\n财务收支:分类\n用户管理"));
        QVERIFY(modules->isEnabled());

        auto *edit = screen.find<ActionButton>(QStringLiteral("tenant-edit-1"));
        auto *remove = screen.find<ActionButton>(QStringLiteral("tenant-delete-1"));
        // Full rights do not help here: the platform company stays locked, and the tooltips give
        // the reason. Row 2 below is the unlocked counterpart.
        QVERIFY(!edit->isEnabled());
        QVERIFY(!remove->isEnabled());
        QCOMPARE(edit->toolTip(), QStringLiteral("平台内置公司不可编辑"));
        QCOMPARE(remove->toolTip(), QStringLiteral("平台内置公司不可删除"));
        QVERIFY(!screen.find(QStringLiteral("tenant-status-1"))->isEnabled());
        QCOMPARE(screen.find<ActionButton>(QStringLiteral("tenant-edit-2"))->toolTip(), QStringLiteral("编辑公司"));
        QVERIFY(screen.find(QStringLiteral("tenant-edit-2"))->isEnabled());
        QVERIFY(screen.find(QStringLiteral("tenant-status-2"))->isEnabled());
    }

    void manyModulesKeepTwoLines()
    {
        TenantEntry company = tenantOf("9", "丙");
        // The number makes every prefix different, so the entries cannot merge and the text is far
        // too long for a 200 pixel wide button.
        for (int i = 0; i < 300; ++i)
            company.enabledModules.append(QStringLiteral("模块%1:子").arg(i));
        ModuleSummaryButton button(TenantsView::moduleSummary(company));
        button.resize(200, 60);
        const QStringList lines = button.shownLines();
        QCOMPARE(lines.size(), 2);
        // U+2026 is the ellipsis, which marks that the second line was cut.
        QVERIFY(lines.at(1).endsWith(QChar(0x2026)));
        // A company without modules gives an empty summary.
        QCOMPARE(TenantsView::moduleSummary(tenantOf("9", "丙")), QString());
    }

    // Losing the write right removes the edit button, but the status switch stays in the row,
    // disabled, so the state can still be read.
    void withoutWriteThereAreNoActions()
    {
        Screen screen({readRight}, false);
        QVERIFY(screen.view->table());
        QVERIFY(!screen.find(QStringLiteral("tenant-edit-2")));
        QVERIFY(!screen.find(QStringLiteral("tenant-status-2"))->isEnabled());
        QVERIFY(!screen.view->table()->options().reorderable);
    }

    // Empty strings steer the test: no question means no confirmation is expected, and nothing
    // sent marks the cancelled case, which ends early.
    void statusChanges_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toast");
        const QString asked = QStringLiteral(
            "禁用 甲公司？所属用户的所有登录会话将立即失效，禁用期间无法登录，员工账号状态不变。");
        QTest::newRow("enabling asks nothing") << "3" << "" << true << "ENABLED" << "启用成功";
        QTest::newRow("disabling asks first") << "2" << asked << true << "DISABLED" << "禁用成功";
        QTest::newRow("a cancelled disable") << "2" << asked << false << "" << "";
    }

    void statusChanges()
    {
        QFETCH(QString, company);
        QFETCH(QString, question);
        QFETCH(bool, confirm);
        QFETCH(QString, sent);
        QFETCH(QString, toast);
        Screen screen;
        // Unanswered, a status change keeps the model saving: idle right after the answer means nothing was sent.
        if (sent.isEmpty())
            screen.fixture.service.on("PUT", QStringLiteral("/api/*"), FakeReply::stream(200, "application/json"));
        screen.click(QStringLiteral("tenant-status-") + company);
        if (!question.isEmpty()) {
            QTRY_COMPARE(screen.question(), question);
            screen.answer(confirm);
        }
        if (sent.isEmpty()) {
            // The dialog has to be gone first, since only then has the cancel been handled and the
            // idle checks below mean something.
            QTRY_VERIFY(!screen.find(QStringLiteral("confirm-dialog")));
            QVERIFY(!screen.model->saving());
            QVERIFY(screen.fixture.service.requests().isEmpty());
            return;
        }
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{toast});
        // With an empty log value(0) gives a default record, so the comparisons fail normally
        // instead of reading out of range.
        const RecordedRequest put = screen.fixture.service.requests().value(0);
        QCOMPARE(put.path, QStringLiteral("/api/platform/tenants/") + company + QStringLiteral("/status"));
        QCOMPARE(bodyText(put, "status"), sent);
    }

    void deleteAsksWordForWord()
    {
        Screen screen;
        screen.click(QStringLiteral("tenant-delete-2"));
        QTRY_COMPARE(screen.question(),
                     QStringLiteral("删除公司“甲公司”？公司及所属用户将软删除，所有登录会话将失效。"));
        screen.answer(true);
        QTRY_VERIFY(!screen.fixture.service.requests().isEmpty());
        QCOMPARE(screen.fixture.service.requests().at(0).method, QByteArray("DELETE"));
        QCOMPARE(screen.fixture.service.requests().at(0).path, QStringLiteral("/api/platform/tenants/2"));
        // The table is absent while a load runs, so it is waited for before the toasts are
        // checked. Unlike a status change, a delete shows no success toast.
        QTRY_VERIFY(screen.view->table());
        QVERIFY(screen.window.toastTexts(QStringLiteral("success")).isEmpty());
    }

    void creatingShowsTheAccountAfterTheEditor()
    {
        Screen screen;
        screen.click(QStringLiteral("management-search-action"));
        QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
        QVERIFY(!screen.find(QStringLiteral("tenant-readonly-code")));
        // The spaces around the name are deliberate: the account dialog's title below must be the
        // trimmed 丙公司.
        screen.type(QStringLiteral("edit-name"), QStringLiteral(" 丙公司 "));
        screen.type(QStringLiteral("edit-nickname"), QStringLiteral("张三"));
        QCOMPARE(screen.find<AppTextField>(QStringLiteral("edit-tenant_code"))->options().maxLength, std::optional<int>(64));
        QCOMPARE(screen.find<AppTextField>(QStringLiteral("edit-phone"))->options().maxLength, std::optional<int>(32));
        screen.click(QStringLiteral("editor-save"));
        QWidget *account = nullptr;
        // The assignment is repeated on every poll until the dialog is found; the inner
        // parentheses keep the comma-free expression whole and mark the assignment as intended.
        QTRY_VERIFY((account = screen.find(QStringLiteral("created-account-dialog"))));
        // The editor may still exist at this point, as long as it is no longer visible behind the
        // account dialog.
        QVERIFY(!screen.find(QStringLiteral("editor-dialog")) || !screen.find(QStringLiteral("editor-dialog"))->isVisible());
        QCOMPARE(byKey<QLabel>(account, QStringLiteral("created-account-username"))->text(),
                 QStringLiteral("zhangsan01"));
        QCOMPARE(qobject_cast<CreatedAccountDialog *>(account)->title(), QStringLiteral("丙公司"));
        QCOMPARE(screen.fixture.service.requests().at(0).method, QByteArray("POST"));
    }

    void renamingShowsNothingAfterwards()
    {
        Screen screen;
        screen.click(QStringLiteral("tenant-edit-3"));
        QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
        auto *code = screen.find<QLabel>(QStringLiteral("tenant-readonly-code"));
        // Company 3 has an empty code, which is shown as a dash. When editing, the code is a
        // selectable label and not a field, the reverse of creating.
        QCOMPARE(code->text(), QStringLiteral("—"));
        QVERIFY(code->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(!screen.find(QStringLiteral("edit-tenant_code")));
        screen.type(QStringLiteral("edit-name"), QStringLiteral("丁公司"));
        screen.click(QStringLiteral("editor-save"));
        QTRY_VERIFY(!screen.find(QStringLiteral("editor-dialog")));
        // Lets pending events run once, so an account dialog queued behind the closing editor
        // would have appeared before the check.
        QTest::qWait(0);
        QVERIFY(!screen.find(QStringLiteral("created-account-dialog")));
        QCOMPARE(bodyText(screen.fixture.service.requests().at(0), "name"), QStringLiteral("丁公司"));
    }

    void theTableDropsDuringALoad()
    {
        Screen screen;
        QVERIFY(screen.view->table());
        // A reply that never comes keeps the load pending, which holds the screen in the state
        // under test.
        screen.fixture.service.on("GET", QStringLiteral("/api/platform/tenants"), FakeReply::never());
        // The task is kept in a local and not run to its end, because it cannot finish without a
        // reply.
        auto reload = screen.model->refresh();
        QTRY_VERIFY(!screen.view->table());
        QVERIFY(!screen.view->pagination());
    }

    void theModuleCellOpensTheGrants()
    {
        Screen screen;
        // Both replies are registered before the click, so they are in place when the dialog
        // opens; empty arrays are enough for it to appear.
        screen.fixture.answer("GET", QStringLiteral("/platform/tenants/2/available-modules"), Json::array());
        screen.fixture.answer("GET", QStringLiteral("/platform/tenants/2/entitlements"), Json::array());
        screen.click(QStringLiteral("tenant-modules-2"));
        QTRY_VERIFY(screen.find(QStringLiteral("tenant-grants-dialog")));
    }
};

// The test class is declared in a source file, so the moc output has to be included after it;
// without that its meta-object code would be missing at link time.
QTEST_MAIN(TenantsViewTest)
#include "tst_tenants_view.moc"
