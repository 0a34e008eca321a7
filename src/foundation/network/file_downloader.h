#pragma once

#include "foundation/network/download_failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>

namespace quorvine::foundation {

class HttpReply;
class HttpSession;
class Scheduler;

struct FileDownloaderOptions
{
    //! The largest body accepted, checked against Content-Length and while reading.
    qint64 maxBytes = 30 * 1024 * 1024;
    //! From sending a request (or following a redirect) to its response headers.
    std::chrono::milliseconds headerTimeout{15000};
    //! The longest pause in the body.
    std::chrono::milliseconds inactivityTimeout{30000};
    int maxRedirects = 5;
    //! Certificate authorities trusted on top of the system's, in PEM.
    QList<QByteArray> trustedCertificates;
    //! The timers of both timeouts; null: `Scheduler::system()`.
    Scheduler *scheduler = nullptr;
};

//! Fetches the bytes of an address the service handed out (pictures, file
//! previews). Its own network session sends no token, keeps no cookies and
//! caches nothing; only `safeDownloadUrl` addresses are fetched, redirects
//! are followed by hand, at most `maxRedirects`, and only to such addresses
//! (so never to http). Failures are `DownloadFailure`s.
class FileDownloader : public QObject
{
    Q_OBJECT

public:
    explicit FileDownloader(FileDownloaderOptions options = {}, QObject *parent = nullptr);
    ~FileDownloader() override;

    const FileDownloaderOptions &options() const { return _options; }

    QCoro::Task<QByteArray> download(QString address);
    QCoro::Task<QByteArray> download(QUrl url);

    //! Ends every running download; each fails with `Reason::Cancelled`.
    void abortAll();
    //! Requests on the wire right now.
    int runningCount() const;

private:
    struct Hop;
    HttpReply *startHop(const QUrl &url, const std::shared_ptr<Hop> &hop);
    Scheduler &scheduler() const;

    FileDownloaderOptions _options;
    //! Made with the first download: the network module loads then.
    HttpSession *_session = nullptr;
    QList<QPointer<HttpReply>> _running;
};

} // namespace quorvine::foundation
