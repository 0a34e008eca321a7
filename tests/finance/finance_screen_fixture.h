#pragma once

// The finance screens' test world: the fake service over HTTPS with the real
// finance repository (its proof downloads and an image cache trusting the
// fake's certificate), a fake clock at 2026-03-15 10:00 Beijing time and a
// fake scheduler, and the console's draft store over preferences in memory
// whose faults a test arms.

#include "app/client_configuration.h"
#include "app/drafts/local_finance_draft_store.h"
#include "app/workspace/finance_draft_relay.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/finance_replies.h"
#include "finance/finance_service_fixture.h"
#include "foundation/files/preview_file.h"
#include "foundation/network/image_cache.h"
#include "support/fake_scheduler.h"
#include "support/memory_preferences.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace quorvine::testing {

//! 2026-03-15 10:00 in Beijing.
inline QDateTime financeTestNow()
{
    return QDateTime(QDate(2026, 3, 15), QTime(2, 0), Qt::UTC);
}

struct FinanceScreenFixture : FinanceServiceFixture
{
    FinanceScreenFixture()
        : FinanceServiceFixture(FakeService::Transport::Https)
        , repository(client, proofDownloader(downloads()))
        , localDrafts(app::ClientConfiguration{QStringLiteral("Quorvine"), QStringLiteral("test"),
                                               QStringLiteral("1.0.0"), service.baseUrl()},
                      preferences)
        , drafts(localDrafts)
    {
        foundation::ImageCacheOptions imageOptions;
        imageOptions.download = downloads();
        images = std::make_unique<foundation::ImageCache>(imageOptions);
    }

    //! Downloads of service-given addresses: the fake's certificate trusted,
    //! timeouts on the fake scheduler.
    foundation::FileDownloaderOptions downloads()
    {
        foundation::FileDownloaderOptions options = foundation::previewDownloadOptions();
        options.trustedCertificates = {service.certificatePem()};
        options.scheduler = &scheduler;
        return options;
    }

    static finance::RemoteFinanceRepository::ProofDownloader proofDownloader(foundation::FileDownloaderOptions options)
    {
        return [options](QString url, QString stem) {
            return foundation::readPreviewFile(std::move(url), std::move(stem), options);
        };
    }

    //! Routes `method` `path` (below "/api") to an envelope with `data`.
    void answer(const QByteArray &method, const QString &path, const foundation::Json &data)
    {
        service.on(method, QStringLiteral("/api") + path, FakeService::envelope(data));
    }
    void answer(const QByteArray &method, const QString &path, const FakeReply &reply)
    {
        service.on(method, QStringLiteral("/api") + path, reply);
    }

    //! The requests whose path (below "/api") is `path`, in order.
    QList<RecordedRequest> requestsTo(const QByteArray &method, const QString &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == method && request.path == QStringLiteral("/api") + path)
                found.append(request);
        }
        return found;
    }

    //! The preferences key a draft key is stored under.
    QString draftPreference(const QString &key) { return localDrafts.keyPrefix() + key; }

    FakeClock clock{financeTestNow()};
    FakeScheduler scheduler;
    finance::RemoteFinanceRepository repository;
    MemoryPreferences preferences;
    app::LocalFinanceDraftStore localDrafts;
    app::FinanceDraftRelay drafts;
    std::unique_ptr<foundation::ImageCache> images;
};

} // namespace quorvine::testing
