/*
 * Drags rows of a ManagementTable with simulated presses, moves and releases, first on a bare
 * table and then on a small page fed by a fake HTTP service. In the first part a Board supplies
 * the options and notes the reported moves without applying them, so the rows must stand in their
 * old order after a drop. In the second part a drop goes to a view model, which starts a save and
 * offers a pending list meanwhile, and the page passes the model's data back to the table on each
 * change signal. The pointer helpers and both parts share one pair of heights, which ties pointer
 * positions to rows.
 */
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/feedback/error_toast_listener.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/http_api_client.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/view_models/reorder_controller.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/table_host.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Both heights go to the table as options and into the pointer sums below, so a change here keeps
// the two in step.
constexpr int headerHeight = 42;
constexpr int rowHeight = 50;

// A list whose rows the test drags; it records every reported move.
struct Board
{
    QStringList keys{"a", "b", "c", "d", "e", "f", "g", "h"};
    // Pairs of (from, to), where to is the index the row has after the move: with eight rows, (2,
    // 5) puts c behind f.
    QList<std::pair<int, int>> moves;
    // Handed over as canReorder. False refuses a place and nullopt gives no verdict; it stays
    // empty unless a test wants a refusal.
    std::function<std::optional<bool>(int, int)> veto;
    // Counts displayed columns, so with the index column shown 0 means the running number. Empty
    // means that no handle is needed.
    std::optional<int> handle;
    bool showIndex = false;
    bool reorderable = true;
    std::optional<int> visibleRows;

    ManagementTableOptions options()
    {
        ManagementTableOptions result;
        result.headers = {QStringLiteral("名称"), QStringLiteral("备注")};
        result.columns = {TableColumn::fixed(200), TableColumn::fixed(200)};
        result.rowCount = int(keys.size());
        result.rowHeight = rowHeight;
        result.headerHeight = headerHeight;
        result.visibleRows = visibleRows;
        result.showIndex = showIndex;
        result.dragHandleColumn = handle;
        result.reorderable = reorderable;
        // The lambdas work on a copy of the keys, so options already handed over go on describing
        // the old rows when a test edits keys. The edit takes effect with the next
        // setOptions(options()).
        const QStringList rows = keys;
        result.rowKey = [rows](int row) { return rows.value(row); };
        result.cellBuilder = [rows](int row, int column) -> QWidget * {
            return new TableValue(rows.value(row) + QString::number(column));
        };
        // Captures this, so once options() has run the Board must keep its address and outlive the
        // table. It leaves keys as they are.
        result.onReorder = [this](int from, int to) { moves.append({from, to}); };
        result.canReorder = veto;
        return result;
    }
};

// Forty rows in a table sized for five, so the rows scroll.
Board scrollingBoard()
{
    Board board;
    board.keys.clear();
    for (int i = 0; i < 40; ++i)
        board.keys << QStringLiteral("k%1").arg(i);
    // 40 × 50 = 2000 of rows show through 5 × 50 = 250, which leaves a scroll range of 1750.
    board.visibleRows = 5;
    return board;
}

// Pointer places in the table's own coordinates.
QPoint rowPoint(const ManagementTable *table, int row, int x = 30)
{
    // The centre of the row, less the scroll position. Row 2 without scrolling gives 42 + 100 + 25
    // = 167, and so does row 12 at a scroll of 500. The row has to be in view, or the point lands
    // on the header or outside the table.
    return QPoint(x, headerHeight + row * rowHeight + rowHeight / 2 - table->verticalScrollBar()->value());
}

// Presses on whatever widget shows at `pos`, as the window system would.
void pressAt(ManagementTable *table, QPoint pos)
{
    // The press goes to the innermost child, such as the text in a cell, so the table has to
    // notice presses on its descendants. QVERIFY returns from this helper alone: the test is
    // marked as failed, but the caller carries on.
    QWidget *target = table->childAt(pos);
    QVERIFY(target);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(table, pos));
}

// Moves and releases go to the table itself in its own coordinates, whichever child took the
// press.
void moveTo(ManagementTable *table, QPoint pos)
{
    QTest::mouseMove(table, pos);
}

