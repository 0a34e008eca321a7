// Gallery page of the whole business-flow page over the fake service: as a
// writer of flows and channel accounts, as a reader only, and with the
// new-account drawer open over a flow without an own account.

#include "gallery_navigator.h"
#include "gallery_registry.h"

#include "finance/finance_screen_fixture.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_flows_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/ui/overview/finance_view.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/panels/end_drawer_host.h"
#include "foundation/ui/root_navigator.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The co_return alone makes this a coroutine, so onChanged gets a real task to await that ends
// without doing anything.
QCoro::Task<> noWork()
{
    co_return;
}

// Decides the two write flags and nothing else; both roles may read flows.
enum class Role { Writer, Reader };

//! The page's world, living as long as the sample window.
class GalleryPageWorld : public QObject
{
public:
    // All routes are answered before the model is built at the end, so no request of the model can
    // come before its reply is in place.
    GalleryPageWorld(Role role, QObject *parent)
        : QObject(parent)
    {
        world.answer("GET", QStringLiteral("/finance/overview"), overviewFixture());
        world.answer("GET", QStringLiteral("/finance/trends"), trendFixture());
        world.answer("GET", QStringLiteral("/finance/icons"), Json::array());
        world.answer("GET", QStringLiteral("/finance/categories"), categoriesReply());
        // One route serves both tables: side INCOME gets the reply built with 8, every other side
        // the one built with 5 as OUTCOME. The page size asked for is passed on to the reply,
        // while the page number stays 1.
        world.service.on("GET", QStringLiteral("/api/finance/flows"), [](const RecordedRequest &request) {
            const bool income = request.queryValue(QStringLiteral("side")) == QLatin1String("INCOME");
            const qint64 pageSize = request.queryValue(QStringLiteral("page_size")).toLongLong();
            return flowPageReply(income ? 8 : 5, 1, pageSize, income ? "INCOME" : "OUTCOME");
        });
        OperatingFinanceArguments arguments;
        arguments.canReadFlows = true;
        arguments.canWriteFlows = role == Role::Writer;
        arguments.canWriteChannelAccounts = role == Role::Writer;
        arguments.draftScope = QStringLiteral("3.8");
        arguments.drafts = &world.drafts;
        arguments.iconCatalog = &catalog;
        arguments.onChanged = [] { return noWork(); };
        FinanceServicesOptions options;
        // Clock and scheduler come from the fixture, so the model keeps the same time as the rest
        // of the sample's world.
        options.clock = &world.clock;
        options.scheduler = &world.scheduler;
        model = new FinanceViewModel(world.repository, std::move(arguments), options);
    }

    // The body runs before the members are destroyed, so the model is disposed and deleted while
    // the repository, drafts and catalog it was given still exist.
    ~GalleryPageWorld() override
    {
        model->dispose();
        delete model;
    }

    FinanceScreenFixture world;
    // Has to stay below world: members are built in the order declared, and this one takes world's
    // repository.
    FinanceIconCatalog catalog{world.repository};
    FinanceViewModel *model = nullptr;
};

QWidget *pageSample(Role role, bool drawer)
{
    auto *holder = new QObject;
    auto *state = new GalleryPageWorld(role, holder);
    QWidget *home = nullptr;
    QWidget *window = navigatorWindow(QSize(1200, 1000), &home);
    // The world is built before there is a window, so a plain holder carries it until the window
    // can own it. From here on deleting the window ends the world too.
    holder->setParent(window);
    new AppToastHost(window, state->world.scheduler);
    auto *column = new QVBoxLayout(home);
    column->setContentsMargins(0, 0, 0, 0);
    auto *view = new FinanceView(state->model, new QLabel(QStringLiteral("经营收支")), {}, state->world.images.get());
    column->addWidget(view);
    window->show();
    // Started without waiting; the load goes on while qWaitFor below runs the event loop.
    detach(state->model->initialize(), "gallery finance overview");
    FinanceViewModel *model = state->model;
    // Waits for both tables as well as for the end of loading, at most 5 seconds. A timeout only
    // logs a warning, and the sample is still returned as far as it got.
    if (!QTest::qWaitFor([model] { return !model->loading() && model->income().page() && model->expense().page(); },
                         5000))
        qWarning("gallery: the finance page did not load in time");
    QCoreApplication::processEvents();
    if (drawer) {
        // The drawer opens over the first income row. Without a page or rows the sample is simply
        // shown with no drawer.
        if (const auto &page = model->income().page(); page && !page->items.isEmpty())
            view->openAccount(page->items.constFirst());
        QCoreApplication::processEvents();
    }
    return window;
}

} // namespace

QUORVINE_GALLERY_PAGE(finance_page)
{
    // Each lambda builds its own world when called, so the samples share no state.
    page.add("finance-overview-page", "writer", [] { return pageSample(Role::Writer, false); });
    page.add("finance-overview-page", "reader", [] { return pageSample(Role::Reader, false); });
    page.add("finance-overview-page", "account-drawer", [] { return pageSample(Role::Writer, true); });
}
