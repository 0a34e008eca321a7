/*
 * Drives the finance categories page through simulated clicks, keys and drags in a test window,
 * with a fake service behind it, and checks the visible rows, the drawer, the icon pickers and the
 * requests sent. The Page fixture registers the answers, loads the model, empties the request log
 * and then builds the view, so a test starts with a filled table and no recorded traffic. Widgets
 * are looked up by their keys. Effects that need the event loop are awaited with the QTRY macros,
 * while the absence of a request is checked after fence(). The last test builds the hosting page
 * instead, which creates its own model.
 */
#include "app/hosts/finance_categories_page.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_services_impl.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/category_drawer.h"
#include "finance/ui/categories/finance_categories_view.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/categories/icon_tile.h"
#include "finance_service_fixture.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/components/table/management_table.h"
#include "foundation/ui/ui_metrics.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

QCoro::Task<std::optional<PickedFile>> pickNothing()
{
    co_return std::nullopt;
}

const QString catalogPath = QStringLiteral("/api/finance/category-catalog");
const QString iconsPath = QStringLiteral("/api/finance/icons");
const QString savePath = QStringLiteral("/api/finance/categories");
const QString orderPath = QStringLiteral("/api/finance/categories/order");

// An empty name is replaced by the code followed by 名, so "AA" is shown as "AA名". Tests that need
// special text in the name pass their own.
Json categoryJson(const char *id, const std::string &code, const char *parent, int sort, const char *icon = nullptr,
                  const std::string &name = {})
{
    Json made{{"id", id}, {"code", code}, {"name", name.empty() ? code + "名" : name}, {"sort", sort}};
    made["parent_id"] = parent ? Json(parent) : Json(nullptr);
    made["icon_asset_id"] = icon ? Json(icon) : Json(nullptr);
    return made;
}

//! Top level A (1) and B (2); A has children AA (3) and AB (4); AA has AAA (5).
Json treeJson()
{
    // A is the only category with an icon, 9. AAA lies at the third level, which lets the tests
    // tell children from deeper descendants.
    return Json::array({categoryJson("1", "A", nullptr, 1, "9"), categoryJson("2", "B", nullptr, 2),
                        categoryJson("3", "AA", "1", 1), categoryJson("4", "AB", "1", 2),
                        categoryJson("5", "AAA", "3", 1)});
}

// Builds the key under which the table cell's icon picker for this category is found, which is not
// the picker inside the drawer.
QString picker(const char *id)
{
    return QStringLiteral("category-icon-picker-") + QLatin1String(id);
}

// Both heights must agree with the table's own, because rowPoint() turns row numbers into mouse
// positions with them. If they differ, drags land on the wrong row.
constexpr int headerHeight = 42;
constexpr int rowHeight = 52;

struct Page : FinanceServiceFixture
{
    // The window is declared after the repository and the catalog, so it is destroyed before them.
    // The model is a child of window.home, and the layout puts the view under the same widget.
    RemoteFinanceRepository repository{client, &noDownload};
    FinanceIconCatalog catalog{repository};
    ScreenWindow window;
    FinanceCategoriesViewModel *model = nullptr;
    FinanceCategoriesView *view = nullptr;

    explicit Page(bool canWrite = true, Json tree = treeJson())
    {
        service.on("GET", catalogPath, FakeService::envelope(tree));
        // The service offers icons 9 and 8, so a test can choose both the icon A already has and a
        // different one.
        service.on("GET", iconsPath,
                   FakeService::envelope(Json::array({Json{{"id", "9"}, {"url", "https://img.test/9.png"}},
                                                      Json{{"id", "8"}, {"url", "https://img.test/8.png"}}})));
        service.on("PUT", savePath, FakeService::envelope(tree));
        service.on("PUT", orderPath, FakeService::envelope(nullptr));
        model = new FinanceCategoriesViewModel(repository, canWrite, &catalog, &pickNothing, window.home);
        // The tree is loaded before the view exists, so the view starts with data. The requests of
        // this load are then dropped, so first() in a test means its own first request.
        runTask(model->refresh());
        service.takeRequests();
        view = new FinanceCategoriesView(model, nullptr, nullptr);
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.home->show();
        QTRY_VERIFY(view->table() && view->table()->isVisible());
    }

    // Runs before the members are destroyed, so the model is ended while its repository, catalog
    // and window still exist. This matters for tests that leave a save unanswered.
    ~Page() { model->dispose(); }

