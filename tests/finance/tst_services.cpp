/*
 * Checks which calls FinanceServicesImpl answers itself and which it passes on to the fallback
 * services it was given. The icon catalog must be the real one and load over HTTP, while the
 * pending counter and the tested categories and channel account calls must arrive at a recording
 * fallback. That fallback appends a name to one shared list per call, so a test can compare the
 * calls and their order. A fake service records HTTP requests, which shows when the network was
 * used and when it was not. A last test covers the limits for icon images.
 */
#include "finance/data/finance_pending_counter.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_services_impl.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance_service_fixture.h"
#include "foundation/view_models/dispose_guard.h"
#include "support/task_runner.h"

#include <QTest>
#include <QWidget>

#include <memory>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Fills the repository's second constructor argument. It finishes at once with a default
// PickedFile and ignores both strings.
QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

QCoro::Task<> nothing()
{
    co_return;
}

struct CountingPending final : FinancePendingCounter
{
    // The tests compare only the address of this counter, so the 3 is never read.
    QCoro::Task<qint64> pendingCount() override { co_return 3; }
};

//! Records which of its calls were made.
struct RecordingFallback final : FinanceDataServices, FinanceFlowServices, FinanceAccountServices
{
    // Kept in call order, across all three interfaces.
    QStringList calls;
    CountingPending pending;

    // Returns a plain DisposeGuard, so a cast to a concrete model type gives null. That is how a
    // test tells a fallback object from a real one. The caller owns the result.
    DisposeGuard *made(const char *call)
    {
        calls.append(QString::fromLatin1(call));
        return new DisposeGuard;
    }
    QWidget *view(const char *call)
    {
        calls.append(QString::fromLatin1(call));
        return new QWidget;
    }
    // Not a coroutine itself: the name is recorded when the call is made, whether or not the
    // returned task is awaited.
    QCoro::Task<> ran(const char *call)
    {
        calls.append(QString::fromLatin1(call));
        return nothing();
    }

    FinancePendingCounter &pendingFlows() override
    {
        calls.append(QStringLiteral("pendingFlows"));
        return pending;
    }
    DisposeGuard *createFinanceModel(OperatingFinanceArguments) override { return made("createFinanceModel"); }
    QCoro::Task<> initializeFinanceModel(DisposeGuard &) override { return ran("initializeFinanceModel"); }
    QWidget *createFinanceView(DisposeGuard &, QWidget *, FinanceViewEntries) override
    {
        return view("createFinanceView");
    }
    DisposeGuard *createIconCatalog() override { return made("createIconCatalog"); }
    DisposeGuard *createCategoriesModel(FinanceCategoriesArguments) override { return made("createCategoriesModel"); }
    QCoro::Task<> refreshCategoriesModel(DisposeGuard &) override { return ran("refreshCategoriesModel"); }
    QWidget *createCategoriesView(DisposeGuard &, QWidget *) override { return view("createCategoriesView"); }
    DisposeGuard *createChannelAccountsModel(FinanceChannelAccountsArguments) override
    {
        return made("createChannelAccountsModel");
    }
    QCoro::Task<> refreshChannelAccountsModel(DisposeGuard &) override { return ran("refreshChannelAccountsModel"); }
    QWidget *createChannelAccountsView(DisposeGuard &, QWidget *, CredentialPicker) override
    {
        return view("createChannelAccountsView");
    }
};

} // namespace

class FinanceServicesTest : public QObject
{
    Q_OBJECT

private slots:
    void theIconCatalogIsReal()
    {
        FinanceServiceFixture f;
        f.service.on("GET", QStringLiteral("/api/finance/icons"),
                     FakeService::envelope(Json::array({Json{{"id", "4"}, {"url", "https://img.test/4.png"}}})));
        RemoteFinanceRepository repository{f.client, &noDownload};
        RecordingFallback fallback;
        // One object fills all three fallback slots because it implements all three interfaces. It
        // is declared before services and so outlives it.
        FinanceServicesImpl services(repository, {}, {&fallback, &fallback, &fallback});
        std::unique_ptr<DisposeGuard> made(services.createIconCatalog());
        auto *catalog = qobject_cast<FinanceIconCatalog *>(made.get());
        QVERIFY(catalog);
        // Creating the catalog must not send anything; the request belongs to load().
        QVERIFY(f.service.requests().isEmpty());
        QCOMPARE(runTask(catalog->load())->size(), 1);
        const QList<RecordedRequest> sent = f.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(sent.first().path, QStringLiteral("/api/finance/icons"));
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer t-finance"));
        // An empty list proves that the fallback's createIconCatalog was not asked as well.
        QVERIFY(fallback.calls.isEmpty());
    }

    void everythingElseReachesTheFallback()
    {
        FinanceServiceFixture f;
        RemoteFinanceRepository repository{f.client, &noDownload};
        RecordingFallback fallback;
        FinanceServicesImpl services(repository, {}, {&fallback, &fallback, &fallback});
        // Compares addresses, so a copy or a wrapper around the fallback's counter would fail. The
        // cast gives both sides the same pointer type.
        QCOMPARE(&services.pendingFlows(), static_cast<FinancePendingCounter *>(&fallback.pending));
        std::unique_ptr<DisposeGuard> categories(services.createCategoriesModel({}));
        runTask(services.refreshCategoriesModel(*categories));
        // Declared after its model, so the view is destroyed first.
        std::unique_ptr<QWidget> categoriesView(services.createCategoriesView(*categories, nullptr));
        std::unique_ptr<DisposeGuard> accounts(services.createChannelAccountsModel({}));
        runTask(services.refreshChannelAccountsModel(*accounts));
        std::unique_ptr<QWidget> accountsView(services.createChannelAccountsView(*accounts, nullptr, {}));
        // Order and number both count: a call that is forwarded twice fails just like one that is
        // missing.
        QCOMPARE(fallback.calls,
                 (QStringList{"pendingFlows", "createCategoriesModel", "refreshCategoriesModel", "createCategoriesView",
                              "createChannelAccountsModel", "refreshChannelAccountsModel",
                              "createChannelAccountsView"}));
        QVERIFY(f.service.requests().isEmpty());
    }

    void iconPicturesStopAtFiveMebibytes()
    {
        FileDownloaderOptions download;
        download.maxRedirects = 2;
        // maxBytes is not set above, so the expected 5 * 1024 * 1024 = 5242880 bytes do not come
        // from the test, while the caller's maxRedirects of 2 must survive.
        const ImageCacheOptions options = FinanceServicesOptions::iconImageOptions(download);
        QCOMPARE(options.download.maxBytes, qint64(5 * 1024 * 1024));
        QCOMPARE(options.download.maxRedirects, 2);
    }
};

// The fallback creates QWidget objects, which need a QApplication; a main without GUI support
// would not provide one.
QTEST_MAIN(FinanceServicesTest)
#include "tst_services.moc"