void releaseAt(ManagementTable *table, QPoint pos)
{
    QTest::mouseRelease(table, Qt::LeftButton, {}, pos);
}

// Presses on `row` and moves vertically past the drag distance.
void liftRow(ManagementTable *table, int row, int x = 30)
{
    const QPoint start = rowPoint(table, row, x);
    pressAt(table, start);
    // A small move comes first, then one past the drag distance. With a distance of 10 the pointer
    // ends 12 below the press, still over the same row, because the press was at its centre, 25
    // from the edge.
    moveTo(table, start + QPoint(0, 4));
    moveTo(table, start + QPoint(0, QApplication::startDragDistance() + 2));
}

// Null when no feedback is visible, so it serves both to find the picture and to check that it is
// gone.
QWidget *feedbackOf(ManagementTable *table)
{
    return visibleByKey(table, QStringLiteral("management-drag-feedback"));
}

void verifyAtRest(ManagementTable *table)
{
    QVERIFY(!table->isDragging());
    // gapRow() is an optional, so this asks for no gap at all; a gap at row 0 would still count as
    // one.
    QVERIFY(!table->gapRow());
    QVERIFY(!feedbackOf(table));
    // Each built row must be back at its normal place, counted from below the header and relative
    // to the scroll: row 12 at a scroll of 500 stands at 100.
    for (int row : table->builtRows()) {
        QVERIFY(table->rowWidget(row)->isVisible());
        QCOMPARE(table->rowWidget(row)->y(), row * rowHeight - table->verticalScrollBar()->value());
    }
}

} // namespace

// Qt Test calls init() before each test and each data row. The setting it makes belongs to a
// singleton and is not reset in this source, so it also holds for the service test that main()
// runs afterwards.
class ManagementTableReorderTest : public QObject
{
    Q_OBJECT

private slots:
    // The shifts are checked at their end: without motion they get there at once, whatever the environment says.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void dragOpensAGapAndReportsTheDrop_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("refuseTarget");
        QTest::addColumn<QList<int>>("up");
        QTest::addColumn<QList<int>>("down");
        QTest::addColumn<bool>("reported");