    ManagementTable *table() const { return view->table(); }

    //! One round trip on the page's client: what was sent before it has arrived.
    void fence() { runTask(repository.categoryCatalog()); }

    QStringList rowIds() const
    {
        QStringList ids;
        for (const CategoryRow &row : view->rows())
            ids.append(row.category.id.value());
        return ids;
    }

    // The id must be in the loaded tree, since the lookup result is dereferenced directly. It
    // reads the model and not the rows, so it also works for categories hidden under a collapsed
    // parent.
    FinanceCategory category(const char *id) const
    {
        return *model->loadedData()->byId().constFind(DomainId(QString::fromLatin1(id)));
    }

    // Clicks the toggle, so a second call for the same id collapses the row again. The row must be
    // visible, as its toggle is part of it.
    void expand(const char *id) { clickKey(window, FinanceCategoriesView::expandKey(category(id))); }

    QPoint rowPoint(int row) const
    {
        // The centre of the row in table coordinates, corrected for scrolling. Unscrolled, row 1
        // gives y = 42 + 52 + 26 = 120.
        return QPoint(60, headerHeight + row * rowHeight + rowHeight / 2 - table()->verticalScrollBar()->value());
    }

    //! Lifts row `from` by its title and carries it over row `to`.
    void carryRow(int from, int to)
    {
        ManagementTable *t = table();
        // The table grows to its new rows once the layout has run.
        QTRY_COMPARE(t->rowAt(rowPoint(to)), std::optional<int>(to));
        const QPoint start = rowPoint(from);
        QWidget *target = t->childAt(start);
        QVERIFY(target);
        // The press goes to the cell's child widget in that widget's own coordinates, as a real
        // press would, while the moves that follow go to the table.
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(t, start));
        QTest::mouseMove(t, start + QPoint(0, 4));
        // The drag counts as started only once the pointer has moved further than Qt's start
        // distance, which this second move passes by two pixels.
        QTest::mouseMove(t, start + QPoint(0, QApplication::startDragDistance() + 2));
        QVERIFY(t->isDragging());
        // The button stays pressed on return, so a test can read gapRow() in the middle of the
        // drag. dropRow() must follow to end it.
        QTest::mouseMove(t, rowPoint(to));
    }
    void dropRow(int to) { QTest::mouseRelease(table(), Qt::LeftButton, {}, rowPoint(to)); }

    CategoryDrawer *drawer() const { return view->drawer(); }
    AppTextField *field(const QString &key) const { return window.find<AppTextField>(key); }
    QAbstractButton *saveButton() const { return window.find<QAbstractButton>(CategoryDrawer::saveKey); }
};

// A field that was not found fails the check here and is not dereferenced. Text goes in through
// the inner line edit, the same widget a user types into.
void typeInto(AppTextField *field, const QString &text)
{
    QVERIFY(field);
    typeText(field->lineEdit(), text);
}

} // namespace

class CategoriesPageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. The setting lives in a
    // shared instance, so it is applied again regardless of what ran before.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void onlyTopLevelsShowUntilExpanded()
    {
        Page p;
        QCOMPARE(p.rowIds(), (QStringList{"1", "2"}));
        QVERIFY(p.window.find(FinanceCategoriesView::rowKey(p.category("1"))));
        // B has no children and therefore no toggle. The toggle of A names the action it would
        // perform, so its tooltip changes from 展开 to 收起 once the row is open.
        QVERIFY(!p.window.find(FinanceCategoriesView::expandKey(p.category("2"))));
        auto *toggle = p.window.find<QAbstractButton>(FinanceCategoriesView::expandKey(p.category("1")));
        QCOMPARE(toggle->toolTip(), QStringLiteral("展开A名"));
        p.expand("1");
        QCOMPARE(p.rowIds(), (QStringList{"1", "3", "4", "2"}));
        p.expand("3");
        QCOMPARE(p.rowIds(), (QStringList{"1", "3", "5", "4", "2"}));
        // Depth counts from 0 at the top level: A is 0, AA is 1 and AAA, now at index 2, is 2.
        QCOMPARE(p.view->rows().at(2).depth, 2);
        // Collapsing the top hides children and grandchildren, and keeps the
        // child's own state for later.
        p.expand("1");
        QCOMPARE(p.rowIds(), (QStringList{"1", "2"}));
        p.expand("1");
        QCOMPARE(p.rowIds(), (QStringList{"1", "3", "5", "4", "2"}));
        QCOMPARE(p.window.find<QAbstractButton>(FinanceCategoriesView::expandKey(p.category("1")))->toolTip(),
                 QStringLiteral("收起A名"));
    }

    void aLoopOfParentsShowsEachCategoryOnce()
    {
        // 1 and 2 are each other's parent; 3 is a child of 2.
        Json tree = Json::array({categoryJson("1", "A", "2", 1), categoryJson("2", "B", "1", 2),
                                 categoryJson("3", "C", "2", 1)});
        Page p(true, tree);
        // Opening a row can bring up further rows with children, so one pass is not enough. Three
        // passes cover a tree of three categories.
        for (int turn = 0; turn < 3; ++turn) {
            for (const CategoryRow &row : p.view->rows()) {
                // toggleExpanded() would close a row that is already open, so only rows not yet
                // expanded are toggled.
                if (row.hasChildren && !p.view->expanded().contains(row.category.id))
                    p.view->toggleExpanded(row.category.id);
            }
        }
        QStringList ids = p.rowIds();
        QCOMPARE(ids.size(), 3);
        // Neither 1 nor 2 has an empty parent, and the test leaves open which of them is shown as
        // the start of the loop. Sorting compares only that each id appears once.
        ids.sort();
        QCOMPARE(ids, (QStringList{"1", "2", "3"}));
    }

    void theColumnsFollowThePermission_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("manager") << true << QStringList{"标题", "CODE", "图标", "上级", "操作"};
        // A reader loses just the last column, the one for actions. The four others keep their
        // places, so column indexes are the same for both.
        QTest::newRow("reader") << false << QStringList{"标题", "CODE", "图标", "上级"};
    }

    void theColumnsFollowThePermission()
    {
        QFETCH(bool, canWrite);
        QFETCH(QStringList, headers);
        Page p(canWrite);
        QCOMPARE(p.table()->options().headers, headers);
        QCOMPARE(p.table()->options().rowHeight, 52.0);
        QCOMPARE(p.table()->options().showIndex, false);
        QCOMPARE(bool(p.window.find(FinanceCategoriesView::addKey)), canWrite);
        QCOMPARE(p.table()->options().reorderingEnabled(), canWrite);
        QCOMPARE(bool(p.window.find(picker("1"))), canWrite);
        // Opens the editor directly and not through the add button, which a reader doesn't have.
        // The view must check the permission itself and create no drawer.
        p.view->openEditor(std::nullopt);
        QCOMPARE(bool(p.drawer()), canWrite);
        // Without write the title is a plain value with no drag hint.
        bool hinted = false;
        for (QWidget *each : p.table()->findChildren<QWidget *>())
            hinted = hinted || each->toolTip().contains(QStringLiteral("拖动调整同级顺序"));
        QCOMPARE(hinted, canWrite);
    }

    void theParentColumnNamesTheParent()
    {
        Page p;
        p.expand("1");
        // Index 3 is 上级 in the header list. Row 0 is A, which has no parent and shows 无; row 1 is
        // AA, which shows the label of A.
        const int parentColumn = 3;
        auto text = [&](int row) {
            QWidget *cell = p.table()->cellWidget(row, parentColumn);
            auto *label = cell ? cell->findChild<QLabel *>() : nullptr;
            return label ? label->text() : QString();
        };
        QCOMPARE(text(0), QStringLiteral("无"));
        QCOMPARE(text(1), p.category("1").label());
    }

    void aDropOnlyReordersSiblings()
    {
        Page p;
        p.expand("1");
        QCOMPARE(p.rowIds(), (QStringList{"1", "3", "4", "2"}));
        // AA (a child of A) onto B (top level): the place is refused.
        p.carryRow(1, 3);
        // The pointer is over row 3, but the gap stays at row 1, where the lifted row came from.
        // Releasing there is therefore no move: nothing is saved and no pending order is set.
        QCOMPARE(p.table()->gapRow(), std::optional<int>(1));
        p.dropRow(3);
        QVERIFY(!p.model->saving());
        QVERIFY(p.model->pendingSortOrders().isEmpty());
        QCOMPARE(p.rowIds(), (QStringList{"1", "3", "4", "2"}));
        // AB onto its sibling AA: at once, then saved.
        p.service.on("PUT", orderPath, FakeReply::never());
        p.carryRow(2, 1);
        QCOMPARE(p.table()->gapRow(), std::optional<int>(1));
        p.dropRow(1);
        // The write is never answered, so no reload can have happened. The new order on screen
        // comes from the pending sort orders alone.
        QTRY_COMPARE(p.rowIds(), (QStringList{"1", "4", "3", "2"}));
        QTRY_COMPARE(p.service.requests().size(), 1);
        QCOMPARE(p.service.requests().first().path, orderPath);
    }

    void theDrawerValidatesTheCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // The two flags are separate because an incomplete form blocks saving without being marked
        // as wrong: an empty code disables the button but shows no message.
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("saves");
        QTest::newRow("valid") << "餐饮" << "FOOD_IN" << false << true;
        QTest::newRow("lower case") << "餐饮" << "food" << true << false;
        QTest::newRow("digit") << "餐饮" << "FOOD1" << true << false;
        QTest::newRow("empty code") << "餐饮" << "" << false << false;
        // A name made of spaces counts as empty. The code is valid here, so the disabled button
        // can only come from the name.
        QTest::newRow("blank name") << "   " << "FOOD" << false << false;
    }

    void theDrawerValidatesTheCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(bool, error);
        QFETCH(bool, saves);
        Page p;
        clickKey(p.window, FinanceCategoriesView::addKey);
        QVERIFY(p.drawer());
        QCOMPARE(p.drawer()->accessibleName(), QStringLiteral("新增收支分类"));
        typeInto(p.field(CategoryDrawer::nameKey), name);
        typeInto(p.field(CategoryDrawer::codeKey), code);
        QCOMPARE(p.field(CategoryDrawer::codeKey)->errorText(),
                 error ? std::optional<QString>(CategoryDrawer::codeError) : std::nullopt);
        QCOMPARE(p.saveButton()->isEnabled(), saves);
    }

    void editingSavesTheFieldsAndCloses()
    {
        Page p;
        // AA is hidden until its parent is open, and the edit button exists only in a visible row.
        p.expand("1");
        clickKey(p.window, FinanceCategoriesView::editKey(p.category("3")));
        QVERIFY(p.drawer());
        QCOMPARE(p.drawer()->accessibleName(), QStringLiteral("编辑收支分类"));
        // A class template cannot carry Q_OBJECT, so the field is looked up by its non-template
        // base. The cast is valid only as long as the parent field holds QString values.
        auto *parent = static_cast<AppDropdownField<QString> *>(p.window.find<DropdownFieldBase>(CategoryDrawer::parentKey));
        QVERIFY(parent);
        QCOMPARE(parent->value(), std::optional<QString>(QStringLiteral("1")));
        // Neither the category nor its descendants are offered.
        QCOMPARE(p.drawer()->parentLabels(), (QStringList{"无", "A名", "A名 / AB名", "B名"}));
        parent->openMenu();
        QTRY_VERIFY(parent->menuOpen());
        // The first menu row is 无, which moves AA to the top level. In the saved body this appears
        // as a null parent_id.
        QTest::mouseClick(qobject_cast<QAbstractButton *>(parent->menuRows().first()), Qt::LeftButton);
        QTRY_COMPARE(parent->value(), std::optional<QString>(QString()));
        // The spaces around the name must not reach the service: the body below has "新名" without
        // them.
        typeInto(p.field(CategoryDrawer::nameKey), QStringLiteral("  新名 "));
        QVERIFY(p.saveButton()->isEnabled());
        clickKey(p.window, CategoryDrawer::saveKey);
        // The drawer closes only when the save has come back, so this has to wait for the event
        // loop.
        QTRY_VERIFY(!p.drawer());
        const QList<RecordedRequest> puts = p.service.requests();
        QVERIFY(!puts.isEmpty());
        // The write is the first request; a reload of the tree may already stand behind it in the
        // list.
        QCOMPARE(puts.first().path, savePath);
        QCOMPARE(QString::fromStdString(puts.first().json().dump()),
                 QStringLiteral(R"({"code":"AA","name":"新名","parent_id":null,"icon_asset_id":null,"id":"3"})"));
    }

    void aFailedSaveKeepsTheDrawerWithTheError()
    {
        Page p;
        p.service.on("PUT", savePath, FakeService::failure(400, 40000, QStringLiteral("编码已存在")));
        clickKey(p.window, FinanceCategoriesView::addKey);
        typeInto(p.field(CategoryDrawer::nameKey), QStringLiteral("餐饮"));
        typeInto(p.field(CategoryDrawer::codeKey), QStringLiteral("A"));
        auto *error = p.window.find<QLabel>(CategoryDrawer::errorKey);
        // The error label is part of the drawer from the start and hidden, so finding it is not
        // yet proof of an error.
        QVERIFY(!error->isVisible());
        clickKey(p.window, CategoryDrawer::saveKey);
        QTRY_COMPARE(error->text(), QStringLiteral("编码已存在"));
        QVERIFY(p.drawer());
        // The message appears twice, in the drawer and as a toast, while the drawer stays open
        // with the typed values so the user can correct them.
        QTRY_VERIFY(p.window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("编码已存在")));
        QCOMPARE(p.field(CategoryDrawer::codeKey)->text(), QStringLiteral("A"));
    }

    void aBusyDrawerHoldsItsInput()
    {
        Page p;
        // Without an answer the save stays in progress for the rest of the test, which keeps the
        // busy state still while each control is checked.
        p.service.on("PUT", savePath, FakeReply::never());
        clickKey(p.window, FinanceCategoriesView::addKey);
        typeInto(p.field(CategoryDrawer::nameKey), QStringLiteral("餐饮"));
        typeInto(p.field(CategoryDrawer::codeKey), QStringLiteral("FOOD"));
        clickKey(p.window, CategoryDrawer::saveKey);
        QTRY_VERIFY(p.model->saving());
        QVERIFY(!p.window.find<QAbstractButton>(CategoryDrawer::cancelKey)->isEnabled());
        QVERIFY(!p.field(CategoryDrawer::nameKey)->lineEdit()->isEnabled());
        QVERIFY(!p.window.find(CategoryDrawer::iconPickerKey)->isEnabled());
        // The host has its own ways to close the drawer, so closing must be blocked there as well
        // as on the cancel button.
        QVERIFY(!p.view->drawerHost()->closeEnabled());
        // Escape does not close it either.
        QTest::keyClick(p.field(CategoryDrawer::nameKey)->lineEdit(), Qt::Key_Escape);
        QVERIFY(p.drawer());
    }

    void aCellChoiceSavesAtOnce()
    {
        Page p;
        clickKey(p.window, picker("2"));
        auto *tile = p.window.find<IconTile>(IconSelector::optionKey(DomainId(QStringLiteral("8"))));
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        // Waits for at least one request and not exactly one, because the reload may follow the
        // write before the check runs.
        QTRY_COMPARE(p.service.requests().size() >= 1, true);
        QCOMPARE(p.service.requests().first().path, savePath);
        QCOMPARE(QString::fromStdString(p.service.requests().first().json()["icon_asset_id"].dump()),
                 QStringLiteral("\"8\""));
        // The first save must be finished and its requests dropped, reload included, before the
        // second half can count its own.
        QTRY_VERIFY(!p.model->saving());
        p.service.takeRequests();
        // The icon A already has sends nothing.
        clickKey(p.window, picker("1"));
        tile = p.window.find<IconTile>(IconSelector::optionKey(DomainId(QStringLiteral("9"))));
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(!p.model->saving());
        // Nothing sent is hard to tell from not sent yet. After this round trip an earlier PUT
        // would have arrived, so a count of 0 is final.
        p.fence();
        QCOMPARE(requestsWith(p.service, "PUT").size(), 0);
    }

    void aFailedCellChoiceFallsBackToTheStoredIcon()
    {
        Page p;
        p.service.on("PUT", savePath, FakeService::failure(500, 50000, QStringLiteral("保存失败")));
        clickKey(p.window, picker("1"));
        QTest::mouseClick(p.window.find<IconTile>(IconSelector::optionKey(DomainId(QStringLiteral("8")))),
                          Qt::LeftButton);
        QTRY_VERIFY(p.window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("保存失败")));
        QTRY_VERIFY(!p.model->saving());
        // The picker is looked up again after the failure, as the cell may have been built anew
        // since the click.
        auto *anchor = p.window.find<QAbstractButton>(picker("1"));
        QVERIFY(anchor);
        auto *cell = qobject_cast<IconSelector *>(anchor->parentWidget());
        QVERIFY(cell);
        // The selection is back at 9, the icon in the tree, and not at 8, which the service
        // refused. The cell must not show a choice that was never stored.
        QCOMPARE(cell->selection()->selectedId(), std::optional(DomainId(QStringLiteral("9"))));
    }

    void deletingAsksWithThePlainLabel()
    {
        // The name contains markup on purpose. QLabel detects rich text by default and would show
        // it in bold, so the message has to be set to plain text to show the name as it is
        // written.
        Json tree = Json::array({categoryJson("1", "A", nullptr, 1, nullptr, "<b>餐</b>")});
        Page p(true, tree);
        p.service.on("DELETE", savePath + QStringLiteral("/1"), FakeService::envelope(nullptr));
        clickKey(p.window, FinanceCategoriesView::deleteKey(p.category("1")));
        QLabel *message = nullptr;
        // The assignment sits inside the macro so that the lookup is repeated on each try until
        // the confirmation appears. The extra parentheses mark it as intended.
        QTRY_VERIFY((message = p.window.find<QLabel>(QStringLiteral("popconfirm-message"))));
        QCOMPARE(message->text(), QStringLiteral("确定删除收支分类“<b>餐</b>”（A）吗？"));
        QCOMPARE(message->textFormat(), Qt::PlainText);
        clickKey(p.window, QStringLiteral("popconfirm-confirm"));
        QTRY_VERIFY(!requestsWith(p.service, "DELETE").isEmpty());
    }

    void aLateConfirmationDoesNothing()
    {
        Page p;
        clickKey(p.window, FinanceCategoriesView::deleteKey(p.category("2")));
        QTRY_VERIFY(p.window.find(QStringLiteral("popconfirm-confirm")));
        // The confirmation outlives the view, so its button can still be clicked. The model also
        // lives on, as a child of window.home. From here on the fixture's helpers that go through
        // view must not be used.
        delete p.view;
        auto *confirm = p.window.find<QAbstractButton>(QStringLiteral("popconfirm-confirm"));
        QVERIFY(confirm);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(!p.window.find(QStringLiteral("popconfirm-confirm")));
        QVERIFY(!p.model->saving());
        // fence() needs only the repository, so it still works without the view.
        p.fence();
        QVERIFY(requestsWith(p.service, "DELETE").isEmpty());
    }

    void anEmptyTreeSaysSo()
    {
        Page p(true, Json::array());
        QVERIFY(visibleByKey(p.window.root.get(), FinanceCategoriesView::emptyKey));
        // Reordering is off when there are no rows, even with write permission, while the table
        // itself exists behind the empty message.
        QVERIFY(!p.table()->options().reorderingEnabled());
    }

    void theHostShowsThePageAndEndsItsModel()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("GET", catalogPath, FakeService::envelope(treeJson()));
        fixture.service.on("GET", iconsPath, FakeService::envelope(Json::array()));
        RemoteFinanceRepository repository{fixture.client, &noDownload};
        FinanceIconCatalog catalog{repository};
        FinanceServicesImpl services(repository, {}, {});
        QWidget root;
        // The host creates the model and starts the first load itself, so the test only waits for
        // the data and then checks that both the tree and the icons were asked for.
        auto *host = new app::FinanceCategoriesPage(services, &catalog, true, nullptr, &root);
        auto *view = host->findChild<FinanceCategoriesView *>();
        QVERIFY(view);
        // A QPointer turns null when its object is destroyed, which lets the test ask about the
        // model after the host is gone.
        QPointer<FinanceCategoriesViewModel> model = view->viewModel();
        QTRY_COMPARE(model->data().has_value(), true);
        QStringList paths;
        for (const RecordedRequest &request : fixture.service.requests())
            paths.append(request.path);
        QVERIFY(paths.contains(catalogPath));
        QVERIFY(paths.contains(iconsPath));
        delete host;
        // Right after the host is deleted the model may still exist, waiting for its deferred
        // deletion, but then it must be disposed already so that late answers find it ended.
        QVERIFY(!model || model->disposed());
        // Deferred deletions run from the event loop, which is not running here. Sending those
        // events by hand carries them out, after which the model must be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }
};

// Widgets need a full application object, so this uses QTEST_MAIN and not the variant without a
// GUI.
QTEST_MAIN(CategoriesPageTest)
#include "tst_categories_page.moc"
