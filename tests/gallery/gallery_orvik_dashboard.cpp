/*
 * Builds the gallery samples for the dashboard page. Each sample starts from wholeReply(), changes
 * the JSON where needed and parses it with OrvikDashboard::fromJson; the result goes into a memory
 * repository whose answer decides whether the page is loaded, pending or failed. dashboardPage()
 * then builds window, model and view, starts the load and runs the event loop once, with reduced
 * motion switched on for that time.
 */
#include "gallery_registry.h"

#include "analytics/dashboard_replies.h"
#include "analytics/memory_dashboard_repository.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "foundation/async/task.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/ui/ui_metrics.h"

#include <QCoreApplication>

#include <QBoxLayout>
#include <QLabel>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

OrvikDashboard sampleDashboard(std::initializer_list<std::pair<const char *, Json>> changes = {})
{
    Json reply = wholeReply();
    for (const auto &[pointer, value] : changes)
        reply[Json::json_pointer(pointer)] = value;
    return OrvikDashboard::fromJson(reply);
}

OrvikDashboard zeroDashboard()
{
    // Every count and share of the reply set to 0.
    Json reply = wholeReply();
    // A std::function, because the lambda has to call itself by name. Objects are walked and
    // numbers replaced, so {"a": 3, "b": {"c": 0.5}} becomes {"a": 0, "b": {"c": 0}}; values of
    // other kinds are left alone.
    const std::function<void(Json &)> zero = [&](Json &value) {
        if (value.is_object()) {
            for (auto &[key, inner] : value.items())
                zero(inner);
        } else if (value.is_number()) {
            value = 0;
        }
    };
    zero(reply);
    return OrvikDashboard::fromJson(reply);
}

//! The page at `size`, over a repository that answers `answer`; the model
//! and repository live as long as the picture.
QWidget *dashboardPage(QSize size, OrvikDashboard dashboard, MemoryDashboardRepository::Answer answer =
                                                                 MemoryDashboardRepository::Answer::Dashboard,
                       bool canRead = true)
{
    // The picture is taken at once: the pie is shown drawn, not at the start of its animation.
    UiMetrics &metrics = UiMetrics::instance();
    // UiMetrics is shared by the whole program, so the old setting is kept and put back below;
    // otherwise later samples would be drawn with reduced motion too.
    const bool reduced = metrics.reducedMotion();
    metrics.setReducedMotion(true);
    auto *window = new QWidget;
    window->setFixedSize(size);
    new AppToastHost(window);
    auto *repository = new MemoryDashboardRepository(std::move(dashboard), answer);
    auto *model = new DashboardViewModel(*repository, canRead, Clock::system(), window);
    // The model holds the repository by reference and does not own it. destroyed is emitted after
    // the model's own destructor has run, so the repository outlives every use there.
    QObject::connect(model, &QObject::destroyed, [repository] { delete repository; });
    auto *header = new QLabel(QStringLiteral("Orvik看板"));
    header->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DashboardView(*model, header, window));
    detach(model->initialize(), "gallery dashboard");
    // Delivers the events queued by the load and the layout while reduced motion is still on;
    // restoring the setting earlier would let the pie animate.
    QCoreApplication::processEvents();
    metrics.setReducedMotion(reduced);
    return window;
}

} // namespace

QUORVINE_GALLERY_PAGE(orvik_dashboard)
{
    // The state name is not the window size: the window here is 968 by 920.
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("944x834"),
             [] { return dashboardPage(QSize(968, 920), sampleDashboard()); });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("1920x1080"),
             [] { return dashboardPage(QSize(1920, 1160), sampleDashboard()); });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("all-zero"),
             [] { return dashboardPage(QSize(968, 920), zeroDashboard()); });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("k-2.3"), [] {
        return dashboardPage(QSize(968, 920),
                             sampleDashboard({{"/user_origin_and_payment/virus_index/range_virus_index", 2.3}}));
    });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("loading"), [] {
        return dashboardPage(QSize(968, 600), sampleDashboard(), MemoryDashboardRepository::Answer::Pending);
    });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("failed"), [] {
        return dashboardPage(QSize(968, 600), sampleDashboard(), MemoryDashboardRepository::Answer::Failure);
    });
    page.add(QStringLiteral("orvik-dashboard"), QStringLiteral("without-read"), [] {
        // The repository would still answer with a full dashboard; the missing read right alone
        // makes this state.
        return dashboardPage(QSize(968, 600), sampleDashboard(), MemoryDashboardRepository::Answer::Dashboard, false);
    });
}
