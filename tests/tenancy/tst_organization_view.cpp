/*
 * Drives the departments and positions screen with mouse and keyboard in a test window over a fake
 * directory service. OrganizationScreen sets up the answers, the view model and the view; its
 * load() and showPositions() wait until loading ends and then clear the recorded requests, so a
 * test's later takeRequests() starts with what its own action sent. The sample data has 总部 above
 * 华东 (with 上海) and the disabled 华南 (with 深圳), and 研发 as a second root. Tests cover rights, row
 * texts, filter and search, the editor, confirmations and the locked state during a save.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/tabs/segment_button.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "support/task_runner.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/organization_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/organization/organization_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Ends at once without changing any rights.
QCoro::Task<> noAccessRefresh()
{
    co_return;
}

//! The screen in the test window over the fixture's directory.
struct OrganizationScreen
{
    explicit OrganizationScreen(const QStringList &codes = {readCode, writeCode},
                                const Json &departments = sampleDepartments())
    {
        // Answers come first, then the model, then the view on top of it. Nothing is loaded yet;
        // tests call load() or initialize() themselves, so they can also look at the state before
        // that.
        answerDirectory(fixture, departments);
        model = new OrganizationViewModel(fixture.repositories.directory(), tenancyAccess(codes),
                                          [] { return noAccessRefresh(); }, &clock);
        view = new OrganizationView(model, nullptr, window.home);
        view->resize(1000, 640);
        view->show();
    }

    // Teardown runs in reverse: the model is disposed while the view still exists, then the view
    // goes, since it refers to the model, and the model last. view may be null here after
    // theEditorClosesWithTheScreen, which delete accepts.
    ~OrganizationScreen()
    {
        model->dispose();
        delete view;
        delete model;
    }

    void load()
    {
        runTask(model->initialize());
        // On failure the QTRY macros run a bare return, so they leave this helper but not the test
        // that called it.
        QTRY_VERIFY(!model->loading());
        fixture.service.takeRequests();
    }

    void showPositions()
    {
        // The click changes the kind and starts a load, so the two are awaited in that order
        // before the requests are cleared.
        QTest::mouseClick(window.find<SegmentButton>(QStringLiteral("organization-tabs-1")), Qt::LeftButton);
        QTRY_COMPARE(model->kind(), DirectoryKind::Positions);
        QTRY_VERIFY(!model->loading());
        fixture.service.takeRequests();
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        // Searches from the window's root, so dialogs are found as well as the view's own widgets.
        // Null means that nothing visible has the key, which the tests use to show that a control
        // is absent.
        return visibleByKey<T>(window.root.get(), key);
    }

    // The key ends in the selected department's id, or in "null" without a selection. After a
    // choice the field has to be looked up again under its new key.
    AppDropdownField<QString> *filter(const QString &id) const
    {
        return find<AppDropdownField<QString>>(QStringLiteral("department-filter-") + id);
    }

    QStringList choicesOf(DropdownFieldBase *field)
    {
        // Rows are read from the open menu, which is closed again so that it does not catch later
        // clicks.
        field->openMenu();
        QStringList labels;
        for (QWidget *row : field->menuRows()) {
            auto *button = qobject_cast<QAbstractButton *>(row);
            // A row that is no button adds an empty text instead of being left out, so the
            // comparison fails visibly.
            labels.append(button ? button->text() : QString());
        }
        field->closeMenu();
        return labels;
    }

    void choose(DropdownFieldBase *field, int index)
    {
        field->openMenu();
        // The index counts menu rows from 0, with 全部部门 first in the filter; index 2 is then 总部 /
        // 华东.
        QTRY_VERIFY(field->menuRows().size() > index);
        QTest::mouseClick(field->menuRows().at(index), Qt::LeftButton);
    }

    //! The text of the open confirmation, then its confirm button pressed.
    QString confirm()
    {
        QWidget *dialog = nullptr;
        // QTRY_VERIFY returns without a value, which does not compile in a function that returns a
        // QString, so it sits in a lambda. If the dialog does not appear, the pointer stays null
        // and the caller gets an empty text.
        [&] { QTRY_VERIFY((dialog = find(QStringLiteral("confirm-dialog")))); }();
        if (!dialog)
            return {};
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            // The full-width question mark tells the question from the dialog's other labels. Two
            // matches would come back joined with "|" and fail the comparison.
            if (label->text().contains(QStringLiteral("？")))
                texts.append(label->text());
        }
        // Pressed after the texts are read, since confirming may close the dialog.
        QTest::mouseClick(find(QStringLiteral("dialog-confirm")), Qt::LeftButton);
        return texts.join(QLatin1Char('|'));
    }

    // These three outlive the model and the view, which the destructor deletes explicitly; the
    // model keeps a pointer to clock.
    TenancyWindow window;
    TenancyFixture fixture;
    FakeClock clock;
    OrganizationViewModel *model = nullptr;
    OrganizationView *view = nullptr;
};

//! Types `text` as key presses carrying the characters, which QTest's
//! ASCII key clicks cannot do for Chinese text.
void typeText(QWidget *target, const QString &text)
{
    for (const QChar character : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. sendEvent() delivers at once and takes no ownership, so events on the
        // stack are fine. Characters beyond 16 bits would arrive as two halves; the texts used
        // here have none.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(target, &release);
    }
}

QByteArrayList targetsOf(const QList<RecordedRequest> &requests)
{
    QByteArrayList targets;
    for (const RecordedRequest &request : requests)
        targets.append(request.method + ' ' + request.target);
    return targets;
}

} // namespace

class TestOrganizationView : public QObject
{
    Q_OBJECT

private slots:
    void withoutReadShowsTheNotice();
    void rightsDecideTheControls_data();
    void rightsDecideTheControls();
    void rowsShowPathsAsPlainText();
    void positionsTabFiltersByDepartment();
    void switchingTabsEmptiesTheSearch();
    void addingAPositionNeedsAnEnabledDepartment();
    void addPositionPreselectsTheFilter_data();
    void addPositionPreselectsTheFilter();
    void editingADepartmentOffersValidParents();
    void deleteAsksFirst();
    void statusAsksAndConfirms_data();
    void statusAsksAndConfirms();
    void everythingWaitsWhileSaving();
    void theEditorClosesWithTheScreen();
};

void TestOrganizationView::withoutReadShowsTheNotice()
{
    // The right to write without the right to read: the notice replaces both the search field and
    // the table.
    OrganizationScreen screen(QStringList{writeCode});
    runTask(screen.model->initialize());
    QLabel *notice = screen.find<QLabel>(QStringLiteral("organization-no-read"));
    QVERIFY(notice);
    QCOMPARE(notice->text(), QStringLiteral("当前角色没有部门职位查看权限"));
    QVERIFY(!screen.find(QStringLiteral("management-search")));
    QVERIFY(!screen.view->table());
    // The first load would have been awaited by runTask: nothing reached the service.
    QCOMPARE(screen.fixture.service.requests().size(), 0);
    // A reload starts before the click returns, so an idle model here means nothing was asked.
    QTest::mouseClick(screen.find<SegmentButton>(QStringLiteral("organization-tabs-1")), Qt::LeftButton);
    // The tab still switches without the right to read, but no load follows.
    QCOMPARE(screen.model->kind(), DirectoryKind::Positions);
    QVERIFY(!screen.model->loading());
    QVERIFY(screen.find<QLabel>(QStringLiteral("organization-no-read")));
}

void TestOrganizationView::rightsDecideTheControls_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("manage");
    QTest::newRow("reader") << QStringList{readCode} << false;
    QTest::newRow("manager") << QStringList{readCode, writeCode} << true;
}

void TestOrganizationView::rightsDecideTheControls()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, manage);
    OrganizationScreen screen(codes);
    screen.load();
    QVERIFY(screen.find(QStringLiteral("management-search")));
    // For a reader the add, edit and delete buttons are absent, and so is the 操作 column. The
    // status switch stays visible but disabled, as it also shows the status.
    QCOMPARE(screen.find(QStringLiteral("management-search-action")) != nullptr, manage);
    QCOMPARE(screen.find(QStringLiteral("organization-edit-2")) != nullptr, manage);
    QCOMPARE(screen.find(QStringLiteral("organization-delete-2")) != nullptr, manage);
    auto *toggle = screen.find<ToggleSwitch>(QStringLiteral("organization-status-2"));
    QVERIFY(toggle);
    QCOMPARE(toggle->isEnabled(), manage);
    ManagementTable *table = screen.view->table();
    QVERIFY(table);
    QCOMPARE(table->options().reorderingEnabled(), manage);
    QCOMPARE(table->options().headers.contains(QStringLiteral("操作")), manage);
    if (manage) {
        auto *edit = screen.find<AppButton>(QStringLiteral("organization-edit-2"));
        QCOMPARE(edit->toolTip(), QStringLiteral("编辑"));
        auto *remove = screen.find<AppButton>(QStringLiteral("organization-delete-2"));
        QCOMPARE(remove->toolTip(), QStringLiteral("删除"));
        QCOMPARE(remove->type(), QStringLiteral("danger"));
    }
}

void TestOrganizationView::rowsShowPathsAsPlainText()
{
    Json departments = sampleDepartments();
    // One more child of 总部, with markup in its name and a description far too long for its cell.
    departments.push_back(directoryJson("7", QStringLiteral("<b>市场</b>"), "1", "ENABLED",
                                        QStringLiteral("<i>推广</i>") + QString(200, QChar(0x5E7F))));
    OrganizationScreen screen(QStringList{readCode, writeCode}, departments);
    screen.load();
    ManagementTable *table = screen.view->table();
    // Six sample departments plus the one added above.
    QCOMPARE(table->options().rowCount, 7);
    QVERIFY(table->rowForKey(QStringLiteral("organization-row-3")));
    QCOMPARE(table->options().headers,
             (QStringList{"部门", "说明", "状态", "操作"}));
    QWidget *row = table->rowForKey(QStringLiteral("organization-row-7"));
    QVERIFY(row);
    QStringList texts;
    for (QLabel *label : row->findChildren<QLabel *>())
        texts.append(label->text());
    // A row shows the path from the root, and the tags in the name appear as typed.
    QVERIFY2(texts.contains(QStringLiteral("总部 / <b>市场</b>")), qPrintable(texts.join(',')));
    auto *description = screen.find<QLabel>(QStringLiteral("organization-description-7"));
    QVERIFY(description);
    QCOMPARE(description->textFormat(), Qt::PlainText);
    // At most one line break, so the description takes no more than two lines, and the ellipsis
    // shows that it was cut.
    QVERIFY(description->text().count(QLatin1Char('\n')) <= 1);
    QVERIFY2(description->text().endsWith(QChar(0x2026)), qPrintable(description->text()));
    // Qt tooltips can interpret rich text, so the full description has to be escaped there: "<i>"
    // becomes "&lt;i&gt;".
    QVERIFY(description->toolTip().contains(QStringLiteral("&lt;i&gt;")));
}

void TestOrganizationView::positionsTabFiltersByDepartment()
{
    OrganizationScreen screen;
    screen.load();
    // The departments tab has no department filter.
    QVERIFY(!screen.filter(QStringLiteral("null")));
    screen.showPositions();
    AppDropdownField<QString> *all = screen.filter(QStringLiteral("null"));
    QVERIFY(all);
    QCOMPARE(all->selectedLabel(), QStringLiteral("全部部门"));
    // The toolbar's compact height, its text and arrow uncut.
    QCOMPARE(all->height(), 40);
    QVERIFY2(all->sizeHint().height() <= 40, qPrintable(QString::number(all->sizeHint().height())));
    // The filter lists departments in tree order and includes the disabled 华南, because its
    // positions can still be looked up.
    QCOMPARE(screen.choicesOf(all), (QStringList{"全部部门", "总部", "总部 / 华东", "总部 / 华东 / 上海",
                                                "总部 / 华南", "总部 / 华南 / 深圳", "研发"}));
    QVERIFY(screen.find<QLineEdit>(QStringLiteral("management-search")));
    ManagementTable *table = screen.view->table();
    QCOMPARE(table->options().headers, (QStringList{"所属部门", "职位名称", "说明", "状态", "操作"}));
    QStringList cells;
    for (QLabel *label : table->rowForKey(QStringLiteral("organization-row-21"))->findChildren<QLabel *>())
        cells.append(label->text());
    // The department cell holds the whole path, not just the name.
    QVERIFY2(cells.contains(QStringLiteral("总部 / 华东")), qPrintable(cells.join(',')));

    // Row 2 is 总部 / 华东, whose id is also 2, so the field comes back under the key ending in 2.
    screen.choose(all, 2);
    QTRY_VERIFY(screen.filter(QStringLiteral("2")));
    QTRY_VERIFY(!screen.model->loading());
    // The service does the filtering: a choice sends one request with department_id instead of
    // hiding rows that are already loaded.
    QCOMPARE(targetsOf(screen.fixture.service.takeRequests()),
             QByteArrayList{"GET /api/positions?include_inactive=true&department_id=2"});
    QCOMPARE(screen.filter(QStringLiteral("2"))->selectedLabel(), QStringLiteral("总部 / 华东"));

    // A selection the loaded list does not hold is named as such.
    runTask(screen.model->selectDepartment(QStringLiteral("99")));
    AppDropdownField<QString> *unknown = screen.filter(QStringLiteral("99"));
    QVERIFY(unknown);
    QCOMPARE(unknown->selectedLabel(), QStringLiteral("已选部门"));
}

void TestOrganizationView::switchingTabsEmptiesTheSearch()
{
    OrganizationScreen screen;
    screen.load();
    // One key serves two lookups: the QLineEdit takes the typing, and the AppTextField around it
    // gives the hint text.
    auto *line = screen.find<QLineEdit>(QStringLiteral("management-search"));
    QVERIFY(line);
    QCOMPARE(screen.find<AppTextField>(QStringLiteral("management-search"))->options().decoration.hintText,
             QStringLiteral("搜索部门名称"));
    typeText(line, QStringLiteral("华"));
    // Return submits the search; the model takes over the keyword and loads again.
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_COMPARE(screen.model->keyword(), QStringLiteral("华"));
    QTRY_VERIFY(!screen.model->loading());
    screen.showPositions();
    // Looked up again, because the field from before the switch may no longer exist.
    auto *fresh = screen.find<QLineEdit>(QStringLiteral("management-search"));
    QVERIFY(fresh);
    QCOMPARE(fresh->text(), QString());
    QCOMPARE(screen.find<AppTextField>(QStringLiteral("management-search"))->options().decoration.hintText,
             QStringLiteral("搜索职位名称"));
    // The second half does the same for the filter: it is set to 研发, and after a trip to the
    // departments tab it is back at 全部部门.
    runTask(screen.model->selectDepartment(QStringLiteral("6")));
    QVERIFY(screen.filter(QStringLiteral("6")));
    QTest::mouseClick(screen.window.find<SegmentButton>(QStringLiteral("organization-tabs-0")), Qt::LeftButton);
    QTRY_COMPARE(screen.model->kind(), DirectoryKind::Departments);
    QTRY_VERIFY(!screen.model->loading());
    QTest::mouseClick(screen.window.find<SegmentButton>(QStringLiteral("organization-tabs-1")), Qt::LeftButton);
    QTRY_VERIFY(screen.filter(QStringLiteral("null")));
    QCOMPARE(screen.filter(QStringLiteral("null"))->selectedLabel(), QStringLiteral("全部部门"));
}

void TestOrganizationView::addingAPositionNeedsAnEnabledDepartment()
{
    Json departments = Json::array();
    // The only department is disabled, so there is nothing a new position could belong to. The add
    // button then explains this in a toast and opens no editor.
    departments.push_back(directoryJson("4", QStringLiteral("华南"), nullptr, "DISABLED"));
    OrganizationScreen screen(QStringList{readCode, writeCode}, departments);
    screen.load();
    screen.showPositions();
    QTest::mouseClick(screen.find(QStringLiteral("management-search-action")), Qt::LeftButton);
    QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("info")), QStringList{"请先添加并启用部门"});
    QVERIFY(!screen.find(QStringLiteral("editor-dialog")));
}

void TestOrganizationView::addPositionPreselectsTheFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    QTest::newRow("filtered by an enabled department") << "6" << "研发";
    QTest::newRow("all departments") << "" << "请选择部门";
    // A disabled department can be filtered by but cannot take a new position, so the editor
    // starts without a choice, as it does with no filter.
    QTest::newRow("filtered by a disabled department") << "4" << "请选择部门";
}

void TestOrganizationView::addPositionPreselectsTheFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    OrganizationScreen screen;
    screen.load();
    screen.showPositions();
    runTask(screen.model->selectDepartment(filter));
    // Drops the request caused by the filter, so what is recorded afterwards comes from saving.
    screen.fixture.service.takeRequests();
    QTest::mouseClick(screen.find(QStringLiteral("management-search-action")), Qt::LeftButton);
    QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
    auto *department = screen.find<AppDropdownField<QString>>(QStringLiteral("edit-department_id"));
    QVERIFY(department);
    QCOMPARE(department->selectedLabel(), shown);
    QStringList titles;
    for (QLabel *label : screen.find(QStringLiteral("editor-dialog"))->findChildren<QLabel *>())
        titles.append(label->text());
    QVERIFY2(titles.contains(QStringLiteral("添加职位")), qPrintable(titles.join(',')));

    // With the name filled in, the department is the one field that can still stop the save.
    typeText(screen.find<QLineEdit>(QStringLiteral("edit-name")), QStringLiteral("测试"));
    QTest::mouseClick(screen.find(QStringLiteral("editor-save")), Qt::LeftButton);
    if (filter == QStringLiteral("6")) {
        QTRY_VERIFY(!screen.find(QStringLiteral("editor-dialog")));
        const QList<RecordedRequest> sent = screen.fixture.service.takeRequests();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.at(0).method + ' ' + sent.at(0).target, QByteArray("POST /api/positions"));
        // The body is compared byte by byte, so the field order and the empty description count
        // too.
        QCOMPARE(sent.at(0).body, QByteArray(R"({"name":"测试","description":"","department_id":"6"})"));
    } else {
        // Without a department the field reports the error, the editor stays open and no request
        // leaves.
        QTRY_COMPARE(department->shownError(), std::optional<QString>("请填写此项"));
        QVERIFY(screen.find(QStringLiteral("editor-dialog")));
        QCOMPARE(screen.fixture.service.requests().size(), 0);
    }
}

void TestOrganizationView::editingADepartmentOffersValidParents()
{
    OrganizationScreen screen;
    screen.load();
    // 深圳 sits under the disabled 华南: its current parent stays offered, last.
    QTest::mouseClick(screen.find(QStringLiteral("organization-edit-5")), Qt::LeftButton);
    QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
    auto *parent = screen.find<AppDropdownField<QString>>(QStringLiteral("edit-department_id"));
    QVERIFY(parent);
    QCOMPARE(parent->selectedLabel(), QStringLiteral("总部 / 华南"));
    // The department being edited, 深圳, is missing from its own list of parents.
    QCOMPARE(screen.choicesOf(parent), (QStringList{"无（顶级部门）", "总部", "总部 / 华东", "总部 / 华东 / 上海",
                                                   "研发", "总部 / 华南"}));
    // Saved without a change: the disabled parent must be sent back as parent_id 4, not lost or
    // reset.
    QTest::mouseClick(screen.find(QStringLiteral("editor-save")), Qt::LeftButton);
    QTRY_VERIFY(!screen.find(QStringLiteral("editor-dialog")));
    QCOMPARE(screen.fixture.service.takeRequests().at(0).body,
             QByteArray(R"({"name":"深圳","description":"","status":"ENABLED","parent_id":"4"})"));

    // 华东 offers neither itself nor 上海 below it.
    QTest::mouseClick(screen.find(QStringLiteral("organization-edit-2")), Qt::LeftButton);
    QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
    // The earlier pointer belonged to the editor that has closed, so the field is looked up again.
    parent = screen.find<AppDropdownField<QString>>(QStringLiteral("edit-department_id"));
    // 华南 is missing too, as it is disabled and not the current parent here. 深圳 below it is left
    // out as well, although its own status is enabled.
    QCOMPARE(screen.choicesOf(parent), (QStringList{"无（顶级部门）", "总部", "研发"}));
}

void TestOrganizationView::deleteAsksFirst()
{
    OrganizationScreen screen;
    screen.load();
    QTest::mouseClick(screen.find(QStringLiteral("organization-delete-6")), Qt::LeftButton);
    // confirm() returns the question and also presses the confirm button, so the deletion starts
    // here.
    QCOMPARE(screen.confirm(), QStringLiteral("删除部门“研发”？删除后不可恢复，相关任职中的部门信息将移除。"));
    QTRY_VERIFY(!screen.model->saving());
    const QByteArrayList sent = targetsOf(screen.fixture.service.takeRequests());
    // The first request is the deletion; whatever follows it is left open.
    QCOMPARE(sent.value(0), QByteArray("DELETE /api/departments/6"));
    // Unlike a status change, a deletion shows no success toast.
    QVERIFY(screen.window.toastTexts(QStringLiteral("success")).isEmpty());
}

void TestOrganizationView::statusAsksAndConfirms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("toast");
    // 研发 is enabled and 华南 disabled, so the two rows cover both directions. The second sentence of
    // the question is the same either way.
    QTest::newRow("disable") << "organization-status-6" << "禁用部门“研发”？停用后不可被新选择，已有任职信息保留。"
                             << "禁用成功";
    QTest::newRow("enable") << "organization-status-4" << "启用部门“华南”？停用后不可被新选择，已有任职信息保留。"
                            << "启用成功";
}

void TestOrganizationView::statusAsksAndConfirms()
{
    QFETCH(QString, key);
    QFETCH(QString, question);
    QFETCH(QString, toast);
    OrganizationScreen screen;
    screen.load();
    QTest::mouseClick(screen.find<ToggleSwitch>(key), Qt::LeftButton);
    QCOMPARE(screen.confirm(), question);
    QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("success")), QStringList{toast});
    // Only the first request is checked, since a reload may follow the write.
    QVERIFY(targetsOf(screen.fixture.service.takeRequests()).value(0).startsWith("PUT /api/departments/"));
}

void TestOrganizationView::everythingWaitsWhileSaving()
{
    OrganizationScreen screen;
    screen.load();
    screen.showPositions();
    // The PUT gets no answer, so the model stays in its saving state for the rest of the test.
    screen.fixture.answer("PUT", QStringLiteral("/positions/*"), FakeReply::never());
    QTest::mouseClick(screen.find<ToggleSwitch>(QStringLiteral("organization-status-21")), Qt::LeftButton);
    screen.confirm();
    QTRY_VERIFY(screen.model->saving());
    QVERIFY(!screen.window.find<SegmentButton>(QStringLiteral("organization-tabs-0"))->isEnabled());
    QVERIFY(!screen.find<QLineEdit>(QStringLiteral("management-search"))->isEnabled());
    QVERIFY(!screen.filter(QStringLiteral("null"))->isEnabled());
    // The add button disappears during a save, whereas the other controls stay visible and are
    // disabled.
    QVERIFY(!screen.find(QStringLiteral("management-search-action")));
    QVERIFY(!screen.find(QStringLiteral("organization-edit-21"))->isEnabled());
    // Row 22 is not the one being saved: the lock covers the whole screen, not just the changed
    // row.
    QVERIFY(!screen.find(QStringLiteral("organization-delete-22"))->isEnabled());
    QVERIFY(!screen.find<ToggleSwitch>(QStringLiteral("organization-status-22"))->isEnabled());
    QVERIFY(!screen.view->table()->options().reorderingEnabled());
}

QTEST_MAIN(TestOrganizationView)
#include "tst_organization_view.moc"

void TestOrganizationView::theEditorClosesWithTheScreen()
{
    OrganizationScreen screen;
    screen.load();
    QTest::mouseClick(screen.find(QStringLiteral("management-search-action")), Qt::LeftButton);
    QTRY_VERIFY(screen.find(QStringLiteral("editor-dialog")));
    // The same order as in ~OrganizationScreen: the model is disposed before the view is deleted.
    screen.model->dispose();
    delete screen.view;
    // Cleared so that the destructor does not delete the view a second time.
    screen.view = nullptr;
    // The window is still there, so a dialog left behind would be found. It may close with a
    // delay, hence the polling.
    QTRY_VERIFY(!screen.find(QStringLiteral("editor-dialog")));
}
