// Qt Network behind one C entry, loaded by foundation::NetworkLibrary the
// first time a session is made.

#include "foundation/network/http_transport.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <memory>
#include <type_traits>

namespace quorvine::foundation {

namespace {

//! Keeps no cookies: the bearer token is the only credential.
class NoCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Handing out nothing and refusing what arrives holds even where a request leaves cookie
    // handling on; send() switches it off per request as well.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Named cases come first, the rest is split by Qt's numeric order. HostNotFoundError (3) lies
// below ContentAccessDenied (201) and becomes Transport, ContentNotFoundError (204) becomes Other.
// ProtocolFailure (399) needs its own case, since the comparison would make it Other.
HttpError errorOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError: return HttpError::None;
    case QNetworkReply::OperationCanceledError: return HttpError::Cancelled;
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError: return HttpError::Redirect;
    case QNetworkReply::ProtocolFailure: return HttpError::Transport;
    default: break;
    }
    // The network-layer and proxy errors come before the content errors.
    return error < QNetworkReply::ContentAccessDenied ? HttpError::Transport : HttpError::Other;
}

// Wraps one QNetworkReply: its signals run the stored callbacks, its getters read through to it.
// The wrapped reply can vanish first, when ~Session deletes the manager, so each access checks
// `_reply` and falls back to the answer of a finished, cancelled request.
class Reply final : public HttpReply
{
public:
    Reply(QNetworkReply *reply, QObject *parent)
        : HttpReply(parent)
        , _reply(reply)
    {
        // Each callback is copied before it runs: it may replace itself.
        const auto forward = [this](Callback Reply::*slot) {
            // The lambda keeps the member's address, not its value: the connections are made here
            // while the callbacks are still empty, and whatever is set later is looked up when the
            // signal fires.
            return [this, slot] {
                const Callback callback = this->*slot;
                if (callback)
                    callback();
            };
        };
        connect(reply, &QNetworkReply::socketStartedConnecting, this, forward(&Reply::_connecting));
        connect(reply, &QNetworkReply::requestSent, this, forward(&Reply::_requestSent));
        connect(reply, &QNetworkReply::metaDataChanged, this, forward(&Reply::_metaDataChanged));
        connect(reply, &QNetworkReply::readyRead, this, forward(&Reply::_readyRead));
        connect(reply, &QNetworkReply::finished, this, forward(&Reply::_finished));
        // Qt passes -1 as the total when the size of the upload is unknown.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            const ProgressCallback callback = _uploadProgress;
            if (callback)
                callback(sent, total);
        });
    }

    ~Reply() override
    {
        // Null once the manager has deleted the reply; there is nothing left to stop or free.
        if (!_reply)
            return;
        // Nothing of this object runs once it is going.
        disconnect(_reply, nullptr, this, nullptr);
        // abort() emits finished() before it returns, which is why the disconnect has to come
        // first.
        if (_reply->isRunning())
            _reply->abort();
        // Deferred, because this wrapper may be deleted from a callback that the reply's own
        // signal is still running. The manager does not delete replies by itself here, so this
        // call is what frees one before the session ends.
        _reply->deleteLater();
    }

    void onConnecting(Callback callback) override { _connecting = std::move(callback); }
    void onRequestSent(Callback callback) override { _requestSent = std::move(callback); }
    void onMetaDataChanged(Callback callback) override { _metaDataChanged = std::move(callback); }
    void onReadyRead(Callback callback) override { _readyRead = std::move(callback); }
    void onUploadProgress(ProgressCallback callback) override { _uploadProgress = std::move(callback); }
    void onFinished(Callback callback) override { _finished = std::move(callback); }
    // May be called from inside a callback: the running one is a local copy and survives the
    // clearing.
    void clearCallbacks() override
    {
        _connecting = {};
        _requestSent = {};
        _metaDataChanged = {};
        _readyRead = {};
        _uploadProgress = {};
        _finished = {};
    }

    // A reply that went with its manager has finished, without a status.
    bool isFinished() const override { return !_reply || _reply->isFinished(); }
    bool isRunning() const override { return _reply && _reply->isRunning(); }
    void abort() override
    {
        // The finished callback can run inside this call, so nothing of this object is touched
        // after it.
        if (_reply)
            _reply->abort();
    }

    QUrl url() const override { return _reply ? _reply->url() : QUrl(); }
    std::optional<int> status() const override
    {
        // The attribute stays invalid until a status line has arrived, so a failed connection
        // gives nullopt and not a status of 0.
        const QVariant status = _reply ? _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        if (!status.isValid())
            return std::nullopt;
        return status.toInt();
    }
    // A header that is absent and one that is empty both come back as an empty array.
    QByteArray header(const QByteArray &name) const override { return _reply ? _reply->rawHeader(name) : QByteArray(); }
    std::optional<qint64> contentLength() const override
    {
        // A stated length of 0 gives 0; only a missing header gives nullopt.
        const QVariant length = _reply ? _reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (!length.isValid())
            return std::nullopt;
        return length.toLongLong();
    }
    HttpError error() const override
    {
        // Agrees with isFinished(): a reply that is gone counts as finished and cancelled.
        return _reply ? errorOf(_reply->error()) : HttpError::Cancelled;
    }
    QString errorString() const override { return _reply ? _reply->errorString() : QStringLiteral("no reply"); }

    qint64 bytesAvailable() const override { return _reply ? _reply->bytesAvailable() : 0; }
    QByteArray read(qint64 maxBytes) override { return _reply ? _reply->read(maxBytes) : QByteArray(); }
    QByteArray readAll() override { return _reply ? _reply->readAll() : QByteArray(); }

