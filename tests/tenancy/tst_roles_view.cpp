/*
 * Tests the roles list screen through its widgets: which buttons and switches exist or are usable
 * for given rights, and what each click asks, sends and reports. Screen serves a role list from
 * the fake service, builds model and view, and runs the first load in its constructor, so a test
 * starts with the table filled if reading is allowed. Most tests then prepare one more reply,
 * click a widget found by its object name, and wait for the toast, question or request that
 * follows. The keys end in the role id, such as "role-delete-1".
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/task_runner.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/role_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/roles/roles_view.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;
using quorvine::authorization::AccessSnapshot;

namespace {

const QStringList everything{roleRead, roleWrite, userRead, userWrite};

// One role of each kind the view treats differently: a custom role, the built-in administrator
// role, and a disabled auditor role. Ids run from 1 in list order, which buttons relies on when it
// turns a row index into a key. The first name holds markup to check that it is shown as plain
// text.
Json sampleRoles()
{
    return Json::array({roleJson("1", "<b>出纳</b>", "CUSTOM", "ENABLED", "管钱", true),
                        roleJson("2", "管理员", "ADMINISTRATOR", "ENABLED"),
                        roleJson("3", "审计", "AUDITOR", "DISABLED")});
}

// The refresh callback captures this, so a Screen must not be copied or moved after it has been
// built.
struct Screen
{
    explicit Screen(AccessSnapshot access, Json roles = sampleRoles())
    {
        // The reply has to be in place before initialize runs below, since that sends the request
        // at once when the role may be read.
        fixture.answer("GET", QStringLiteral("/roles"), roles);
        model = std::make_unique<RolesViewModel>(fixture.repositories.roles(), std::move(access),
                                                 [this]() { return countRefresh(this); });
        auto *title = new QLabel(QStringLiteral("角色权限"));
        title->setObjectName(QStringLiteral("page-title"));
        view = new RolesView(model.get(), title);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(view);
        runTask(model->initialize());
        // Lets the view handle events left over from the load, so that tests can look up rows
        // right after construction.
        QCoreApplication::processEvents();
    }
    // The body runs before any member is destroyed, so the model is disposed while the view, the
    // window and the fixture all still exist.
    ~Screen()
    {
        model->dispose();
    }
    static QCoro::Task<> countRefresh(Screen *self)
    {
        ++self->accessRefreshes;
        co_return;
    }
    // Searches from the window, not from the view, so dialogs opened over the page are found as
    // well. The result is null when nothing matches, and tests use that to prove that a widget is
    // absent.
    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    ToggleSwitch *toggle(const QString &key) const { return find<ToggleSwitch>(key); }
    //! The confirmation shown now, or empty.
    QString question() const
    {
        QWidget *dialog = find(QStringLiteral("confirm-dialog"));
        if (!dialog)
            return {};
        QStringList texts;
        // Leaves out the dialog's fixed title and empty labels, so what remains is the question
        // itself. A second text would be joined with "|" and make an exact comparison fail, so
        // unexpected extra wording is noticed.
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text() != QStringLiteral("确认操作") && !label->text().isEmpty())
                texts.append(label->text());
        }
        return texts.join(QLatin1Char('|'));
    }

    TenancyWindow window;
    TenancyFixture fixture;
    std::unique_ptr<RolesViewModel> model;
    // Not deleted here: adding it to the layout of window.home makes that widget its parent, and
    // Qt deletes it together with the window.
    RolesView *view = nullptr;
    int accessRefreshes = 0;
};

} // namespace

class TestRolesView : public QObject
{
    Q_OBJECT

private slots:
    // Both columns are read by position. For the super administrator, "110" for role 2 means
    // permissions and assignment usable but deletion disabled, and "110101" splits into 11, 01 and
    // 01: role 1 has both switches usable, roles 2 and 3 only the sidebar one. A reader gets no
    // buttons at all, yet the switches remain, disabled.
    void buttons_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("super");
        // per role 1..3: each of 权限管理 / 用户授权 / 删除角色 as "-" absent, "0" disabled, "1" enabled
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("switches"); // status then sidebar of each role, 1 usable
        QTest::newRow("administrator") << everything << true << false << QStringList{"111", "000", "000"}
                                       << "110000";
        QTest::newRow("super administrator") << everything << true << true << QStringList{"111", "110", "000"}
                                             << "110101";
        QTest::newRow("reader") << QStringList{roleRead} << true << true << QStringList{"---", "---", "---"}
                                << "000000";
    }
    // Walks the three sample roles and compares every button and switch with its character in the
    // data row, then checks table sizes and cell texts that do not depend on the rights.
    void buttons()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, administrator);
        QFETCH(bool, super);
        QFETCH(QStringList, buttons);
        QFETCH(QString, switches);
        Screen screen(tenancyAccess(codes, administrator, super));
        QVERIFY(screen.view->table());
        QVERIFY(screen.find(QStringLiteral("page-title")));
        QVERIFY(screen.find(QStringLiteral("management-search")));
        QCOMPARE(screen.find(QStringLiteral("management-search-button")), nullptr);
        // Creating a role takes both the administrator flag and the write right, so the reader
        // row, an administrator without roleWrite, must not show the action.
        QCOMPARE(screen.find(QStringLiteral("management-search-action")) != nullptr, administrator && codes.contains(roleWrite));
        const ManagementTableOptions &options = screen.view->table()->options();
        QCOMPARE(options.rowHeight, 76);
        QCOMPARE(options.headerHeight, 42);
        QCOMPARE(options.indexWidth, 60);
        QVERIFY(options.showIndex);
        for (int row = 0; row < 3; ++row) {
            const QString roleId = QString::number(row + 1);
            QVERIFY(screen.view->table()->rowForKey(QStringLiteral("role-row-") + roleId));
            const QString keys[] = {QStringLiteral("role-permissions-"), QStringLiteral("role-assign-"),
                                    QStringLiteral("role-delete-")};
            for (int which = 0; which < 3; ++which) {
                auto *button = screen.find<ActionButton>(keys[which] + roleId);
                const QChar expected = buttons.at(row).at(which);
                // Absent and disabled are different results: "-" demands that no such widget
                // exists, "0" that it exists but cannot be used.
                if (expected == QLatin1Char('-')) {
                    QVERIFY2(!button, qPrintable(keys[which] + roleId));
                } else {
                    QVERIFY2(button, qPrintable(keys[which] + roleId));
                    QCOMPARE(button->isEnabled(), expected == QLatin1Char('1'));
                }
            }
            // Each role takes two characters, status first: for row 1 they are at 2 and 3.
            QCOMPARE(screen.toggle(QStringLiteral("role-status-") + roleId)->isEnabled(),
                     switches.at(row * 2) == QLatin1Char('1'));
            QCOMPARE(screen.toggle(QStringLiteral("role-sidebar-") + roleId)->isEnabled(),
                     switches.at(row * 2 + 1) == QLatin1Char('1'));
        }
        // Row 1 is the ADMINISTRATOR role and column 2 holds the type, so the code must appear as
        // the built-in label; the custom role in row 0 gets the other one. Column 1 holds the
        // name.
        auto *type = screen.view->table()->cellWidget(1, 2);
        QVERIFY(type);
        QCOMPARE(type->findChild<TableValueLine *>()->fullText(), QStringLiteral("平台内置角色"));
        QCOMPARE(screen.view->table()->cellWidget(0, 2)->findChild<TableValueLine *>()->fullText(),
                 QStringLiteral("自定义角色"));
        QCOMPARE(screen.view->table()->cellWidget(0, 1)->findChild<TableValueLine *>()->fullText(),
                 QStringLiteral("<b>出纳</b>"));
        QCOMPARE(screen.toggle(QStringLiteral("role-sidebar-1"))->accessibleName(),
                 QStringLiteral("<b>出纳</b>侧栏显示"));
    }

    // Write without read: the constructor has already run initialize, yet nothing may have been
    // sent. A notice takes the place of the table and the search field, while the create action
    // stays.
    void withoutReadOnlyCreate()
    {
        Screen screen(tenancyAccess({roleWrite}, true));
        QVERIFY(screen.fixture.service.requests().isEmpty());
        QVERIFY(screen.find(QStringLiteral("management-search-action")));
        QVERIFY(!screen.find(QStringLiteral("management-search")));
        auto *text = screen.find<QLabel>(QStringLiteral("roles-no-access"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("当前角色没有角色列表查看权限"));
        QVERIFY(!screen.view->table());
    }

    // Uses two screens, because the first is left in the middle of a save to inspect the locked
    // state and cannot show the success path.
    void sidebarWithoutConfirmation()
    {
        Screen screen(tenancyAccess(everything, true));
        // A reply that never comes keeps the model saving for as long as the checks below need.
        screen.fixture.answer("PUT", QStringLiteral("/roles/1/sidebar-visibility"), FakeReply::never());
        QTest::mouseClick(screen.toggle(QStringLiteral("role-sidebar-1")), Qt::LeftButton);
        QVERIFY(screen.question().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(screen.model->saving(), 10000);
        // While a change saves every switch and button is disabled.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.find<ActionButton>(QStringLiteral("role-permissions-1"))->isEnabled(), 10000);
        QVERIFY(!screen.toggle(QStringLiteral("role-status-1"))->isEnabled());
        QVERIFY(!screen.toggle(QStringLiteral("role-sidebar-1"))->isEnabled());
        QVERIFY(!screen.find<ActionButton>(QStringLiteral("role-delete-1"))->isEnabled());
        // The list load and the PUT; waiting for both shows that the click was sent and not just
        // held back.
        QVERIFY(screen.fixture.service.waitForRequests(2));
        screen.fixture.service.takeRequests();

        Screen other(tenancyAccess(everything, true));
        other.fixture.answer("PUT", QStringLiteral("/roles/1/sidebar-visibility"), FakeService::envelope());
        QTest::mouseClick(other.toggle(QStringLiteral("role-sidebar-1")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(other.window.toastTexts(QStringLiteral("success"))
                                     .contains(QStringLiteral("侧栏角色已隐藏")),
                                 10000);
        // Hiding a role changes what the sidebar offers, so one change must refresh the access
        // exactly once.
        QCOMPARE(other.accessRefreshes, 1);
    }

    // The current status picks the direction: an ENABLED role is asked about disabling, a DISABLED
    // one about enabling, each with its own question and toast. The markup in the name must appear
    // in the question as typed.
    void statusAsksFirst_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        QTest::newRow("disable") << "ENABLED"
                                 << "该角色提供的功能权限将不可访问，确认要禁用角色“<b>出纳</b>”？"
                                 << "禁用成功";
        QTest::newRow("enable")
            << "DISABLED"
            << "启用角色“<b>出纳</b>”？已分配该角色的账号将恢复该角色在公司当前有效授权范围内的功能权限。"
            << "启用成功";
    }
    void statusAsksFirst()
    {
        QFETCH(QString, status);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        // The byte array made by toUtf8 is a temporary that lives to the end of this declaration,
        // long enough for roleJson to read the pointer.
        Screen screen(tenancyAccess(everything, true),
                      Json::array({roleJson("1", "<b>出纳</b>", "CUSTOM", status.toUtf8().constData(), std::nullopt, true)}));
        screen.fixture.answer("PUT", QStringLiteral("/roles/1"), FakeService::envelope());
        // Clears the list load, so the empty record checked while the question is open proves that
        // nothing is written before the answer.
        screen.fixture.service.takeRequests();
        QTest::mouseClick(screen.toggle(QStringLiteral("role-status-1")), Qt::LeftButton);
        // The dialog opens in reaction to the click and may take a moment. Until it exists
        // question() is empty, so the comparison is repeated.
        QTRY_COMPARE_WITH_TIMEOUT(screen.question(), question, 10000);
        QVERIFY(screen.fixture.service.requests().isEmpty());
        QTest::mouseClick(screen.find(QStringLiteral("dialog-confirm")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(screen.window.toastTexts(QStringLiteral("success")).contains(toast), 10000);
        QCOMPARE(screen.fixture.service.requests().at(0).method, QByteArray("PUT"));
    }

    // Deletion asks first like a status change, but ends without a success toast.
    void deleteAsksAndSendsNoToast()
    {
        Screen screen(tenancyAccess(everything, true));
        screen.fixture.answer("DELETE", QStringLiteral("/roles/1"), FakeService::envelope());
        screen.fixture.service.takeRequests();
        QTest::mouseClick(screen.find(QStringLiteral("role-delete-1")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen.question(), QStringLiteral("确认要删除角色“<b>出纳</b>”？"), 10000);
        QTest::mouseClick(screen.find(QStringLiteral("dialog-confirm")), Qt::LeftButton);
        // The confirmed deletion is followed by one more request; only the first is compared, so
        // the DELETE has to lead.
        QVERIFY(screen.fixture.service.waitForRequests(2));
        const QList<RecordedRequest> requests = screen.fixture.service.requests();
        QCOMPARE(requests.at(0).method + ' ' + requests.at(0).target, QByteArray("DELETE /api/roles/1"));
        // Waiting for the save to end comes before the toast check, because a toast that had not
        // appeared yet would otherwise pass as none.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.model->saving(), 10000);
        QVERIFY(screen.window.toastTexts(QStringLiteral("success")).isEmpty());
    }

    // Opens the editor from the toolbar and checks its note and the length limits of both fields;
    // nothing is entered or saved.
    void createDialog()
    {
        Screen screen(tenancyAccess(everything, true));
        QTest::mouseClick(screen.find(QStringLiteral("management-search-action")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(screen.find(QStringLiteral("editor-dialog")), 10000);
        auto *note = screen.find<QLabel>(QStringLiteral("editor-note"));
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("角色只属于当前公司，需手动分配给用户。"));
        auto *name = screen.find<AppTextField>(QStringLiteral("edit-name"));
        auto *description = screen.find<AppTextField>(QStringLiteral("edit-description"));
        // Both lookups can give null, so this stops the test before options() is called on them.
        QVERIFY(name && description);
        QCOMPARE(name->options().maxLength, std::optional<int>(80));
        QCOMPARE(description->options().maxLength, std::optional<int>(255));
    }
};

QTEST_MAIN(TestRolesView)
#include "tst_roles_view.moc"
