/*
 * Checks the services object made by ProjectUsersServicesImpl::remote over a fixture that answers
 * HTTP paths with canned JSON. Models come from its factory calls, are loaded through the matching
 * initialize call and are then passed to the view factory, so the tests follow that same order. A
 * reply has to be registered before the call that requests it. Models come back as plain
 * DisposeGuard pointers owned by the test: the view goes first, then the model is disposed, then
 * deleted. The last test feeds a bare DisposeGuard into those calls and expects InvalidArgument
 * with no request sent.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_ai_missing_badge.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/project_users_services_impl.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "analytics/ui/users/orvik_users_view.h"
#include "app/hosts/orvik_users_page.h"
#include "app/recording_services.h"
#include "foundation/ui/invalid_argument.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/fake_scheduler.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QStringList>
#include <QVBoxLayout>
#include <QTest>
#include <QWidget>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Reports no connection throughout, which gives the users page a feed to hold while no session
// event is raised.
class Feed final : public SessionEventFeed
{
public:
    bool connected() const override { return false; }
};

} // namespace

class ProjectUsersServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void countsMissingAiContentThroughTheRepository()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/ai-content-summary"), Json::parse(R"({"missing_users":9})"));
        auto services = ProjectUsersServicesImpl::remote(fixture.client);
        QCOMPARE(runTask(services->aiContent().missingAiContentUsers()), 9);
        // A cross-cast from the AI content interface to the repository. It yields null unless the
        // object behind aiContent() is also an OrvikUsersRepository, so equality with users()
        // proves that one object serves both roles.
        QCOMPARE(dynamic_cast<OrvikUsersRepository *>(&services->aiContent()), &services->users());

        FakeScheduler scheduler;
        OrvikAiMissingBadge badge(services->aiContent(), scheduler);
        badge.start();
        // Waits on the event loop, because start() returns before the count has been fetched.
        QTRY_COMPARE(badge.count(), 9);
        // The badge and the users share one read path: one request each time.
        QCOMPARE(fixture.service.requests().size(), 2);
    }

    void theUsersPageIsTheAreasOwn()
    {
        AnalyticsFixture fixture;
        auto services = ProjectUsersServicesImpl::remote(fixture.client);
        fixture.answer("GET", QStringLiteral("/users"), orvikPage(Json::array({orvikUser()}), 1));
        OrvikUsersArguments arguments;
        arguments.canRead = true;
        // The factory returns the base type, so the casts below are what prove which concrete
        // model was made.
        DisposeGuard *users = services->createUsersModel(arguments);
        DisposeGuard *balance = services->createAiBalanceModel({});
        QVERIFY(qobject_cast<OrvikUsersViewModel *>(users));
        QVERIFY(qobject_cast<OrvikAiBalanceViewModel *>(balance));
        // Loading is a separate step from creation; data() is dereferenced on the next line and
        // needs this to have finished.
        runTask(services->initializeUsersModel(*users));
        QCOMPARE(qobject_cast<OrvikUsersViewModel *>(users)->data()->items.size(), 1);
        std::unique_ptr<QWidget> usersView(services->createUsersView(*users, *balance, nullptr));
        QVERIFY(qobject_cast<OrvikUsersView *>(usersView.get()));
        // The view was built on references to both models, so it has to be gone before they are
        // disposed and deleted.
        usersView.reset();
        for (DisposeGuard *model : {users, balance}) {
            model->dispose();
            delete model;
        }
    }

    void theUsersPageLoadsAndEndsInOrder()
    {
        AnalyticsFixture fixture;
        // The 100 ms delay leaves a window in which the page can be deleted while its list request
        // is still unanswered.
        fixture.answer("GET", QStringLiteral("/users"),
                       FakeService::envelope(orvikPage(Json::array({orvikUser()}), 1)).delayed(100));
        fixture.answer("GET", QStringLiteral("/overview"), usersOverview());
        fixture.answer("GET", QStringLiteral("/payment-skus"), Json::array());
        fixture.answer("GET", QStringLiteral("/ai-balances"), FakeService::envelope(aiBalances()).delayed(300));
        auto services = ProjectUsersServicesImpl::remote(fixture.client);
        Feed events;
        const auto snapshot = hosts_testing::snapshotOf({"USER_MANAGEMENT_ORVIK.READ", "USER_MANAGEMENT_ORVIK.WRITE"});
        ScreenWindow window;
        auto *layout = new QVBoxLayout(window.home);
        auto *host = new quorvine::app::OrvikUsersPage(*services, snapshot, &events, false, {}, nullptr, window.home);
        layout->addWidget(host);
        // Counts recorded requests for one path. Requests are recorded when they arrive, so a
        // count of 1 does not mean that the reply has been delivered.
        const auto asked = [&fixture](const char *path) {
            int count = 0;
            for (const RecordedRequest &request : fixture.service.requests())
                count += request.path == AnalyticsFixture::route(QString::fromLatin1(path)) ? 1 : 0;
            return count;
        };
        QTRY_COMPARE(asked("/users"), 1);
        QVERIFY(window.find(QStringLiteral("module-USER_MANAGEMENT_ORVIK")));

        QStringList ended;
        // The name is worked out now and captured by value: when destroyed is emitted the derived
        // part of the object is already gone and qobject_cast would no longer recognise it. Models
        // of other types keep an empty name and are not tracked.
        for (DisposeGuard *model : host->models()) {
            const QString name = qobject_cast<OrvikUsersViewModel *>(model) ? QStringLiteral("users")
                : qobject_cast<OrvikAiBalanceViewModel *>(model)           ? QStringLiteral("balance")
                                                                           : QString();
            if (!name.isEmpty())
                connect(model, &QObject::destroyed, this, [&ended, name] { ended.append(name); });
        }
        // Removed before the list answers: the late reply changes nothing.
        delete host;
        // Compares the order as well as the contents: the users model has to end before the
        // balance model.
        QTRY_COMPARE(ended, (QStringList{"users", "balance"}));
        // A later request, answered after the list's delayed reply was due.
        fixture.answer("GET", QStringLiteral("/probe"), FakeService::envelope(Json::object()).delayed(200));
        // The 200 ms count from this request, which starts after the list request with its 100 ms,
        // so the event loop is still running when the late list reply falls due.
        runTask(fixture.client.request(QStringLiteral("GET"), QStringLiteral("/data-analysis/orvik/probe")));
        // Delivers pending deleteLater calls now, so that anything they trigger happens before the
        // toasts are checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.toasts.isEmpty());
    }

    void theDashboardIsTheAreasOwn()
    {
        AnalyticsFixture fixture;
        auto services = ProjectUsersServicesImpl::remote(fixture.client);
        OrvikDashboardArguments arguments;
        // Without read permission, and with no reply registered for the dashboard, the load still
        // has to complete.
        arguments.canRead = false;
        // Declared before the view, so the view is destroyed first even when a failed check
        // returns early.
        std::unique_ptr<DisposeGuard> dashboard(services->createDashboardModel(arguments));
        auto *model = qobject_cast<DashboardViewModel *>(dashboard.get());
        QVERIFY(model);
        runTask(services->initializeDashboardModel(*dashboard));
        std::unique_ptr<QWidget> view(services->createDashboardView(*dashboard, nullptr));
        QVERIFY(qobject_cast<DashboardView *>(view.get()));
        view.reset();
        model->dispose();
    }

    void refusesAModelItDidNotMake_data()
    {
        // The text selects a branch of the attempt lambda below. The last row matches none of the
        // named branches and reaches the final else, where the users model is genuine and the
        // balance is foreign.
        QTest::addColumn<QString>("call");
        QTest::newRow("dashboard load") << "initializeDashboardModel";
        QTest::newRow("dashboard screen") << "createDashboardView";
        QTest::newRow("users load") << "initializeUsersModel";
        QTest::newRow("users screen") << "createUsersView";
        QTest::newRow("users screen, foreign balance") << "createUsersView/balance";
    }

    // Nothing is handed on to another area's services any more: a model made
    // elsewhere is refused instead of being served.
    void refusesAModelItDidNotMake()
    {
        QFETCH(QString, call);
        AnalyticsFixture fixture;
        auto services = ProjectUsersServicesImpl::remote(fixture.client);
        DisposeGuard foreign;
        std::unique_ptr<DisposeGuard> users(services->createUsersModel({}));
        std::unique_ptr<DisposeGuard> balance(services->createAiBalanceModel({}));
        // Gives loads and view factories one shape, so a single try block covers all five rows.
        // The loads return null; a refusal raised inside their task has to come out of runTask to
        // be caught.
        const auto attempt = [&]() -> QWidget * {
            if (call == QLatin1String("initializeDashboardModel"))
                runTask(services->initializeDashboardModel(foreign));
            else if (call == QLatin1String("createDashboardView"))
                return services->createDashboardView(foreign, nullptr);
            else if (call == QLatin1String("initializeUsersModel"))
                runTask(services->initializeUsersModel(foreign));
            else if (call == QLatin1String("createUsersView"))
                return services->createUsersView(foreign, *balance, nullptr);
            else
                return services->createUsersView(*users, foreign, nullptr);
            return nullptr;
        };
        bool refused = false;
        try {
            // Takes ownership of a view in case one is made instead of refused, so it does not
            // leak.
            std::unique_ptr<QWidget> made(attempt());
        } catch (const InvalidArgument &failure) {
            refused = true;
            QCOMPARE(failure.value(), QStringLiteral("quorvine::foundation::DisposeGuard"));
        }
        // Without this flag a call that threw nothing would pass, since the comparison in the
        // catch block would not run.
        QVERIFY(refused);
        QVERIFY(fixture.service.requests().isEmpty());
        for (DisposeGuard *model : {users.get(), balance.get()})
            model->dispose();
    }
};

QTEST_MAIN(ProjectUsersServicesTest)
#include "tst_project_users_services.moc"
