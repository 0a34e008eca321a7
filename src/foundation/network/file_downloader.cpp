/*
 * Downloads a file into memory, following redirects itself so that every target passes
 * safeDownloadUrl before it is requested. Each request is one hop: startHop sends it and installs
 * callbacks that collect the body, enforce the byte cap and run the timers, while download waits
 * for the end and then judges the result. The two sides share a Hop, through which a callback
 * tells the coroutine why it aborted the reply. Replies in flight are listed in _running, so that
 * abortAll can reach them.
 */
#include "foundation/network/file_downloader.h"

#include "foundation/async/scheduler.h"
#include "foundation/network/http_transport.h"
#include "foundation/network/safe_download_url.h"

#include <optional>

namespace quorvine::foundation {

// What one request of a download learns while it runs. The reply's signals
// fill it in; the awaiting coroutine reads it once the reply has finished.
struct FileDownloader::Hop
{
    QByteArray body;
    // Set before the reply is aborted, so the coroutine can tell a timeout or an oversized body
    // from a plain cancellation.
    std::optional<DownloadFailure::Reason> failure;
    ScheduledCall timer;
};

namespace {

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

FileDownloader::FileDownloader(FileDownloaderOptions options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
{
}

FileDownloader::~FileDownloader()
{
    // The awaiting coroutines resume with a cancelled reply while this object
    // still exists; the session deletes the replies afterwards.
    abortAll();
}

Scheduler &FileDownloader::scheduler() const
{
    return _options.scheduler ? *_options.scheduler : Scheduler::system();
}

int FileDownloader::runningCount() const
{
    int count = 0;
    for (const QPointer<HttpReply> &reply : _running) {
        if (reply && reply->isRunning())
            ++count;
    }
    return count;
}

void FileDownloader::abortAll()
{
    // Iterates over a copy, because a coroutine resumed by an abort removes its reply from
    // _running.
    const QList<QPointer<HttpReply>> running = _running;
    for (const QPointer<HttpReply> &reply : running) {
        if (reply && reply->isRunning())
            reply->abort();
    }
}

QCoro::Task<QByteArray> FileDownloader::download(QString address)
{
    const std::optional<QUrl> url = safeDownloadUrl(address);
    if (!url)
        throw DownloadFailure(DownloadFailure::Reason::UnsafeAddress);
    QByteArray body = co_await download(*url);
    co_return body;
}

QCoro::Task<QByteArray> FileDownloader::download(QUrl url)
{
    // Becomes null if the downloader is destroyed during the wait; it is checked before any member
    // is touched again.
    const QPointer<FileDownloader> self(this);
    std::optional<QUrl> current = safeDownloadUrl(url);
    if (!current)
        throw DownloadFailure(DownloadFailure::Reason::UnsafeAddress);
    const int maxRedirects = std::max(0, _options.maxRedirects);
    const qint64 maxBytes = _options.maxBytes;
    // Counts redirects already followed: with a maximum of 2, the third redirect reply fails, so
    // at most three requests are sent.
    for (int redirects = 0;; ++redirects) {
        auto hop = std::make_shared<Hop>();
        HttpReply *reply = startHop(*current, hop);
        if (!reply)
            throw DownloadFailure(DownloadFailure::Reason::Network);
        co_await HttpReplyFinished{*reply};
        hop->timer.cancel();
        if (!self)
            throw DownloadFailure(DownloadFailure::Reason::Cancelled);
        _running.removeAll(reply);
        reply->clearCallbacks();
        // Deletion waits for the event loop, and this hop does not suspend again, so the reply can
        // still be read below.
        reply->deleteLater();
        // Comes before the error checks, since the abort made by a callback would otherwise be
        // reported as Cancelled.
        if (hop->failure)
            throw DownloadFailure(*hop->failure);
        const int status = reply->status().value_or(0);
        if (isRedirect(status)) {
            if (redirects >= maxRedirects)
                throw DownloadFailure(DownloadFailure::Reason::TooManyRedirects);
            const QUrl location = QUrl::fromEncoded(reply->header("Location"), QUrl::StrictMode);
            // A relative Location resolves against the address of this hop: "c" seen from "/a/b"
            // becomes "/a/c".
            current = safeDownloadUrl(current->resolved(location));
            // An empty Location would resolve to the current address and repeat the same request,
            // so it is refused explicitly.
            if (location.isEmpty() || !current)
                throw DownloadFailure(DownloadFailure::Reason::UnsafeAddress);
            continue;
        }
        if (reply->error() == HttpError::Cancelled)
            throw DownloadFailure(DownloadFailure::Reason::Cancelled);
        // Status 0 means no status arrived; that case is left to the error check below, which also
        // catches a 2xx reply broken off midway.
        if (status != 0 && (status < 200 || status >= 300))
            throw DownloadFailure(DownloadFailure::Reason::Status, status);
        if (reply->error() != HttpError::None)
            throw DownloadFailure(DownloadFailure::Reason::Network);
        // Picks up bytes no ready-read callback consumed, so the cap has to be checked once more.
        hop->body += reply->readAll();
        if (hop->body.size() > maxBytes)
            throw DownloadFailure(DownloadFailure::Reason::TooLarge);
        co_return std::move(hop->body);
    }
}

HttpReply *FileDownloader::startHop(const QUrl &url, const std::shared_ptr<Hop> &hop)
{
    if (!_session)
        _session = createHttpSession(this);
    if (!_session)
        return nullptr;
    HttpRequest request;
    request.url = url;
    request.trustedCertificates = _options.trustedCertificates;
    HttpReply *reply = _session->send(request);
    // Drops entries whose reply has already been deleted.
    _running.removeAll(nullptr);
    _running.append(reply);

    const qint64 maxBytes = _options.maxBytes;
    const auto inactivity = _options.inactivityTimeout;
    Scheduler *timers = &scheduler();
    // The first reason wins; later calls leave it unchanged. Aborting ends the wait in download,
    // which then throws that reason.
    const auto fail = [hop, reply](DownloadFailure::Reason reason) {
        if (!hop->failure)
            hop->failure = reason;
        hop->timer.cancel();
        if (reply->isRunning())
            reply->abort();
    };
    // Replaces the pending timer, so the limit applies to each pause and not to the whole
    // transfer.
    const auto restartInactivity = [hop, reply, timers, inactivity, fail] {
        hop->timer.cancel();
        hop->timer = timers->singleShot(inactivity, reply, [fail] { fail(DownloadFailure::Reason::TimedOut); });
    };
    // Covers the time until the headers arrive; onMetaDataChanged then swaps it for the inactivity
    // timer.
    hop->timer = timers->singleShot(_options.headerTimeout, reply, [fail] { fail(DownloadFailure::Reason::TimedOut); });
    reply->onMetaDataChanged([reply, maxBytes, fail, restartInactivity] {
        const std::optional<qint64> length = reply->contentLength();
        // Refuses a declared oversize before the body is read; without a declared length, the
        // count in onReadyRead decides.
        if (length && *length > maxBytes) {
            fail(DownloadFailure::Reason::TooLarge);
            return;
        }
        restartInactivity();
    });
    reply->onReadyRead([hop, reply, maxBytes, fail, restartInactivity] {
        if (hop->failure)
            return;
        // Only what has arrived: asking read() for the whole allowance would
        // allocate that much for every chunk.
        const qint64 room = std::max<qint64>(0, maxBytes + 1 - hop->body.size());
        QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), room));
        if (hop->body.isEmpty())
            hop->body = std::move(chunk);
        else
            hop->body += chunk;
        if (hop->body.size() > maxBytes) {
            fail(DownloadFailure::Reason::TooLarge);
            return;
        }
        restartInactivity();
    });
    return reply;
}

} // namespace quorvine::foundation
