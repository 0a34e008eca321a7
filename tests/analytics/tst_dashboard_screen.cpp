/*
 * Drives the dashboard page in a real window against a fake HTTP service and a fixed clock. Screen
 * wires service, client, area services and page together; the page then loads by itself, and the
 * tests follow the request to the service and the reply back into the resource body, the filters
 * or a toast. Widgets are found by object name. Replies arrive through the event loop, so results
 * of a load are awaited with the QTRY macros, and a new reply has to be registered before the
 * choice that asks for it.
 */
#include "analytics/models/dashboard_view_model.h"
#include "analytics/project_users_services_impl.h"
#include "analytics/ui/dashboard/dashboard_charts.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "app/hosts/orvik_dashboard_page.h"
#include "authorization/access_snapshot.h"
#include "dashboard_replies.h"
#include "foundation/components/menus/menu_selector_base.h"
#include "foundation/http_api_client.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString kPath = QStringLiteral("/api/data-analysis/orvik/dashboard");

//! 12:00 in Beijing on that business day.
QDateTime noonOf(int year, int month, int day)
{
    // Beijing is at UTC+8, so 04:00 UTC is noon there. At this hour the date is the same in both
    // zones, so the expected days don't hinge on the zone.
    return QDateTime(QDate(year, month, day), QTime(4, 0), Qt::UTC);
}

// Builds the access context as JSON and lets AccessSnapshot parse it. The user is no
// administrator, and with an empty permission list the page shows its denial text.
quorvine::authorization::AccessSnapshot snapshotWith(const QStringList &permissions)
{
    Json context = Json::object();
    context["user_id"] = "7";
    context["tenant_id"] = "9";
    context["nickname"] = "周小青";
    context["tenant_name"] = "青藤科技";
    context["administrator"] = false;
    Json granted = Json::array();
    for (const QString &permission : permissions)
        granted.push_back(permission.toStdString());
    context["permissions"] = granted;
    return quorvine::authorization::AccessSnapshot::fromJson(context, Json::array());
}

//! The page host over the area's own services, in the window's home.
struct Screen
{
    // Reply, token and clock are set before the page is built, because the page starts its first
    // load without being asked. The page is created without a parent and gets one when the layout
    // of window.home takes it in.
    explicit Screen(bool canRead = true, FakeReply reply = FakeService::envelope(wholeReply()),
                    QDateTime now = noonOf(2026, 12, 25))
        : clock(std::move(now))
    {
        service.on("GET", kPath, std::move(reply));
        client.setToken(QStringLiteral("t-dashboard"));
        services = ProjectUsersServicesImpl::remote(client);
        services->setClock(clock);
        const QStringList rights = canRead ? QStringList{"DATA_ANALYSIS_ORVIK.READ"} : QStringList{};
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *header = new QLabel(QStringLiteral("Orvik看板"));
        header->setObjectName(QStringLiteral("dashboard-title"));
        page = new quorvine::app::OrvikDashboardPage(*services, snapshotWith(rights), header, nullptr);
        layout->addWidget(page);
        page->show();
    }

