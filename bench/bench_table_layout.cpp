// Management table against a stock QTableView over the same 100 × 12 texts,
// measured in the same run; each case reports its time as a ratio to the
// stock table's build. The sort toggle of 1,000 rows is compared with a
// QSortFilterProxyModel sorting the same rows under a QTableView.
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

using namespace quorvine::foundation;

namespace {

constexpr int columnCount = 12;
// The first eight columns are flexible and take their width from a text callback; the other four
// are fixed at 120.
constexpr int flexibleColumns = 8;
constexpr QSize windowSize(1200, 600);

// The text depends on row and column alone, so both tables show the same content. The tail of one
// to seven x's varies the text widths: row 9 gives 9 % 7 + 1 = 3, so column 2 reads "数据9-2 xxx".
QString cellText(int row, int column)
{
    return QStringLiteral("数据%1-%2 %3").arg(row).arg(column).arg(QString(row % 7 + 1, QLatin1Char('x')));
}

// Paints what a window of `windowSize` shows of `widget` (a shrink-wrapped
// table is taller; a page scrolls it).
void render(QWidget *widget)
{
    const QSize size = widget->size().boundedTo(windowSize);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
}

// Handling one round of events can post further ones, such as an update after a layout request;
// the second turn picks those up before the caller paints or reads the clock.
void settle()
{
    for (int turn = 0; turn < 2; ++turn)
        QCoreApplication::processEvents();
}

// The UI thread's processor time: the machine running the benchmarks is
// shared, and a ratio of wall-clock times measures its load as much as the code.
template<typename F>
double secondsOf(F &&work)
{
    const double start = quorvine::bench::threadSeconds();
    work();
    return quorvine::bench::threadSeconds() - start;
}

// The median of a few runs of a build that reports its own time, so one slow
// run does not skew a ratio.
template<typename F>
double medianSeconds(F &&build, int runs = 7)
{
    // Needs at least one run, as the middle element is read without a check. Seven runs answer the
    // fourth smallest time; an even number answers the upper of the two middle ones.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(build());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Builds, lays out and paints the stock table; answers the time taken, which
// leaves out tearing it down again.
double buildBaseline()
{
    const double start = quorvine::bench::threadSeconds();
    QStandardItemModel model(100, columnCount);
    for (int c = 0; c < columnCount; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("列%1").arg(c)));
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < columnCount; ++c)
            model.setItem(r, c, new QStandardItem(cellText(r, c)));
    // Declared after the model, so the view is destroyed first and never outlives the model it
    // shows.
    QTableView view;
    view.setModel(&model);
    // The same 50 pixels as the row height in tableOptions, so that a window of equal size has a
    // comparable number of rows to paint.
    view.verticalHeader()->setDefaultSectionSize(50);
    view.resize(windowSize);
    view.show();
    view.resizeColumnsToContents();
    settle();
    render(&view);
    return quorvine::bench::threadSeconds() - start;
}

// Measured once per process, on the first call, and cached for later ones. Benchmarks that call it
// ahead of their loop keep this work out of their iterations; report then reads the cached value.
double baselineSeconds()
{
    static const double seconds = [] {
        buildBaseline(); // warm caches the same way for both tables
        return medianSeconds(buildBaseline);
    }();
    return seconds;
}

// The table over `rows` rows; with `order`, row r shows the data of row
// order[r], the way a screen shows its sorted records.
ManagementTableOptions tableOptions(int rows, bool shrinkWrap = false, QList<int> order = {})
{
    // An empty order stands for the identity, so row r shows record r. With {2, 0, 1}, row 0 shows
    // record 2.
    if (order.isEmpty()) {
        order.resize(rows);
        std::iota(order.begin(), order.end(), 0);
    }
    ManagementTableOptions options;
    for (int c = 0; c < columnCount; ++c) {
        options.headers << QStringLiteral("列%1").arg(c);
        if (c < flexibleColumns)
            options.columns << TableColumn::flexible(60, std::numeric_limits<qreal>::infinity(), [c, order](int row) {
                return std::optional<QString>(cellText(order[row], c));
            });
        else
            options.columns << TableColumn::fixed(120);
    }
    options.rowCount = rows;
    options.rowHeight = 50;
    options.shrinkWrap = shrinkWrap;
    options.sortableColumns = {0, 1};
    options.onSort = [](int, std::optional<bool>) {};
    // The callbacks hold their own QList, which shares its data until someone writes. When a
    // caller sorts its list again, that list detaches, and the options already handed to a table
    // keep the old order.
    options.cellBuilder = [order](int row, int column) { return new TableValue(cellText(order[row], column)); };
    // The key names the record and not its position: after a sort, record 5 still has the key "5"
    // in whatever row it lands.
    options.rowKey = [order](int row) { return QString::number(order[row]); };
    options.onReorder = [](int, int) {};
    options.reorderable = true;
    return options;
}

