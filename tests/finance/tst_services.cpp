#include "finance/data/finance_pending_counter.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_services_impl.h"
#include "finance/models/categories/finance_categories_view_model.h"
#include "finance/models/categories/finance_icon_catalog.h"
#include "finance/models/categories/finance_icon_selection.h"
#include "finance/ui/categories/finance_categories_view.h"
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

QCoro::Task<PickedFile> noDownload(QString, QString)
{
    co_return PickedFile{};
}

QCoro::Task<std::optional<PickedFile>> pickNoIcon()
{
    co_return std::nullopt;
}

QCoro::Task<> nothing()
{
    co_return;
}

struct CountingPending final : FinancePendingCounter
{
    QCoro::Task<qint64> pendingCount() override { co_return 3; }
};

//! Records which of its calls were made.
struct RecordingFallback final : FinanceDataServices, FinanceFlowServices, FinanceAccountServices
{
    QStringList calls;
    CountingPending pending;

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
        FinanceServicesImpl services(repository, {}, {&fallback, &fallback, &fallback});
        std::unique_ptr<DisposeGuard> made(services.createIconCatalog());
        auto *catalog = qobject_cast<FinanceIconCatalog *>(made.get());
        QVERIFY(catalog);
        QVERIFY(f.service.requests().isEmpty());
        QCOMPARE(runTask(catalog->load())->size(), 1);
        const QList<RecordedRequest> sent = f.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(sent.first().path, QStringLiteral("/api/finance/icons"));
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer t-finance"));
        QVERIFY(fallback.calls.isEmpty());
    }

    void theCategoryPageIsReal()
    {
        FinanceServiceFixture f;
        f.service.on("GET", QStringLiteral("/api/finance/category-catalog"), FakeService::envelope(Json::array()));
        f.service.on("GET", QStringLiteral("/api/finance/icons"), FakeService::envelope(Json::array()));
        RemoteFinanceRepository repository{f.client, &noDownload};
        FinanceIconCatalog catalog{repository};
        RecordingFallback fallback;
        FinanceServicesOptions options;
        options.pickFinanceIcon = [] { return pickNoIcon(); };
        FinanceServicesImpl services(repository, options, {&fallback, &fallback, &fallback});
        std::unique_ptr<DisposeGuard> made(services.createCategoriesModel({.canWrite = true, .iconCatalog = &catalog}));
        auto *model = qobject_cast<FinanceCategoriesViewModel *>(made.get());
        QVERIFY(model);
        QVERIFY(model->canWrite());
        QCOMPARE(model->iconCatalog(), &catalog);
        runTask(services.refreshCategoriesModel(*made));
        QVERIFY(model->data());
        QCOMPARE(f.service.requests().size(), 2);
        std::unique_ptr<QWidget> view(services.createCategoriesView(*made, nullptr));
        QVERIFY(qobject_cast<FinanceCategoriesView *>(view.get()));
        // The chooser of a manager offers the upload through the given picker.
        std::unique_ptr<FinanceIconSelection> selection(model->iconSelection(std::nullopt));
        QVERIFY(selection->canUpload());
        QVERIFY(fallback.calls.isEmpty());
        view.reset();
        selection->dispose();
        model->dispose();
    }

    void onlyThePendingCountReachesTheFallback()
    {
        FinanceServiceFixture f;
        RemoteFinanceRepository repository{f.client, &noDownload};
        RecordingFallback fallback;
        FinanceServicesImpl services(repository, {}, {&fallback, &fallback, &fallback});
        QCOMPARE(&services.pendingFlows(), static_cast<FinancePendingCounter *>(&fallback.pending));
        QCOMPARE(fallback.calls, QStringList{"pendingFlows"});
        QVERIFY(f.service.requests().isEmpty());
    }

    void iconPicturesStopAtFiveMebibytes()
    {
        FileDownloaderOptions download;
        download.maxRedirects = 2;
        const ImageCacheOptions options = FinanceServicesOptions::iconImageOptions(download);
        QCOMPARE(options.download.maxBytes, qint64(5 * 1024 * 1024));
        QCOMPARE(options.download.maxRedirects, 2);
    }
};

QTEST_MAIN(FinanceServicesTest)
#include "tst_services.moc"
