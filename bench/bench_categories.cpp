// The category page and its icon menu, each against a stock baseline built
// in the same run: the table rebuild over 2,000 categories after a catalog
// change against a ManagementTable of the same rows of plain values; the
// icon menu over 500 icons to its first paint against 500 pixmap labels in
// a flow layout; one drag step that moves every tile against one repaint of
// the open menu.
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/finance_categories_view.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/categories/icon_tile.h"
#include "foundation/async/task.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/http_api_client.h"
#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/ui_metrics.h"

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// Caps the painted area as well as sizing the windows, so a widget larger than this costs no more
// to render than what fits in it.
constexpr QSize windowSize(1200, 700);
constexpr int categoryCount = 2000;
constexpr int iconCount = 500;

// Two turns, because handling the first batch of events can post more, such as layout requests and
// repaints, which the second turn then picks up.
void settle()
{
    for (int turn = 0; turn < 2; ++turn)
        QCoreApplication::processEvents();
}

void render(QWidget *widget)
{
    // The smaller of each dimension is taken: a widget of 1300 by 500 is painted as 1200 by 500.
    // The region passed below clips the rendering to the same rectangle.
    const QSize size = widget->size().boundedTo(windowSize);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(QRect(QPoint(), size)));
}

template<typename F>
double threadSecondsOf(F &&work)
{
    // Work that is only posted to the event loop would escape the measurement, so callers settle
    // and render inside the function they pass.
    const double start = quorvine::bench::threadSeconds();
    work();
    return quorvine::bench::threadSeconds() - start;
}

template<typename F>
double median(F &&run, int runs = 7)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(run());
    // With 7 runs the sorted entry at index 3 is returned, so a few slow runs do not move the
    // result. An even number gives the upper of the two middle values. At least one run is needed,
    // as an empty list has no middle.
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Finishes at once with an empty file; it is there because the repository is built with a download
// function.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

//! 2,000 categories four levels deep: 5 top levels of 7 children of 7
//! children of about 8 leaves each.
QList<FinanceCategory> deepCategories()
{
    QList<FinanceCategory> made;
    int next = 1;
    // The id takes the counter before it moves on, the code and name after: the first category has
    // id 1 and code CODE_A2. Only uniqueness matters. Parents are appended before their children,
    // which the expanding loop in BM_CategoriesTable relies on.
    auto add = [&](std::optional<DomainId> parent, int depth, int sort) {
        FinanceCategory category{.id = DomainId(QString::number(next++))};
        category.parentId = parent;
        category.code = QStringLiteral("CODE_") + QString(QChar(u'A' + depth)) + QString::number(next);
        category.name = QStringLiteral("分类 %1 层 %2").arg(next).arg(depth);
        category.sort = sort;
        made.append(category);
        return category.id;
    };
    QList<DomainId> level;
    for (int i = 0; i < 5; ++i)
        level.append(add(std::nullopt, 0, i));
    // Each round hangs children below the level made before it: 5, then 35, then 245, which is 285
    // so far. The last round needs 1,715 more at 9 per parent, so 190 parents get 9, the next gets
    // 5 and the remaining 54 stay without children. The inner check stops at exactly 2,000.
    for (int depth = 1; depth < 4 && made.size() < categoryCount; ++depth) {
        QList<DomainId> below;
        const int fanOut = depth < 3 ? 7 : 9;
        for (const DomainId &parent : std::as_const(level)) {
            for (int i = 0; i < fanOut && made.size() < categoryCount; ++i)
                below.append(add(parent, depth, i));
        }
        level = below;
    }
    return made;
}

QList<FinanceIcon> iconList(int count, int salt)
{
    // The ids are the same for every salt and only the picture addresses differ, so replacing one
    // list by another changes each icon while categories or selections keep pointing to valid ids.
    QList<FinanceIcon> icons;
    for (int i = 1; i <= count; ++i)
        icons.append(FinanceIcon{DomainId(QString::number(i)),
                                 QStringLiteral("https://img.bench/%1-%2.png").arg(i).arg(salt)});
    return icons;
}

