/*
 * Builds gallery samples of the finance category page, the category drawer and the icon menu. In
 * each, one fixed-size box is the parent of the backend, the icon catalog and the model or
 * selection, so they end with the sample. GivenCategories supplies a fixed tree in place of a
 * request, and the catalog is filled directly; only the retry menu asks the fake service. Data is
 * loaded before the view is built. Drags and menu openings are posted with zero timers, because
 * they need widgets that already have their place.
 */
#include "gallery_registry.h"

#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/category_drawer.h"
#include "finance/ui/categories/finance_categories_view.h"
#include "finance/ui/categories/icon_selector.h"
#include "finance/ui/categories/icon_tile.h"
#include "foundation/async/task.h"
#include "foundation/components/table/management_table.h"
#include "foundation/http_api_client.h"
#include "foundation/ui/ui_metrics.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

// An empty result stands for a user who chose no file.
QCoro::Task<std::optional<PickedFile>> pickNothing()
{
    co_return std::nullopt;
}

//! A fake service whose icon list fails, for the retry tile; one per
//! sample, ended with it.
struct Backend : QObject
{
    // The order of these members matters: the client needs the service's address and the
    // repository needs the client. They are built from top to bottom and destroyed in reverse, so
    // none outlives what it was built from.
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteFinanceRepository repository{client, &noDownload};

    explicit Backend(QObject *owner)
        : QObject(owner)
    {
        // A request for the icon list gets status 500 with this message. The samples that need
        // icons put them into the catalog with replace() instead.
        service.on("GET", QStringLiteral("/api/finance/icons"),
                   FakeService::failure(500, 50000, QStringLiteral("图标服务暂不可用")));
    }
};


// A null parent leaves parentId unset, which makes a top-level category; a null icon leaves the
// category without one. The sort number counts among siblings, so it starts again at 1 under each
// parent.
FinanceCategory category(const char *id, const QString &code, const QString &name, const char *parent, int sort,
                         const char *icon = nullptr)
{
    FinanceCategory made{.id = DomainId(QString::fromLatin1(id))};
    made.code = code;
    made.name = name;
    made.sort = sort;
    if (parent)
        made.parentId = DomainId(QString::fromLatin1(parent));
    if (icon)
        made.iconAssetId = DomainId(QString::fromLatin1(icon));
    return made;
}

// Three levels deep: 1 holds 2 and 3, and 3 holds 4, while 5 and 6 stand alone. Other samples rely
// on these ids: the page expands 1 and 3, and the drawer edits 2.
FinanceCategoryTree sampleTree()
{
    return FinanceCategoryTree({category("1", QStringLiteral("INCOME_SALES"), QStringLiteral("销售收入"), nullptr, 1, "1"),
                                category("2", QStringLiteral("SALES_ONLINE"), QStringLiteral("线上销售"), "1", 1, "2"),
                                category("3", QStringLiteral("SALES_STORE"), QStringLiteral("门店销售"), "1", 2),
                                category("4", QStringLiteral("STORE_EAST"), QStringLiteral("华东门店"), "3", 1),
                                category("5", QStringLiteral("OFFICE"), QStringLiteral("办公支出"), nullptr, 2, "3"),
                                category("6", QStringLiteral("TRAVEL"), QStringLiteral("差旅费用"), nullptr, 3)});
}

// Ids run from 1 to count, and a count of 0 gives an empty list. The categories use icons 1 to 3,
// so the four icons given to the page and drawer cover them.
QList<FinanceIcon> sampleIcons(int count)
{
    QList<FinanceIcon> icons;
    for (int i = 1; i <= count; ++i)
        icons.append(FinanceIcon{DomainId(QString::number(i)), QStringLiteral("https://img.gallery/%1.png").arg(i)});
    return icons;
}

// Replaces only the fetch, so refresh() and the write permission still go through the base view
// model.
class GivenCategories final : public FinanceCategoriesViewModel
{
public:
    GivenCategories(Backend &backend, FinanceIconCatalog *catalog, bool canWrite, QObject *parent)
        : FinanceCategoriesViewModel(backend.repository, canWrite, catalog, &pickNothing, parent)
    {
    }

protected:
    QCoro::Task<FinanceCategoryTree> fetch() override { co_return sampleTree(); }
};

// Derives the local position from the global one, so the two agree whichever widget receives the
// event. sendEvent delivers at once and does not take ownership, which is why the event can live
// on the stack.
void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QWidget *pageSample(bool canWrite, bool dragging)
{
    auto *box = new QWidget;
    box->setFixedSize(1000, 460);
    auto *backend = new Backend(box);
    auto *catalog = new FinanceIconCatalog(backend->repository, box);
    catalog->replace(sampleIcons(4));
    auto *model = new GivenCategories(*backend, catalog, canWrite, box);
    // Run to its end here so that the tree is loaded before the view is built and its rows are
    // expanded by id.
    runTask(model->refresh());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new FinanceCategoriesView(model, nullptr, nullptr);
    layout->addWidget(view);
    // Category 3 is a child of 1, so both have to be expanded before 4 can be seen. The rows then
    // read 1, 2, 3, 4, 5, 6.
    view->toggleExpanded(DomainId(QStringLiteral("1")));
    view->toggleExpanded(DomainId(QStringLiteral("3")));
    if (dragging) {
        // Lifts the third child row a little below its place.
        QTimer::singleShot(0, view, [view] {
            ManagementTable *table = view->table();
            if (!table)
                return;
            // The height adds up to 172: two steps of 52 below 42, then half a step more, to land
            // in the middle of the third row. It has to be adapted if the table's measurements
            // change, or another row is pressed.
            const QPoint start = table->mapToGlobal(QPoint(80, 42 + 2 * 52 + 26));
            // The press goes to the innermost widget under the point, as a real click would; the
            // moves go to the table itself.
            QWidget *target = table->childAt(table->mapFromGlobal(start));
            if (!target)
                return;
            sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            sendMouse(table, QEvent::MouseMove, start + QPoint(0, 10), Qt::LeftButton, Qt::LeftButton);
            // Ends 40 pixels below the start, less than one step of 52. No release follows, so the
            // row is still being dragged when the sample is shown.
            sendMouse(table, QEvent::MouseMove, start + QPoint(0, 40), Qt::LeftButton, Qt::LeftButton);
        });
    }
    return box;
}

