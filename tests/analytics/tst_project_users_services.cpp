#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_ai_missing_badge.h"
#include "analytics/models/dashboard_view_model.h"
#include "analytics/project_users_services_impl.h"
#include "analytics/ui/dashboard/dashboard_view.h"
#include "foundation/failure.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QStringList>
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

    void screensItDoesNotMakeGoToTheFallback()
    {
        AnalyticsFixture fixture;
        RecordingFallback fallback;
        auto services = ProjectUsersServicesImpl::remote(fixture.client, &fallback);
        std::unique_ptr<DisposeGuard> users(services->createUsersModel({}));
        std::unique_ptr<DisposeGuard> balance(services->createAiBalanceModel({}));
        runTask(services->initializeUsersModel(*users));
        std::unique_ptr<QWidget> usersView(services->createUsersView(*users, *balance, nullptr));
        QCOMPARE(fallback.calls, (QStringList{"create users", "create balance", "init users", "view users+balance"}));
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
