/*
 * Drives the users screen through its widgets against a scripted service. A Screen first registers
 * the replies, then starts the world so that the model holds a loaded page, and only then builds
 * the view inside a window. Tests look widgets up by key, click or type, and check what is shown,
 * which dialog routes are open or which requests went out. Reading the recorded requests also
 * empties the record, so a test drains it just before the step whose traffic it wants to see.
 * Replies and dialogs come through the event loop, which is why results are awaited with the QTRY
 * macros.
 */
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_search_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/toggles/selectable_chip.h"
#include "foundation/ui/navigator_route.h"
#include "tenancy/pick_entry.h"
#include "tenancy/ui/users/users_view.h"
#include "tenancy/users_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

//! The users screen in the window over a users world.
struct Screen
{
    // By default the viewer holds the full set of codes and is an administrator, but not a super
    // administrator. Tests about other ranks pass the flags, and tests about paging or special
    // rows pass their own page.
    explicit Screen(QStringList codes = allUserCodes, bool administrator = true, bool superAdministrator = false,
                    Json page = usersPage({"11", "12", "13"}))
        : world(std::move(codes), administrator, superAdministrator)
    {
        // The replies have to be in place before world.start(), which loads the first page from
        // them.
        world.fixture.answer("GET", QStringLiteral("/users"), page);
        world.fixture.answer("GET", QStringLiteral("/users/role-options"),
                             Json::array({roleOptionJson("5", "CUSTOM", false), roleOptionJson("6", "CUSTOM", false)}));
        // Unlike the options for a new user, these have role 5 set to true. The viewer's id is
        // included because existingUserActions() opens the editor on the viewer's own row.
        for (const char *id : {"11", "12", "13", viewerId})
            world.fixture.answer("GET", QStringLiteral("/users/%1/role-options").arg(QLatin1String(id)),
                                 Json::array({roleOptionJson("5", "CUSTOM", true)}));
        // The reply to a creation carries user 55, whose name wholeCreation() later expects in the
        // dialog as "u55".
        Json created = Json::object();
        created["user"] = userJson("55");
        world.fixture.answer("POST", QStringLiteral("/users"), created);
        world.start();
        // The model is loaded by now, so the view finds a page to show as soon as it is built.
        view = new UsersView(world.model.get(), new QLabel(QStringLiteral("用户管理")));
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // Gives the new widgets a turn of the event loop, since many tests look them up right
        // after construction without waiting.
        QCoreApplication::processEvents();
    }

    // Pops dialogs a test left open while the model and the view's window still exist. The body of
    // a destructor runs before the members are destroyed.
    ~Screen() { window.navigator->popToFirst(); }

    // The default type serves tests that only need a widget to exist or to be clicked. A null
    // result stands for "not on the screen", and the tests compare against it.
    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    // Only active routes count. A closed route can still be a child of the window for a while, so
    // finding its key alone would report a dialog that has already gone.
    int openRoutes(const QString &key) const
    {
        int count = 0;
        for (auto *route : window.root->findChildren<NavigatorRoute *>(key)) {
            if (route->isActive())
                ++count;
        }
        return count;
    }

    // Members are destroyed in reverse order, so the window and the widgets in it go before the
    // world that owns their model. Keep the world declared first.
    UsersWorld world;
    TenancyWindow window;
    // Not owned here: the layout of window.home makes the view a child of that widget. A test that
    // deletes the view itself has to clear this pointer.
    UsersView *view = nullptr;
};

} // namespace

// QTest runs the private slots as tests. A slot ending in _data fills a table, and the test of the
// same name then runs once for every row of it.
class TestUsersView : public QObject
{
    Q_OBJECT

private slots:
    // The columns hold what the toolbar should show for a set of codes. The middle row can read
    // users but lacks the organisation right, so it keeps the search and loses both filters.
    void toolbarFollowsThePermissions_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("search");
        QTest::addColumn<bool>("filters");
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("table");