        // Rows between the old and the new place move by one row towards the place left empty.
        // From 2 to 5, rows 3, 4 and 5 go up by 50, which frees the place of row 5 for the gap.
        QTest::newRow("2 down onto 5") << 2 << 5 << false << QList<int>{3, 4, 5} << QList<int>{} << true;
        QTest::newRow("5 up onto 2") << 5 << 2 << false << QList<int>{} << QList<int>{2, 3, 4} << true;
        QTest::newRow("onto itself") << 3 << 3 << false << QList<int>{} << QList<int>{} << false;
        // A refused target opens no gap. The gap stays at the dragged row, so the drop changes
        // nothing and is not reported.
        QTest::newRow("a refused place") << 2 << 5 << true << QList<int>{} << QList<int>{} << false;
    }

    void dragOpensAGapAndReportsTheDrop()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, refuseTarget);
        QFETCH(QList<int>, up);
        QFETCH(QList<int>, down);
        QFETCH(bool, reported);

        Board board;
        QList<std::pair<int, int>> asked;
        if (refuseTarget) {
            // Notes the pairs it is asked about, which lets the test see that the table did
            // consult it. The list is captured by reference and declared before the host, so it
            // outlives the table.
            board.veto = [&asked, to](int f, int t) -> std::optional<bool> {
                asked.append({f, t});
                if (t == to)
                    return false;
                return std::nullopt;
            };
        }
        TableHost host(board.options());
        ManagementTable *table = host.table;
        // A row can be found by its key, and the key is also the object name of the row's widget.
        QCOMPARE(table->rowForKey(QStringLiteral("c")), table->rowWidget(2));
        QCOMPARE(table->rowWidget(2)->objectName(), QStringLiteral("c"));

        liftRow(table, from);
        QVERIFY(table->isDragging());
        QCOMPARE(table->dragRow(), from);
        QWidget *feedback = feedbackOf(table);
        QVERIFY(feedback);
        // The picture lies under the pointer, so without this attribute it would take the mouse
        // events meant for the table.
        QVERIFY(feedback->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!table->rowWidget(from)->isVisible());

        moveTo(table, rowPoint(table, to));
        QCOMPARE(table->gapRow(), refuseTarget ? from : to);
        if (refuseTarget)
            QVERIFY(asked.contains(std::pair<int, int>(from, to)));
        for (int row = 0; row < board.keys.size(); ++row) {
            const int shift = up.contains(row) ? -rowHeight : down.contains(row) ? rowHeight : 0;
            // The dragged row is checked here too and must have a shift of 0. Its y is left out
            // below, because the row is hidden.
            QCOMPARE(table->rowShift(row), qreal(shift));
            if (row != from)
                QCOMPARE(table->rowWidget(row)->y(), row * rowHeight + shift);
        }
        // The picture follows the pointer, vertically only.
        QCOMPARE(feedback->x(), 0);
        // The pointer went from the centre of one row to the centre of another, so the picture
        // moves by whole rows: 2 to 5 gives 42 + 100 + 150 = 292. The header height is part of the
        // sum, unlike in the positions of the rows.
        QCOMPARE(feedback->y(), headerHeight + from * rowHeight + (to - from) * rowHeight);

        releaseAt(table, rowPoint(table, to));
        const QList<std::pair<int, int>> expected = reported ? QList<std::pair<int, int>>{{from, to}} : QList<std::pair<int, int>>{};
        QCOMPARE(board.moves, expected);
        // The rows return to their original places even after a reported drop: the table reports a
        // move and leaves the new order to its owner.
        verifyAtRest(table);
    }

    void droppingOutsideOrCancellingReportsNothing_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("dropped below the table") << "outside";
        QTest::newRow("escape") << "escape";
        QTest::newRow("window deactivated") << "deactivate";
    }

    void droppingOutsideOrCancellingReportsNothing()
    {
        QFETCH(QString, ending);
        Board board;
        TableHost host(board.options());
        ManagementTable *table = host.table;
        liftRow(table, 1);
        moveTo(table, rowPoint(table, 4));
        QCOMPARE(table->gapRow(), 4);

        // 40 below the bottom edge. The gap opened at row 4 before must not be used as the target
        // of this release.
        const QPoint below(30, table->height() + 40);
        if (ending == QLatin1String("outside")) {
            moveTo(table, below);
            releaseAt(table, below);
        } else if (ending == QLatin1String("escape")) {
            // Cancelling has to work at once, so the rest state is checked while the button is
            // still down. The release that follows must then report nothing.
            QTest::keyClick(table, Qt::Key_Escape);
            verifyAtRest(table);
            releaseAt(table, rowPoint(table, 4));
        } else {
            QEvent deactivate(QEvent::WindowDeactivate);
            // Sent to the window, not to the table, and the table must end its drag all the same.
            QApplication::sendEvent(&host.window, &deactivate);
            verifyAtRest(table);
            releaseAt(table, rowPoint(table, 4));
        }
        QVERIFY(board.moves.isEmpty());
        verifyAtRest(table);
    }

    void onlyVerticalMovementStartsADrag()
    {
        Board board;
        TableHost host(board.options());
        ManagementTable *table = host.table;
        const QPoint start = rowPoint(table, 2);
        pressAt(table, start);
        // With a drag distance of 10 this is 14 across and 2 down. The press is then spent: even
        // 150 straight down, in the next move, lifts nothing until the button is pressed again.
        moveTo(table, start + QPoint(QApplication::startDragDistance() + 4, 2));
        moveTo(table, start + QPoint(0, 3 * rowHeight));
        QVERIFY(!table->isDragging());
        releaseAt(table, start + QPoint(0, 3 * rowHeight));
        QVERIFY(board.moves.isEmpty());

        // A second press after that one drags normally.
        liftRow(table, 2);
        QVERIFY(table->isDragging());
        releaseAt(table, rowPoint(table, 6));
        QCOMPARE(board.moves, (QList<std::pair<int, int>>{{2, 6}}));
    }

    void inHandleModeOnlyTheHandleLifts()
    {
        Board board;
        board.showIndex = true;
        board.handle = 0; // the running number
        TableHost host(board.options());
        ManagementTable *table = host.table;

        // The width of the index column plus 30 puts the press past the handle, where the same
        // gesture must not lift the row.
        const int business = int(table->columnWidths()[0]) + 30; // on the first business column
        liftRow(table, 1, business);
        QVERIFY(!table->isDragging());
        releaseAt(table, rowPoint(table, 1, business));

        liftRow(table, 1, 30);
        QVERIFY(table->isDragging());
        QVERIFY(!table->rowWidget(1)->isVisible());
        QVERIFY(feedbackOf(table));
        moveTo(table, rowPoint(table, 4));
        // Row 2 lies between the old place 1 and the gap at 4, so it has moved up from 100 to 50.
        QCOMPARE(table->rowWidget(2)->y(), 2 * rowHeight - rowHeight);
        releaseAt(table, rowPoint(table, 4));
        QCOMPARE(board.moves, (QList<std::pair<int, int>>{{1, 4}}));
        verifyAtRest(table);
    }

    void newOptionsDuringADrag_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("same rows again") << "same" << true;
        QTest::newRow("a row added") << "added" << false;
        QTest::newRow("the dragged row moved") << "moved" << false;
        QTest::newRow("reordering switched off") << "off" << false;
        QTest::newRow("the index column shown") << "index" << false;
        QTest::newRow("a handle column set") << "handle" << false;
    }

    void newOptionsDuringADrag()
    {
        QFETCH(QString, change);
        QFETCH(bool, keeps);
        Board board;
        TableHost host(board.options());
        ManagementTable *table = host.table;
        liftRow(table, 2);
        moveTo(table, rowPoint(table, 5));
        QCOMPARE(table->gapRow(), 5);

        // The change is made on the Board while the row is in the air. The "same" case matches no
        // branch, so its new options describe the same rows with the same settings.
        if (change == QLatin1String("added"))
            board.keys.append(QStringLiteral("i"));
        else if (change == QLatin1String("moved"))
            board.keys.move(2, 0);
        else if (change == QLatin1String("off"))
            board.reorderable = false;
        else if (change == QLatin1String("index"))
            board.showIndex = true;
        else if (change == QLatin1String("handle"))
            board.handle = 0;
        // options() makes new lambdas on each call, and those can't be compared. Whether the rows
        // are the same has to be judged by count, keys and settings.
        table->setOptions(board.options());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(table->isDragging(), keeps);
        if (keeps) {
            QCOMPARE(table->gapRow(), 5);
            // The rebuilt rows must take up the shifts of the running drag: row 4 stands at 200 -
            // 50 = 150, not at 200.
            QCOMPARE(table->rowWidget(4)->y(), 4 * rowHeight - rowHeight);
            QVERIFY(!table->rowWidget(2)->isVisible());
            QVERIFY(feedbackOf(table));
        } else {
            verifyAtRest(table);
        }
        // The button is still down in all cases. A kept drag ends here and reports its move, while
        // a cancelled one must ignore the release.
        releaseAt(table, rowPoint(table, 5));
        const QList<std::pair<int, int>> expected = keeps ? QList<std::pair<int, int>>{{2, 5}} : QList<std::pair<int, int>>{};
        QCOMPARE(board.moves, expected);
        verifyAtRest(table);
    }

    void theDragSurvivesScrollingItsRowAway()
    {
        Board board = scrollingBoard();
        TableHost host(board.options());
        ManagementTable *table = host.table;
        liftRow(table, 1);
        QVERIFY(table->isDragging());

        // What the edge scrolling does: the dragged row's widget is reused.
        table->verticalScrollBar()->setValue(500);
        // 500 / 50 puts row 10 at the top, so row 1 no longer has a widget. The drag must
        // therefore not depend on the widget of the row it lifted.
        QVERIFY(!table->rowWidget(1));
        QCOMPARE(table->builtRows().first(), 10);
        QVERIFY(table->isDragging());

        moveTo(table, rowPoint(table, 12));
        QCOMPARE(table->gapRow(), 12);
        // Row 12 is the last one before the gap closes up, so it stands one row higher: 600 - 500
        // - 50 = 50. Row 13 lies behind the gap and stays at 150.
        QCOMPARE(table->rowWidget(12)->y(), 12 * rowHeight - 500 - rowHeight);
        QCOMPARE(table->rowWidget(13)->y(), 13 * rowHeight - 500);
        releaseAt(table, rowPoint(table, 12));
        QCOMPARE(board.moves, (QList<std::pair<int, int>>{{1, 12}}));
        verifyAtRest(table);
    }

    void theEdgesScrollTheRowsWhileDragging()
    {
        Board board = scrollingBoard();
        TableHost host(board.options());
        ManagementTable *table = host.table;
        FakeScheduler scheduler;
        // From here on the scroll steps follow the fake clock, so time passes in advance() alone
        // and the test neither waits nor depends on the speed of the machine.
        table->setScheduler(scheduler);
        QScrollBar *bar = table->verticalScrollBar();
        liftRow(table, 1);
        QVERIFY(!table->isAutoScrolling());

        const int bottom = table->viewport()->height() - 5;
        moveTo(table, QPoint(30, bottom));
        QVERIFY(table->isAutoScrolling());
        // Time for five steps of 16 ms. The distance is not fixed by the test, just that the rows
        // have moved.
        scheduler.advance(std::chrono::milliseconds(16 * 5));
        QVERIFY(bar->value() > 0);
        const int scrolled = bar->value();
        // The pointer stands still while the rows run under it, so the gap has to be worked out
        // again as they scroll. The division rounds down: with bottom at 287 and a scroll of 30,
        // (287 - 42 + 30) / 50 gives row 5.
        QCOMPARE(table->gapRow(), (bottom - headerHeight + scrolled) / rowHeight);

        moveTo(table, rowPoint(table, 5));
        QVERIFY(!table->isAutoScrolling());
        // Another 80 ms must change nothing, now that the pointer has left the edge.
        scheduler.advance(std::chrono::milliseconds(16 * 5));
        QCOMPARE(bar->value(), scrolled);

        // Three pixels below the header count as the upper edge, because that is where the rows
        // begin.
        moveTo(table, QPoint(30, headerHeight + 3));
        QVERIFY(table->isAutoScrolling());
        scheduler.advance(std::chrono::milliseconds(16 * 2));
        QVERIFY(bar->value() < scrolled);

        // Ending the drag must end the scrolling too. Moving the clock on afterwards shows that no
        // step was left waiting.
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!table->isAutoScrolling());
        const int stopped = bar->value();
        scheduler.advance(std::chrono::milliseconds(16 * 5));
        QCOMPARE(bar->value(), stopped);
        releaseAt(table, rowPoint(table, 2));
        QVERIFY(board.moves.isEmpty());
        verifyAtRest(table);
    }

    void duplicateKeysNeverBreakADrag()
    {
        Board board;
        // Five rows share one key, so a key can't tell which of them was lifted. The move has to
        // be reported by index.
        board.keys = QStringList(5, QStringLiteral("same"));
        TableHost host(board.options());
        ManagementTable *table = host.table;
        liftRow(table, 1);
        QVERIFY(table->isDragging());
        moveTo(table, rowPoint(table, 3));
        releaseAt(table, rowPoint(table, 3));
        QCOMPARE(board.moves, (QList<std::pair<int, int>>{{1, 3}}));
        verifyAtRest(table);
    }
};

