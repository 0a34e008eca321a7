/*
 * Shows the management page in a real window against a fake service and follows it from first load
 * to removal. The page owns one view model for each kind, and both work over one shared cache. The
 * test waits for both lists, fills the cache, switches tabs, and then checks that removal empties
 * the cache and ends the view models.
 */
#include "app/hosts/orvik_management_page.h"
#include "app/recording_services.h"
#include "foundation/components/tabs/segmented_tabs_base.h"
#include "foundation/http_api_client.h"
#include "projects/model_configuration_services_impl.h"
#include "projects/models/orvik_configuration_list_cache.h"
#include "projects/models/orvik_configuration_view_model.h"
#include "projects/ui/configuration/orvik_configuration_view.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::projects;
using namespace quorvine::testing;

namespace {

const QString root = QStringLiteral("/api/projects/orvik/");

// The total is fixed at 1, so each list served here holds exactly one item.
FakeReply page(Json items)
{
    return FakeService::envelope(Json{{"items", std::move(items)}, {"total", 1}, {"page", 1}, {"page_size", 20},
                                      {"publishing_available", true}});
}

} // namespace

class ConfigurationPageTest : public QObject
{
    Q_OBJECT

private slots:
    void thePageHostsTheAreasScreensOverOneCache()
    {
        FakeService service;
        service.on("GET", root + QStringLiteral("models"),
                   page(Json::array({Json{{"id", "1"}, {"provider", "p"}, {"model_id", "m"}, {"status", "ENABLED"}}})));
        // Id 11 differs from the model's id 1, so a row key such as "configuration-copy-11" can
        // only come from this list.
        service.on("GET", root + QStringLiteral("route-chains"),
                   page(Json::array({Json{{"id", "11"}, {"name", "链"}, {"route_plan", Json::array()},
                                          {"status", "ACTIVE"}}})));
        HttpApiClient client(service.baseUrl());
        FakeClock clock;
        ModelConfigurationServicesImpl services(client, &clock);
        QWidget window;
        auto *header = new QLabel(QStringLiteral("模型管理"));
        header->setObjectName(QStringLiteral("page-header"));
        auto *host = new app::OrvikManagementPage(
            services, hosts_testing::snapshotOf({"DEVELOP_MANAGEMENT_ORVIK.READ", "DEVELOP_MANAGEMENT_ORVIK.WRITE"}), header,
            &window);
        window.resize(1300, 760);
        window.show();
        QVERIFY(byKey(host, QStringLiteral("orvik-configuration-models")));
        auto *models = qobject_cast<OrvikConfigurationViewModel *>(host->model(OrvikConfigurationKind::Models));
        auto *chains = qobject_cast<OrvikConfigurationViewModel *>(host->model(OrvikConfigurationKind::RouteChains));
        // The casts give null for another type, so this has to pass before either pointer is used.
        QVERIFY(models && chains);
        // Compares addresses: the same cache object, not two equal ones.
        QCOMPARE(&models->cache(), &chains->cache());
        // Both loads must finish before the cache is filled, because a models load arriving later
        // would empty it again.
        QTRY_VERIFY(byKey(host, QStringLiteral("configuration-edit-1")));
        QTRY_VERIFY(chains->data().has_value());
        // The chain editor fills the shared cache with the model list.
        auto *cache = &chains->cache();
        runTaskInCache(cache);
        QCOMPARE(cache->models().size(), 1);

        auto *tabs = byKey<SegmentedTabsBase>(host, QStringLiteral("orvik-configuration-kinds"));
        QTest::mouseClick(tabs->segments().at(1), Qt::LeftButton);
        QTRY_VERIFY(byKey(host, QStringLiteral("orvik-configuration-route-chains")));
        QVERIFY(byKey(host, QStringLiteral("configuration-copy-11")));
        // Switching tabs must keep the models view model and not build a new one.
        QCOMPARE(host->model(OrvikConfigurationKind::Models), models);
        QVERIFY(host->isAncestorOf(header));

        // These pointers turn null if the page deletes its view models, so the checks below accept
        // either deletion or disposal.
        const QPointer<OrvikConfigurationViewModel> keptModels(models);
        const QPointer<OrvikConfigurationViewModel> keptChains(chains);
        // Removal empties the page's cache and ends both view models (the
        // order is the host's, checked with recording services).
        host->remove();
        // The raw cache pointer is read after removal, so the page has to keep the cache until it
        // is deleted itself.
        QCOMPARE(cache->models().size(), 0);
        QVERIFY(!keptModels || keptModels->disposed());
        QVERIFY(!keptChains || keptChains->disposed());
        // Deleting a child widget also detaches it from its parent, so the window does not delete
        // it again.
        delete host;
    }

private:
    static void runTaskInCache(OrvikConfigurationListCache *cache)
    {
        const QList<OrvikConfigurationItem> read =
            runTask(cache->models().read([]() -> QCoro::Task<QList<OrvikConfigurationItem>> {
                co_return QList<OrvikConfigurationItem>{
                    OrvikConfigurationItem::fromJson(Json{{"id", "1"}, {"provider", "p"}, {"model_id", "m"}})};
            }));
        QCOMPARE(read.size(), 1);
    }
};

// Real widgets are shown and clicked, so a full application object is needed.
QTEST_MAIN(ConfigurationPageTest)
#include "tst_configuration_page.moc"