private:
    // Cleared by Qt when the reply is destroyed; a plain pointer would dangle after ~Session
    // deletes the manager.
    QPointer<QNetworkReply> _reply;
    Callback _connecting;
    Callback _requestSent;
    Callback _metaDataChanged;
    Callback _readyRead;
    ProgressCallback _uploadProgress;
    Callback _finished;
};

// One access manager serves all requests of a session. The constructor sets the defaults, send()
// sets redirects, cookies, cache and certificates again on each request and returns a wrapper that
// is a child of the session.
class Session final : public HttpSession
{
public:
    explicit Session(QObject *parent)
        : HttpSession(parent)
        , _manager(new QNetworkAccessManager(this))
    {
        // The manager takes ownership of the jar.
        _manager->setCookieJar(new NoCookieJar(_manager));
        _manager->setCache(nullptr);
        _manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Lifetime of a reply lies with its Reply wrapper, which calls deleteLater() itself.
        _manager->setAutoDeleteReplies(false);
    }

    ~Session() override
    {
        // The manager's replies go first and with it; the replies' wrappers,
        // children of this session as well, then find them gone.
        delete _manager;
    }

    // An empty method means GET, and the body is then ignored. Otherwise the alternative held by
    // `body` decides how the request is sent.
    HttpReply *send(const HttpRequest &outgoing) override
    {
        QNetworkRequest request(outgoing.url);
        // With SameOrigin, a redirect to another scheme, host or port fails and errorOf() reports
        // Redirect. With the manual policy a 302 is an ordinary reply: status() gives 302 and the
        // caller reads the target from the header.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             outgoing.redirects == HttpRequest::Redirects::SameOrigin
                                 ? QNetworkRequest::SameOriginRedirectPolicy
                                 : QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // Qt takes milliseconds as an int; 0 means no timeout.
        request.setTransferTimeout(static_cast<int>(outgoing.transferTimeout.count()));
        // Without extra certificates the request keeps Qt's default TLS configuration.
        if (!outgoing.trustedCertificates.isEmpty())
            request.setSslConfiguration(trusting(outgoing.trustedCertificates));
        for (const auto &[name, value] : outgoing.headers)
            request.setRawHeader(name, value);

        QNetworkReply *reply = nullptr;
        if (outgoing.method.isEmpty()) {
            reply = _manager->get(request);
        } else if (const auto *bytes = std::get_if<QByteArray>(&outgoing.body)) {
            reply = _manager->sendCustomRequest(request, outgoing.method, *bytes);
        } else if (const auto *parts = std::get_if<QList<HttpFormPart>>(&outgoing.body)) {
            auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
            for (const HttpFormPart &part : *parts) {
                QHttpPart formPart;
                formPart.setRawHeader("Content-Disposition", part.disposition);
                // An empty type leaves the header out instead of sending it blank.
                if (!part.contentType.isEmpty())
                    formPart.setRawHeader("Content-Type", part.contentType);
                formPart.setBody(part.body);
                form->append(formPart);
            }
            reply = _manager->sendCustomRequest(request, outgoing.method, form.get());
            // The reply reads the form while it uploads, so the form must live as long as the
            // reply; as its child it is deleted with it. Until this point the unique_ptr owns it.
            form.release()->setParent(reply);
        } else {
            // Neither bytes nor form parts: the method goes out without a body.
            reply = _manager->sendCustomRequest(request, outgoing.method);
        }
        return new Reply(reply, this);
    }

private:
    //! The system's authorities and `pem`; the last set is kept, since a
    //! process trusts the same ones for every request.
    QSslConfiguration trusting(const QList<QByteArray> &pem)
    {
        // Sending with list A twice builds the configuration once; a list B after that replaces
        // it.
        if (pem != _trustedPem) {
            _trustedPem = pem;
            // Starting again from the default drops the certificates of the previous list, which
            // would otherwise pile up.
            _trusting = QSslConfiguration::defaultConfiguration();
            for (const QByteArray &certificate : pem)
                _trusting.addCaCertificates(QSslCertificate::fromData(certificate, QSsl::Pem));
        }
        return _trusting;
    }

    // A child of the session, yet deleted by hand in the destructor to fix the order.
    QNetworkAccessManager *_manager;
    QList<QByteArray> _trustedPem;
    QSslConfiguration _trusting;
};

HttpSession *createSession(QObject *parent)
{
    return new Session(parent);
}

constexpr NetworkLibrary library{&createSession};

} // namespace

} // namespace quorvine::foundation

// The C name and default visibility let the loader find the entry by its plain name. The table it
// returns is static, so the pointer holds as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const quorvine::foundation::NetworkLibrary *quorvine_network_library()
{
    return &quorvine::foundation::library;
}

// A change to the entry's signature on either side stops the build here; a lookup by name could
// not notice it.
static_assert(std::is_same_v<decltype(&quorvine_network_library), quorvine::foundation::NetworkLibrary::Entry>);