//! A categories view model whose tree is given, not fetched.
class GivenCategories final : public FinanceCategoriesViewModel
{
public:
    GivenCategories(RemoteFinanceRepository &repository, FinanceIconCatalog *catalog, FinanceCategoryTree tree)
        : FinanceCategoriesViewModel(repository, false, catalog, {})
        , _tree(std::move(tree))
    {
    }

protected:
    // Hands out a copy of the tree and keeps its own, so the model can be refreshed again.
    QCoro::Task<FinanceCategoryTree> fetch() override { co_return _tree; }

private:
    FinanceCategoryTree _tree;
};

// The client is declared first because members are built in order and the repository is
// constructed with it. The host name ends in the reserved .invalid domain, which never resolves.
struct Service
{
    HttpApiClient client{QStringLiteral("https://bench.invalid")};
    RemoteFinanceRepository repository{client, &noDownload};
};

Service &service()
{
    // Built on the first call and kept until the program ends, so it outlives the catalogs and
    // models that each benchmark creates over its repository.
    static Service shared;
    return shared;
}

// The same rows as plain values in a ManagementTable, built anew.
double tableBaseline(const QList<FinanceCategory> &rows)
{
    QWidget window;
    window.resize(windowSize);
    auto *layout = new QVBoxLayout(&window);
    auto *table = new ManagementTable;
    layout->addWidget(table);
    window.show();
    settle();
    // Making and showing the empty window stays outside the measurement. What counts is setting
    // the options, the layout that follows and one paint, matching the steps timed for the real
    // page.
    return threadSecondsOf([&] {
        ManagementTableOptions options;
        options.headers = {QStringLiteral("标题"), QStringLiteral("CODE"), QStringLiteral("图标"),
                           QStringLiteral("上级")};
        // Each function captures the rows by value, so the table may call it after this scope
        // ends. The list is implicitly shared, which makes the copy cheap.
        auto label = [rows](int row) -> std::optional<QString> { return rows.at(row).name; };
        auto code = [rows](int row) -> std::optional<QString> { return rows.at(row).code; };
        options.columns = {TableColumn::flexible(168, std::numeric_limits<qreal>::infinity(), label),
                           TableColumn::flexible(120, std::numeric_limits<qreal>::infinity(), code),
                           TableColumn::fixed(80), TableColumn::flexible(64, 320, label)};
        options.rowCount = int(rows.size());
        options.rowHeight = 52;
        // Every cell gets a text widget, the icon column too: column 1 shows the code and the
        // others the name.
        options.cellBuilder = [rows](int row, int column) -> QWidget * {
            return new TableValue(column == 1 ? rows.at(row).code : rows.at(row).name);
        };
        table->setOptions(std::move(options));
        settle();
        render(&window);
    });
}

} // namespace

// Each case prints its ratio against its own baseline of this run.