// A list page: the table in a window, or for a shrink-wrapped table inside
// the page's scroll area, the way pages hold tall content.
struct Page
{
    explicit Page(ManagementTableOptions options)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Read before the options are moved into the table, because their state afterwards is not
        // to be relied on.
        const bool tall = options.shrinkWrap;
        table = new ManagementTable(std::move(options));
        if (tall) {
            auto *scroll = new QScrollArea;
            scroll->setWidgetResizable(true);
            scroll->setWidget(table);
            layout->addWidget(scroll);
        } else {
            layout->addWidget(table);
        }
        window.resize(windowSize);
        window.show();
        settle();
    }

    // Owns the layout, the scroll area and the table through Qt's parent chain, so `table` is a
    // plain pointer that dies with the window and must not be deleted separately.
    QWidget window;
    ManagementTable *table = nullptr;
};

// The clock covers making the options, building the page, painting and settling. It is read in the
// return expression, before `page` is destroyed, so teardown is left out just as it is for the
// stock table.
double buildTable(int rows, bool shrinkWrap)
{
    const double start = quorvine::bench::threadSeconds();
    Page page(tableOptions(rows, shrinkWrap));
    render(&page.window);
    settle();
    return quorvine::bench::threadSeconds() - start;
}

// `seconds` is the sum over the steps. For example, 0.6 s over 30 steps is 0.02 s, or 20 ms per
// step; against a stock build of 0.04 s that reports 0.5. The lower bound of one step avoids a
// division by zero.
void report(benchmark::State &state, double seconds, std::int64_t steps)
{
    const double perStep = seconds / double(std::max<std::int64_t>(steps, 1));
    state.counters["ms_per_step"] = perStep * 1000;
    state.counters["x_baseline_build"] = perStep / baselineSeconds();
}

// The position is given in the table's coordinates and converted through global ones, since the
// target may be a child with its own origin. sendEvent delivers at once, so the effect is there
// when this returns. `buttons` is the state after the event: left while pressed, none on release.
void sendMouse(QWidget *target, QEvent::Type type, QPoint inTable, ManagementTable *table, Qt::MouseButtons buttons)
{
    const QPointF global = table->mapToGlobal(QPointF(inTable));
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

static void BM_TableBaselineBuild(benchmark::State &state)
{
    double seconds = 0;
    for (auto _ : state)
        seconds += buildBaseline();
    report(state, seconds, state.iterations());
}
BENCHMARK(BM_TableBaselineBuild)->Unit(benchmark::kMillisecond);

static void BM_TableBuild(benchmark::State &state)
{
    baselineSeconds();
    // One unmeasured build warms the caches, as baselineSeconds does for the stock table.
    buildTable(100, false);
    double seconds = 0;
    for (auto _ : state)
        seconds += buildTable(100, false);
    report(state, seconds, state.iterations());
}
BENCHMARK(BM_TableBuild)->Unit(benchmark::kMillisecond);

static void BM_TableScrollThreeRows(benchmark::State &state)
{
    baselineSeconds();
    Page page(tableOptions(100));
    QScrollBar *bar = page.table->verticalScrollBar();
    double seconds = 0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            // 150 pixels are three rows of 50. Past the end the bar jumps back to the top, so each
            // step goes on scrolling however many iterations run.
            const int next = bar->value() + 150;
            bar->setValue(next > bar->maximum() ? 0 : next);
            settle();
            render(page.table);
        });
    }
    report(state, seconds, state.iterations());
}
BENCHMARK(BM_TableScrollThreeRows)->Unit(benchmark::kMillisecond);

static void BM_TableSortToggle(benchmark::State &state)
{
    baselineSeconds();
    Page page(tableOptions(100));
    bool ascending = false;
    double seconds = 0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            // The order stays the identity here, so a toggle changes only the sort direction shown
            // and the cost is that of passing new options. The 1,000-row case below also moves the
            // rows.
            ManagementTableOptions options = tableOptions(100);
            options.sortColumnIndex = 0;
            options.sortAscending = ascending = !ascending;
            page.table->setOptions(std::move(options));
            settle();
            render(page.table);
            // Objects given to deleteLater can outlive processEvents while no event loop is
            // running. Flushing them here charges their destruction to the step that dropped them
            // and keeps them from piling up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }
    report(state, seconds, state.iterations());
}
BENCHMARK(BM_TableSortToggle)->Unit(benchmark::kMillisecond);

