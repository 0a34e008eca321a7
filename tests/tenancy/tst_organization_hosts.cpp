/*
 * Opens the management page and the personal settings page over a fake service and checks that
 * each shows its view and starts loading by itself. To test late replies, the service holds a
 * reply open as a stream, the test disposes the view model or deletes the page, and then the
 * stream is written and finished. A further request is awaited after that, so a wrong effect of
 * the late reply would have shown before the last checks. One more test covers a page code that
 * has no screen.
 */
#include "app/hosts/management_page.h"
#include "app/hosts/personal_settings_page.h"
#include "app/session/session_view_model.h"
#include "app/session_fixture.h"
#include "support/task_runner.h"
#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/organization_view_model.h"
#include "tenancy/models/profile_view_model.h"
#include "tenancy/organisation_services_impl.h"
#include "tenancy/organization_replies.h"
#include "tenancy/profile_replies.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/ui/organization/organization_view.h"
#include "tenancy/ui/profile/profile_view.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

// Ends at once, so a requested access refresh leaves the rights as they were given.
QCoro::Task<> noRefresh()
{
    co_return;
}

} // namespace

class TestOrganizationHosts : public QObject
{
    Q_OBJECT

private slots:
    void managementPageShowsTheDirectoryScreen();
    void otherCodesAreRefusedWithoutAFallback();
    void settingsPageShowsTheProfileScreen();
};

void TestOrganizationHosts::managementPageShowsTheDirectoryScreen()
{
    TenancyFixture fixture;
    // The open stream keeps the departments request unanswered until the test writes to it. It has
    // to be registered before create(), because the page sends its first request while it is being
    // built.
    fixture.service.on("GET", QStringLiteral("/api/departments"), FakeReply::stream(200, "application/json"));
    fixture.answer("GET", QStringLiteral("/positions"), samplePositions());
    OrganisationServicesImpl services(fixture.repositories, std::make_shared<RemoteProfileRepository>(fixture.client));
    QWidget root;
    auto *header = new QLabel(QStringLiteral("部门职位"));
    header->setObjectName(QStringLiteral("host-header"));
    // The code selects the screen, here the one for departments and positions.
    ManagementPageArguments arguments{QStringLiteral("SYSTEM_DEPARTMENT_POSITION"),
                                      tenancyAccess({readCode, writeCode}), [] { return noRefresh(); }};
    auto *host = app::ManagementPage::create(services, std::move(arguments), header, &root);
    QVERIFY(byKey<OrganizationView>(host, QStringLiteral("organization-view")));
    QVERIFY(byKey<QLabel>(host, QStringLiteral("host-header")));
    // Held weakly, so the test can tell a disposed model, which still exists, from a deleted one.
    const QPointer<OrganizationViewModel> model = qobject_cast<OrganizationViewModel *>(host->models().value(0));
    QVERIFY(model);
    // The first load runs without anybody waiting for it.
    QVERIFY(model->loading());
    FakeStream *reply = fixture.service.waitForStream();
    QVERIFY(reply);
    QCOMPARE(fixture.service.takeRequests().at(0).target, QByteArray("/api/departments?include_inactive=true"));

    // Its reply comes once the view model is disposed, while it still exists: it changes nothing.
    model->dispose();
    // The stream takes raw bytes, so the envelope around the data is put together by hand.
    Json envelope = Json::object();
    envelope["code"] = 200;
    envelope["data"] = sampleDepartments();
    reply->write(QByteArray::fromStdString(envelope.dump()));
    reply->finish();
    // A request sent after that reply was written is answered after it.
    runTask(fixture.repositories.directory()->list(DirectoryKind::Positions, true));
    // The model still exists at this point, so its empty data shows that the reply was ignored,
    // not that there was nobody to receive it.
    QVERIFY(model);
    QVERIFY(!model->data());
    // The one request is the positions list sent just above; the disposed model has asked for
    // nothing more.
    QCOMPARE(fixture.service.takeRequests().size(), 1);

    delete host;
    // No event loop runs here, so objects released with deleteLater() have to be flushed by hand
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!model);
}

void TestOrganizationHosts::otherCodesAreRefusedWithoutAFallback()
{
    TenancyFixture fixture;
    OrganisationServicesImpl services(fixture.repositories, std::make_shared<RemoteProfileRepository>(fixture.client));
    ManagementPageArguments arguments{QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"), tenancyAccess({}), {}};
    // Without a fallback, codes this area has no screen for are refused.
    bool refused = false;
    try {
        // The caller owns a created model; deleting it avoids a leak in the case where creation
        // does not throw and the test fails.
        delete services.createManagementModel(std::move(arguments));
    } catch (const std::exception &) {
        refused = true;
    }
    QVERIFY(refused);
}

void TestOrganizationHosts::settingsPageShowsTheProfileScreen()
{
    session_testing::SessionFixture session;
    // The session has to be signed in before the page is built on it.
    session.restoreSignedIn();
    Json reply = profileJson(QStringLiteral("周青"), QStringLiteral("13900139000"), QStringLiteral("z@q.cn"));
    session.service.on("GET", QStringLiteral("/api/me/profile"), FakeService::envelope(reply));
    OrganisationServicesImpl services(TenancyRepositories::remote(session.client),
                                      std::make_shared<RemoteProfileRepository>(session.client));
    QWidget root;
    auto *host = new app::PersonalSettingsPage(services, *session.session, {}, [] {}, &root);
    auto *view = byKey<ProfileView>(host, QStringLiteral("profile-view"));
    QVERIFY(view);
    const QPointer<ProfileViewModel> model = qobject_cast<ProfileViewModel *>(host->models().value(0));
    QVERIFY(model);
    QVERIFY(model->busy());
    // Before the reply arrives the profile holds a different nickname from the 周青 in the reply, so
    // the later checks cannot pass by accident.
    QCOMPARE(model->profile().nickname, QStringLiteral("周小青"));
    // Wait first: the request may not have reached the service when the page's constructor
    // returns.
    QVERIFY(session.service.waitForRequests(1));
    QCOMPARE(session.service.takeRequests().at(0).target, QByteArray("/api/me/profile"));
    // The accepted profile reaches the session.
    QTRY_VERIFY(model->loaded());
    QCOMPARE(session.session->snapshot()->nickname(), QStringLiteral("周青"));
    QCOMPARE(model->email(), QStringLiteral("z@q.cn"));

    // Removed while a reload runs: the late reply changes nothing.
    session.service.on("GET", QStringLiteral("/api/me/profile"), FakeReply::stream(200, "application/json"));
    session.service.on("GET", QStringLiteral("/api/positions"), FakeService::envelope(samplePositions()));
    // The task is kept but not awaited, since its reply comes after the page is gone.
    auto reload = model->initialize();
    FakeStream *late = session.service.waitForStream();
    QVERIFY(late);
    delete host;
    // Either outcome will do: the model is already deleted, or it still exists but is disposed.
    QVERIFY(!model || model->disposed());
    Json envelope = Json::object();
    envelope["code"] = 200;
    envelope["data"] = profileJson(QStringLiteral("迟到"));
    late->write(QByteArray::fromStdString(envelope.dump()));
    late->finish();
    // A request sent after that reply was written is answered after it.
    runTask(TenancyRepositories::remote(session.client).directory()->list(DirectoryKind::Positions, true));
    // The session outlives the page, so a late reply that got through would show here as 迟到.
    QCOMPARE(session.session->snapshot()->nickname(), QStringLiteral("周青"));
}

QTEST_MAIN(TestOrganizationHosts)
#include "tst_organization_hosts.moc"