static void BM_CategoriesTable(benchmark::State &state)
{
    const QList<FinanceCategory> categories = deepCategories();
    FinanceIconCatalog catalog(service().repository);
    catalog.replace(iconList(20, 0));
    GivenCategories model(service().repository, &catalog, FinanceCategoryTree(categories));
    // The refresh is started without being awaited; the settle after it gives the model and its
    // listeners their turn before the view is built.
    detach(model.refresh(), "bench categories");
    settle();
    // Declared after the model and the catalog and therefore destroyed before them, together with
    // the view that points to the model.
    QWidget window;
    window.resize(windowSize);
    auto *layout = new QVBoxLayout(&window);
    auto *view = new FinanceCategoriesView(&model, nullptr, nullptr);
    layout->addWidget(view);
    window.show();
    settle();
    for (const FinanceCategory &category : categories) {
        // Siblings share a parent, and a second toggle would close it again. Of the 7 children of
        // a top category the first opens it and the other 6 find it open. Since parents come first
        // in the list, the path down to a category is opened from the top.
        if (category.parentId && !view->expanded().contains(*category.parentId))
            view->toggleExpanded(*category.parentId);
    }
    settle();
    if (view->rows().size() != categories.size())
        state.SkipWithError("not every category is shown");

    // The baseline sees the rows in the order the page shows them.
    QList<FinanceCategory> shown;
    for (const CategoryRow &row : view->rows())
        shown.append(row.category);
    // One untimed run first, so the median does not include the costs of first use.
    tableBaseline(shown);
    const double baseline = median([&] { return tableBaseline(shown); });

    // Starts at 1 because the catalog was filled with salt 0. Each round then brings addresses the
    // page has not seen, and no replacement is a repeat of the current list.
    int salt = 1;
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const double seconds = threadSecondsOf([&] {
            catalog.replace(iconList(20, salt++));
            settle();
            render(&window);
        });
        // The fastest round is set against the median of the baseline, so one disturbed round
        // cannot spoil the ratio.
        fastest = std::min(fastest, seconds);
    }
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 2;
    model.dispose();
}
BENCHMARK(BM_CategoriesTable)->Unit(benchmark::kMillisecond)->Iterations(7);

namespace {

// 500 stock pixmap labels in a flow layout in a scroll area, shown and painted.
double menuBaseline()
{
    QWidget window;
    window.resize(windowSize);
    window.show();
    settle();
    // One picture made beforehand is shared by all labels, so the baseline contains no decoding or
    // drawing of icons.
    QPixmap picture(64, 64);
    picture.fill(QColor(0xEE, 0xEE, 0xEE));
    return threadSecondsOf([&] {
        auto *scroll = new QScrollArea(&window);
        auto *inner = new QWidget;
        auto *flow = new FlowLayout(inner, 8, 8);
        for (int i = 0; i < iconCount; ++i) {
            auto *label = new QLabel;
            label->setFixedSize(64, 64);
            label->setPixmap(picture);
            flow->addWidget(label);
        }
        // Six labels of 64 pixels with five gaps of 8 make 424. The scroll area below is 448 wide,
        // which leaves 24 pixels for its frame and scroll bar.
        inner->setFixedWidth(6 * 72 - 8);
        inner->setFixedHeight(flow->heightForWidth(6 * 72 - 8));
        scroll->setWidget(inner);
        scroll->setGeometry(0, 0, 6 * 72 + 16, 320);
        scroll->show();
        settle();
        render(&window);
        delete scroll;
    });
}

// The order of the members matters: they are destroyed from the last to the first, so the window
// takes the selector down before the selection it points to, and the selection goes before its
// catalog. The destructor disposes the selection before any of that.
struct Menu
{
    FinanceIconCatalog catalog{service().repository};
    std::unique_ptr<FinanceIconSelection> selection;
    QWidget window;
    IconSelector *selector = nullptr;

