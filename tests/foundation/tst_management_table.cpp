/*
 * Checks a ManagementTable inside a test window by its results: measured and final column widths,
 * row heights, scroll ranges, painted pixels, sort requests and the rows that get cell widgets.
 * The helpers feed the same strings to the measuring callbacks and to the cell widgets, so a test
 * can work out an expected width by itself. Options go into the table through TableHost or
 * setOptions, and requests come back through callbacks such as onSort, which may hand over new
 * options before they return. Theme and text scale are process-wide, so a cleanup step puts them
 * back between tests.
 */
#include "foundation/components/media/glyph_icon.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_sort_header.h"
#include "foundation/components/table/table_value.h"
#include "foundation/ui/theme_manager.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"
#include "support/table_host.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The text names its own row and column, so a failed comparison shows which cell was mixed up.
QString cellText(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

// A table of `rows` × `columns` text cells; business column 1 is left empty
// so colours can be sampled away from any text.
ManagementTableOptions textTable(int rows, int columns = 3)
{
    ManagementTableOptions options;
    for (int c = 0; c < columns; ++c) {
        options.headers << QStringLiteral("列%1").arg(c);
        // The lambda takes c by value, since it is called after the loop has ended. It reports
        // text for column 1 as well, although that column gets no widget, so the width of column 1
        // is still measured from texts such as r0c1.
        options.columns << TableColumn::flexible(60, std::numeric_limits<qreal>::infinity(),
                                                 [c](int row) { return std::optional<QString>(cellText(row, c)); });
    }
    // Row height and header height are left unset, so tests that build on this table and have 50
    // and 42 in their sums rely on the table's defaults.
    options.rowCount = rows;
    options.cellBuilder = [](int row, int column) -> QWidget * {
        // A null return is a valid answer: the cell then has no widget, and the row's background
        // shows through.
        if (column == 1)
            return nullptr;
        return new TableValue(cellText(row, column));
    };
    return options;
}

// Asks the table for its font at the moment of the call, so an expected width has to be computed
// after any change of text scale, not before it.
qreal textWidth(const ManagementTable *table, const QString &text)
{
    return QFontMetricsF(table->textFont()).horizontalAdvance(text);
}

// Grabs the whole window instead of the one widget, so the colour includes whatever is painted
// behind or over the widget. The point is in the widget's own coordinates and mapTo converts it,
// which requires the widget to be a descendant of the window.
QColor pixelAt(QWidget &window, QWidget *widget, QPoint point)
{
    const QImage image = window.grab().toImage();
    return image.pixelColor(widget->mapTo(&window, point));
}

// Lets a channel differ by up to 2, because blended colours are rounded: an expected 245 accepts
// 243 to 247. Alpha is not compared.
bool near(const QColor &actual, const QColor &expected)
{
    return std::abs(actual.red() - expected.red()) <= 2 && std::abs(actual.green() - expected.green()) <= 2
           && std::abs(actual.blue() - expected.blue()) <= 2;
}

// The dimmed look: the row at 68 % over black at 12 % over the surface.
QColor dimmed(const QColor &row, const QColor &surface)
{
    // On a white surface a white row gives 0.68 × 255 + 0.32 × 0.88 × 255 = 245.2, so 245. A row
    // channel of 0x60 (96) over white gives 65.3 + 71.8 = 137.1, so 137. The surface still counts
    // under a coloured row, hence the two parameters.
    auto channel = [](int r, int s) { return int(std::lround(0.68 * r + 0.32 * (0.88 * s))); };
    return QColor(channel(row.red(), surface.red()), channel(row.green(), surface.green()),
                  channel(row.blue(), surface.blue()));
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table for the
// test of the same name, which then runs once for each row and reads its values with QFETCH.
class ManagementTableTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and each data row, also when a check failed, so a dark theme or a
    // larger text scale can't leak into the next one and shift its colours or widths.
    void cleanup()
    {
        ThemeManager::instance().setDark(false);
        UiMetrics::instance().setTextScale(1.0);
    }

    // rowCount and texts are separate, so a table can have more rows than listed texts. widestLine
    // is the longest line expected to count; an empty one means that no text counts and the header
    // alone sets the width.
    void measuresHeadersAndTexts_data()
    {
        QTest::addColumn<bool>("sortable");
        QTest::addColumn<int>("ownPadding"); // horizontal padding of the column's cells on each side, -1 none
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QStringList>("texts"); // row r shows texts[r]; "-" is no text; later rows "短"
        QTest::addColumn<QString>("widestLine");

        QTest::newRow("the widest line of a text counts")
            << false << -1 << 3 << QStringList{"短", "第一行\n这一行是最长的一行文字\n末行", ""}
            << "这一行是最长的一行文字";
        QTest::newRow("absent and empty texts leave the header")
            << false << -1 << 2 << QStringList{"-", ""} << "";
        QTest::newRow("a sortable header has room for its icon") << true << -1 << 1 << QStringList{"-"} << "";
        QTest::newRow("a column's own padding counts for its cells")
            << false << 30 << 1 << QStringList{"名称名称名称名称"} << "名称名称名称名称";
        QStringList many(300, QStringLiteral("短"));
        // Row 250 lies past the 200 rows that are read, so its long text must not widen the
        // column. The rows that are read show one character against the header's two, and with
        // equal padding the header decides.
        many[250] = QStringLiteral("第二百五十行的文字很长很长很长很长很长很长很长");
        QTest::newRow("only the first 200 rows are read") << false << -1 << 300 << many << "短";
    }

    void measuresHeadersAndTexts()
    {
        QFETCH(bool, sortable);
        QFETCH(int, ownPadding);
        QFETCH(int, rowCount);
        QFETCH(QStringList, texts);
        QFETCH(QString, widestLine);

        // The callback is copied along with the options, so the counter sits behind a shared
        // pointer; a counter captured by value would be raised in the copy and stay 0 here.
        auto reads = std::make_shared<int>(0);
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称")};
        options.columns = {TableColumn::flexible(0, std::numeric_limits<qreal>::infinity(),
                                                 [texts, reads](int row) -> std::optional<QString> {
                                                     ++*reads;
                                                     // Rows past the end of the list fall back to the
                                                     // default text. The "-" marker becomes nullopt
                                                     // below, which keeps a missing text apart from an
                                                     // empty one.
                                                     const QString text = texts.value(row, QStringLiteral("短"));
                                                     if (text == QLatin1String("-"))
                                                         return std::nullopt;
                                                     return text;
                                                 })};
        options.rowCount = rowCount;
        if (sortable)
            options.sortableColumns = {0};
        if (ownPadding >= 0)
            options.columnPadding = {{0, QMargins(ownPadding, 0, ownPadding, 0)}};
        // No widgets are needed, as the measured widths come from the text callback and the
        // header.
        options.cellBuilder = [](int, int) { return nullptr; };
        TableHost host(options, QSize(200, 400));

        const int padding = ownPadding >= 0 ? ownPadding : 10;
        qreal expected = textWidth(host.table, QStringLiteral("名称")) + (sortable ? 20 : 0) + 20;
        if (!widestLine.isEmpty())
            expected = std::max(expected, textWidth(host.table, widestLine) + 2 * padding);
        expected += 1;
        QCOMPARE(host.table->measuredWidths().size(), 1);
        QVERIFY2(std::abs(host.table->measuredWidths()[0] - expected) < 1e-6,
                 qPrintable(QStringLiteral("%1 instead of %2").arg(host.table->measuredWidths()[0]).arg(expected)));
        QVERIFY(*reads <= std::min(rowCount, 200) * 2); // measured once per build, at most twice here
    }

    // Changes nothing but the scale and never calls setOptions, so the table has to notice the
    // change and measure again by itself.
    void textScaleEnlargesTheMeasuringFont()
    {
        TableHost host(textTable(3), QSize(100, 400));
        const qreal before = host.table->measuredWidths()[0];
        UiMetrics::instance().setTextScale(1.5);
        QCOMPARE(host.table->textFont().pixelSize(), 18);
        qreal expected = textWidth(host.table, QStringLiteral("列0")) + 20;
        for (int r = 0; r < 3; ++r)
            expected = std::max(expected, textWidth(host.table, cellText(r, 0)) + 20);
        QVERIFY(std::abs(host.table->measuredWidths()[0] - (expected + 1)) < 1e-6);
        QVERIFY(host.table->measuredWidths()[0] > before);
    }

    void sortHeaderAsksForTheNextState_data()
    {
        QTest::addColumn<int>("sortColumn"); // -1 none
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<int>("expectedNext"); // 0 descending, 1 ascending, -1 default
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("value");
        QTest::addColumn<uint>("glyph");

        QTest::newRow("no sort asks for descending")
            << -1 << true << 0 << "点击按时间降序排列" << "默认排序" << uint(0xe5d7);
        // Column 0 is the sorted one, while the header under test belongs to column 1. It must
        // therefore look and act as if nothing were sorted, with the tool tip, value and glyph of
        // the row before.
        QTest::newRow("another column sorted asks for descending")
            << 0 << false << 0 << "点击按时间降序排列" << "默认排序" << uint(0xe5d7);
        QTest::newRow("descending asks for ascending")
            << 1 << false << 1 << "点击按时间升序排列" << "降序" << uint(0xe5db);
        QTest::newRow("ascending asks for the default order")
            << 1 << true << -1 << "点击恢复默认排序" << "升序" << uint(0xe5d8);
    }

    void sortHeaderAsksForTheNextState()
    {
        QFETCH(int, sortColumn);
        QFETCH(bool, ascending);
        QFETCH(int, expectedNext);
        QFETCH(QString, toolTip);
        QFETCH(QString, value);
        QFETCH(uint, glyph);

        QList<std::pair<int, std::optional<bool>>> asked;
        ManagementTableOptions options = textTable(2);
        // The tool tips contain the header text, so column 1 needs the name that occurs in the
        // expected strings.
        options.headers = {QStringLiteral("名称"), QStringLiteral("时间"), QStringLiteral("备注")};
        options.sortableColumns = {0, 1};
        // For -1 the index stays an empty optional, which is how the options say that no column is
        // sorted.
        if (sortColumn >= 0)
            options.sortColumnIndex = sortColumn;
        options.sortAscending = ascending;
        options.onSort = [&asked](int column, std::optional<bool> next) { asked.append({column, next}); };
        TableHost host(options);

        auto *header = byKey<TableSortHeader>(host.table, QStringLiteral("table-sort-1"));
        QVERIFY(header);
        QCOMPARE(header->toolTip(), toolTip);
        // The interface belongs to Qt's accessibility cache and must not be deleted here.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(header);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Value), value);
        auto *icon = byKey<GlyphIcon>(header, QStringLiteral("table-sort-icon"));
        QVERIFY(icon);
        QCOMPARE(uint(icon->glyph()), glyph);
        const Theme &theme = ThemeManager::instance().theme();
        QCOMPARE(icon->color(), sortColumn == 1 ? theme.colors.onSurface : theme.colors.onSurfaceVariant);
        // Column 2 is not listed in sortableColumns, so it must have no sort header at all.
        QVERIFY(!byKey(host.table, QStringLiteral("table-sort-2")));

        QTest::mouseClick(header, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].first, 1);
        // -1 becomes nullopt, 0 becomes false and 1 becomes true. The first two must stay apart:
        // false asks for descending order, nullopt asks for no sort.
        const std::optional<bool> expected = expectedNext < 0 ? std::nullopt : std::optional<bool>(expectedNext == 1);
        QCOMPARE(asked[0].second, expected);
    }

    void repeatedClicksCycleWhileTheScreenResyncs_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("mouse") << 0;
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }

    void repeatedClicksCycleWhileTheScreenResyncs()
    {
        QFETCH(int, key);
        // The screen keeps the sort state and passes new options from inside
        // the click, which replaces the clicked header.
        struct Screen
        {
            std::optional<int> column;
            bool ascending = true;
            QList<std::optional<bool>> asked;
            ManagementTable *table = nullptr;

            // Builds fresh options from the present state. The callback captures this, so the
            // Screen has to keep its address and outlive the table; it is declared before the
            // host, which is therefore destroyed first.
            ManagementTableOptions options()
            {
                ManagementTableOptions result = textTable(4);
                result.sortableColumns = {2};
                result.sortColumnIndex = column;
                result.sortAscending = ascending;
                result.onSort = [this](int c, std::optional<bool> next) {
                    asked.append(next);
                    // The new state is stored before the sync, because options() reads it. Over
                    // three clicks the requests are false, true and nullopt: column becomes 2, 2
                    // and then empty, and ascending becomes false, true and true.
                    column = next ? std::optional<int>(c) : std::nullopt;
                    ascending = next.value_or(true);
                    // This replaces the options that hold the running callback, so it has to stay
                    // the last statement: nothing captured may be used after it.
                    table->setOptions(options());
                };
                return result;
            }
        } screen;
        TableHost host(screen.options());
        // The callback reaches the table through this pointer, so it must be set before the first
        // click.
        screen.table = host.table;
        host.table->setOptions(screen.options());

        // Key presses need keyboard focus, which Qt gives to a widget only in the active window.
        // Mouse clicks are sent straight to the header and do without this step.
        if (key) {
            host.table->window()->show();
            QApplication::setActiveWindow(host.table->window());
            QVERIFY(QTest::qWaitForWindowActive(host.table->window()));
            visibleByKey<TableSortHeader>(host.table, QStringLiteral("table-sort-2"))->setFocus(Qt::TabFocusReason);
        }
        for (int click = 0; click < 3; ++click) {
            // Looked up again on each pass, since the sync inside the previous click replaced the
            // header and an old pointer would be stale.
            auto *header = visibleByKey<TableSortHeader>(host.table, QStringLiteral("table-sort-2"));
            QVERIFY(header);
            if (key) {
                // The operator presses again where the focus is: the rebuilt
                // header of the same column.
                QCOMPARE(QApplication::focusWidget(), header);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            } else {
                QTest::mouseClick(header, Qt::LeftButton);
            }
            // Objects given to deleteLater stay alive until their event is handled. Naming the
            // event type flushes them here, so the count after the loop sees the live header and
            // no replaced ones.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(screen.asked, (QList<std::optional<bool>>{false, true, std::nullopt}));
        QCOMPARE(screen.column, std::nullopt);
        QCOMPARE(host.table->findChildren<TableSortHeader *>(QStringLiteral("table-sort-2")).size(), 1);
    }

    // With onSort empty, the header still shows the sort state and names the next one in its tool
    // tip, but it reports that it isn't clickable and has no hand cursor.
    void withoutHandlerTheSortHeaderOnlyShows()
    {
        ManagementTableOptions options = textTable(2);
        options.sortableColumns = {0};
        options.sortColumnIndex = 0;
        options.sortAscending = false;
        TableHost host(options);
        auto *header = byKey<TableSortHeader>(host.table, QStringLiteral("table-sort-0"));
        QVERIFY(header);
        QVERIFY(!header->clickable());
        QCOMPARE(header->toolTip(), QStringLiteral("点击按列0升序排列"));
        QCOMPARE(byKey<GlyphIcon>(header, QStringLiteral("table-sort-icon"))->glyph(), char32_t(0xe5db));
        QVERIFY(header->cursor().shape() != Qt::PointingHandCursor);
        QTest::mouseClick(header, Qt::LeftButton); // nothing to call, nothing breaks
    }

    // Two ways of counting meet here. Options such as sortableColumns and columnPadding count
    // business columns, while cellWidget, columnWidths and measuredWidths count displayed ones.
    // With the index column shown, business column 0 is displayed column 1.
    void indexColumnNumbersRowsFromTheBase()
    {
        ManagementTableOptions options = textTable(10);
        options.showIndex = true;
        options.indexBase = 21;
        options.sortableColumns = {0};
        options.columnPadding = {{0, QMargins(30, 0, 30, 0)}};
        options.rowHeight = 50;
        // The checks below need all ten rows to be built, and 42 + 10 × 50 = 542 fits into the
        // height of 800.
        TableHost host(options, QSize(900, 800));
        ManagementTable *table = host.table;

        QVERIFY(byKey(table, QStringLiteral("management-table-body")));
        QWidget *header = byKey(table, QStringLiteral("management-table-header"));
        QVERIFY(header);
        bool numberHeader = false;
        for (QLabel *label : header->findChildren<QLabel *>())
            numberHeader = numberHeader || label->text() == QStringLiteral("序号");
        QVERIFY(numberHeader);

        QCOMPARE(table->builtRows().size(), 10);
        // Row 0 shows the base itself, so row 9 shows 21 + 9 = 30.
        QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(0, 0))->text(), QStringLiteral("21"));
        QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(9, 0))->text(), QStringLiteral("30"));
        QCOMPARE(qobject_cast<TableValue *>(table->cellWidget(0, 1))->primary()->fullText(), cellText(0, 0));

        // Business keys: the sort header of business column 0 stands in the
        // second displayed column, and its padding is the one of column 0.
        auto *sort = byKey(table, QStringLiteral("table-sort-0"));
        QVERIFY(sort);
        QVERIFY(sort->mapTo(header, QPoint(0, 0)).x() >= 60);
        // The index column has a set width of 60 and is not measured, hence the 0; its entry is
        // still there, so both lists keep the same indices.
        QCOMPARE(table->measuredWidths()[0], 0.0);
        QCOMPARE(table->columnWidths()[0], 60.0);
        // The cells bring their own 2 × 30 of padding, while the header below has 20 for the icon
        // and 20 for the usual padding. The larger sum plus 1 is the measured width.
        qreal widest = 0;
        for (int r = 0; r < 10; ++r)
            widest = std::max(widest, textWidth(table, cellText(r, 0)) + 60);
        const qreal headerWidth = textWidth(table, QStringLiteral("列0")) + 20 + 20;
        QVERIFY(std::abs(table->measuredWidths()[1] - (std::max(widest, headerWidth) + 1)) < 1e-6);
    }

    void heightFollowsRowsAndRoom_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("visibleRows"); // -1 none
        QTest::addColumn<bool>("shrinkWrap");
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("scrollRange");

        // Heights are 42 for the header and 50 for a row. Five rows give 42 + 250 = 292, and the
        // 35 rows out of view give a scroll range of 1750.
        QTest::newRow("sized for five of forty rows") << 40 << 5 << false << 1000 << 42 + 250 << 35 * 50;
        // A room of 200 leaves 200 - 42 = 158 for the rows, so the range grows to 2000 - 158 =
        // 1842.
        QTest::newRow("less room than rows") << 40 << 5 << false << 200 << 200 << 40 * 50 - 158;
        QTest::newRow("all rows when no visible count") << 3 << -1 << false << 1000 << 42 + 150 << 0;
        QTest::newRow("no rows show only the header") << 0 << -1 << false << 1000 << 42 << 0;
        // A visible count reserves its height even when there are no rows: the table stays 292
        // high instead of falling to 42.
        QTest::newRow("no rows with a visible count") << 0 << 5 << false << 1000 << 42 + 250 << 0;
        // Shrink-wrapping overrides the visible count of 5: the height is 42 + 12 × 50 = 642 and
        // nothing is left to scroll.
        QTest::newRow("shrink-wrapped rows never scroll") << 12 << 5 << true << 1000 << 42 + 600 << 0;
    }

    void heightFollowsRowsAndRoom()
    {
        QFETCH(int, rowCount);
        QFETCH(int, visibleRows);
        QFETCH(bool, shrinkWrap);
        QFETCH(int, room);
        QFETCH(int, height);
        QFETCH(int, scrollRange);

        ManagementTableOptions options = textTable(rowCount);
        if (visibleRows >= 0)
            options.visibleRows = visibleRows;
        options.shrinkWrap = shrinkWrap;
        TableHost host(options, QSize(800, room));
        QCOMPARE(host.table->height(), height);
        QCOMPARE(host.table->verticalScrollBar()->maximum(), scrollRange);
        if (rowCount == 0)
            QVERIFY(host.table->builtRows().isEmpty());
        // A shrink-wrapped table has no part out of view, so it pays for a widget in every row.
        if (shrinkWrap)
            QCOMPARE(host.table->builtRows().size(), rowCount);
    }

    void autoRowHeightGrowsRowsWithTheirContent_data()
    {
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("place"); // 0 top, 1 middle, 2 bottom
        QTest::newRow("top") << int(Qt::AlignTop) << 0;
        QTest::newRow("middle") << int(Qt::AlignVCenter) << 1;
        QTest::newRow("bottom") << int(Qt::AlignBottom) << 2;
    }

    void autoRowHeightGrowsRowsWithTheirContent()
    {
        QFETCH(int, vertical);
        QFETCH(int, place);
        // Column 0 sets the height of its row, and column 1 holds a box 20 high whose position is
        // checked. Contents of 30, 90 and 120 give rows of 50, 90 and 120, because a row never
        // gets lower than the normal 50.
        const QList<int> contentHeights{30, 90, 120};
        ManagementTableOptions options = textTable(3, 2);
        options.autoRowHeight = true;
        options.cellAlignment = Qt::AlignLeft | Qt::Alignment(vertical);
        options.cellBuilder = [contentHeights](int row, int column) {
            auto *box = new QWidget;
            box->setFixedSize(40, column == 0 ? contentHeights[row] : 20);
            return box;
        };
        TableHost host(options, QSize(800, 800));
        ManagementTable *table = host.table;
        const QList<int> heights{50, 90, 120};
        int top = 0;
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(table->rowWidget(row)->height(), heights[row]);
            QCOMPARE(table->rowWidget(row)->y(), top);
            // In the middle case the box stands at (50 - 20) / 2 = 15, then at 35 and 50; in the
            // bottom case at 30, 70 and 100. These positions are relative to the row, while the
            // row's own y is the sum of the rows above it.
            const int expected = place == 0 ? 0 : place == 1 ? (heights[row] - 20) / 2 : heights[row] - 20;
            QCOMPARE(table->cellWidget(row, 1)->y(), expected);
            top += heights[row];
        }
        QCOMPARE(table->height(), 42 + top);
    }

    void horizontalScrollShowsOnceWiderThanTheRoom_data()
    {
        QTest::addColumn<qreal>("lastWidth");
        QTest::addColumn<int>("range");
        QTest::newRow("narrower fills the room") << qreal(200) << 0;
        // The first column takes 300 of the 600, so 300.4 is 0.4 too wide and gives no range,
        // while 300.6 in the next row is 0.6 too wide and gives a range of 1.
        QTest::newRow("half a pixel over does not scroll") << qreal(300.4) << 0;
        QTest::newRow("more than half a pixel over scrolls") << qreal(300.6) << 1;
        QTest::newRow("much wider scrolls the excess") << qreal(600) << 300;
    }

    void horizontalScrollShowsOnceWiderThanTheRoom()
    {
        QFETCH(qreal, lastWidth);
        QFETCH(int, range);
        ManagementTableOptions options = textTable(3, 2);
        options.columns = {TableColumn::fixed(300), TableColumn::fixed(lastWidth)};
        TableHost host(options, QSize(600, 400));
        ManagementTable *table = host.table;
        QCOMPARE(table->viewport()->width(), 600);
        QCOMPARE(table->horizontalScrollBar()->maximum(), range);
        QCOMPARE(table->horizontalScrollBar()->isVisible(), range > 0);
        // Without scrolling, the columns take at least the whole room: 500 is stretched to 600,
        // but 600.4 stays 600.4 and is not cut back.
        if (range == 0)
            QVERIFY(std::abs(table->totalWidth() - std::max<qreal>(600, 300 + lastWidth)) < 1e-6);

        // The header scrolls sideways with the rows.
        table->horizontalScrollBar()->setValue(range);
        QWidget *body = byKey(table, QStringLiteral("management-table-body"));
        QCOMPARE(body->x(), -range);
        // The header is a child of the body, so moving the body to -range carries the header and
        // the rows together and they can't drift apart.
        QCOMPARE(byKey(table, QStringLiteral("management-table-header"))->parentWidget(), body);
    }

    void rowsShowTheirColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("surface");
        QTest::addColumn<QColor>("header");
        QTest::newRow("light") << false << QColor(0xFF, 0xFF, 0xFF) << QColor(0xEE, 0xEE, 0xEE);
        QTest::newRow("dark") << true << QColor(0x2A, 0x2A, 0x2A) << QColor(0x33, 0x33, 0x33);
    }

    void rowsShowTheirColours()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, surface);
        QFETCH(QColor, header);
        // Set before the table is built, so it is created and painted under the theme being
        // tested.
        ThemeManager::instance().setDark(dark);

        const QColor own(0xE0, 0x60, 0x40);
        ManagementTableOptions options = textTable(4);
        // Odd rows have their own colour and rows from 2 on are dimmed, so four rows cover the
        // four combinations: plain, own colour, dimmed plain and dimmed own colour.
        options.rowColor = [own](int row) { return row % 2 == 1 ? std::optional<QColor>(own) : std::nullopt; };
        options.rowDimmed = [](int row) { return row >= 2; };
        TableHost host(options);
        ManagementTable *table = host.table;
        // The middle of column 1, half way down a row 50 high. That column has no cell widget, so
        // no text can lie under the sampled pixel.
        const QPoint empty(int(table->columnWidths()[0] + table->columnWidths()[1] / 2), 25);

        QVERIFY(near(pixelAt(host.window, table->rowWidget(0), empty), surface));
        QVERIFY(near(pixelAt(host.window, table->rowWidget(1), empty), own));
        QVERIFY2(near(pixelAt(host.window, table->rowWidget(2), empty), dimmed(surface, surface)),
                 qPrintable(pixelAt(host.window, table->rowWidget(2), empty).name()));
        QVERIFY2(near(pixelAt(host.window, table->rowWidget(3), empty), dimmed(own, surface)),
                 qPrintable(pixelAt(host.window, table->rowWidget(3), empty).name()));
        QWidget *band = byKey(table, QStringLiteral("management-table-header"));
                QVERIFY(near(pixelAt(host.window, band, QPoint(empty.x(), 10)), header));
    }

    void tableValueElidesWhatDoesNotFit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("elided");
        QTest::newRow("fits") << "甲乙" << false;
        QTest::newRow("too long") << "这是一段放不下的很长很长的文字<b>粗</b>" << true;
    }

    // The column is fixed at 100, so the length of the text alone decides whether it is elided.
    void tableValueElidesWhatDoesNotFit()
    {
        QFETCH(QString, text);
        QFETCH(bool, elided);
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称")};
        options.columns = {TableColumn::fixed(100)};
        options.rowCount = 1;
        options.cellBuilder = [text](int, int) { return new TableValue(text, QStringLiteral("副")); };
        TableHost host(options, QSize(100, 300));
        QCOMPARE(host.table->columnWidths(), QList<qreal>{100});
        auto *value = qobject_cast<TableValue *>(host.table->cellWidget(0, 0));
        QVERIFY(value);
        TableValueLine *line = value->primary();
        QCOMPARE(line->isElided(), elided);
        QCOMPARE(line->textFormat(), Qt::PlainText);
        if (elided) {
            QVERIFY(line->text() != text);
            QVERIFY(line->text().endsWith(QChar(0x2026)));
            // Qt treats a tool tip that looks like markup as rich text, so the full text has to be
            // escaped there. The line itself is set to plain text and shows the tags as typed.
            QVERIFY(line->toolTip().contains(QStringLiteral("&lt;b&gt;粗&lt;/b&gt;")));
            // Selecting in an elided line could yield no more than the shortened text; the full
            // text is in the tool tip.
            QVERIFY(!line->isSelectable());
            QVERIFY(QFontMetricsF(line->font()).horizontalAdvance(text) > line->width());
        } else {
            QCOMPARE(line->text(), text);
            QVERIFY(line->toolTip().isEmpty());
            QVERIFY(line->isSelectable());
        }
        // The pointer coming over the line makes it selectable when it shows its whole text.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(line, &enter);
        QCOMPARE(bool(line->textInteractionFlags() & Qt::TextSelectableByMouse), !elided);
        const Theme &theme = ThemeManager::instance().theme();
        QCOMPARE(value->secondary()->palette().color(QPalette::WindowText), theme.colors.onSurfaceVariant);
        QCOMPARE(line->palette().color(QPalette::WindowText), theme.colors.onSurface);
        // The second line begins at least 4 pixels below the bottom of the first, so the two can't
        // overlap whatever the font height.
        QVERIFY(value->secondary()->y() >= line->y() + line->height() + 4);
    }

    void rebuildAsksOnlyForVisibleCells()
    {
        auto calls = std::make_shared<QList<int>>();
        ManagementTableOptions options = textTable(40);
        options.visibleRows = 5;
        // Notes the row before it decides on the answer, so the list counts requests, including
        // those answered with null.
        options.cellBuilder = [calls](int row, int column) -> QWidget * {
            calls->append(row);
            return column == 0 ? new TableValue(cellText(row, column)) : nullptr;
        };
        TableHost host(options);
        ManagementTable *table = host.table;
        QCOMPARE(table->builtRows(), (QList<int>{0, 1, 2, 3, 4}));

        calls->clear();
        table->setOptions(options);
        for (int row : std::as_const(*calls))
            QVERIFY2(row < 5, qPrintable(QString::number(row)));
        // New options drop the old cells, so the 5 visible rows are asked again for their 3
        // columns, 15 requests in all. The other 35 rows are left alone.
        QCOMPARE(calls->size(), 5 * 3);

        calls->clear();
        // 100 / 50 puts row 2 at the top. Rows 2 to 4 were in view before and keep their cells, so
        // the builder is asked for rows 5 and 6 alone.
        table->verticalScrollBar()->setValue(100); // rows 2 to 6 in view
        QCOMPARE(table->builtRows(), (QList<int>{2, 3, 4, 5, 6}));
        QCOMPARE(QSet<int>(calls->cbegin(), calls->cend()), (QSet<int>{5, 6}));
        // Row widgets are placed relative to the scroll position: 5 × 50 - 100 = 150.
        QCOMPARE(table->rowWidget(5)->y(), 5 * 50 - 100);
    }

    void aCellButtonMayResyncTheTableFromItsClick()
    {
        struct Screen
        {
            ManagementTable *table = nullptr;
            int syncs = 0;
            ManagementTableOptions options()
            {
                ManagementTableOptions result = textTable(3);
                result.cellBuilder = [this](int row, int column) -> QWidget * {
                    if (column != 1)
                        return new TableValue(cellText(row, column));
                    auto *button = new QPushButton(QStringLiteral("刷新"));
                    button->setObjectName(QStringLiteral("row-action-%1").arg(row));
                    // The connection has no context object and lasts as long as the button. Its
                    // lambda captures the Screen, not the button, and setOptions comes last,
                    // because it may replace the very button whose signal is being handled.
                    QObject::connect(button, &QPushButton::clicked, [this] {
                        ++syncs;
                        table->setOptions(options());
                    });
                    return button;
                };
                return result;
            }
        } screen;
        TableHost host(screen.options());
        screen.table = host.table;
        host.table->setOptions(screen.options());

        for (int click = 0; click < 2; ++click) {
            auto *button = visibleByKey<QPushButton>(host.table, QStringLiteral("row-action-1"));
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(screen.syncs, 2);
        // Replaced buttons keep their object name, so any that survived the flush would be counted
        // here.
        QCOMPARE(host.table->findChildren<QPushButton *>(QStringLiteral("row-action-1")).size(), 1);
    }

    void aMillionRowsBuildOnlyWhatShows()
    {
        auto reads = std::make_shared<int>(0);
        auto built = std::make_shared<int>(0);
        ManagementTableOptions options;
        options.headers = {QStringLiteral("名称")};
        options.columns = {TableColumn::flexible(60, std::numeric_limits<qreal>::infinity(), [reads](int row) {
            ++*reads;
            return std::optional<QString>(cellText(row, 0));
        })};
        // At 50 a row the content would be 50,000,000 pixels high, more than the 16,777,215 a
        // QWidget can measure, so the rows can't all stand in one widget of full height.
        options.rowCount = 1'000'000;
        options.visibleRows = 6;
        options.showIndex = true;
        options.cellBuilder = [built](int row, int) {
            ++*built;
            return new TableValue(cellText(row, 0));
        };
        TableHost host(options);
        ManagementTable *table = host.table;
        // One measuring pass reads 200 rows, so the count must be a multiple of 200, and the limit
        // of 400 allows two passes.
        QCOMPARE(*reads % 200, 0);
        QVERIFY(*reads <= 400);
        QCOMPARE(table->builtRows().size(), 6);

        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        QCOMPARE(table->builtRows().last(), 999'999);
        // Numbering starts at 1 when no base is set, so row 999,999 shows 1000000.
        QCOMPARE(qobject_cast<QLabel *>(table->cellWidget(999'999, 0))->text(), QStringLiteral("1000000"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A row has one TableValue, so six rows in view need six, and the limit leaves some slack
        // for spare ones. The jump to the end must not build the rows it passes.
        QVERIFY(table->findChildren<TableValue *>().size() <= 16);
        QVERIFY(*built < 40);
    }

    void unequalHeadersAndColumnsUseTheShorter()
    {
        // Has to stand before the table is built, since the warning comes while it takes its
        // options. Qt Test also fails the test when the announced message never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("differ in length")));
        auto columnsAsked = std::make_shared<QSet<int>>();
        ManagementTableOptions options = textTable(3, 2);
        // Three headers now face two columns. The extra header is left out, and the builder must
        // not be asked for a column 2.
        options.headers << QStringLiteral("多余");
        options.cellBuilder = [columnsAsked](int row, int column) -> QWidget * {
            columnsAsked->insert(column);
            return row == 1 ? nullptr : new TableValue(cellText(row, column));
        };
        TableHost host(options);
        QCOMPARE(host.table->columnWidths().size(), 2);
        QCOMPARE(*columnsAsked, (QSet<int>{0, 1}));
        // cellWidget returns null where the builder did, so a caller has to check before using the
        // result.
        QVERIFY(!host.table->cellWidget(1, 0));
    }
};

// Creates the application object and runs the class. The moc include is needed because the
// Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(ManagementTableTest)
#include "tst_management_table.moc"
