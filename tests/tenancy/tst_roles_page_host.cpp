/*
 * Checks that the generic management page can host the roles screen: it is built from a module
 * code, an access snapshot and a refresh callback, loads by itself, and passes that callback on to
 * the model. The first test follows one page from creation through a sidebar change to its
 * removal, where the model must be disposed and then destroyed. The second covers an unknown
 * module code and a model of another kind.
 */
#include "app/hosts/management_page.h"
#include "foundation/components/table/management_table.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/task_runner.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/roles_view_model.h"
#include "tenancy/organisation_services_impl.h"
#include "tenancy/role_replies.h"
#include "tenancy/roles_management.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/roles/roles_view.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

QCoro::Task<> countRefresh(int *count)
{
    ++*count;
    co_return;
}

} // namespace

class TestRolesPageHost : public QObject
{
    Q_OBJECT

private slots:
    // The steps depend on each other: the switch can be clicked only after the load, and the page
    // is removed only after the save has ended.
    void hostShowsTheRolesScreenAndEndsItsModel()
    {
        TenancyWindow window;
        TenancyFixture fixture;
        fixture.answer("GET", QStringLiteral("/roles"), Json::array({roleJson("1", "出纳", "CUSTOM", "ENABLED", std::nullopt, true), roleJson("2", "会计")}));
        fixture.answer("PUT", QStringLiteral("/roles/1/sidebar-visibility"), FakeService::envelope());
        OrganisationServicesImpl services(fixture.repositories,
                                          std::make_shared<RemoteProfileRepository>(fixture.client));
        // Declared before the arguments because the callback holds a reference to it; it must
        // outlive every refresh the page can start.
        int refreshes = 0;
        ManagementPageArguments arguments{
            roles_management::moduleCode,
            tenancyAccess({roleRead, roleWrite}, true),
            [&refreshes]() { return countRefresh(&refreshes); }};
        auto *header = new QLabel(QStringLiteral("角色权限"));
        header->setObjectName(QStringLiteral("page-header"));
        QPointer<app::ManagementPage> page =
            app::ManagementPage::create(services, std::move(arguments), header, window.home);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(page);

        auto *view = qobject_cast<RolesView *>(page->view());
        QVERIFY(view);
        QVERIFY(window.find(QStringLiteral("page-header")));
        // The first load was started without waiting.
        QTRY_VERIFY_WITH_TIMEOUT(view->table(), 10000);
        QVERIFY(view->table()->rowForKey(QStringLiteral("role-row-2")));
        // The load must be the first request, sent without the test having called initialize.
        QCOMPARE(fixture.service.requests().at(0).target, QByteArray("/api/roles"));

        // The access refresh handed in is the one the sidebar change runs.
        QTest::mouseClick(window.find(QStringLiteral("role-sidebar-1")), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(refreshes, 1, 10000);

        // A QPointer turns null when its object is destroyed, which lets the last check see the
        // deletion without touching a dead object.
        QPointer<DisposeGuard> model = page->models().value(0);
        QVERIFY(model);
        QVERIFY(roles_management::modelOf(*model));
        // The refresh count can reach 1 while the change is still being finished, so the test
        // waits before it takes the page away.
        QTRY_VERIFY_WITH_TIMEOUT(!roles_management::modelOf(*model)->saving(), 10000);
        // Removal alone must dispose the model; the object itself still exists here, as reading
        // disposed() requires.
        page->remove();
        QVERIFY(model->disposed());
        delete page.data();
        // Objects released with deleteLater go only when their DeferredDelete event is delivered.
        // No event loop runs at this point, so the events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }

    // An unknown code makes create throw, so the null header and parent are never put to use in a
    // page. A bare DisposeGuard is not a roles model, and both helpers answer it with null instead
    // of throwing.
    void otherCodesAreRefused()
    {
        TenancyFixture fixture;
        OrganisationServicesImpl services(fixture.repositories,
                                          std::make_shared<RemoteProfileRepository>(fixture.client));
        ManagementPageArguments arguments{QStringLiteral("UNKNOWN"), tenancyAccess({}), {}};
        QVERIFY_THROWS_EXCEPTION(std::exception, app::ManagementPage::create(services, std::move(arguments), nullptr, nullptr));
        DisposeGuard other;
        QVERIFY(!roles_management::modelOf(other));
        QVERIFY(!roles_management::createView(other, nullptr));
    }
};

QTEST_MAIN(TestRolesPageHost)
#include "tst_roles_page_host.moc"
