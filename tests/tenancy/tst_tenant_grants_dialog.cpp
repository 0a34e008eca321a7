/*
 * Drives the grants dialog of one company over a fake service: clicks go to widgets, and the
 * checks read both the widgets and the PUT bodies the service recorded. The Dialog fixture sets
 * the clock, registers the replies, builds the view model, opens the dialog and waits for its
 * table, so a test starts from a loaded screen with an empty request log. Widgets are found by
 * key, and a module's id ends the keys of its row. Changes run asynchronously: a test waits for an
 * effect that must come, and calls holdPuts() before an action whose effect must not.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/toggles/labeled_switch.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/fake_scheduler.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"
#include "tenancy/grant_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/companies/tenant_grants_dialog.h"

#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Written without the /api prefix, as fixture.answer() takes them; fixture.service.on() and the
// recorded requests carry the prefix.
const QString modulesPath = QStringLiteral("/platform/tenants/5/available-modules");
const QString grantsPath = QStringLiteral("/platform/tenants/5/entitlements");

// A colon in a name separates menu levels. No module is called plain 财务, so the dialog makes a
// group row for it, keyed MENU:财务, while 财务:流水 is both a module and the parent of 财务:流水:明细. Adding
// a module here changes the row counts, heights and row indexes the tests below work out.
Json sampleModules()
{
    return Json::array({
        moduleJson("1", QStringLiteral("财务:流水"), QStringLiteral("FIN_FLOW")),
        moduleJson("2", QStringLiteral("财务:分类"), QStringLiteral("FIN_CAT")),
        moduleJson("3", QStringLiteral("用户"), QStringLiteral("USER"), true, "PLATFORM"),
        moduleJson("4", QStringLiteral("角色"), QStringLiteral("ROLE"), true),
        moduleJson("5", QStringLiteral("报表"), QStringLiteral("REPORT")),
        moduleJson("6", QStringLiteral("财务:流水:明细"), QStringLiteral("FIN_FLOW_D")),
        moduleJson("7", QStringLiteral("<b>营销</b>"), QStringLiteral("MKT")),
    });
}

// The third and fourth arguments are the start and the expiry in UTC. Module 2 starts at 16:00Z on
// December 31, which is already January 1 in Beijing; module 5 ends at 15:59:59Z, the last second
// of January 31 there. Modules 3, 4, 6 and 7 have no grant.
Json sampleGrants()
{
    return Json::array({
        grantJson("1", "ENABLED"),
        grantJson("2", "ENABLED", "2026-12-31T16:00:00.000Z"),
        grantJson("5", "SUSPENDED", "2026-06-01T00:00:00.000Z", "2027-01-31T15:59:59.000Z"),
    });
}

//! The grants dialog of company 5 opened from the window's home, the clock
//! at 2026-12-15 12:00 in Beijing.
struct Dialog
{
    // The replies are registered before the dialog is shown, since showing it loads from them. A
    // type other than CUSTOMER takes away the right to change grants but leaves the right to
    // rename and reorder, which follows write alone.
    explicit Dialog(const char *type = "CUSTOMER", bool write = true, QSize size = QSize(1300, 900))
        : window(size)
    {
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(4, 0), Qt::UTC));
        fixture.answer("GET", modulesPath, sampleModules());
        fixture.answer("GET", grantsPath, sampleGrants());
        fixture.service.on("PUT", QStringLiteral("/api/*"), FakeService::envelope());
        model = new TenantGrantsViewModel(fixture.repositories.tenants(), tenantOf("5", "甲公司", type),
                                                write && QByteArray(type) == "CUSTOMER", write,
                                                [this]() -> QCoro::Task<> {
                                                    ++changes;
                                                    co_return;
                                                },
                                                clock);
        // Kept instead of being run to its end here: the closing test waits for this task after it
        // has clicked the close button.
        result = std::make_unique<QCoro::Task<>>(showTenantGrants(window.home, model));
        dialog = window.find<TenantGrantsDialog>(QStringLiteral("tenant-grants-dialog"));
        // table() is null while the loading state is up, so waiting for it means both lists have
        // arrived.
        QTRY_VERIFY(dialog && dialog->table());
        // Empties the log of the opening requests, so what a test reads later was caused by its
        // own actions.
        fixture.service.takeRequests();
    }

    // Searches from the window and not from the dialog, so it also reaches the pickers, editors
    // and confirmations opened on top. Gives null when nothing has the key, which tests use to
    // check that a control is absent.
    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    // False both for a row that has no widget and for one that is hidden, so callers need not know
    // how a collapsed row is kept off the screen. Visibility is judged relative to the window's
    // root.
    bool shows(const QString &key) const
    {
        QWidget *widget = find(key);
        return widget && widget->isVisibleTo(window.root.get());
    }
    void click(const QString &key) { clickKey(window, key); }
    void answer(bool confirm) { answerConfirmation(window, confirm); }
    void type(QLineEdit *line, const QString &text) { typeText(line, text); }
    // Reads the log without emptying it, so the PUTs add up over a test and index 0 is the first
    // one since the dialog opened.
    QList<RecordedRequest> puts() const { return requestsWith(fixture.service, "PUT"); }
    //! Every later PUT goes unanswered: a change started from here on keeps the model saving, so
    //! `!model->saving()` right after an answer proves that nothing was sent, at any time before.
    void holdPuts() { fixture.service.on("PUT", QStringLiteral("/api/*"), FakeReply::stream(200, "application/json")); }
    // Clicks a toggle, so a second call would collapse the group and then wait in vain for row 1.
    // Needed before touching modules 1 and 2, which sit under 财务.
    void expandFinance()
    {
        click(QStringLiteral("module-expand-MENU:财务"));
        QTRY_VERIFY(shows(QStringLiteral("module-row-1")));
    }

    // Members are destroyed in reverse order, so the service and its repositories outlive the
    // window, the clock and the task that work with them.
    TenancyFixture fixture;
    TenancyWindow window;
    FakeClock clock;
    // Counts the runs of the callback given to the view model, which tells the caller that a
    // change went through.
    int changes = 0;
    std::unique_ptr<QCoro::Task<>> result;
    // Guarded pointers: they turn null once the object is deleted, so a test can still look at
    // them after the dialog has closed.
    QPointer<TenantGrantsViewModel> model;
    QPointer<TenantGrantsDialog> dialog;
};

} // namespace

class TenantGrantsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheTopLevelAndExpands()
    {
        Dialog dialog;
        // Five roots are on show, 财务, 用户, 角色, 报表 and 营销, which gives 5 * 56 + 42 = 322. The 42 is
        // the share that does not grow with the rows.
        QCOMPARE(dialog.find<QWidget>(QStringLiteral("tenant-grants-body"))->height(), 5 * 56 + 42);
        QVERIFY(dialog.shows(QStringLiteral("module-row-MENU:财务")));
        QVERIFY(!dialog.shows(QStringLiteral("module-row-1")));
        auto *finance = dialog.find<QAbstractButton>(QStringLiteral("module-expand-MENU:财务"));
        QCOMPARE(finance->toolTip(), QStringLiteral("展开财务"));
        QVERIFY(!finance->isChecked());

        dialog.expandFinance();
        // Looked up again so the check reads the button now on show, whether or not the row was
        // rebuilt by expanding.
        finance = dialog.find<QAbstractButton>(QStringLiteral("module-expand-MENU:财务"));
        QCOMPARE(finance->toolTip(), QStringLiteral("收起财务"));
        QVERIFY(finance->isChecked());
        // 流水 and 分类 join the five roots: 7 * 56 + 42 = 434. 明细 does not count yet, as its parent
        // 流水 is still collapsed.
        QCOMPARE(dialog.find<QWidget>(QStringLiteral("tenant-grants-body"))->height(), 7 * 56 + 42);
        // One level deeper is 16 further in.
        const int rootIndent = dialog.find(QStringLiteral("module-name-5"))->mapTo(dialog.dialog, QPoint()).x();
        // Both positions are mapped to the dialog, because x within each label's own parent could
        // not be compared. Module 5 is a root, module 2 a child of 财务.
        const int childIndent = dialog.find(QStringLiteral("module-name-2"))->mapTo(dialog.dialog, QPoint()).x();
        QCOMPARE(childIndent - rootIndent, 16);

        // A collapsed ancestor hides the subtree but keeps it expanded.
        dialog.click(QStringLiteral("module-expand-FIN_FLOW"));
        QTRY_VERIFY(dialog.shows(QStringLiteral("module-row-6")));
        dialog.click(QStringLiteral("module-expand-MENU:财务"));
        QTRY_VERIFY(!dialog.shows(QStringLiteral("module-row-6")));
        QVERIFY(!dialog.shows(QStringLiteral("module-row-1")));
        // A row that is a module goes by its code in the expanded set, unlike a bare group, whose
        // key has the MENU: prefix.
        QVERIFY(dialog.dialog->expanded().contains(QStringLiteral("FIN_FLOW")));
        // One click on the ancestor has to bring row 6 back without another click on 流水, which
        // shows that the nested state was kept.
        dialog.click(QStringLiteral("module-expand-MENU:财务"));
        QTRY_VERIFY(dialog.shows(QStringLiteral("module-row-6")));
        // Markup in a name is text.
        QCOMPARE(dialog.find<QLabel>(QStringLiteral("module-name-7"))->textFormat(), Qt::PlainText);
    }

    // The two lists name parts of control keys: "renew" for module 5 stands for module-renew-5. A
    // part in neither list is not checked, so leaving one out says nothing about its state.
    void cellsOfACustomerCompany_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("expiryText");
        QTest::addColumn<QString>("startTip");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("switchTip");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");

        const QString notInEffect = QStringLiteral("授权已启用，实际可用时间以生效及到期时间为准");
        QTest::newRow("enabled without bounds")
            << "1" << "业务模块" << "-" << "永久" << "点击设置生效时间" << "启用" << ""
            << QStringList{"edit", "renew", "delete", "startsAt", "expiresAt"} << QStringList{};
        // Enabled, but its start of 2027-01-01 lies after the clock's 2026-12-15. That is the case
        // in which the switch carries the hint that the dates decide when the module is usable.
        QTest::newRow("enabled from a later day")
            << "2" << "业务模块" << "2027-01-01" << "永久" << "点击设置生效时间" << "启用" << notInEffect
            << QStringList{"edit", "renew", "delete"} << QStringList{};
        // The clock lies within this period, yet the switch reads 禁用 and has no hint, since the
        // hint belongs to enabled grants.
        QTest::newRow("suspended for a period")
            << "5" << "业务模块" << "2026-06-01" << "2027-01-31" << "点击设置生效时间" << "禁用" << ""
            << QStringList{"edit", "renew", "delete", "status"} << QStringList{};
        // Built-in modules have no grant in the sample, yet their expiry reads 永久 instead of the
        // "-" of a module not opened. Their open button is present but disabled.
        QTest::newRow("built in for the platform")
            << "3" << "平台模块" << "-" << "永久" << "内置模块由所有公司自带，永久有效" << "未开通" << ""
            << QStringList{"edit"} << QStringList{"open", "startsAt", "expiresAt"};
        QTest::newRow("built in") << "4" << "内置模块" << "-" << "永久" << "内置模块由所有公司自带，永久有效"
                                  << "未开通" << "" << QStringList{"edit"} << QStringList{"open"};
        // Editing stays possible without a grant, because the name belongs to the module and not
        // to the company's grant.
        QTest::newRow("not opened") << "7" << "业务模块" << "-" << "-" << "未开通" << "未开通" << ""
                                    << QStringList{"edit", "open"} << QStringList{"startsAt"};
    }

    void cellsOfACustomerCompany()
    {
        QFETCH(QString, module);
        QFETCH(QString, type);
        QFETCH(QString, startText);
        QFETCH(QString, expiryText);
        QFETCH(QString, startTip);
        QFETCH(QString, status);
        QFETCH(QString, switchTip);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        Dialog dialog;
        // Modules 1 and 2 are rows of the sample data and lie under 财务, so their cells are reached
        // after expanding it.
        dialog.expandFinance();
        QWidget *row = dialog.find(QStringLiteral("module-row-") + module);
        QVERIFY(row);
        // The type label is found by its text among all labels of the row, not by a key, so its
        // place in the row is free to change.
        const QList<QLabel *> labels = row->findChildren<QLabel *>();
        bool typeShown = false;
        for (QLabel *label : labels)
            typeShown = typeShown || label->text() == type;
        QVERIFY2(typeShown, qPrintable(type));
        auto *start = dialog.find<AppButton>(QStringLiteral("module-startsAt-") + module);
        auto *expiry = dialog.find<AppButton>(QStringLiteral("module-expiresAt-") + module);
        QCOMPARE(start->text(), startText);
        QCOMPARE(expiry->text(), expiryText);
        QCOMPARE(start->toolTip(), startTip);
        // Without a grant a plain label takes the place of the switch and there is nothing to
        // renew; with one, the switch is there and the open button is gone. The two sets must not
        // appear together.
        if (status == QStringLiteral("未开通")) {
            QCOMPARE(dialog.find<QLabel>(QStringLiteral("module-unopened-") + module)->text(), status);
            QVERIFY(!dialog.find(QStringLiteral("module-status-") + module));
            QVERIFY(!dialog.find(QStringLiteral("module-renew-") + module));
        } else {
            auto *toggle = dialog.find<ToggleSwitch>(QStringLiteral("module-status-") + module);
            // The switch itself has no text: its label and tooltip sit on the LabeledSwitch around
            // it, hence the step to the parent.
            auto *control = qobject_cast<LabeledSwitch *>(toggle->parentWidget());
            QCOMPARE(control->label(), status);
            QCOMPARE(control->toolTip(), switchTip);
            QVERIFY(!dialog.find(QStringLiteral("module-open-") + module));
        }
        for (const QString &part : enabled) {
            QWidget *control = dialog.find(QStringLiteral("module-") + part + QStringLiteral("-") + module);
            QVERIFY2(control && control->isEnabled(), qPrintable(part));
        }
        for (const QString &part : disabled) {
            QWidget *control = dialog.find(QStringLiteral("module-") + part + QStringLiteral("-") + module);
            QVERIFY2(control && !control->isEnabled(), qPrintable(part));
        }
    }

    // Module 1 has an open-ended grant, 5 has a grant with both dates and 7 has none, and all
    // three must read the same. The company's type therefore overrides stored grants: the dates
    // 2026-06-01 and 2027-01-31 of module 5 are not shown.
    void aPlatformCompanyHoldsEverythingForGood()
    {
        Dialog dialog("PLATFORM");
        dialog.expandFinance();
        for (const QString &module : {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("7")}) {
            auto *start = dialog.find<AppButton>(QStringLiteral("module-startsAt-") + module);
            auto *expiry = dialog.find<AppButton>(QStringLiteral("module-expiresAt-") + module);
            QCOMPARE(start->text(), QStringLiteral("-"));
            QCOMPARE(expiry->text(), QStringLiteral("永久"));
            QCOMPARE(start->toolTip(), QStringLiteral("平台公司模块永久有效"));
            QVERIFY(!start->isEnabled());
            QVERIFY(dialog.find(QStringLiteral("module-edit-") + module)->isEnabled());
        }
        // The grant controls stay in their places and are disabled, not removed, while editing and
        // reordering remain available because the fixture passes the write right.
        QVERIFY(!dialog.find(QStringLiteral("module-status-1"))->isEnabled());
        QVERIFY(!dialog.find(QStringLiteral("module-renew-1"))->isEnabled());
        QVERIFY(!dialog.find(QStringLiteral("module-delete-5"))->isEnabled());
        QVERIFY(!dialog.find(QStringLiteral("module-open-7"))->isEnabled());
        QVERIFY(dialog.dialog->table()->options().reorderable);
    }

    // An empty expiresAt means that null is expected in the body; an empty choice means that the
    // picker is closed without choosing.
    void openingAsksForTheExpiry_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("expiresAt");
        QTest::newRow("for good") << "永久" << "";
        // The chosen day counts to its end in Beijing: 23:59:59 on January 31 is 15:59:59Z.
        QTest::newRow("until a day") << "2027-01-31" << "2027-01-31T15:59:59.000Z";
        QTest::newRow("closed") << "" << "";
    }

    void openingAsksForTheExpiry()
    {
        QFETCH(QString, choice);
        QFETCH(QString, expiresAt);
        Dialog dialog;
        dialog.click(QStringLiteral("module-open-7"));
        AppDateTimePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog.find<AppDateTimePickerDialog>(QStringLiteral("app-date-time-dialog"))));
        // An expiry cannot be picked before the clock's today, so the first day offered is
        // 2026-12-15.
        QCOMPARE(picker->firstDay(), QDate(2026, 12, 15));
        QVERIFY(!picker->summaryShown());
        // The one shortcut is 永久, which is clicked by its key further down.
        QCOMPARE(picker->visibleShortcuts().size(), 1);
        if (choice.isEmpty()) {
            // Set before closing, so that a PUT sent by mistake would leave the model saving and
            // be caught by the check below without any waiting.
            dialog.holdPuts();
            closeAppDialog(picker);
            QTRY_VERIFY(!dialog.find(QStringLiteral("app-date-time-dialog")));
            QVERIFY(!dialog.model->saving());
            QVERIFY(dialog.puts().isEmpty());
            return;
        }
        if (choice == QStringLiteral("永久"))
            dialog.click(QStringLiteral("app-date-shortcut-永久"));
        else
            picker->selectDay(QDate::fromString(choice, Qt::ISODate));
        dialog.click(QStringLiteral("app-date-time-confirm"));
        QTRY_COMPARE(dialog.puts().size(), 1);
        const Json body = dialog.puts().at(0).json();
        QCOMPARE(QString::fromStdString(body.at("status").get<std::string>()), QStringLiteral("ENABLED"));
        // A grant opened here starts without a lower bound, and the body has to say so with an
        // explicit null.
        QVERIFY(body.at("starts_at").is_null());
        if (expiresAt.isEmpty())
            QVERIFY(body.at("expires_at").is_null());
        else
            QCOMPARE(QString::fromStdString(body.at("expires_at").get<std::string>()), expiresAt);
        // Waited for separately, as the callback runs after the PUT has been answered and the PUT
        // is already in the log before that.
        QTRY_COMPARE(dialog.changes, 1);
    }

    // The start picker differs from the one for the expiry: it shows its summary, offers no
    // shortcut and goes back before the clock's day, since a start may lie in the past.
    void theStartPickerTakesAnyDayWithItsSummary()
    {
        Dialog dialog;
        dialog.click(QStringLiteral("module-startsAt-5"));
        AppDateTimePickerDialog *picker = nullptr;
        QTRY_VERIFY((picker = dialog.find<AppDateTimePickerDialog>(QStringLiteral("app-date-time-dialog"))));
        QVERIFY(picker->summaryShown());
        QVERIFY(picker->visibleShortcuts().isEmpty());
        QVERIFY(picker->firstDay() < QDate(2026, 1, 1));
        // January 1 is before the stored expiry of January 31, so the change is accepted. It is
        // sent as the start of that day in Beijing, 16:00Z on December 31, and the grant stays
        // SUSPENDED.
        picker->selectDay(QDate(2027, 1, 1));
        dialog.click(QStringLiteral("app-date-time-confirm"));
        QTRY_COMPARE(dialog.puts().size(), 1);
        QCOMPARE(bodyText(dialog.puts().at(0), "starts_at"), QStringLiteral("2026-12-31T16:00:00.000Z"));
        QCOMPARE(bodyText(dialog.puts().at(0), "status"), QStringLiteral("SUSPENDED"));
    }

    void theSwitchSuspendsAndConfirms()
    {
        Dialog dialog;
        dialog.expandFinance();
        dialog.click(QStringLiteral("module-status-1"));
        // The toast comes after the save, so once it is there the PUT can be counted without
        // waiting.
        QTRY_COMPARE(dialog.window.toastTexts(QStringLiteral("success")), QStringList{QStringLiteral("禁用成功")});
        QCOMPARE(dialog.puts().size(), 1);
        QCOMPARE(bodyText(dialog.puts().at(0), "status"), QStringLiteral("SUSPENDED"));
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    // Confirming sends a PUT with the status REVOKED, not a DELETE request. Cancelling must send
    // nothing, which holdPuts() makes provable at once; it has to be in force before the answer is
    // given.
    void deletingAsksFirst()
    {
        QFETCH(bool, confirm);
        Dialog dialog;
        dialog.click(QStringLiteral("module-delete-5"));
        QWidget *question = nullptr;
        QTRY_VERIFY((question = dialog.find(QStringLiteral("confirm-dialog"))));
        QCOMPARE(byKey<QLabel>(question, QStringLiteral("app-dialog-content"))->text(),
                 QStringLiteral("删除“报表”授权？该公司将无法使用此模块，全局模块和角色配置保留。"));
        if (!confirm)
            dialog.holdPuts();
        dialog.answer(confirm);
        QTRY_VERIFY(!dialog.find(QStringLiteral("confirm-dialog")));
        if (confirm) {
            QTRY_COMPARE(dialog.puts().size(), 1);
            QCOMPARE(bodyText(dialog.puts().at(0), "status"), QStringLiteral("REVOKED"));
        } else {
            QVERIFY(!dialog.model->saving());
            QVERIFY(dialog.puts().isEmpty());
        }
    }

    void theEditorRenamesTheModule()
    {
        Dialog dialog;
        dialog.click(QStringLiteral("module-edit-5"));
        QLineEdit *name = nullptr;
        QTRY_VERIFY((name = dialog.find<QLineEdit>(QStringLiteral("edit-name"))));
        QCOMPARE(name->text(), QStringLiteral("报表"));
        // The same key serves two types: the line edit gives the text, the AppTextField its
        // options and the error shown.
        QCOMPARE(dialog.find<AppTextField>(QStringLiteral("edit-name"))->options().maxLength, std::optional<int>(100));
        QCOMPARE(dialog.find<QLabel>(QStringLiteral("editor-note"))->text(), QStringLiteral("模块编码 REPORT"));
        // The middle level is empty, so the name is turned down at the field: the error appears
        // there, nothing is sent and the editor stays open for the second try.
        dialog.type(name, QStringLiteral("甲::乙"));
        dialog.click(QStringLiteral("editor-save"));
        QTRY_COMPARE(dialog.find<AppTextField>(QStringLiteral("edit-name"))->shownError().value_or(QString()),
                     QStringLiteral("每级菜单名称不能为空"));
        QVERIFY(dialog.puts().isEmpty());
        // Blanks around a colon are no error; they are stripped, so 甲 : 乙 is sent as 甲:乙.
        dialog.type(name, QStringLiteral("甲 : 乙"));
        dialog.click(QStringLiteral("editor-save"));
        QTRY_COMPARE(dialog.puts().size(), 1);
        QCOMPARE(bodyText(dialog.puts().at(0), "module_name"), QStringLiteral("甲:乙"));
        // The editor closes by itself once the save has succeeded, which is later than the PUT,
        // hence the wait.
        QTRY_VERIFY(!dialog.find(QStringLiteral("editor-dialog")));
    }

    void dropsOnlyAmongSiblings()
    {
        Dialog dialog;
        dialog.expandFinance();
        const ManagementTableOptions &options = dialog.dialog->table()->options();
        QVERIFY(options.reorderable);
        QVERIFY(options.canReorder);
        // Rows: 财务, 流水, 分类, 用户, 角色, 报表, 营销.
        QCOMPARE(options.rowKey(1), QStringLiteral("module-row-1"));
        // Indexes count the rows on show. 1 and 2 share the parent 财务, and 0 and 3 are roots, so a
        // bare group can be moved too. 1 onto 5 and 5 onto 2 would cross levels and are refused.
        QCOMPARE(options.canReorder(1, 2), std::optional<bool>(true));
        QCOMPARE(options.canReorder(0, 3), std::optional<bool>(true));
        QCOMPARE(options.canReorder(1, 5), std::optional<bool>(false));
        QCOMPARE(options.canReorder(5, 2), std::optional<bool>(false));
        dialog.holdPuts();
        // Calls the drop handler directly, past canReorder: the handler has to refuse a drop
        // across levels by itself, leaving neither a pending order nor a save behind.
        options.onReorder(1, 5);
        QVERIFY(!dialog.model->saving());
        QVERIFY(!dialog.model->pendingData());
        QVERIFY(dialog.puts().isEmpty());
        // Puts the answering reply back in place of the held one, so that the valid drop of 报表
        // onto 用户, both roots, can complete.
        dialog.fixture.service.on("PUT", QStringLiteral("/api/*"), FakeService::envelope());
        options.onReorder(5, 3);
        QTRY_COMPARE(dialog.puts().size(), 1);
        QCOMPARE(dialog.puts().at(0).path, QStringLiteral("/api/platform/tenants/module-order"));
    }

    void heightFollowsTheRowsAndTheWindow()
    {
        // At this window height the dialog may take 320 at most, less than the 322 its five rows
        // ask for, so the natural height and the real one differ.
        Dialog dialog("CUSTOMER", true, QSize(1300, 400));
        QVERIFY(dialog.dialog->naturalBodyHeight() == 5 * 56 + 42);
        QVERIFY(dialog.dialog->height() <= 320);
        const int bodyHeight = dialog.dialog->findChild<QWidget *>(QStringLiteral("tenant-grants-body"))->height();
        // A reload shows its loading state over the data it replaces: the
        // dialog keeps the rows' height instead of collapsing to 240.
        dialog.fixture.service.on("GET", QStringLiteral("/api") + modulesPath, FakeReply::never());
        // The task is held in a variable while its request stays open, which keeps the dialog in
        // its loading state for the checks below.
        auto reload = dialog.dialog->viewModel()->refresh();
        QTRY_VERIFY(!dialog.dialog->table());
        // The old data stays readable while the reload runs, and the natural height is still
        // worked out from its five rows.
        QVERIFY(dialog.dialog->viewModel()->data());
        QCOMPARE(dialog.dialog->naturalBodyHeight(), 5 * 56 + 42);
        QCOMPARE(dialog.dialog->findChild<QWidget *>(QStringLiteral("tenant-grants-body"))->height(), bodyHeight);
    }

    void closingDisposesTheViewModel()
    {
        Dialog dialog;
        // Taken before the close, since the dialog may be gone afterwards. The model may be
        // deleted by then or just disposed; the check accepts both.
        const QPointer<TenantGrantsViewModel> model = dialog.dialog->viewModel();
        dialog.click(QStringLiteral("app-dialog-close"));
        // Runs the task from showTenantGrants to its end, so the clean-up that follows the closing
        // is done before the model is looked at.
        runTask(std::move(*dialog.result));
        QVERIFY(!model || model->disposed());
    }
};

// QTEST_MAIN sets up a GUI application, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TenantGrantsDialogTest)
#include "tst_tenant_grants_dialog.moc"
