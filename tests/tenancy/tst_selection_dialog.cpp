/*
 * Drives the permission picker dialog through real clicks and checks rows, checkboxes, notice,
 * save button and toasts. Picker prepares the service answers, opens the dialog over a
 * RolesViewModel and keeps the task that ends when the dialog closes. Opening starts the load, so
 * answers have to be set before it, and a test waits for loaded() before it touches the table. The
 * task's result tells how the dialog ended: true after a save, false after the close button.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/panels/fixed_header_scroll_area.h"
#include "foundation/components/toggles/check_box_row.h"
#include "foundation/components/toggles/model_check_box.h"
#include "support/task_runner.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/models/selection_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/roles/selection_dialog.h"
#include "tenancy/ui/roles/selection_permission_table.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Two codes are enough here: loading and saving permissions works without any user code.
const QStringList everything{QStringLiteral("SYSTEM_ROLE_PERMISSION.READ"),
                             QStringLiteral("SYSTEM_ROLE_PERMISSION.WRITE")};

// module_id is "1" throughout and so is the id of each module below. The tests still find
// permissions under their own modules, so the nesting in the JSON places them, not the id.
Json permission(const char *code, const char *name)
{
    return Json{{"permission_code", code}, {"permission_name", name}, {"module_id", "1"}};
}

// Without permissions the module carries an empty array, as "产品:库存" and "空模块" do.
Json module(const char *code, const char *name, Json permissions = Json::array())
{
    return Json{{"id", "1"}, {"module_code", code}, {"module_name", name}, {"permissions", std::move(permissions)}};
}

//! "产品" holds 目录 (two items) and 库存 (none); "用户管理" one item;
//! "空模块" nothing; "仓储" only sub-modules with items.
Json modules()
{
    // The name "<b>编辑</b>" contains markup so that a test can show it is kept as plain text.
    return Json::array({
        module("CATALOG", "产品:目录", Json::array({permission("P.READ", "查看目录"), permission("P.WRITE", "<b>编辑</b>")})),
        module("STOCK", "产品:库存"),
        module("USERS", "用户管理", Json::array({permission("U.READ", "查看用户")})),
        module("EMPTY", "空模块"),
        module("DEPOT", "仓储"),
        module("DEPOT_IN", "仓储:入库", Json::array({permission("D.IN", "入库")})),
    });
}

// CUSTOM and ENABLED, so an administrator may set its permissions. The id matches the /roles/5
// paths answered in Picker.
RoleEntry customRole()
{
    return RoleEntry{id("5"), QStringLiteral("出纳"), QStringLiteral("CUSTOM"), QStringLiteral("ENABLED"), std::nullopt,
                     false};
}

// One open dialog with all it depends on. Members are destroyed in reverse order, so the task goes
// before the view model, and the view model before the fixture whose repositories it uses.
struct Picker
{
    explicit Picker(Json saved, FakeReply save = FakeService::envelope())
    {
        // Set before the dialog opens, because showing it sends the load at once.
        fixture.answer("GET", QStringLiteral("/permission-modules"), modules());
        fixture.answer("GET", QStringLiteral("/roles/5/permissions"), saved);
        fixture.answer("PUT", QStringLiteral("/roles/5/permissions"), std::move(save));
        // The refresh callback stays empty: a permission save does not ask for an access refresh.
        roles = std::make_unique<RolesViewModel>(fixture.repositories.roles(), tenancyAccess(everything, true),
                                                 RolesViewModel::Refresh());
        // Showing runs up to its first wait inside this call, so the dialog can be looked up right
        // after it. The task is kept to be moved out and awaited by the tests that close the
        // dialog.
        closed = std::make_unique<QCoro::Task<std::optional<bool>>>(
            showSelectionDialog(window.home, roles->permissionSelection(customRole()),
                                QStringLiteral("授权保存成功"), std::chrono::milliseconds(800)));
        dialog = window.find<SelectionDialog>(QStringLiteral("permission-selection-dialog"));
    }
    // Waits until the table exists, up to ten seconds, and returns false if it never appears. The
    // table is there only after a successful load; the dialog itself is there before.
    bool loaded()
    {
        return QTest::qWaitFor([this] { return dialog && dialog->table(); }, 10000);
    }
    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    // Clicks the middle of the widget with this key. For an unknown key QVERIFY2 records the
    // failure and leaves this helper, not the test that called it.
    void click(const QString &key)
    {
        auto *widget = find(key);
        QVERIFY2(widget, qPrintable(key));
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }
    ModelCheckBox *box(const QString &key) const { return find<ModelCheckBox>(key); }

    TenancyWindow window;
    TenancyFixture fixture;
    std::unique_ptr<RolesViewModel> roles;
    std::unique_ptr<QCoro::Task<std::optional<bool>>> closed;
    // QPointer turns null once the dialog is deleted, so a plain check tells whether it is still
    // there.
    QPointer<SelectionDialog> dialog;
};

} // namespace

class TestSelectionDialog : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndClosedRows()
    {
        Picker picker(Json::array({"U.READ"}));
        QVERIFY(picker.dialog);
        // Checked before the load is awaited: the dialog can be closed while it is still loading.
        QCOMPARE(picker.dialog->header()->closeButton()->isEnabled(), true);
        QVERIFY(picker.loaded());
        SelectionPermissionTable *table = picker.dialog->table();
        // U.READ is still offered, so there is no lost permission to announce and saving is
        // possible without any change.
        QVERIFY(!picker.dialog->notice());
        QVERIFY(picker.dialog->saveButton()->isEnabled());
        QCOMPARE(picker.dialog->saveButton()->text(), QStringLiteral("保存授权"));
        QCOMPARE(picker.find(QStringLiteral("permission-selection-body"))->height(), SelectionDialog::bodyHeight);
        // The table fits the dialog's width: no horizontal bar.
        QVERIFY(table->area()->viewport()->width() >= SelectionPermissionTable::minimumWidth);
        QVERIFY(!table->area()->horizontalScrollBar()->isVisible());
        QVERIFY(table->area()->widget()->width() >= SelectionPermissionTable::minimumWidth);

        // All start closed: only the module rows are shown.
        QCOMPARE(table->shownModules().size(), 4);
        // "产品" is only a prefix of module names and has no code in the reply, so its key is read
        // from the table instead of written out.
        const QString product = table->shownModules().at(0);
        QCOMPARE(table->shownModules().mid(1), QStringList({"USERS", "EMPTY", "DEPOT"}));
        QVERIFY(!picker.find(QStringLiteral("permission-selection-U.READ")));
        // The summary of a closed row joins the names one level down with "、": sub-modules for
        // "产品", permissions for USERS.
        QCOMPARE(picker.find<QAbstractButton>(SelectionPermissionTable::summaryKey(product))->text(),
                 QStringLiteral("目录、库存"));
        QCOMPARE(picker.find<QAbstractButton>(SelectionPermissionTable::summaryKey(QStringLiteral("USERS")))->text(),
                 QStringLiteral("查看用户"));
        // A plain module has no arrow and no checkbox; a module whose items sit in
        // its sub-modules still has a group checkbox.
        QVERIFY(!qobject_cast<QAbstractButton *>(picker.find(QStringLiteral("permission-module-EMPTY"))));
        QVERIFY(!picker.find(SelectionPermissionTable::summaryKey(QStringLiteral("EMPTY"))));
        QVERIFY(!picker.box(SelectionPermissionTable::groupKey(QStringLiteral("EMPTY"))));
        ModelCheckBox *depot = picker.box(SelectionPermissionTable::groupKey(QStringLiteral("DEPOT")));
        QVERIFY(depot);
        QCOMPARE(depot->accessibleName(), QStringLiteral("仓储全部权限"));
        // U.READ is the one permission in USERS and it is saved, so the group counts as full.
        QCOMPARE(picker.box(SelectionPermissionTable::groupKey(QStringLiteral("USERS")))->state(),
                 std::optional<bool>(true));

        // The summary opens a node exactly like its first cell.
        picker.click(SelectionPermissionTable::summaryKey(product));
        QVERIFY(table->expanded().contains(product));
        // Opened sub-modules come directly after their parent, before USERS.
        QCOMPARE(table->shownModules().mid(1, 2), QStringList({"CATALOG", "STOCK"}));
        // STOCK has nothing inside, so its row is no button even one level down.
        QVERIFY(!qobject_cast<QAbstractButton *>(picker.find(QStringLiteral("permission-module-STOCK"))));
        picker.click(SelectionPermissionTable::moduleKey(QStringLiteral("CATALOG")));
        ModelCheckBox *write = picker.box(QStringLiteral("permission-selection-P.WRITE"));
        QVERIFY(write);
        // The accessible name joins module label and permission name, with the markup left as it
        // is.
        QCOMPARE(write->accessibleName(), QStringLiteral("目录：<b>编辑</b>"));
        // Closing the parent removes the whole branch, including the rows of CATALOG, which was
        // open inside it.
        picker.click(SelectionPermissionTable::moduleKey(product));
        QVERIFY(!picker.find(QStringLiteral("permission-selection-P.WRITE")));
        QVERIFY(!picker.find(QStringLiteral("permission-module-CATALOG")));
    }

    void groupAndItemClicks()
    {
        Picker picker(Json::array({"P.READ"}));
        QVERIFY(picker.loaded());
        SelectionPermissionTable *table = picker.dialog->table();
        const QString product = table->shownModules().at(0);
        const QString productBox = SelectionPermissionTable::groupKey(product);
        // P.READ is selected and P.WRITE is not, so the state is mixed, given as nullopt.
        QCOMPARE(picker.box(productBox)->state(), std::nullopt);
        // Both levels must be open, or the checkboxes of the single permissions do not exist and
        // the lookups below return null.
        picker.click(SelectionPermissionTable::moduleKey(product));
        picker.click(SelectionPermissionTable::moduleKey(QStringLiteral("CATALOG")));

        // A click on a mixed group completes it, never Qt's own cycle.
        picker.click(productBox);
        QCOMPARE(picker.box(productBox)->state(), std::optional<bool>(true));
        QCOMPARE(picker.box(QStringLiteral("permission-selection-P.WRITE"))->state(), std::optional<bool>(true));
        // A full group is cleared as a whole. Starting from P.READ alone the selection goes to
        // both, then to none.
        picker.click(productBox);
        QCOMPARE(picker.box(productBox)->state(), std::optional<bool>(false));
        QCOMPARE(picker.dialog->viewModel()->selected(), QStringList());

        // The name cell and the checkbox both toggle the item.
        picker.click(QStringLiteral("permission-name-P.WRITE"));
        QCOMPARE(picker.box(QStringLiteral("permission-selection-P.WRITE"))->state(), std::optional<bool>(true));
        picker.click(QStringLiteral("permission-selection-P.READ"));
        // The order is that of the offered items, not of the clicks: P.WRITE was clicked first and
        // is listed second.
        QCOMPARE(picker.dialog->viewModel()->selected(), QStringList({"P.READ", "P.WRITE"}));
        QCOMPARE(picker.box(productBox)->state(), std::optional<bool>(true));
    }

    void removedNoticeAndSave()
    {
        // OLD.A and OLD.B are saved but no longer offered. The save reply is delayed so that the
        // busy state can be observed after the click.
        Picker picker(Json::array({"U.READ", "OLD.A", "OLD.B"}), FakeService::envelope().delayed(0));
        QVERIFY(picker.loaded());
        CheckBoxRow *notice = picker.dialog->notice();
        QVERIFY(notice);
        QCOMPARE(notice->titleLabel()->text(), SelectionDialog::noticeTitle());
        QCOMPARE(notice->subtitleLabel()->text(), QStringLiteral("OLD.A、OLD.B"));
        // Saving is blocked until the loss of the old codes has been acknowledged.
        QVERIFY(!picker.dialog->saveButton()->isEnabled());
        picker.click(QStringLiteral("permission-removed-notice"));
        QVERIFY(notice->isChecked());
        QVERIFY(picker.dialog->viewModel()->acknowledged());
        QVERIFY(picker.dialog->saveButton()->isEnabled());
        // Taking the acknowledgement back blocks saving again; the third click restores it for the
        // save below.
        picker.click(QStringLiteral("permission-removed-notice"));
        QVERIFY(!picker.dialog->saveButton()->isEnabled());
        picker.click(QStringLiteral("permission-removed-notice"));

        // The checks that follow do not wait, so they run before the reply is handled.
        QTest::mouseClick(picker.dialog->saveButton(), Qt::LeftButton);
        // While saving everything is disabled and the button says so.
        QCOMPARE(picker.dialog->saveButton()->text(), QStringLiteral("正在保存…"));
        QVERIFY(!picker.dialog->saveButton()->isEnabled());
        QVERIFY(!notice->checkBox()->isEnabled());
        QVERIFY(!picker.box(SelectionPermissionTable::groupKey(QStringLiteral("USERS")))->isEnabled());

        // Waits for the dialog to close. It must give true, and the toast shows the text that was
        // passed in when it opened.
        QCOMPARE(runTask(std::move(*picker.closed)), std::optional<bool>(true));
        QCOMPARE(picker.window.toastTexts(QStringLiteral("success")), QStringList({"授权保存成功"}));
        const QList<RecordedRequest> requests = picker.fixture.service.requests();
        // The acknowledged codes are left out of the saved list.
        QCOMPARE(requests.last().body, QByteArray(R"({"permission_codes":["U.READ"]})"));
    }

    void failuresKeepTheDialog()
    {
        Picker picker(Json::array({"U.READ"}), FakeService::failure(500, 500, "保存失败"));
        QVERIFY(picker.loaded());
        QTest::mouseClick(picker.dialog->saveButton(), Qt::LeftButton);
        // The failure arrives later through the event loop, so the toast is awaited, not checked
        // at once.
        QTRY_VERIFY_WITH_TIMEOUT(picker.window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("保存失败")),
                                 10000);
        QVERIFY(picker.dialog);
        // The dialog stays open and the button is enabled again, so the user can retry.
        QVERIFY(picker.dialog->saveButton()->isEnabled());
        QVERIFY(picker.window.toastTexts(QStringLiteral("success")).isEmpty());
        // Leaving through the header after a failed save counts as not saved.
        QTest::mouseClick(picker.dialog->header()->closeButton(), Qt::LeftButton);
        QCOMPARE(runTask(std::move(*picker.closed)), std::optional<bool>(false));
    }

    void loadFailureShowsNoTable()
    {
        // Built by hand because Picker's constructor always answers the module request with
        // success. The saved permissions need no answer: the modules are requested first, and that
        // request fails.
        TenancyWindow window;
        TenancyFixture fixture;
        fixture.answer("GET", QStringLiteral("/permission-modules"), FakeService::failure(500, 500, "加载失败"));
        RolesViewModel roles(fixture.repositories.roles(), tenancyAccess(everything, true), {});
        auto closed = showSelectionDialog(window.home, roles.permissionSelection(customRole()),
                                          QStringLiteral("授权保存成功"), std::chrono::milliseconds(800));
        auto *dialog = window.find<SelectionDialog>(QStringLiteral("permission-selection-dialog"));
        QTRY_VERIFY_WITH_TIMEOUT(window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("加载失败")), 10000);
        QVERIFY(!dialog->table());
        // Without loaded data there is nothing to save, so only closing is left.
        QVERIFY(!dialog->saveButton()->isEnabled());
        QTest::mouseClick(dialog->header()->closeButton(), Qt::LeftButton);
        QCOMPARE(runTask(std::move(closed)), std::optional<bool>(false));
    }
};

QTEST_MAIN(TestSelectionDialog)
#include "tst_selection_dialog.moc"