// Unedited, the category stays empty and the drawer opens for a new one; otherwise it opens on
// category 2.
QWidget *drawer(bool edited)
{
    auto *box = new QWidget;
    box->setFixedSize(420, 640);
    auto *backend = new Backend(box);
    auto *catalog = new FinanceIconCatalog(backend->repository, box);
    catalog->replace(sampleIcons(4));
    auto *model = new GivenCategories(*backend, catalog, true, box);
    runTask(model->refresh());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    std::optional<FinanceCategory> category;
    // Both dereferences depend on what came before: refresh() has loaded the data, and sampleTree
    // contains id 2.
    if (edited)
        category = *model->loadedData()->byId().constFind(DomainId(QStringLiteral("2")));
    layout->addWidget(new CategoryDrawer(*model->loadedData(), category, model, nullptr, [] {}));
    return box;
}

// Retry is decided by how the icons are loaded, before the menu opens. Marked and Dragging are
// brought about afterwards, on the open menu.
enum class MenuState { Marked, Dragging, Retry };

QWidget *menu(MenuState state)
{
    auto *box = new QWidget;
    box->setFixedSize(520, 420);
    auto *backend = new Backend(box);
    auto *catalog = new FinanceIconCatalog(backend->repository, box);
    auto *selection = new FinanceIconSelection(
        *catalog, [] { return true; }, [](const DomainId &) { return false; }, {}, &pickNothing,
        DomainId(QStringLiteral("2")), box);
    // Loading goes to the service, whose icon route fails, and that leads to the retry tile. The
    // other states fill the catalog without a request; their ten icons include ids 2, 3 and 5 used
    // here.
    if (state == MenuState::Retry)
        runTask(selection->load(true));
    else
        catalog->replace(sampleIcons(10));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *selector = new IconSelector(selection, true, QStringLiteral("gallery-icon-picker"), nullptr, 64, nullptr);
    layout->addWidget(selector);
    layout->addStretch(1);
    // The menu is opened first, since the tile search below looks inside its tile area. With the
    // selector as context, the call is dropped if the selector is deleted before the timer fires.
    QTimer::singleShot(0, selector, [selector, selection, state] {
        selector->openMenu();
        if (state == MenuState::Marked) {
            selection->toggleDeleteCandidate(DomainId(QStringLiteral("3")));
        } else if (state == MenuState::Dragging) {
            // The tiles stand where they go rather than halfway there.
            UiMetrics::instance().setReducedMotion(true);
            // The setting belongs to a shared instance, so it is turned off again to keep it from
            // reaching other samples. The extra timer delays that until this handler has returned.
            QTimer::singleShot(0, [] { UiMetrics::instance().setReducedMotion(false); });
            auto *tile = selector->tileArea()->findChild<IconTile *>(
                IconSelector::optionKey(DomainId(QStringLiteral("5"))));
            // Without the tile the menu simply stays open with nothing dragged.
            if (!tile)
                return;
            const QPoint start = tile->mapToGlobal(QPoint(32, 32));
            // Aims inside the slot at index 1; the offset is added to the slot's own position and
            // then mapped to the screen.
            const QPoint over = selector->tileArea()->mapToGlobal(IconSelector::slotPosition(1) + QPoint(40, 36));
            sendMouse(tile, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
            // A short move of 12 pixels comes before the jump to the target, so the drag begins
            // near the tile as it would by hand. The button is not released afterwards.
            sendMouse(tile, QEvent::MouseMove, start + QPoint(12, 0), Qt::LeftButton, Qt::LeftButton);
            sendMouse(tile, QEvent::MouseMove, over, Qt::LeftButton, Qt::LeftButton);
        }
    });
    return box;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_categories)
{
    page.add("finance-categories", "manager-expanded", [] { return pageSample(true, false); });
    page.add("finance-categories", "manager-dragging", [] { return pageSample(true, true); });
    page.add("finance-categories", "reader", [] { return pageSample(false, false); });
    page.add("finance-category-drawer", "new", [] { return drawer(false); });
    page.add("finance-category-drawer", "edited", [] { return drawer(true); });
    page.add("finance-icon-menu", "marked", [] { return menu(MenuState::Marked); });
    page.add("finance-icon-menu", "dragging", [] { return menu(MenuState::Dragging); });
    page.add("finance-icon-menu", "retry", [] { return menu(MenuState::Retry); });
}