        QTest::newRow("administrator") << allUserCodes << true << true << true << true;
        QTest::newRow("reader without organisation") << QStringList{userRead} << true << false << false << true;
        // The right to write does not stand in for the right to read: without the latter neither
        // search nor table appears.
        QTest::newRow("without user read") << QStringList{orgRead, userWrite} << false << false << false << false;
    }

    void toolbarFollowsThePermissions()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, add);
        // The "add" column doubles as the administrator flag, so the flag and the expected add
        // button change together from row to row.
        Screen screen(codes, add);
        // QTEST compares the expression with the named column of the current row. The search field
        // must exist and be visible to count as shown.
        QTEST(screen.find(QStringLiteral("management-search")) != nullptr
                  && screen.find(QStringLiteral("management-search"))->isVisible(),
              "search");
        QTEST(screen.find(QStringLiteral("user-department-filter-")) != nullptr, "filters");
        QTEST(screen.find(QStringLiteral("user-position-filter-")) != nullptr, "filters");
        auto *action = screen.find<ActionButton>(QStringLiteral("management-search-action"));
        // An add button that is missing and one that is merely hidden are both taken as "cannot
        // add".
        QCOMPARE(action != nullptr && action->isVisible(), add);
        QTEST(screen.view->table() != nullptr, "table");
        auto *noRead = screen.find<QLabel>(QStringLiteral("users-no-read"));
        QFETCH(bool, table);
        // The notice and the table exclude each other: the text about the missing right appears
        // exactly in the row that has no table.
        QCOMPARE(noRead != nullptr, !table);
        if (noRead)
            QCOMPARE(noRead->text(), QStringLiteral("当前角色没有用户列表查看权限"));
        QTEST(screen.find(QStringLiteral("management-search-button")) != nullptr, "search");
    }

    // A filter's key ends in its current value, so picking department 21 turns
    // "user-department-filter-" into "user-department-filter-21". Seeing the new key proves that
    // the field was built again for that value.
    void filtersAreMadeAnewForTheirValue()
    {
        Screen screen;
        auto *position = screen.find<AppDropdownField<QString>>(QStringLiteral("user-position-filter-"));
        // There is no position to choose until a department is selected, so the field is present
        // but does not react.
        QVERIFY(position && !position->interactive());
        auto *department = screen.find<AppDropdownField<QString>>(QStringLiteral("user-department-filter-"));
        QVERIFY(department && department->interactive());
        QVERIFY(pickEntry(department, QStringLiteral("研发部")));
        QTRY_VERIFY(screen.find(QStringLiteral("user-department-filter-21")));
        // The list request must have been made and answered before the targets are read in the
        // next step.
        QTRY_VERIFY(!screen.world.model->loading());
        QVERIFY(screen.world.takeTargets().join(' ').contains(QStringLiteral("department_id=21")));
        // Looked up afresh, because the earlier pointer may belong to a field that has been
        // replaced. The key still ends in nothing, as no position has been chosen.
        position = screen.find<AppDropdownField<QString>>(QStringLiteral("user-position-filter-"));
        QVERIFY(position && position->interactive());
        QCOMPARE(position->entryCount(), 2);
        QCOMPARE(screen.find<AppDropdownField<QString>>(QStringLiteral("user-department-filter-21"))->size(),
                 QSize(160, 40));
    }

    // Checks sizes on a laid-out screen. A fixed size of 160 by 40 would hide clipped content, so
    // the size hint, which tells the height the content asks for, is compared as well.
    void toolbarAndTableSitCompactly()
    {
        Screen screen;
        QTRY_VERIFY(screen.view->table());
        QTRY_VERIFY(screen.find(QStringLiteral("users-table")));
        for (const QString &key : {QStringLiteral("user-department-filter-"), QStringLiteral("user-position-filter-")}) {
            auto *field = screen.find<AppDropdownField<QString>>(key);
            QVERIFY2(field, qPrintable(key));
            QCOMPARE(field->size(), QSize(160, 40));
            // The field's text and arrow fit the toolbar's height uncut.
            QVERIFY2(field->sizeHint().height() <= 40, qPrintable(QString::number(field->sizeHint().height())));
        }
        // A short page keeps to the top of its panel, right under the toolbar.
        auto *body = screen.find(QStringLiteral("users-body"));
        ManagementTable *table = screen.view->table();
        // A precondition for the next check. If the table filled the body, its top would be at 0
        // however it was aligned, so at least 100 spare pixels are demanded first.
        QVERIFY(body->height() > table->sizeHint().height() + 100);
        // mapTo() turns the table's own origin into body coordinates; 0 means no gap above it.
        QCOMPARE(table->mapTo(body, QPoint(0, 0)).y(), 0);
    }

    // Follows a failed reload of the filter options: the retry button appears, one error toast is
    // shown, the old options stay usable, and a successful retry hides the button again.
    void failedOptionsOfferARetry()
    {
        Screen screen;
        auto *retry = screen.find<AppButton>(QStringLiteral("users-retry-filters"));
        QVERIFY(retry && !retry->isVisible());
        screen.world.fixture.answer("GET", QStringLiteral("/departments"),
                                    FakeService::failure(500, 50000, "部门读取失败"));
        // 301 seconds is one past the 300 for which loaded options are reused.
        screen.world.clock.advance(std::chrono::seconds(301));
        runTask(screen.world.model->loadOrganizationFilters());
        QTRY_VERIFY(retry->isVisible());
        QTRY_COMPARE(screen.window.toastTexts(QStringLiteral("error")).size(), 1);
        // The filters keep the options of the earlier load.
        QCOMPARE(screen.find<AppDropdownField<QString>>(QStringLiteral("user-department-filter-"))->entryCount(), 3);

        screen.world.fixture.answer("GET", QStringLiteral("/departments"),
                                    Json::array({directoryJson("21", "研发部")}));
        // The click must start a new load by itself, since no other call in this test would fetch
        // the departments again.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!retry->isVisible());
        // Still the one toast from the failure: the successful retry adds no further error.
        QCOMPARE(screen.window.toastTexts(QStringLiteral("error")).size(), 1);
    }

    // Three users give three outcomes for an ordinary administrator. Row 11 can be edited, row 12
    // belongs to a super administrator and has a disabled button, and row 13 has no edit button at
    // all but keeps the one for permissions.
    void rowsAndActions()
    {
        Json items = Json::array({userJson("11"), userJson("12", "ENABLED", "SUPER_ADMINISTRATOR"),
                                  userJson("13", "ENABLED", std::nullopt, false, true)});
        // 23 users at 10 a page leave exactly these three for page 3.
        Screen screen(allUserCodes, true, false, pageOf(items, 23, 3, 10));
        ManagementTable *table = screen.view->table();
        QVERIFY(table);
        QCOMPARE(table->options().rowCount, 3);
        // Row keys are made from the user's id and not from the row number, so row 0 gives
        // "user-row-11".
        QCOMPARE(table->options().rowKey(0), QStringLiteral("user-row-11"));
        QCOMPARE(table->options().rowHeight, 76.0);
        QCOMPARE(table->options().headerHeight, 42.0);
        // Column 4 is the only sortable one, and sortingStopsTheDrag() relies on the same index.
        // Moving the columns means changing both.
        QCOMPARE(table->options().sortableColumns, QSet<int>{4});

        auto *edit = screen.find<ActionButton>(QStringLiteral("user-edit-11"));
        QVERIFY(edit && edit->isEnabled());
        auto *refused = screen.find<ActionButton>(QStringLiteral("user-edit-12"));
        QVERIFY(refused && !refused->isEnabled());
        // Disabled and absent are different results here: a button that explains its refusal,
        // against no button at all.
        QVERIFY(!screen.find(QStringLiteral("user-edit-13")));
        QVERIFY(screen.find(QStringLiteral("user-permissions-13")));

        // The disabled button still explains itself.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), refused->mapToGlobal(QPoint(5, 5)));
        // The help event is sent directly, so the test needs no real pointer resting on the
        // button.
        QApplication::sendEvent(refused, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("权限不足"));
        // The tooltip belongs to the whole application and would otherwise stay up into the next
        // test.
        QToolTip::hideText();
    }

    // The number of the first row is (page - 1) * page size + 1, so page 1 starts at 1 and page 3
    // at 2 * 10 + 1 = 21.
    void indexFollowsThePage()
    {
        Screen screen(allUserCodes, true, false, pageOf(Json::array({userJson("11"), userJson("12")}), 23, 1, 10));
        QCOMPARE(screen.view->table()->options().indexBase, 1);
        // The scripted reply still names page 1 after this move, so the numbers checked below come
        // from the page that was asked for.
        runTask(screen.world.model->goToPage(3));
        QTRY_COMPARE(screen.view->table()->options().indexBase, 21);
        QCOMPARE(screen.view->pager()->page(), 3);
        QCOMPARE(screen.view->pager()->total(), 23);
        QVERIFY(!screen.view->pager()->busy());
    }

    // Dragging rows is allowed only while the list is not sorted by staff number. The test calls
    // the table's own sort callback, with column 4 and descending, and follows the effect to the
    // model and back to the table.
    void sortingStopsTheDrag()
    {
        Screen screen;
        ManagementTable *table = screen.view->table();
        QVERIFY(table->options().reorderingEnabled());
        table->options().onSort(4, false);
        QTRY_COMPARE(screen.world.model->staffNoAscending(), std::optional<bool>(false));
        // Waits out the reload, so the table is read once the list has settled.
        QTRY_VERIFY(!screen.world.model->loading());
        // Fetched again rather than reused, as the view may have built another table for the
        // sorted list.
        table = screen.view->table();
        QCOMPARE(table->options().sortColumnIndex, std::optional<int>(4));
        QCOMPARE(table->options().sortAscending, false);
        QVERIFY(!table->options().reorderingEnabled());
    }

    // The second click follows at once, without waiting for the first editor to show. It must not
    // put a second route on top.
    void addTwiceOpensOneEditor()
    {
        Screen screen;
        auto *action = screen.find<ActionButton>(QStringLiteral("management-search-action"));
        QTest::mouseClick(action, Qt::LeftButton);
        QTest::mouseClick(action, Qt::LeftButton);
        QTRY_COMPARE(screen.openRoutes(QStringLiteral("editor-dialog-route")), 1);
        QVERIFY(screen.view->editorOpen());
    }

    // Walks through a creation from the add button to the final dialog. The editor's roles and
    // assignments come from separate loads, so each part is awaited before it is used.
    void wholeCreation()
    {
        Screen screen;
        QTest::mouseClick(screen.find<ActionButton>(QStringLiteral("management-search-action")), Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("role-binding-5")));
        QTRY_VERIFY(screen.find(QStringLiteral("add-assignment")));
        QVERIFY(screen.find(QStringLiteral("user-editor-roles")));
        QVERIFY(screen.find(QStringLiteral("new-user-roles")));

        // The name drops the blank typed between its characters.
        auto *nickname = screen.find<QLineEdit>(QStringLiteral("edit-nickname"));
        // The Chinese characters go in with insert(), since QTest's key clicks stand for Latin
        // keys. The blank between them is typed as a real key, so it passes through the field's
        // input handling.
        nickname->insert(QStringLiteral("李"));
        QTest::keyClicks(nickname, QStringLiteral(" "));
        nickname->insert(QStringLiteral("四"));
        QTest::keyClicks(screen.find<QLineEdit>(QStringLiteral("edit-phone")), QStringLiteral("13900139000"));
        QTest::mouseClick(screen.find(QStringLiteral("role-binding-6")), Qt::LeftButton);
        // Choosing role 6 switches the chip of role 5 off, which is why the request below carries
        // a single role id.
        QVERIFY(!screen.find<SelectableChip>(QStringLiteral("role-binding-5"))->isEnabled());
        // Adds assignment row 0. The key of its position field holds both the row and the
        // department, "assignment-position-0-21", so that field can be found only after the
        // department has been picked.
        QTest::mouseClick(screen.find(QStringLiteral("add-assignment")), Qt::LeftButton);
        QVERIFY(pickEntry(screen.find<AppDropdownField<QString>>(QStringLiteral("assignment-department-0")),
                             QStringLiteral("研发部")));
        QVERIFY(pickEntry(screen.find<AppDropdownField<QString>>(QStringLiteral("assignment-position-0-21")),
                             QStringLiteral("工程师")));
        // Drops the option loads made by the editor, so that the first request read below is the
        // creation itself.
        screen.world.takeTargets();

        auto *save = screen.find<DialogActionButton>(QStringLiteral("editor-save"));
        QTRY_VERIFY(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("created-account-dialog")));
        // The editor has to be closed by the time the account dialog is up, not left lying beneath
        // it.
        QCOMPARE(screen.openRoutes(QStringLiteral("editor-dialog-route")), 0);
        auto *username = screen.find<QLabel>(QStringLiteral("created-account-username"));
        QVERIFY(username);
        QCOMPARE(username->text(), QStringLiteral("u55"));

        const QList<RecordedRequest> requests = screen.world.fixture.service.takeRequests();
        QVERIFY(requests.size() >= 2);
        QCOMPARE(requests.at(0).method, QByteArray("POST"));
        // The body is compared as exact text, so the order of the fields counts too. Staff number
        // and email were left blank and go out as null, ids go out as strings, and the name has
        // lost its blank.
        QCOMPARE(QString::fromUtf8(requests.at(0).body),
                 QStringLiteral(R"({"phone":"13900139000","nickname":"李四","staff_no":null,"email":null,)"
                                R"("assignments":[{"department_id":"21","position_id":"31"}],"role_ids":["6"]})"));
        // The creation is followed by a reload of the list, so the new user can appear without any
        // further action.
        QCOMPARE(requests.at(1).method, QByteArray("GET"));
        QVERIFY(requests.at(1).target.startsWith("/api/users?"));
        // The flag covers the whole creation: it stays set under the account dialog although the
        // editor's route is gone, and falls only when "done" is clicked.
        QVERIFY(screen.view->editorOpen());
        QTest::mouseClick(screen.find(QStringLiteral("created-account-done")), Qt::LeftButton);
        QTRY_VERIFY(!screen.view->editorOpen());
    }

    void optionsArrivingLateLeaveTheFocusWhereItWas_data()
    {
        QTest::addColumn<bool>("departmentsLast");
        QTest::newRow("departments last") << true;
        QTest::newRow("roles last") << false;
    }

    // One option load is held back while the focus sits on a control from the part that has
    // already arrived. When the late part comes in, the editor must add it without rebuilding that
    // control, or the focus and the typed name would be lost.
    void optionsArrivingLateLeaveTheFocusWhereItWas()
    {
        QFETCH(bool, departmentsLast);
        Screen screen;
        // QApplication::focusWidget() reports a widget only in the active window, so the focus
        // checks need this.
        QApplication::setActiveWindow(screen.window.root.get());
        if (departmentsLast) {
            // Past the cache's life the departments are read again.
            screen.world.clock.advance(std::chrono::seconds(301));
            holdReplies(screen.world.fixture.service, "GET", QStringLiteral("/departments"));
        } else {
            // Opening the editor asks for the role options anew, so this case needs no change to
            // the clock.
            holdReplies(screen.world.fixture.service, "GET", QStringLiteral("/users/role-options"));
        }
        QTest::mouseClick(screen.find<ActionButton>(QStringLiteral("management-search-action")), Qt::LeftButton);
        FakeStream *held = screen.world.fixture.service.waitForStream();
        QVERIFY(held);

        QString focusKey;
        if (departmentsLast) {
            QTRY_VERIFY(screen.find(QStringLiteral("role-binding-5")));
            focusKey = QStringLiteral("role-binding-5");
        } else {
            QTRY_VERIFY(screen.find(QStringLiteral("add-assignment")));
            // With the roles held back, an assignment row supplies the control that can take the
            // focus.
            QTest::mouseClick(screen.find(QStringLiteral("add-assignment")), Qt::LeftButton);
            QTRY_VERIFY(screen.find(QStringLiteral("assignment-department-0")));
            focusKey = QStringLiteral("assignment-department-0");
        }
        auto *nickname = screen.find<QLineEdit>(QStringLiteral("edit-nickname"));
        nickname->setFocus(Qt::TabFocusReason);
        // The name serves as a marker: an editor built anew would come up without it.
        nickname->insert(QStringLiteral("李四"));
        QWidget *kept = screen.find(focusKey);
        kept->setFocus(Qt::TabFocusReason);
        // The focus may sit on a child inside a composite control, so descendants count as well.
        // The comparison is with the original widget, so a new one under the same key would not
        // pass.
        const auto focusedInKept = [&] {
            QWidget *focused = QApplication::focusWidget();
            return focused && (focused == kept || kept->isAncestorOf(focused));
        };
        QVERIFY(focusedInKept());

        if (departmentsLast)
            release(held, Json::array({directoryJson("21", "研发部"), directoryJson("22", "销售部")}));
        else
            release(held, Json::array({roleOptionJson("5", "CUSTOM", false), roleOptionJson("6", "CUSTOM", false)}));
        // The focus is checked only after the late part is on the screen; before that nothing
        // could have disturbed it.
        QTRY_VERIFY(screen.find(departmentsLast ? QStringLiteral("add-assignment") : QStringLiteral("role-binding-5")));
        QVERIFY(focusedInKept());
        // A list notification refills the extras again.
        screen.world.model->notifyListeners();
        QVERIFY(focusedInKept());

        // A Space meant for the control stays there: the editor and the name remain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Carries out pending deleteLater() calls now. An editor closed by the key press could
        // otherwise still be found and let the checks below pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.view->editorOpen());
        QCOMPARE(screen.find<QLineEdit>(QStringLiteral("edit-nickname"))->text(), QStringLiteral("李四"));
    }

    // The two actions are ruled separately. Viewers may delete their own account here but not
    // reset its password, while the sole administrator may have the password reset but cannot be
    // deleted.
    void existingUserActions_data()
    {
        QTest::addColumn<Json>("user");
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("reset");
        QTest::newRow("ordinary user") << userJson("11") << true << true;
        QTest::newRow("own row") << userJson(viewerId) << true << false;
        QTest::newRow("sole administrator") << userJson("12", "ENABLED", "ADMINISTRATOR", true) << false << true;
    }

    void existingUserActions()
    {
        QFETCH(Json, user);
        // The viewer is a super administrator, so a missing button is due to the user being edited
        // and not to a low rank of the viewer.
        Screen screen(allUserCodes, true, true, pageOf(Json::array({user}), 1, 1, 10));
        const QString id = QString::fromStdString(user["id"].get<std::string>());
        QTest::mouseClick(screen.find(QStringLiteral("user-edit-") + id), Qt::LeftButton);
        QTRY_COMPARE(screen.openRoutes(QStringLiteral("editor-dialog-route")), 1);
        // The roles section is awaited first. A button that is absent after that is really left
        // out, and not just late.
        QTRY_VERIFY(screen.find(QStringLiteral("edit-user-roles")));
        QTEST(screen.find(QStringLiteral("delete-user-account")) != nullptr, "remove");
        QTEST(screen.find(QStringLiteral("reset-user-password")) != nullptr, "reset");
    }

    // A deletion refused by the service has to leave the editor open with the service's own words
    // in it, so the user can read why.
    void failedDeletionShowsInTheEditor()
    {
        Screen screen(allUserCodes, true, true);
        screen.world.fixture.answer("DELETE", QStringLiteral("/users/*"),
                                    FakeService::failure(409, 40900, "该账号仍有未完成的审批"));
        QTest::mouseClick(screen.find(QStringLiteral("user-edit-11")), Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("delete-user-account")));
        QTest::mouseClick(screen.find(QStringLiteral("delete-user-account")), Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("dialog-confirm")));
        QTest::mouseClick(screen.find(QStringLiteral("dialog-confirm")), Qt::LeftButton);
        // The message appears only after the confirmed request has failed, hence the wait.
        QTRY_COMPARE(screen.find<InputErrorText>(QStringLiteral("editor-error"))->text(),
                     QStringLiteral("该账号仍有未完成的审批"));
        QCOMPARE(screen.openRoutes(QStringLiteral("editor-dialog-route")), 1);
    }

    void theEditorClosesWithItsList_data()
    {
        QTest::addColumn<bool>("confirming");
        QTest::newRow("editor on top") << false;
        QTest::newRow("a confirmation above the editor") << true;
    }

    // The dialogs are routes of the window and not parts of the page, so removing the page must
    // close them as well, including a confirmation lying above the editor.
    void theEditorClosesWithItsList()
    {
        QFETCH(bool, confirming);
        Screen screen(allUserCodes, true, true);
        QTest::mouseClick(screen.find(QStringLiteral("user-edit-11")), Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("delete-user-account")));
        if (confirming) {
            QTest::mouseClick(screen.find(QStringLiteral("delete-user-account")), Qt::LeftButton);
            QTRY_COMPARE(screen.openRoutes(QStringLiteral("confirm-dialog-route")), 1);
        }
        // The host replacing the page: the view model ends, then the view goes.
        screen.world.model->dispose();
        delete screen.view;
        // Cleared so that nothing reads the deleted view through this member.
        screen.view = nullptr;
        QTRY_COMPARE(screen.openRoutes(QStringLiteral("editor-dialog-route")), 0);
        QCOMPARE(screen.openRoutes(QStringLiteral("confirm-dialog-route")), 0);
        screen.world.takeTargets();
        QVERIFY(!screen.find(QStringLiteral("editor-save")));
    }

    // Clicking the status switch must first bring up a question that names the user and warns that
    // running sessions end.
    void statusAsksFirst()
    {
        Screen screen;
        auto *toggle = screen.find(QStringLiteral("user-status-11"));
        QVERIFY(toggle);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QTRY_VERIFY(screen.find(QStringLiteral("dialog-confirm")));
        // The sentence is looked for among the labels of the whole window, by its text and not by
        // a key.
        const QList<QLabel *> labels = screen.window.root->findChildren<QLabel *>();
        bool asked = false;
        for (QLabel *label : labels)
            asked = asked || label->text() == QStringLiteral("禁用 张三？该用户的现有会话将失效。");
        QVERIFY(asked);
    }
};

// Q_OBJECT is used in a .cpp here, so the generated .moc has to be included after the class.
QTEST_MAIN(TestUsersView)
#include "tst_users_view.moc"