    ~Screen()
    {
        // The page was given the services by reference, so it goes while they still exist; the
        // members are destroyed after this body. If the page is already gone, the QPointer is null
        // and the delete does nothing.
        delete page.data();
        // Objects released with deleteLater() would otherwise wait for an event loop; this deletes
        // them while the client and service are still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Null when the page is gone, has no models, or its first model is of another type.
    DashboardViewModel *model() const
    {
        return page && !page->models().isEmpty() ? qobject_cast<DashboardViewModel *>(page->models().first())
                                                 : nullptr;
    }
    ResourceBodyBase *body() const { return window.find<ResourceBodyBase>(QStringLiteral("dashboard-resource")); }
    MenuSelectorBase *menu(const char *key) const { return window.find<MenuSelectorBase>(QString::fromLatin1(key)); }

    //! Opens the menu `key` and answers the labels of its rows.
    QStringList rows(const char *key) const
    {
        // Leaves the menu open, so callers close it before they use the next one.
        MenuSelectorBase *selector = menu(key);
        // QVERIFY can't be used in a function that returns a value, since it expands to a plain
        // return. The marker text makes the caller's QCOMPARE fail and names the absent menu.
        if (!selector)
            return {QStringLiteral("<no %1>").arg(QLatin1String(key))};
        QTest::mouseClick(selector->trigger(), Qt::LeftButton);
        QStringList labels;
        for (QAbstractButton *row : selector->rows())
            labels.append(row->text());
        return labels;
    }
    //! Opens the menu `key` and clicks its row `label`.
    void choose(const char *key, const QString &label) const
    {
        MenuSelectorBase *selector = menu(key);
        // A failed check leaves just this helper; the calling test goes on with its next
        // statement.
        QVERIFY(selector);
        QTest::mouseClick(selector->trigger(), Qt::LeftButton);
        QTRY_VERIFY(window.find(QStringLiteral("dashboard-filter-menu")));
        for (QAbstractButton *row : selector->rows()) {
            // The text has to match in full, including the space in "3 月". The return after the
            // click keeps a found row from reaching QFAIL.
            if (row->text() == label) {
                QTest::mouseClick(row, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row %1").arg(label)));
    }

    // Order matters: the client's initialiser reads service.baseUrl(), so service comes first.
    // Destruction runs backwards, so the window goes before the services and the client.
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    FakeClock clock;
    std::unique_ptr<ProjectUsersServicesImpl> services;
    ScreenWindow window{QSize(1300, 900)};
    QPointer<quorvine::app::OrvikDashboardPage> page;
};

// Counts down with both ends included: 12 to 10 gives three labels. The unit brings its own
// leading space. A first below last gives an empty list.
QStringList labelsFrom(int first, int last, const QString &unit)
{
    QStringList labels;
    for (int value = first; value >= last; --value)
        labels.append(QString::number(value) + unit);
    return labels;
}

} // namespace

class DashboardScreenTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. Reduced motion doesn't stop the spinner:
    // loadingReplacesTheCharts still expects it to animate.
    void init() { UiMetrics::instance().setReducedMotion(true); }

    void hostLoadsThroughTheArea()
    {
        Screen screen;
        QVERIFY(screen.model());
        QVERIFY(screen.window.find(DashboardView::panelKey));
        QVERIFY(screen.window.find(QStringLiteral("dashboard-title")));
        // Once the charts are there the reply has arrived, so the request list below holds the
        // whole first load.
        QTRY_VERIFY(screen.window.find(QStringLiteral("dashboard-scroll")));
        const QList<RecordedRequest> requests = screen.service.takeRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().method, QByteArray("GET"));
        // The year comes from the fake clock, and no month is sent: the page opens on the whole
        // year.
        QCOMPARE(requests.first().queryValue(QStringLiteral("year")), QStringLiteral("2026"));
        QVERIFY(requests.first().queryValue(QStringLiteral("month")).isNull());
        QPointer<DashboardViewModel> model = screen.model();
        screen.page->remove();
        // No event loop turn lies between remove() and this check, so the model has to be disposed
        // within that call.
        QVERIFY(model->disposed());
    }

    void filtersOfferPeriodsUpToToday()
    {
        Screen screen;
        QTRY_VERIFY(screen.window.find(QStringLiteral("dashboard-scroll")));
        QCOMPARE(screen.rows("dashboard-year"), labelsFrom(2026, 2000, QStringLiteral(" 年")));
        screen.menu("dashboard-year")->closeMenu();
        QCOMPARE(screen.rows("dashboard-month"), labelsFrom(12, 1, QStringLiteral(" 月")) << QStringLiteral("全年"));
        screen.menu("dashboard-month")->closeMenu();
        // The day filter stays hidden until a month is chosen.
        QVERIFY(!visibleByKey(screen.window.root.get(), QStringLiteral("dashboard-day")));
        // Drops the request of the first load, so that the count of 1 below belongs to the month
        // choice alone.
        screen.service.takeRequests();

        screen.choose("dashboard-month", QStringLiteral("12 月"));
        QTRY_COMPARE(screen.service.requests().size(), 1);
        QCOMPARE(screen.service.requests().first().queryValue(QStringLiteral("month")), QStringLiteral("12"));
        QTRY_VERIFY(visibleByKey(screen.window.root.get(), QStringLiteral("dashboard-day")));
        // The clock stands at 25 December 2026, so the current month ends at day 25. November,
        // being past, offers all 30 days further down.
        QCOMPARE(screen.rows("dashboard-day"), labelsFrom(25, 1, QStringLiteral(" 日")) << QStringLiteral("全月"));
        screen.menu("dashboard-day")->closeMenu();

        screen.choose("dashboard-month", QStringLiteral("11 月"));
        QTRY_COMPARE(screen.model()->period(), DashboardPeriod(2026, 11));
        QCOMPARE(screen.rows("dashboard-day"), labelsFrom(30, 1, QStringLiteral(" 日")) << QStringLiteral("全月"));
        screen.menu("dashboard-day")->closeMenu();
    }

    void loadingReplacesTheCharts()
    {
        Screen screen;
        QTRY_VERIFY(screen.window.find(QStringLiteral("dashboard-scroll")));
        // The next period answers only when the test lets it.
        screen.service.on("GET", kPath, FakeService::envelope(wholeReply()).delayed(400));
        screen.choose("dashboard-month", QStringLiteral("3 月"));
        // The delay of 400 ms leaves time to see the spinner; an immediate reply could bring the
        // content back before the first poll.
        QTRY_COMPARE(screen.body()->shown(), ResourceBodyBase::Shown::Spinner);
        QVERIFY(screen.body()->spinnerAnimating());
        QVERIFY(!visibleByKey(screen.window.root.get(), QStringLiteral("dashboard-scroll")));
        QTRY_COMPARE(screen.body()->shown(), ResourceBodyBase::Shown::Content);
        QVERIFY(visibleByKey(screen.window.root.get(), QStringLiteral("dashboard-scroll")));
    }

    void failureLeavesAStillIndicatorAndAToast()
    {
        Screen screen(true, FakeService::failure(500, 50001, QStringLiteral("看板统计失败")));
        QTRY_VERIFY(screen.window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("看板统计失败")));
        // After a failure the body still reports Spinner, just as it does while loading; only
        // spinnerAnimating() tells the two apart. Waiting for the toast first makes sure the
        // failure has been handled.
        QCOMPARE(screen.body()->shown(), ResourceBodyBase::Shown::Spinner);
        QVERIFY(!screen.body()->spinnerAnimating());
        // The filters stay usable and a new choice loads again.
        screen.service.on("GET", kPath, FakeService::envelope(wholeReply()));
        screen.choose("dashboard-month", QStringLiteral("6 月"));
        QTRY_COMPARE(screen.body()->shown(), ResourceBodyBase::Shown::Content);
    }