// ---- A list page over the service -----------------------------------------

namespace {

struct Item
{
    DomainId id;
    QString name;
};

// Passed to the reorder controller, which is a template over the item type and gets the id through
// this function.
DomainId idOf(const Item &item)
{
    return item.id;
}

QCoro::Task<QList<Item>> fetchItems(HttpApiClient *client)
{
    // An answer without data counts as an empty list. The fields are read with at(), which throws
    // when one is missing, so a malformed entry ends the task with an exception instead of adding
    // a half-filled item.
    const std::optional<Json> data = co_await client->request(QStringLiteral("GET"), QStringLiteral("/items"));
    QList<Item> items;
    for (const Json &entry : data.value_or(Json::array()))
        items.append({DomainId::fromJson(entry.at("id")), QString::fromStdString(entry.at("name").get<std::string>())});
    co_return items;
}

// A coroutine keeps its value parameters in its own frame, so the two lists stay valid after the
// caller has returned. The client is held by pointer and must outlive the task.
QCoro::Task<> saveOrder(HttpApiClient *client, QList<DomainId> previousIds, QList<DomainId> orderedIds)
{
    Json previous = Json::array();
    Json ordered = Json::array();
    // Ids are sent as strings, so three items give ["11","12","13"] and not bare numbers.
    for (const DomainId &id : previousIds)
        previous.push_back(id.toString().toStdString());
    for (const DomainId &id : orderedIds)
        ordered.push_back(id.toString().toStdString());
    Json body = Json::object();
    body["previous_ids"] = previous;
    body["ordered_ids"] = ordered;
    co_await client->request(QStringLiteral("PUT"), QStringLiteral("/items/order"), std::move(body));
}

class ItemsViewModel final : public ResourceViewModel<QList<Item>>
{
public:
    explicit ItemsViewModel(HttpApiClient *client)
        : _client(client)
    {
    }

