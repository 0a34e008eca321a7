/*
 * Opens the role permissions dialog over a fake service and checks its table, its sizes, its error
 * toast and what closing does to a running load. The Dialog helper registers one reply, opens the
 * dialog and keeps the task that ends when the dialog is closed. Widgets are found by object names
 * built from role, module and permission ids. The reply arrives after the dialog is open, so tests
 * wait for the table before they read it.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "support/task_runner.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/common/lined_box.h"
#include "tenancy/ui/users/grouped_permissions_table.h"
#include "tenancy/ui/users/user_permissions_dialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Carries the /api prefix because it is registered on the service itself; fixture.answer is given
// paths without it.
const QString permissionsPath = QStringLiteral("/api/users/11/role-permissions");

Json permission(const char *code, const char *name)
{
    return Json{{"permission_code", code}, {"permission_name", name}};
}

// Leaving out the permissions gives a module without operations, which the table shows with a
// placeholder text.
Json module(const char *moduleId, const char *name, Json permissions = Json::array())
{
    return Json{{"id", moduleId}, {"module_name", name}, {"permissions", std::move(permissions)}};
}

// The status is ENABLED for every role built here, so whether a role takes effect depends on the
// effective flag alone.
Json role(const char *roleId, const char *name, bool effective, Json modules)
{
    return Json{{"id", roleId},          {"role_name", name},          {"role_kind", "CUSTOM"},
                {"role_status", "ENABLED"}, {"effective", effective}, {"modules", std::move(modules)}};
}

// The three roles cover the cases of the table: one with modules, one not in effect that still
// brings a module, and one in effect without modules. The modules of role 1 are out of display
// order on purpose of the sorting check, and two names contain markup that must appear as plain
// text.
Json sampleRoles()
{
    return Json::array({
        role("1", "<b>财务</b>", true,
             Json::array({module("49", "9号仓库"), module("43", "用户管理", Json::array({permission("U.READ", "查看")})),
                          module("41", "产品:目录",
                                 Json::array({permission("P.READ", "查看"), permission("P.WRITE", "<i>编辑</i>")})),
                          module("42", "Analytics")})),
        role("2", "访客", false, Json::array({module("45", "计划")})),
        role("3", "空角色", true, Json::array()),
    });
}

struct Dialog
{
    // The reply has to be registered before the dialog opens, because opening starts the load.
    explicit Dialog(const FakeReply &reply)
    {
        fixture.service.on("GET", permissionsPath, reply);
        std::shared_ptr<UserRepository> users = fixture.repositories.users();
        // The loader captures the repository's shared pointer by value, which keeps it alive for
        // as long as the loader exists. A QCoro task starts running when it is called, so the
        // dialog is already there for the lookup below.
        closed = std::make_unique<QCoro::Task<>>(
            showUserPermissions(window.home, QStringLiteral("张三"), [users] { return users->rolePermissions(id("11")); }));
        dialog = window.find<UserPermissionsDialog>(QStringLiteral("user-permissions-dialog"));
    }

    // A missing cell gives a text with its key, so a failed comparison names the cell instead of
    // dereferencing null.
    QString cellText(const QString &key) const
    {
        auto *box = window.find<LinedBox>(key);
        if (!box)
            return QStringLiteral("<missing %1>").arg(key);
        return box->findChild<QLabel *>(GroupedPermissionsTable::cellTextKey())->text();
    }
    QWidget *body() const { return window.find<QWidget>(QStringLiteral("user-permissions-body")); }
    // Clicks the header's close button and runs the stored task to its end. The task is moved out,
    // so this can be called once per Dialog.
    void close()
    {
        QTest::mouseClick(dialog->findChild<AppDialogHeader *>()->closeButton(), Qt::LeftButton);
        runTask(std::move(*closed));
    }

    // Members are destroyed in reverse order: the task goes before the window, and the window
    // before the fixture that serves its requests.
    TenancyFixture fixture;
    TenancyWindow window{QSize(1100, 760)};
    std::unique_ptr<QCoro::Task<>> closed;
    // A QPointer turns null when the dialog is deleted, so it does not dangle after closing.
    QPointer<UserPermissionsDialog> dialog;
};

} // namespace

class UserPermissionsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Goes through the finished table from top to bottom: title, sizes, header, cell texts, order,
    // row heights, placeholders and theme colours.
    void showsRolesModulesAndOperations()
    {
        Dialog shown(FakeService::envelope(sampleRoles()));
        QVERIFY(shown.dialog);
        auto *title = qobject_cast<QLabel *>(shown.dialog->findChild<AppDialogHeader *>()->title());
        QCOMPARE(title->text(), QStringLiteral("张三 · 角色权限"));
        QTRY_VERIFY_WITH_TIMEOUT(shown.window.find<QWidget>(QStringLiteral("user-permissions-table")), 10000);
        QCOMPARE(shown.body()->width(), UserPermissionsDialog::bodyWidth);
        QCOMPARE(shown.body()->height(), UserPermissionsDialog::bodyHeight);
        QVERIFY(shown.window.find<QWidget>(QStringLiteral("user-permissions-table"))->width() >= 800);
        // Opening the dialog and filling the table takes a single request.
        QCOMPARE(shown.fixture.service.requests().size(), 1);

        QCOMPARE(shown.cellText("user-permissions-header-role"), QStringLiteral("角色"));
        QCOMPARE(shown.cellText("user-permissions-header-module"), QStringLiteral("功能模块"));
        QCOMPARE(shown.cellText("user-permissions-header-operation"), QStringLiteral("操作权限"));
        // The header stays above the rows that scroll.
        auto *vertical = shown.window.find<QScrollArea>(QStringLiteral("user-permissions-vertical-scroll"));
        QVERIFY(!vertical->isAncestorOf(shown.window.find<QWidget>(QStringLiteral("user-permissions-header"))));
        QVERIFY(vertical->isAncestorOf(shown.window.find<QWidget>(QStringLiteral("user-permission-role-1"))));
        auto *horizontal = shown.window.find<QScrollArea>(QStringLiteral("user-permissions-horizontal-scroll"));
        // Each scroll area handles one direction, so neither may show a bar for the other.
        QCOMPARE(horizontal->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(vertical->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Role cell text is plain; modules follow their pinyin initials.
        QCOMPARE(shown.cellText("user-permission-role-cell-1"), QStringLiteral("<b>财务</b>"));
        // Collects the module ids from the object names under role 1; cutting the prefix from
        // "user-permission-module-cell-1-41" leaves "41".
        QStringList moduleOrder;
        const QList<LinedBox *> rows = shown.window.find<QWidget>(QStringLiteral("user-permission-role-1"))
                                           ->findChildren<LinedBox *>();
        for (LinedBox *row : rows) {
            if (row->objectName().startsWith(QStringLiteral("user-permission-module-cell-1-")))
                moduleOrder.append(row->objectName().mid(QStringLiteral("user-permission-module-cell-1-").size()));
        }
        // The reply lists 49, 43, 41, 42. By initials, Analytics (A) comes first, then 产品 (C) and
        // 用户 (Y), and the name that starts with a digit goes last.
        QCOMPARE(moduleOrder, (QStringList{"42", "41", "43", "49"}));
        QCOMPARE(shown.cellText("user-permission-module-cell-1-41"), QStringLiteral("产品:目录"));
        QCOMPARE(shown.cellText("user-permission-1-41-P.READ"), QStringLiteral("查看"));
        QCOMPARE(shown.cellText("user-permission-1-41-P.WRITE"), QStringLiteral("<i>编辑</i>"));
        // A module without permissions gets one cell whose key ends in "empty" where a permission
        // code would be.
        QCOMPARE(shown.cellText("user-permission-1-49-empty"), QStringLiteral("暂无有效操作权限"));
        QVERIFY(shown.window.find<QWidget>(QStringLiteral("user-permission-module-1-49")));

        // The role cell spans its module rows.
        QWidget *roleCell = shown.window.find<QWidget>(QStringLiteral("user-permission-role-cell-1"));
        // Adds up the heights of the four module rows, which the single role cell must match
        // exactly.
        int modulesHeight = 0;
        for (const char *key : {"41", "42", "43", "49"})
            modulesHeight += shown.window.find<QWidget>(QStringLiteral("user-permission-module-1-") + key)->height();
        QCOMPARE(roleCell->height(), modulesHeight);

        // A role not in effect shows none of the modules it came with.
        QCOMPARE(shown.cellText("user-permission-role-cell-2"), QStringLiteral("访客（未生效）"));
        QCOMPARE(shown.cellText("user-permission-module-cell-2-empty"), QStringLiteral("—"));
        QCOMPARE(shown.cellText("user-permission-2-empty-empty"), QStringLiteral("该角色未生效，无有效模块权限"));
        QVERIFY(!shown.window.find<QWidget>(QStringLiteral("user-permission-module-2-45")));
        // Role 3 is in effect but has no modules, so its text differs from that of role 2, which
        // is not in effect.
        QCOMPARE(shown.cellText("user-permission-3-empty-empty"), QStringLiteral("暂无有效模块权限"));

        // Lines and header from the theme.
        const Theme &theme = AppPalette::of(shown.dialog);
        QCOMPARE(shown.window.find<LinedBox>(QStringLiteral("user-permissions-table"))->lineColor(),
                 theme.colors.outlineVariant);
        QCOMPARE(shown.window.find<LinedBox>(QStringLiteral("user-permissions-header"))->fillColor(),
                 theme.colors.surfaceContainerHighest);
        QVERIFY(shown.window.find<LinedBox>(QStringLiteral("user-permission-role-1"))->edges() & Qt::BottomEdge);
        // Role 3 is the last row and draws no bottom line, while role 1 needs one to part it from
        // the next role.
        QVERIFY(!(shown.window.find<LinedBox>(QStringLiteral("user-permission-role-3"))->edges() & Qt::BottomEdge));

        shown.close();
    }

    void narrowWindowScrollsSideways()
    {
        Dialog shown(FakeService::envelope(sampleRoles()));
        // The window becomes narrower than the table's minimum of 800, so the table keeps its
        // width and scrolls instead of being squeezed.
        shown.window.root->resize(600, 500);
        QTRY_VERIFY_WITH_TIMEOUT(shown.window.find<QWidget>(QStringLiteral("user-permissions-table")), 10000);
        auto *horizontal = shown.window.find<QScrollArea>(QStringLiteral("user-permissions-horizontal-scroll"));
        // The scroll range follows from a layout pass, so the check is repeated until the event
        // loop has run it.
        QTRY_VERIFY(horizontal->horizontalScrollBar()->maximum() > 0);
        QVERIFY(shown.window.find<QWidget>(QStringLiteral("user-permissions-table"))->width() >= 800);
    }

    // The body opens at full height, since the number of roles is not known yet, and shrinks once
    // the empty list arrives. The header stays and the rows area has no boxes.
    void noRolesShrinksTheBody()
    {
        Dialog shown(FakeService::envelope(Json::array()));
        QCOMPARE(shown.body()->height(), UserPermissionsDialog::bodyHeight);
        QTRY_COMPARE_WITH_TIMEOUT(shown.body()->height(), UserPermissionsDialog::emptyBodyHeight, 10000);
        QVERIFY(shown.window.find<QWidget>(QStringLiteral("user-permissions-header")));
        QVERIFY(!shown.window.find<QWidget>(QStringLiteral("user-permissions-rows"))->findChild<LinedBox *>());
    }

    void failingLoaderShowsAToast()
    {
        Dialog shown(FakeService::failure(403, 40300, QStringLiteral("没有查看用户权限")));
        // The toast shows the service's own message.
        QTRY_COMPARE_WITH_TIMEOUT(shown.window.toastTexts(QStringLiteral("error")), QStringList{"没有查看用户权限"},
                                  10000);
        QVERIFY(!shown.window.find<QWidget>(QStringLiteral("user-permissions-table")));
        // After a failure the body keeps its full height; shrinking is for a load that succeeded
        // with no roles.
        QCOMPARE(shown.body()->height(), UserPermissionsDialog::bodyHeight);
    }

    void closingDisposesTheViewModelAtOnce()
    {
        // The stream is left without an answer, so the load is still running when the dialog is
        // closed.
        Dialog shown(FakeReply::stream(200, "application/json"));
        const QPointer<UserPermissionsViewModel> model = shown.dialog->viewModel();
        QVERIFY(model->loading());
        // Waits until the request has reached the service, so the close below interrupts a load
        // that is really under way.
        QVERIFY(shown.fixture.service.waitForStream());
        // Clicks the button directly and not through close(), which would run the task to its end
        // before the model could be looked at.
        QTest::mouseClick(shown.dialog->findChild<AppDialogHeader *>()->closeButton(), Qt::LeftButton);
        // Still there (it goes with the dialog, later), but ended.
        QVERIFY(model);
        QVERIFY(model->disposed());
        runTask(std::move(*shown.closed));
        // With the task finished, the navigator has no route left.
        QCOMPARE(shown.window.navigator->topRoute(), nullptr);
    }

    // Here the model alone is disposed and the dialog stays open, so a reply that is wrongly
    // applied would show up as data, a table or a toast.
    void aLateReplyAfterDisposalChangesNothing()
    {
        Dialog shown(FakeReply::stream(200, "application/json"));
        const QPointer<UserPermissionsViewModel> model = shown.dialog->viewModel();
        FakeStream *late = shown.fixture.service.waitForStream();
        QVERIFY(late);
        model->dispose();
        // The stream sends raw bytes, so the envelope around the data is written out by hand.
        Json envelope = Json::object();
        envelope["code"] = 200;
        envelope["data"] = sampleRoles();
        late->write(QByteArray::fromStdString(envelope.dump()));
        late->finish();
        // A request sent after that reply was written is answered after it.
        shown.fixture.answer("GET", QStringLiteral("/positions"), Json::array());
        // Running this request to its end also gives the late reply its turn in the event loop;
        // without it the checks below could pass too early.
        runTask(shown.fixture.repositories.directory()->list(DirectoryKind::Positions, true));
        QVERIFY(model);
        QVERIFY(!model->data());
        QVERIFY(!shown.window.find<QWidget>(QStringLiteral("user-permissions-table")));
        QCOMPARE(shown.window.toasts.size(), 0);
        shown.close();
    }

    // Builds a table of 200 roles with ids 100 to 299. The last one, from i = 199, is 299, and
    // finding its row shows that the whole list was built.
    void manyRolesBuild()
    {
        Json roles = Json::array();
        for (int i = 0; i < 200; ++i) {
            const std::string roleId = std::to_string(100 + i);
            Json entry = role(roleId.c_str(), "角色", true,
                              Json::array({module("41", "用户管理", Json::array({permission("U.READ", "查看")}))}));
            roles.push_back(std::move(entry));
        }
        Dialog shown(FakeService::envelope(roles));
        // Allows 20 seconds where the small tables get 10, as this one has many more widgets to
        // create.
        QTRY_VERIFY_WITH_TIMEOUT(shown.window.find<QWidget>(QStringLiteral("user-permission-role-299")), 20000);
        QCOMPARE(shown.cellText("user-permission-299-41-U.READ"), QStringLiteral("查看"));
    }
};

QTEST_MAIN(UserPermissionsDialogTest)
#include "tst_user_permissions_dialog.moc"
