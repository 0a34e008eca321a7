/*
 * Checks how ManagementTable builds, measures and keeps rows whose heights come from their
 * content, and which header widgets survive a change of options. The row tests make options with
 * autoTable, place them in a TableHost, drive the scroll bar or the mouse, and then read the row
 * widgets. verifyRowsCoverTheView checks the state after a scroll or rebuild, while firstRowInView
 * picks an anchor row whose place is compared later. After setOptions the tests flush deferred
 * deletes, so that replaced widgets are gone before any lookup.
 */
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_sort_header.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"
#include "support/table_host.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Row coordinates start below the header, so this value is needed again wherever they meet
// viewport or table coordinates. A viewport 600 high leaves 600 - 42 = 558 for the rows.
constexpr int headerHeight = 42;

using HeightOf = std::function<int(int row)>;

// An auto-height table whose first column holds a box `heightOf(row)` high;
// the second column is text. Every built cell is counted in `built`.
ManagementTableOptions autoTable(int rows, HeightOf heightOf, std::shared_ptr<int> built = {})
{
    // The callbacks hold heightOf and built by value, so both outlive this call. With a null built
    // nothing is counted.
    ManagementTableOptions options;
    options.headers = {QStringLiteral("内容"), QStringLiteral("名称")};
    options.columns = {TableColumn::fixed(200),
                       TableColumn::flexible(80, std::numeric_limits<qreal>::infinity(), [](int row) {
                           // Row 150 has its long text only here; the cell built for it shows the
                           // ordinary short name. A column wide enough for the long text therefore
                           // got its width from this callback, not from a built cell.
                           return std::optional<QString>(row == 150 ? QStringLiteral("第一百五十行有一段特别长的名称文字")
                                                                    : QStringLiteral("名称%1").arg(row));
                       })};
    options.rowCount = rows;
    options.rowHeight = 50;
    options.headerHeight = headerHeight;
    options.autoRowHeight = true;
    options.rowKey = [](int row) { return QStringLiteral("row-%1").arg(row); };
    options.cellBuilder = [heightOf, built](int row, int column) -> QWidget * {
        if (built)
            ++*built;
        if (column == 1)
            return new TableValue(QStringLiteral("名称%1").arg(row));
        auto *box = new QWidget;
        box->setFixedSize(40, heightOf(row));
        return box;
    };
    return options;
}

int rowsClipHeight(const ManagementTable *table)
{
    return table->viewport()->height() - headerHeight;
}

// The built rows stand one below the other without gaps or overlaps, and
// together cover the whole view.
void verifyRowsCoverTheView(const ManagementTable *table)
{
    // A failed check returns from this helper only: the test is marked as failed, but its next
    // statements still run.
    const QList<int> rows = table->builtRows();
    QVERIFY(!rows.isEmpty());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        QCOMPARE(rows[i], rows[i - 1] + 1);
        const QWidget *above = table->rowWidget(rows[i - 1]);
        QCOMPARE(table->rowWidget(rows[i])->y(), above->y() + above->height());
    }
    QVERIFY2(table->rowWidget(rows.first())->y() <= 0,
             qPrintable(QString::number(table->rowWidget(rows.first())->y())));
    const QWidget *last = table->rowWidget(rows.last());
    // Once the table's last row is built there is nothing left to fill with, so the rows may then
    // end above the bottom edge.
    if (rows.last() < table->options().rowCount - 1)
        QVERIFY(last->y() + last->height() >= rowsClipHeight(table));
}

// The first row whose widget reaches into the view, and its place.
std::pair<int, int> firstRowInView(const ManagementTable *table)
{
    // A row that ends exactly at the top edge is passed over: y -60 with height 60 does not count,
    // y -30 with height 60 does. When the rows cover the view, the returned y is therefore 0 or
    // negative. A row of -1 means that none was found.
    for (int row : table->builtRows()) {
        const QWidget *widget = table->rowWidget(row);
        if (widget->y() + widget->height() > 0)
            return {row, widget->y()};
    }
    return {-1, 0};
}

} // namespace

class ManagementTableRowsInViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and data row. The tests read positions and
    // shifts right after an event, without waiting for an animation to end.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void autoHeightRowsAreBuiltOnlyInView()
    {
        auto built = std::make_shared<int>(0);
        // Heights repeat as 50, 70, 90, 110, 130, a mean of 90. Seven rows (450 + 50 + 70 = 570)
        // fill 558 pixels, so a limit of 12 leaves some slack.
        TableHost host(autoTable(1000, [](int row) { return 50 + row % 5 * 20; }, built), QSize(800, 600));
        ManagementTable *table = host.table;

        QVERIFY2(table->builtRows().size() <= 12, qPrintable(QString::number(table->builtRows().size())));
        QVERIFY(*built <= 2 * 20);
        verifyRowsCoverTheView(table);
        for (int row : table->builtRows())
            QCOMPARE(table->rowWidget(row)->height(), 50 + row % 5 * 20);
        QCOMPARE(table->rowWidget(3)->objectName(), QStringLiteral("row-3"));
        // Widths still come from the first 200 rows, built or not.
        QVERIFY(table->measuredWidths()[1]
                > QFontMetricsF(table->textFont()).horizontalAdvance(QStringLiteral("第一百五十行有一段特别长的名称文字")));
        // The rows not built yet are counted at the mean of the ones measured.
        QVERIFY(table->verticalScrollBar()->maximum() > 1000 * 60);

        *built = 0;
        QScrollBar *bar = table->verticalScrollBar();
        // The counter was reset just before, so the limit below covers this jump alone: the rows
        // passed over must not be built on the way. Half of the range lies near row 500, and 400
        // leaves room for an estimate that is off.
        bar->setValue(bar->maximum() / 2);
        verifyRowsCoverTheView(table);
        QVERIFY(table->builtRows().first() > 400);
        QVERIFY(*built <= 2 * 20);
        for (int row : table->builtRows())
            QCOMPARE(table->rowWidget(row)->height(), 50 + row % 5 * 20);

        bar->setValue(bar->maximum());
        // Measuring the final rows can change the estimated total, so the end is polled while
        // events run. The last row must then meet the bottom edge exactly, although most rows
        // above were only estimated.
        QTRY_COMPARE(table->builtRows().last(), 999);
        verifyRowsCoverTheView(table);
        const QWidget *last = table->rowWidget(999);
        QCOMPARE(last->y() + last->height(), rowsClipHeight(table));
    }

    void measuredRowsAboveTheViewDoNotMoveIt_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("a few rows up") << 200;
        QTest::newRow("a page up") << 500;
    }

    void measuredRowsAboveTheViewDoNotMoveIt()
    {
        QFETCH(int, step);
        // The first rows set the estimate at 60; the later ones are far taller.
        TableHost host(autoTable(1000, [](int row) { return row < 500 ? 60 : 140; }), QSize(800, 600));
        ManagementTable *table = host.table;
        QScrollBar *bar = table->verticalScrollBar();
        bar->setValue(bar->maximum());
        verifyRowsCoverTheView(table);
        // The anchor's y is 0 or less, so after a step of 500 it stands at 500 at most. That is
        // still inside a view 558 high, which is why its widget can be expected to exist.
        const auto [row, y] = firstRowInView(table);
        QVERIFY(row > 500);

        // Scrolling up builds rows that were counted at 60 and measure 140:
        // what was in view moves by the step and no more.
        bar->setValue(bar->value() - step);
        verifyRowsCoverTheView(table);
        QVERIFY(table->rowWidget(row));
        // A smaller scroll value moves the content down: a row at -20 goes to 180 after a step of
        // 200. Each newly measured row above adds 80 pixels to its estimate, and without a
        // correction for them the anchor would land lower.
        QCOMPARE(table->rowWidget(row)->y(), y + step);
    }

    void aRebuildKeepsTheRowAtTheTop()
    {
        // The product is taken first, then the remainder: row 3 gives 111 % 90 = 21 and a height
        // of 71. Neighbouring rows always differ in height, so one estimate for all would not put
        // the anchor back in place.
        const auto heightOf = [](int row) { return 50 + row * 37 % 90; };
        TableHost host(autoTable(1000, heightOf), QSize(800, 600));
        ManagementTable *table = host.table;
        QScrollBar *bar = table->verticalScrollBar();
        bar->setValue(bar->maximum() / 3);
        bar->setValue(bar->value() + 25);
        const auto [row, y] = firstRowInView(table);

        // The scroll bar is not touched from here on, so the table alone has to bring the anchor
        // back to the same pixel.
        table->setOptions(autoTable(1000, heightOf));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        verifyRowsCoverTheView(table);
        QVERIFY(table->rowWidget(row));
        QCOMPARE(table->rowWidget(row)->y(), y);
    }

    void theDraggedThumbStaysWithThePointer()
    {
        TableHost host(autoTable(1000, [](int row) { return row < 500 ? 60 : 140; }), QSize(800, 600));
        ManagementTable *table = host.table;
        QScrollBar *bar = table->verticalScrollBar();
        bar->setValue(bar->maximum());
        const int bottom = bar->value();

        // While the slider is down, the value has to stay where the pointer put it. The rows
        // revealed here were counted at 60 and measure 140; correcting the value by 80 for each
        // would pull the thumb away from the pointer.
        bar->setSliderDown(true);
        bar->setSliderPosition(bottom - 200);
        QCOMPARE(bar->value(), bottom - 200);
        verifyRowsCoverTheView(table);
        bar->setSliderDown(false);
        verifyRowsCoverTheView(table);
    }

    void rowsOfTheirOwnHeightReorder()
    {
        QList<std::pair<int, int>> moves;
        ManagementTableOptions options = autoTable(6, [](int row) { return row % 2 == 0 ? 60 : 100; });
        options.reorderable = true;
        options.onReorder = [&moves](int from, int to) { moves.append({from, to}); };
        // The six rows take 3 * 60 + 3 * 100 = 480 pixels, so all of them fit and none has to be
        // scrolled to.
        TableHost host(options, QSize(800, 700));
        ManagementTable *table = host.table;
        QCOMPARE(table->builtRows().size(), 6);

        const auto middleOf = [table](int row) {
            const QWidget *widget = table->rowWidget(row);
            // Adding the header turns a row's y into table coordinates: row 1 stands at 60 and is
            // 100 high, so its middle is 42 + 60 + 50 = 152.
            return QPoint(30, headerHeight + widget->y() + widget->height() / 2);
        };
        const QPoint start = middleOf(1);
        QWidget *target = table->childAt(start);
        QVERIFY(target);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFrom(table, start));
        // The pointer has to pass the application's drag distance before the press counts as a
        // drag.
        QTest::mouseMove(table, start + QPoint(0, QApplication::startDragDistance() + 2));
        QVERIFY(table->isDragging());
        const QPoint onto = middleOf(4);
        QTest::mouseMove(table, onto);
        QCOMPARE(table->gapRow(), 4);
        // The rows between slide up by the dragged row's own height.
        QCOMPARE(table->rowShift(2), -100.0);
        QCOMPARE(table->rowShift(5), 0.0);
        QTest::mouseRelease(table, Qt::LeftButton, {}, onto);
        QCOMPARE(moves, (QList<std::pair<int, int>>{{1, 4}}));
        QVERIFY(!table->isDragging());
    }

    void aSortToggleMakesOnlyTheChangedHeadersAgain()
    {
        QList<int> firstHandler;
        QList<int> secondHandler;
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称"), QStringLiteral("时间"), QStringLiteral("备注"), QStringLiteral("说明")};
        options.columns = {TableColumn::fixed(120), TableColumn::fixed(120), TableColumn::fixed(120),
                           TableColumn::fixed(120)};
        options.rowCount = 3;
        options.sortableColumns = {0, 1, 2};
        options.sortColumnIndex = 0;
        options.sortAscending = false;
        options.onSort = [&firstHandler](int column, std::optional<bool>) { firstHandler.append(column); };
        options.cellBuilder = [](int row, int column) { return new TableValue(QStringLiteral("%1-%2").arg(row).arg(column)); };
        TableHost host(options);
        ManagementTable *table = host.table;
        // A QPointer turns null when its widget is destroyed, which tells a header that was made
        // again from one that was kept.
        const QPointer<QWidget> name = visibleByKey(table, QStringLiteral("table-sort-0"));
        const QPointer<QWidget> time = visibleByKey(table, QStringLiteral("table-sort-1"));
        const QPointer<QWidget> remark = visibleByKey(table, QStringLiteral("table-sort-2"));
        QVERIFY(name && time && remark);

        options.sortColumnIndex = 1;
        options.onSort = [&secondHandler](int column, std::optional<bool>) { secondHandler.append(column); };
        // Column 0 loses the sort and column 1 gains it, so both headers are made again. Column 2
        // is unsorted before and after and must keep its widget.
        table->setOptions(options);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!name);
        QVERIFY(!time);
        QCOMPARE(visibleByKey(table, QStringLiteral("table-sort-2")), remark.data());
        auto *active = visibleByKey<TableSortHeader>(table, QStringLiteral("table-sort-1"));
        QVERIFY(active);
        QCOMPARE(active->sortValue(), QStringLiteral("降序"));

        // The kept header calls the handler of the latest options.
        QTest::mouseClick(remark, Qt::LeftButton);
        QVERIFY(firstHandler.isEmpty());
        QCOMPARE(secondHandler, QList<int>{2});

        // Its direction alone changes only the active header.
        options.sortAscending = true;
        table->setOptions(options);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(visibleByKey(table, QStringLiteral("table-sort-2")), remark.data());
        QCOMPARE(visibleByKey<TableSortHeader>(table, QStringLiteral("table-sort-1"))->sortValue(),
                 QStringLiteral("升序"));
        QCOMPARE(table->findChildren<TableSortHeader *>(QStringLiteral("table-sort-1")).size(), 1);
    }

    void customHeadersAreAskedForOnEveryBuild()
    {
        auto asked = std::make_shared<int>(0);
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称"), QStringLiteral("备注")};
        options.columns = {TableColumn::fixed(120), TableColumn::fixed(120)};
        options.rowCount = 1;
        options.headerBuilder = [asked](int column) -> QWidget * {
            ++*asked;
            return column == 1 ? new QLabel(QStringLiteral("自定义")) : nullptr;
        };
        options.cellBuilder = [](int, int) { return nullptr; };
        TableHost host(options);
        const int afterFirst = *asked;
        QVERIFY(afterFirst >= 2);
        host.table->setOptions(options);
        // One request for each of the two columns, although the options are unchanged. The first
        // build may ask more often, so its count is only the baseline.
        QCOMPARE(*asked, afterFirst + 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int shown = 0;
        for (QLabel *label : host.table->findChildren<QLabel *>())
            shown += label->text() == QStringLiteral("自定义") ? 1 : 0;
        QCOMPARE(shown, 1);
    }
};

// Qt Test finds the private slots through the meta object. Since the Q_OBJECT class is defined in
// this source file, the .moc has to be included after it.
QTEST_MAIN(ManagementTableRowsInViewTest)
#include "tst_management_table_rows_in_view.moc"