    ReorderController<Item> order;

    std::optional<QList<Item>> data() const override
    {
        // A pending order takes precedence over the loaded list, so the page can show a drop
        // before the service has answered. Once nothing is pending, the loaded list shows again
        // without further work.
        if (order.pending())
            return order.pending();
        return loadedData();
    }

    // Returns without waiting for the save: the task goes to detach, as nothing here awaits it.
    // The save callback captures the client, the reload callback captures this, so both have to
    // live while the task runs. Without loaded data an empty list is passed on.
    void move(int from, int to)
    {
        HttpApiClient *client = _client;
        ReorderController<Item>::Save save = [client](QList<DomainId> previous, QList<DomainId> ordered) {
            return saveOrder(client, std::move(previous), std::move(ordered));
        };
        ReorderController<Item>::Reload reload = [this] { return refresh(); };
        detach(order.reorder(true, idOf, loadedData().value_or(QList<Item>{}), to, from, this, std::move(reload),
                             std::move(save)),
               "reorder items");
    }

protected:
    QCoro::Task<QList<Item>> fetch() override { return fetchItems(_client); }

private:
    HttpApiClient *_client;
};

// The page: the table re-synced from the view model on every change.
class ItemsPage final : public QWidget
{
public:
    ItemsPage(ItemsViewModel *model, FakeScheduler &scheduler)
        : _model(model)
    {
        auto *layout = new QVBoxLayout(this);
        table = new ManagementTable;
        layout->addWidget(table);
        // The stretch takes up the spare height, so the table keeps the height that suits its
        // rows.
        layout->addStretch(1);
        toasts = new AppToastHost(this, scheduler);
        new ErrorToastListener(this, model, [model] { return model->error(); });
        // With this as context the connection ends with the page, so a later change can't reach a
        // destroyed one. The sync() by hand below gives the table its headers before the first
        // signal; with no data yet it has zero rows.
        connect(model, &ChangeNotifier::changed, this, [this] { sync(); });
        sync();
    }

