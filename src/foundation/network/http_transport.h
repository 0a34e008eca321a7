#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace quorvine::foundation {

//! One part of a multipart form ("multipart/form-data").
struct HttpFormPart
{
    //! The whole Content-Disposition value, `form-data; name="…"…`.
    QByteArray disposition;
    //! Empty: the part names no type.
    QByteArray contentType;
    QByteArray body;
};

//! A request that neither sends nor keeps cookies and never reads or fills a
//! cache.
struct HttpRequest
{
    enum class Redirects {
        //! A redirect is the answer (its status and Location header).
        None,
        //! Followed while it stays on the request's origin; one to another
        //! origin is an answer with HttpError::Redirect.
        SameOrigin,
    };
    using Body = std::variant<std::monostate, QByteArray, QList<HttpFormPart>>;

    QUrl url;
    //! Empty: a plain GET. Otherwise the method sent as it stands, with the body.
    QByteArray method;
    QList<std::pair<QByteArray, QByteArray>> headers;
    Body body;
    Redirects redirects = Redirects::None;
    //! Gives up after this long without progress; zero: never.
    std::chrono::milliseconds transferTimeout{0};
    //! Certificate authorities in PEM, trusted next to the system's.
    QList<QByteArray> trustedCertificates;
};

//! How a reply ended, as far as its callers tell failures apart.
enum class HttpError {
    None,
    //! Aborted, or given up by the transfer timeout.
    Cancelled,
    //! The connection, the TLS handshake, a proxy or a broken reply: the
    //! service's answer never arrived.
    Transport,
    //! A redirect that was not followed (to another origin, or too many):
    //! still the service's answer.
    Redirect,
    //! An answer that is an HTTP-level failure (4xx and 5xx) or another
    //! error of the content.
    Other,
};

//! A request on its way and its answer. Lives like a network reply: a child
//! of its session until deleteLater() (deleting an unfinished reply aborts
//! it, without its callbacks). Each callback runs on the session's thread;
//! a callback may replace the reply's callbacks and deleteLater() it, but not
//! delete it.
class HttpReply : public QObject
{
public:
    using Callback = std::function<void()>;
    using ProgressCallback = std::function<void(qint64 sent, qint64 total)>;

    using QObject::QObject;

    //! A socket began to connect for this request.
    virtual void onConnecting(Callback callback) = 0;
    //! The request, with its body, has been sent.
    virtual void onRequestSent(Callback callback) = 0;
    //! The status and the headers have arrived.
    virtual void onMetaDataChanged(Callback callback) = 0;
    virtual void onReadyRead(Callback callback) = 0;
    virtual void onUploadProgress(ProgressCallback callback) = 0;
    //! The reply has ended, one way or another: once.
    virtual void onFinished(Callback callback) = 0;
    //! Forgets every callback.
    virtual void clearCallbacks() = 0;

    virtual bool isFinished() const = 0;
    virtual bool isRunning() const = 0;
    //! Ends the request now; the finished callback runs before this returns.
    virtual void abort() = 0;

    virtual QUrl url() const = 0;
    //! The HTTP status, once the headers have arrived.
    virtual std::optional<int> status() const = 0;
    virtual QByteArray header(const QByteArray &name) const = 0;
    virtual std::optional<qint64> contentLength() const = 0;
    virtual HttpError error() const = 0;
    virtual QString errorString() const = 0;

    virtual qint64 bytesAvailable() const = 0;
    virtual QByteArray read(qint64 maxBytes) = 0;
    virtual QByteArray readAll() = 0;
};

//! Sends requests: a network access manager without a cookie jar or a cache.
//! Its replies are its children; destroying it ends them.
class HttpSession : public QObject
{
public:
    using QObject::QObject;

    virtual HttpReply *send(const HttpRequest &request) = 0;
};

//! Qt Network (with its TLS and proxy libraries) lives in a module of its own
//! beside the console's library, loaded with the first session made: the
//! login screen sends nothing before its first paint.
struct NetworkLibrary
{
    HttpSession *(*createSession)(QObject *parent);

    //! The module's file name and the entry it exports.
    static constexpr const char *libraryName = "quorvine-network";
    static constexpr const char *entryName = "quorvine_network_library";
    using Entry = const NetworkLibrary *(*)();

    //! The module's functions, loaded on the first call; null, with a warning
    //! logged once, when the module cannot be loaded.
    static const NetworkLibrary *get();
};

//! A new session owned by `parent`; null when the network module cannot be
//! loaded.
HttpSession *createHttpSession(QObject *parent);

//! Resumes the awaiting coroutine once `reply` has finished: `co_await
//! HttpReplyFinished{reply}`. Takes the reply's finished callback.
struct HttpReplyFinished
{
    HttpReply &reply;

    bool await_ready() const { return reply.isFinished(); }
    template<typename Handle>
    void await_suspend(Handle awaiting)
    {
        reply.onFinished([awaiting] { awaiting.resume(); });
    }
    void await_resume() const {}
};

} // namespace quorvine::foundation
