/*
 * Checks how the users area plugs into a host page: create a model from arguments, recognise it,
 * initialise it, build a view for it and take both down. Host does this through the users_page
 * functions alone and counts how often the host's refresh callback runs. One test goes through
 * ManagementPage and the area's services instead, so the same path is also seen from the
 * application's side. Several tests turn on lifetime, as the model and the view can go separately.
 */
#include "app/hosts/management_page.h"
#include "foundation/components/table/management_table.h"
#include "tenancy/data/repositories/remote_profile_repository.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/organisation_services_impl.h"
#include "tenancy/ui/users/users_view.h"
#include "tenancy/users_fixture.h"
#include "tenancy/users_page.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::tenancy;
using namespace quorvine::testing;

namespace {

struct Host
{
    // The callback handed over in the arguments only counts its calls. It captures this, so a Host
    // must stay where it is as long as its model lives.
    explicit Host(QStringList codes)
    {
        fixture.answer("GET", QStringLiteral("/users"), usersPage({"11", "12"}));
        fixture.answer("GET", QStringLiteral("/departments"), Json::array());
        fixture.answer("GET", QStringLiteral("/positions"), Json::array());
        ManagementPageArguments arguments{users_page::moduleCode, tenancyAccess(codes, true), [this]() -> QCoro::Task<> {
                                              ++refreshes;
                                              co_return;
                                          }};
        model = users_page::createModel(fixture.repositories, std::move(arguments));
    }
    ~Host()
    {
        // The view goes before the model it shows. Both are QPointers, so one that a test has
        // already deleted reads as null, and deleting null does nothing.
        delete view.data();
        delete model.data();
    }

    // Gives method and path without the query, and empties the record of requests.
    QStringList targets()
    {
        QStringList out;
        for (const RecordedRequest &request : fixture.service.takeRequests())
            out.append(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
        return out;
    }

    // Declared first and so destroyed last, after the destructor has deleted the model that uses
    // its repositories.
    TenancyFixture fixture;
    QPointer<DisposeGuard> model;
    QPointer<QWidget> view;
    int refreshes = 0;
};

} // namespace

class TestUsersViewHost : public QObject
{
    Q_OBJECT

private slots:
    void initializeLoadsWithRead_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("loads");
        QTest::newRow("reader") << QStringList{userRead} << true;
        QTest::newRow("without read") << QStringList{userWrite} << false;
    }

    // Initialising is allowed without the read right, but then no list request may be sent.
    void initializeLoadsWithRead()
    {
        QFETCH(QStringList, codes);
        Host host(codes);
        QVERIFY(host.model);
        QVERIFY(users_page::owns(*host.model));
        runTask(users_page::initialize(*host.model));
        QTEST(host.targets().contains(QStringLiteral("GET /api/users")), "loads");
    }

    // The host's access data depends on the signed-in user, so only deleting that user's own
    // account calls the refresh: 0 calls for user 11, 1 for the viewer.
    void theHostsAccessRefreshFollowsAChangeOfTheOwnAccount_data()
    {
        QTest::addColumn<QByteArray>("userId");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("another user") << QByteArray("11") << 0;
        QTest::newRow("own account") << QByteArray(viewerId) << 1;
    }

    void theHostsAccessRefreshFollowsAChangeOfTheOwnAccount()
    {
        QFETCH(QByteArray, userId);
        Host host(allUserCodes);
        host.fixture.answer("DELETE", QStringLiteral("/users/*"), FakeService::envelope());
        // The host holds the model by its base type; the cast reaches the users calls and also
        // proves which model was created.
        auto *users = dynamic_cast<UsersViewModel *>(host.model.data());
        QVERIFY(users);
        runTask(users_page::initialize(*host.model));
        QVERIFY(runTask(users->deleteUser(userEntry(userJson(userId.constData())))));
        QTEST(host.refreshes, "refreshes");
    }

    // The header becomes part of the view, and the view survives the loss of its model.
    void viewShowsTheHeaderAndOutlivesDisposal()
    {
        Host host({userRead});
        runTask(users_page::initialize(*host.model));
        auto *header = new QLabel(QStringLiteral("用户管理"));
        header->setObjectName(QStringLiteral("page-header"));
        host.view = users_page::createView(*host.model, header);
        auto *users = qobject_cast<UsersView *>(host.view.data());
        QVERIFY(users);
        QVERIFY(host.view->isAncestorOf(header));
        QVERIFY(users->table());
        QCOMPARE(users->table()->options().rowCount, 2);

        host.model->dispose();
        delete host.model.data();
        // The view must notice the deletion itself and report null, not keep a stale pointer.
        QVERIFY(!users->viewModel());
        // A view whose model is gone builds nothing more and does not crash.
        users->show();
        QCoreApplication::processEvents();
    }

    // Here the page creates model and view itself. Its refresh callback is left empty, as a reader
    // changes nothing.
    void managementPageShowsTheUsersScreenThroughTheAreasServices()
    {
        TenancyFixture fixture;
        fixture.answer("GET", QStringLiteral("/users"), usersPage({"11", "12"}));
        fixture.answer("GET", QStringLiteral("/departments"), Json::array());
        fixture.answer("GET", QStringLiteral("/positions"), Json::array());
        TenancyWindow window;
        OrganisationServicesImpl services(fixture.repositories,
                                          std::make_shared<RemoteProfileRepository>(fixture.client));
        auto *header = new QLabel(QStringLiteral("用户管理"));
        header->setObjectName(QStringLiteral("page-header"));
        app::ManagementPage *page = app::ManagementPage::create(
            services, ManagementPageArguments{users_page::moduleCode, tenancyAccess({userRead}, true), {}}, header,
            window.home);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(page);
        page->show();

        auto *users = qobject_cast<UsersView *>(page->view());
        QVERIFY(users);
        QVERIFY(users->isAncestorOf(header));
        // The first load was started without anybody waiting for it.
        QVERIFY(fixture.service.waitForRequests(1));
        // The view may exist before its table does, so the table is tested before its options are
        // read.
        QTRY_VERIFY(users->table() && users->table()->options().rowCount == 2);

        const QPointer<DisposeGuard> model = page->models().value(0);
        QVERIFY(model);
        // Removing the page disposes of the model but leaves it in existence, which the next check
        // depends on. It is gone only after the page is deleted and pending deferred deletions
        // have run.
        page->remove();
        QVERIFY(model->disposed());
        delete page;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!model);
    }

    // A guard of another kind is told apart by owns(), and passing it to initialize() throws
    // instead of being ignored.
    void othersAreNotOwned()
    {
        Host host({userRead});
        DisposeGuard other;
        QVERIFY(!users_page::owns(other));
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, users_page::initialize(other));
    }
};

QTEST_MAIN(TestUsersViewHost)
#include "tst_users_view_host.moc"
