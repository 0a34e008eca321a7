#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_ai_balance_view_model.h"
#include "analytics/models/orvik_ai_missing_badge.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/models/orvik_users_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/users/orvik_users_view.h"
#include "app/hosts/orvik_users_page.h"
#include "app/recording_services.h"
#include "analytics/project_users_services_impl.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "foundation/failure.h"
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

//! Screens not built by the area yet: records what reaches it.
class RecordingFallback final : public ProjectUsersServices
{
public:
    OrvikAiContentCounter &aiContent() override { throw StateFailure(QStringLiteral("not the fallback's")); }

    DisposeGuard *createDashboardModel(OrvikDashboardArguments) override { return made("dashboard"); }
    QCoro::Task<> initializeDashboardModel(DisposeGuard &model) override { return note("init " + name(model)); }
    QWidget *createDashboardView(DisposeGuard &model, QWidget *) override
    {
        calls << "view " + name(model);
        return new QWidget;
    }
    DisposeGuard *createUsersModel(OrvikUsersArguments) override { return made("users"); }
    DisposeGuard *createAiBalanceModel(OrvikAiBalanceArguments) override { return made("balance"); }
    QCoro::Task<> initializeUsersModel(DisposeGuard &model) override { return note("init " + name(model)); }
    QWidget *createUsersView(DisposeGuard &users, DisposeGuard &balance, QWidget *) override
    {
        calls << "view " + name(users) + "+" + name(balance);
        return new QWidget;
    }

    QStringList calls;

private:
    static QString name(DisposeGuard &model) { return model.objectName(); }
    DisposeGuard *made(const char *what)
    {
        calls << QStringLiteral("create ") + QLatin1String(what);
        auto *model = new DisposeGuard;
        model->setObjectName(QLatin1String(what));
        return model;
    }
    QCoro::Task<> note(QString call)
    {
        calls << call;
        co_return;
    }
};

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
        RecordingFallback fallback;
        auto services = ProjectUsersServicesImpl::remote(fixture.client, &fallback);
        QCOMPARE(runTask(services->aiContent().missingAiContentUsers()), 9);
        QCOMPARE(dynamic_cast<OrvikUsersRepository *>(&services->aiContent()), &services->users());

        FakeScheduler scheduler;
        OrvikAiMissingBadge badge(services->aiContent(), scheduler);
        badge.start();
        QTRY_COMPARE(badge.count(), 9);
        // The badge and the users share one read path: one request each time.
        QCOMPARE(fixture.service.requests().size(), 2);
        QVERIFY(fallback.calls.isEmpty());
    }

    void theUsersPageIsTheAreasOwn()
    {
        AnalyticsFixture fixture;
        RecordingFallback fallback;
        auto services = ProjectUsersServicesImpl::remote(fixture.client, &fallback);
        fixture.answer("GET", QStringLiteral("/users"), orvikPage(Json::array({orvikUser()}), 1));
        OrvikUsersArguments arguments;
        arguments.canRead = true;
        DisposeGuard *users = services->createUsersModel(arguments);
        DisposeGuard *balance = services->createAiBalanceModel({});
        QVERIFY(qobject_cast<OrvikUsersViewModel *>(users));
        QVERIFY(qobject_cast<OrvikAiBalanceViewModel *>(balance));
        runTask(services->initializeUsersModel(*users));
        QCOMPARE(qobject_cast<OrvikUsersViewModel *>(users)->data()->items.size(), 1);
        std::unique_ptr<QWidget> usersView(services->createUsersView(*users, *balance, nullptr));
        QVERIFY(qobject_cast<OrvikUsersView *>(usersView.get()));
        QVERIFY(fallback.calls.isEmpty());
        usersView.reset();
        for (DisposeGuard *model : {users, balance}) {
            model->dispose();
            delete model;
        }
    }

    void theUsersPageLoadsAndEndsInOrder()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users"),
                       FakeService::envelope(orvikPage(Json::array({orvikUser()}), 1)).delayed(100));
        fixture.answer("GET", QStringLiteral("/overview"), usersOverview());
        fixture.answer("GET", QStringLiteral("/payment-skus"), Json::array());
        fixture.answer("GET", QStringLiteral("/ai-balances"), FakeService::envelope(aiBalances()).delayed(300));
        auto services = ProjectUsersServicesImpl::remote(fixture.client, nullptr);
        Feed events;
        const auto snapshot = hosts_testing::snapshotOf({"USER_MANAGEMENT_ORVIK.READ", "USER_MANAGEMENT_ORVIK.WRITE"});
        ScreenWindow window;
        auto *layout = new QVBoxLayout(window.home);
        auto *host = new quorvine::app::OrvikUsersPage(*services, snapshot, &events, false, {}, nullptr, window.home);
        layout->addWidget(host);
        const auto asked = [&fixture](const char *path) {
            int count = 0;
            for (const RecordedRequest &request : fixture.service.requests())
                count += request.path == AnalyticsFixture::route(QString::fromLatin1(path)) ? 1 : 0;
            return count;
        };
        QTRY_COMPARE(asked("/users"), 1);
        QVERIFY(window.find(QStringLiteral("module-USER_MANAGEMENT_ORVIK")));

        QStringList ended;
        for (DisposeGuard *model : host->models()) {
            const QString name = qobject_cast<OrvikUsersViewModel *>(model) ? QStringLiteral("users")
                : qobject_cast<OrvikAiBalanceViewModel *>(model)           ? QStringLiteral("balance")
                                                                           : QString();
            if (!name.isEmpty())
                connect(model, &QObject::destroyed, this, [&ended, name] { ended.append(name); });
        }
        // Removed before the list answers: the late reply changes nothing.
        delete host;
        QTRY_COMPARE(ended, (QStringList{"users", "balance"}));
        // A later request, answered after the list's delayed reply was due.
        fixture.answer("GET", QStringLiteral("/probe"), FakeService::envelope(Json::object()).delayed(200));
        runTask(fixture.client.request(QStringLiteral("GET"), QStringLiteral("/data-analysis/orvik/probe")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.toasts.isEmpty());
    }

    void theDashboardIsTheAreasOwn()
    {
        AnalyticsFixture fixture;
        RecordingFallback fallback;
        auto services = ProjectUsersServicesImpl::remote(fixture.client, &fallback);
        OrvikDashboardArguments arguments;
        arguments.canRead = false;
        std::unique_ptr<DisposeGuard> dashboard(services->createDashboardModel(arguments));
        auto *model = qobject_cast<DashboardViewModel *>(dashboard.get());
        QVERIFY(model);
        runTask(services->initializeDashboardModel(*dashboard));
        std::unique_ptr<QWidget> view(services->createDashboardView(*dashboard, nullptr));
        QVERIFY(qobject_cast<DashboardView *>(view.get()));
        QVERIFY(fallback.calls.isEmpty());
        // A model of another area's making still goes back to the fallback.
        DisposeGuard foreign;
        foreign.setObjectName(QStringLiteral("foreign"));
        runTask(services->initializeDashboardModel(foreign));
        std::unique_ptr<QWidget> foreignView(services->createDashboardView(foreign, nullptr));
        QCOMPARE(fallback.calls, (QStringList{"init foreign", "view foreign"}));
        view.reset();
        model->dispose();
    }
};

QTEST_MAIN(ProjectUsersServicesTest)
#include "tst_project_users_services.moc"