static void BM_TableSortToggle1000(benchmark::State &state)
{
    constexpr int rows = 1000;
    QStringList firstColumn;
    QStandardItemModel model(rows, columnCount);
    for (int c = 0; c < columnCount; ++c)
        model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral("列%1").arg(c)));
    for (int r = 0; r < rows; ++r) {
        firstColumn.append(cellText(r, 0));
        for (int c = 0; c < columnCount; ++c)
            model.setItem(r, c, new QStandardItem(cellText(r, c)));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    view.setModel(&proxy);
    view.verticalHeader()->setDefaultSectionSize(50);
    view.resize(windowSize);
    view.show();
    view.resizeColumnsToContents();
    settle();
    render(&view);

    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    Page page(tableOptions(rows, false, order));
    render(page.table);

    // The screen's share of a toggle: it sorts its rows and passes them again.
    const auto toggleTable = [&](bool ascending) {
        // Compares as the proxy does by default, by character code, so record 10 sorts before
        // record 2. Descending uses > 0 rather than a negated "less", which would call equal texts
        // ordered and break the strict ordering the sort requires. The list keeps its order
        // between calls, so a toggle starts from the opposite sort.
        std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
            const int compared = firstColumn[left].compare(firstColumn[right]);
            return ascending ? compared < 0 : compared > 0;
        });
        ManagementTableOptions options = tableOptions(rows, false, order);
        options.sortColumnIndex = 0;
        options.sortAscending = ascending;
        page.table->setOptions(std::move(options));
        settle();
        render(page.table);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto toggleView = [&](bool ascending) {
        proxy.sort(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        settle();
        render(&view);
    };
    // The last warm-up round is descending, and the measured loop flips `ascending` to true first,
    // so its first toggle reverses the rows too.
    for (int warm = 0; warm < 4; ++warm) {
        toggleTable(warm % 2 == 0);
        toggleView(warm % 2 == 0);
    }

    std::vector<double> ours;
    std::vector<double> stock;
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        // Both tables toggle in the same iteration and direction, so a drift in machine speed
        // touches both sides of the ratio.
        ours.push_back(secondsOf([&] { toggleTable(ascending); }));
        stock.push_back(secondsOf([&] { toggleView(ascending); }));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(stock.begin(), stock.end());
    const double oursMedian = ours[ours.size() / 2];
    const double stockMedian = stock[stock.size() / 2];
    state.counters["ms_per_toggle"] = oursMedian * 1000;
    state.counters["ms_proxy_sort"] = stockMedian * 1000;
    // Compared with the stock toggle and not, as report would do, with the stock build.
    state.counters["x_proxy_sort"] = oursMedian / stockMedian;
}
BENCHMARK(BM_TableSortToggle1000)->Unit(benchmark::kMillisecond);

static void BM_TableDragHover(benchmark::State &state)
{
    baselineSeconds();
    Page page(tableOptions(100));
    ManagementTable *table = page.table;
    // The middle of row 0: 25 is half a row, and the loop below uses the same sum with row * 50
    // added.
    const QPoint start(30, 42 + 25);
    QWidget *target = table->childAt(start);
    sendMouse(target, QEvent::MouseButtonPress, start, table, Qt::LeftButton);
    // The press goes to the child under the pointer, the moves to the table itself. If they do not
    // start a drag, the loop would time plain mouse moves, so the benchmark is skipped.
    sendMouse(table, QEvent::MouseMove, start + QPoint(0, 30), table, Qt::LeftButton);
    if (!table->isDragging()) {
        state.SkipWithError("the drag did not start");
        return;
    }
    int row = 1;
    double seconds = 0;
    for (auto _ : state) {
        seconds += secondsOf([&] {
            // Runs 2, 3, up to 8, then 1 again, so the hovered row changes on each step. Row 8
            // lies at y = 42 + 400 + 25 = 467, still inside the 600-pixel window.
            row = row % 8 + 1;
            sendMouse(table, QEvent::MouseMove, QPoint(30, 42 + row * 50 + 25), table, Qt::LeftButton);
            settle();
            render(table);
        });
    }
    sendMouse(table, QEvent::MouseButtonRelease, start, table, Qt::NoButton);
    report(state, seconds, state.iterations());
}
BENCHMARK(BM_TableDragHover)->Unit(benchmark::kMillisecond);

static void BM_TableShrinkWrap(benchmark::State &state)
{
    baselineSeconds();
    const int rows = int(state.range(0));
    // Kept across both arguments, so 100 and 1,000 rows are divided by the same time. A build cost
    // that grows in step with the rows gives about 1 and about 10.
    static const double hundredRows = [] {
        buildTable(100, true);
        return medianSeconds([] { return buildTable(100, true); }, 3);
    }();
    double seconds = 0;
    for (auto _ : state) {
        seconds += buildTable(rows, true);
        // Clears what a build left for deferred deletion, outside the time buildTable reports, so
        // the next build does not start with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, seconds, state.iterations());
    state.counters["x_100_rows"] = seconds / double(state.iterations()) / hundredRows;
}
BENCHMARK(BM_TableShrinkWrap)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