    QStringList shownNames() const
    {
        QStringList names;
        // Lists the built rows alone, so a row scrolled out of view would be missing from the
        // result.
        for (int row : table->builtRows())
            names << qobject_cast<TableValue *>(table->cellWidget(row, 0))->primary()->fullText();
        return names;
    }

    ManagementTable *table = nullptr;
    AppToastHost *toasts = nullptr;

private:
    void sync()
    {
        // The lambdas below hold copies of this one list, so at(row) stays within the rowCount of
        // the same options even if the model changes before the next sync.
        const QList<Item> items = _model->data().value_or(QList<Item>{});
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称")};
        options.columns = {TableColumn::fixed(300)};
        options.rowCount = int(items.size());
        options.rowHeight = rowHeight;
        options.headerHeight = headerHeight;
        // No new drag can start while a save is running, which keeps two saves from overlapping.
        // Reordering comes back with the first sync after the save.
        options.reorderable = !_model->saving();
        options.rowKey = [items](int row) { return items.at(row).id.toString(); };
        options.cellBuilder = [items](int row, int) { return new TableValue(items.at(row).name); };
        // move() can change the model and so lead back to sync() and setOptions() while the table
        // is still inside this callback.
        options.onReorder = [model = _model](int from, int to) { model->move(from, to); };
        table->setOptions(std::move(options));
    }