    Menu()
    {
        catalog.replace(iconList(iconCount, 0));
        selection = std::make_unique<FinanceIconSelection>(
            catalog, [] { return true; }, [](const DomainId &) { return false; },
            FinanceIconSelection::OnSelected(), FinanceIconPicker(), std::nullopt);
        window.resize(windowSize);
        auto *layout = new QVBoxLayout(&window);
        selector = new IconSelector(selection.get(), true, QStringLiteral("bench-picker"), nullptr, 32, nullptr);
        layout->addWidget(selector);
        layout->addStretch(1);
        window.show();
        settle();
    }
    ~Menu() { selection->dispose(); }
};

// Delivers the event straight to the target and handles it before returning. No search for the
// widget under the pointer takes place, so a tile being dragged keeps getting moves that lie far
// outside it.
void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

static void BM_IconMenuFirstPaint(benchmark::State &state)
{
    menuBaseline();
    const double baseline = median(menuBaseline);
    Menu menu;
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const double seconds = threadSecondsOf([&] {
            // Opening, laying out and painting are timed as one, since openMenu() may leave part
            // of its work to the event loop.
            menu.selector->openMenu();
            settle();
            render(&menu.window);
        });
        fastest = std::min(fastest, seconds);
        menu.selector->closeMenu();
        // Closing is untimed. Widgets left for deferred deletion are removed here, so they do not
        // pile up and slow the next opening.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 1.5;
}
BENCHMARK(BM_IconMenuFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(7);

static void BM_IconDragStep(benchmark::State &state)
{
    // The setting lives in a shared instance, so it is put back at the end; otherwise benchmarks
    // that run later would inherit it.
    UiMetrics::instance().setReducedMotion(true);
    Menu menu;
    menu.selector->openMenu();
    settle();
    QWidget *popup = menu.selector->tileArea()->window();
    // Climbs all the way to the top, so the outermost popup wins if several are nested. Without
    // one, the window of the tile area stays the widget to repaint.
    for (QWidget *up = menu.selector->tileArea(); up; up = up->parentWidget()) {
        if (qobject_cast<AnchoredPopup *>(up))
            popup = up;
    }
    const double baseline = median([&] { return threadSecondsOf([&] { render(popup); }); }, 15);

    // The last icon is made once it comes into view.
    QScrollBar *bar = menu.selector->menuScroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    auto *last = menu.selector->tileArea()->findChild<IconTile *>(
        IconSelector::optionKey(DomainId(QString::number(iconCount))));
    QWidget *area = menu.selector->tileArea();
    // The grab point lies 32 pixels into the tile each way, and the slot points below add the same
    // offset. Moving the pointer to such a point thus puts the tile squarely on its slot.
    const QPoint start = last->mapToGlobal(QPoint(32, 32));
    sendMouse(last, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // Two pixels beyond Qt's drag distance, so the move counts as a drag and not as a click with
    // an unsteady hand.
    sendMouse(last, QEvent::MouseMove, start + QPoint(QApplication::startDragDistance() + 2, 0), Qt::LeftButton);
    // Mapped after scrolling to the end, since scrolling moves the area and would make earlier
    // global points wrong. Slots count from 0 here, so index 0 is the slot the messages call 1.
    const QPoint first = area->mapToGlobal(IconSelector::slotPosition(0) + QPoint(32, 32));
    const QPoint own = area->mapToGlobal(IconSelector::slotPosition(iconCount - 1) + QPoint(32, 32));
    bool atFirst = false;
    double fastest = std::numeric_limits<double>::max();
    for (auto _ : state) {
        // Back over its own slot first (untimed), then the step onto slot 1.
        sendMouse(last, QEvent::MouseMove, own, Qt::LeftButton);
        // Going from the last slot to the first is the largest step there is, as every other tile
        // has to make room. Event handling and the repaint both happen inside the timed call.
        const double seconds = threadSecondsOf([&] {
            sendMouse(last, QEvent::MouseMove, first, Qt::LeftButton);
            render(popup);
        });
        // Overwritten in each round, so the check after the loop speaks for the last one.
        atFirst = menu.selector->hoverSlot() == std::optional<int>(0);
        fastest = std::min(fastest, seconds);
    }
    if (!atFirst)
        state.SkipWithError("the drag did not reach slot 1");
    // Ends the gesture far away from the tiles, so the menu is not torn down in the middle of a
    // drag.
    sendMouse(last, QEvent::MouseButtonRelease, QPoint(-1000, -1000), Qt::NoButton);
    state.counters["ratio"] = fastest / baseline;
    state.counters["limit"] = 3;
    UiMetrics::instance().setReducedMotion(false);
}
BENCHMARK(BM_IconDragStep)->Unit(benchmark::kMillisecond)->Iterations(15);
