/*
 * Mounts the companies screen through the page host, over a fake service, and follows it from
 * creation to removal. The host is handed services, access codes and a header, and the test then
 * reads the view and the view model back from it. One data row holds the read code and expects one
 * request, the other lacks it and expects none. A second test gives the screen's entry functions a
 * model that is not theirs.
 */
#include "app/hosts/management_page.h"
#include "foundation/components/table/management_table.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/task_runner.h"
#include "tenancy/companies_page.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/grant_replies.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/organisation_services_impl.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/companies/tenants_view.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>


using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

class TenantsPageTest : public QObject
{
    Q_OBJECT

private slots:
    void theHostShowsTheCompaniesScreen_data()
    {
        QTest::addColumn<QStringList>("codes");
        // Serves twice: as the exact number of requests expected, and as the flag that picks the
        // loaded or the no-read branch.
        QTest::addColumn<int>("loads");
        QTest::newRow("with read") << QStringList{TenantsViewModel::readCode, TenantsViewModel::writeCode} << 1;
        QTest::newRow("without read") << QStringList{TenantsViewModel::writeCode} << 0;
    }

    void theHostShowsTheCompaniesScreen()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, loads);
        TenancyFixture fixture;
        fixture.answer("GET", QStringLiteral("/platform/tenants"),
                       pageOf(Json::array({tenantJson("2", "甲公司")}), 1, 1, 10));
        TenancyWindow window;
        OrganisationServicesImpl services(fixture.repositories,
                                          std::make_shared<RemoteProfileRepository>(fixture.client));
        auto *header = new QLabel(QStringLiteral("公司管理"));
        header->setObjectName(QStringLiteral("page-header"));
        app::ManagementPage *page = app::ManagementPage::create(
            services, ManagementPageArguments{companies_page::moduleCode, tenancyAccess(codes, true), {}}, header,
            window.home);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(page);
        page->show();

        auto *view = qobject_cast<TenantsView *>(page->view());
        QVERIFY(view);
        QVERIFY(view->isAncestorOf(header));
        if (loads) {
            // The reply arrives through the event loop, so the table is waited for; the row is
            // then looked up at once.
            QTRY_VERIFY(view->table());
            QVERIFY(window.find(QStringLiteral("tenant-row-2")));
        } else {
            QVERIFY(window.find(QStringLiteral("tenants-no-read")));
        }
        // A first load starts with the host, before it returns: idle now means none was asked for.
        const QPointer<DisposeGuard> model = page->models().value(0);
        QVERIFY(model);
        auto *tenants = qobject_cast<TenantsViewModel *>(model.data());
        QVERIFY(tenants);
        if (!loads)
            QVERIFY(!tenants->loading());
        QCOMPARE(fixture.service.requests().size(), loads);

        // Removing the host ends the view model; it is deleted later.
        page->remove();
        QVERIFY(model->disposed());
        delete page;
        // Deferred deletions run when an event loop handles them, and the test has not returned to
        // one, so they are flushed by hand. Without this the QPointer could still be set below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }

    void aModelOfAnotherEntryIsLeftAlone()
    {
        DisposeGuard other;
        // A plain guard is not a tenants model: initializing must still finish, ownership is
        // denied and no view is made.
        runTask(companies_page::initializeModel(other));
        QVERIFY(!companies_page::owns(other));
        QVERIFY(!companies_page::createView(other, nullptr));
    }
};

QTEST_MAIN(TenantsPageTest)
#include "tst_tenants_page.moc"