    void withoutReadNothingIsAsked()
    {
        Screen screen(false);
        auto *denied = screen.window.find<QLabel>(QStringLiteral("dashboard-no-read"));
        QVERIFY(denied);
        QCOMPARE(denied->text(), QStringLiteral("当前角色没有Orvik看板查看权限"));
        QVERIFY(screen.window.find(QStringLiteral("dashboard-title")));
        QVERIFY(!screen.window.find(QStringLiteral("dashboard-year")));
        // Without the right no resource body is built, so body() is null here and must not be
        // dereferenced. The title and the model exist all the same.
        QVERIFY(!screen.body());
        // A load would be running or over by now: it switches loading on at once.
        DashboardViewModel *model = screen.model();
        QVERIFY(model);
        QVERIFY(!model->loading());
        QVERIFY(!model->data());
        QVERIFY(!model->error());
        QVERIFY(screen.service.requests().isEmpty());
    }

    // Tests the model without a page, so the refusal can't come from a hidden view: refresh()
    // itself ends with an error and sends nothing.
    void fetchRefusesWithoutRead()
    {
        FakeService service;
        HttpApiClient client{service.baseUrl()};
        auto services = ProjectUsersServicesImpl::remote(client);
        // Takes ownership of the new model; the cast pointer below merely borrows it. Being
        // declared after services, the guard is destroyed before them.
        std::unique_ptr<DisposeGuard> guard(services->createDashboardModel({}));
        auto *model = qobject_cast<DashboardViewModel *>(guard.get());
        QVERIFY(model);
        QVERIFY(!model->canRead());
        // Runs the refresh task to its end, so the error can be read right away.
        runTask(model->refresh());
        QVERIFY(model->error());
        QCOMPARE(*model->error(), QStringLiteral("当前角色没有Orvik看板查看权限"));
        QVERIFY(service.requests().isEmpty());
        model->dispose();
    }
};

// The tests create widgets, which need a QApplication; QTEST_MAIN sets one up when Qt Widgets is
// in use.
QTEST_MAIN(DashboardScreenTest)
#include "tst_dashboard_screen.moc"