    ItemsViewModel *_model;
};

} // namespace

class ManagementTableServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void aDraggedOrderShowsAtOnceAndARefusalBringsTheLoadedOrderBack()
    {
        // Declared in order of need: the page uses the model, the model the client, and the client
        // the service. Destruction runs the other way round, so none of them outlives what it
        // points to.
        FakeService service;
        service.on("GET", "/api/items",
                   FakeService::envelope(Json::array({Json{{"id", "11"}, {"name", "甲"}},
                                                      Json{{"id", "12"}, {"name", "乙"}},
                                                      Json{{"id", "13"}, {"name", "丙"}}})));
        // The save is refused with 409, while GET goes on answering with 11, 12 and 13. A reload
        // therefore restores the loaded order.
        service.on("PUT", "/api/items/order", FakeService::failure(409, 40900, QStringLiteral("排序已变化,请刷新")));
        HttpApiClient client(service.baseUrl());
        ItemsViewModel model(&client);
        FakeScheduler scheduler;
        ItemsPage page(&model, scheduler);
        QSignalSpy toasts(page.toasts, &AppToastHost::toastShown);
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        runTask(model.refresh());
        // The page's layout gives the table its new height on the next turn.
        QTRY_COMPARE(page.shownNames(), (QStringList{"甲", "乙", "丙"}));
        // Throws away the recorded GET, so waiting for one request means waiting for the PUT, and
        // index 0 below is that request.
        service.takeRequests();

        ManagementTable *table = page.table;
        liftRow(table, 0);
        moveTo(table, rowPoint(table, 2));
        releaseAt(table, rowPoint(table, 2));
        // Nothing runs the event loop between the release and this check, so the rows must already
        // show the dropped order before any answer can arrive.
        QCOMPARE(page.shownNames(), (QStringList{"乙", "丙", "甲"}));
        QCOMPARE(table->rowForKey(QStringLiteral("11")), table->rowWidget(2));

        QVERIFY(service.waitForRequests(1));
        const RecordedRequest put = service.requests().at(0);
        QCOMPARE(put.method, QByteArray("PUT"));
        // Compared as JSON text, which checks the order of the ids and also that they were sent as
        // strings.
        QCOMPARE(QString::fromStdString(put.json().at("previous_ids").dump()), QStringLiteral(R"(["11","12","13"])"));
        QCOMPARE(QString::fromStdString(put.json().at("ordered_ids").dump()), QStringLiteral(R"(["12","13","11"])"));

        QTRY_COMPARE_WITH_TIMEOUT(page.shownNames(), (QStringList{"甲", "乙", "丙"}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!toasts.isEmpty(), 10000);
        // The service's own message has to reach the toast unchanged, with its kind as the second
        // argument.
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("排序已变化,请刷新"));
        QCOMPARE(toasts.at(0).at(1).toString(), QStringLiteral("error"));
    }
};

// Written out because QTEST_MAIN runs a single test class and there are two here. The application
// object comes first, since widgets can't be created without it.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    int status = 0;
    {
        ManagementTableReorderTest reorder;
        // qExec returns non-zero when a test failed, and |= keeps such a result even if the second
        // class passes.
        status |= QTest::qExec(&reorder, argc, argv);
    }
    {
        ManagementTableServiceTest service;
        status |= QTest::qExec(&service, argc, argv);
    }
    return status;
}

#include "tst_management_table_reorder.moc"
