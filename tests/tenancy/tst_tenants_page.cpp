#include "app/hosts/management_page.h"
#include "foundation/components/table/management_table.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/task_runner.h"
#include "tenancy/companies_page.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/grant_replies.h"
#include "tenancy/models/tenants_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"
#include "tenancy/ui/tenants_view.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

//! Organisation services whose only screen is the companies entry, over the
//! fixture's repositories; every other screen is refused.
class CompaniesServices final : public OrganisationServices
{
public:
    explicit CompaniesServices(TenancyFixture &fixture)
        : _fixture(fixture)
    {
    }

    ProfileRepository &profile() override { throw std::logic_error("no profile here"); }
    DisposeGuard *createManagementModel(ManagementPageArguments arguments) override
    {
        if (arguments.moduleCode != companies_page::moduleCode)
            throw std::logic_error("not the companies screen");
        ++models;
        return companies_page::createModel(_fixture.repositories.tenants(), arguments);
    }
    QCoro::Task<> initializeManagementModel(DisposeGuard &model) override
    {
        return companies_page::initializeModel(model);
    }
    QWidget *createManagementView(DisposeGuard &model, QWidget *header) override
    {
        return companies_page::createView(model, header);
    }
    DisposeGuard *createProfileModel(PersonalSettingsArguments) override { throw std::logic_error("no profile"); }
    QCoro::Task<> initializeProfileModel(DisposeGuard &) override { throw std::logic_error("no profile"); }
    QWidget *createProfileView(DisposeGuard &, ProfileViewArguments) override { throw std::logic_error("no profile"); }

    int models = 0;

private:
    TenancyFixture &_fixture;
};

} // namespace

class TenantsPageTest : public QObject
{
    Q_OBJECT

private slots:
    void theHostShowsTheCompaniesScreen_data()
    {
        QTest::addColumn<QStringList>("codes");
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
        CompaniesServices services(fixture);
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
        QCOMPARE(services.models, 1);
        QVERIFY(view->isAncestorOf(header));
        if (loads) {
            QTRY_VERIFY(view->table());
            QVERIFY(window.find(QStringLiteral("tenant-row-2")));
        } else {
            QVERIFY(window.find(QStringLiteral("tenants-no-read")));
        }
        QCOMPARE(fixture.service.requests().size(), loads);

        // Removing the host ends the view model; it is deleted later.
        const QPointer<DisposeGuard> model = page->models().value(0);
        QVERIFY(model);
        page->remove();
        QVERIFY(model->disposed());
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }

    void aModelOfAnotherEntryIsLeftAlone()
    {
        DisposeGuard other;
        runTask(companies_page::initializeModel(other));
        QVERIFY(!companies_page::createView(other, nullptr));
    }
};

QTEST_MAIN(TenantsPageTest)
#include "tst_tenants_page.moc"
