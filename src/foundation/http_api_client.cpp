/*
 * Sends requests to one service and turns each reply into the data of its JSON envelope or an
 * exception. The public request methods fill an Outgoing and pass it to send, which builds the
 * address and body, starts the reply, waits for it and gives the body to Shared::interpret. What a
 * waiting request needs afterwards sits in Shared, which it keeps alive itself, since the client
 * can be destroyed meanwhile. Cancelling and destruction mark that state first and abort the
 * replies after. The event stream takes a shorter way and is not tracked.
 */
#include "foundation/http_api_client.h"

#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/json_depth.h"
#include "foundation/json_readers.h"
#include "foundation/logging.h"
#include "foundation/network/http_transport.h"

#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <map>

namespace quorvine::foundation {

namespace {

const QString kUnreachable = QStringLiteral("无法连接服务，请检查网络和后端地址");
const QString kCancelled = QStringLiteral("传输已终止");
const QString kNotRelative = QStringLiteral("接口必须是当前后端的相对路径");
const QString kBadBaseUrl = QStringLiteral("API_BASE_URL 必须为服务端根地址");

// Sets offline and leaves the status unset, so a caller can tell a missing answer from a refusal
// without reading the text.
ApiFailure unreachable()
{
    ApiFailure::Details details;
    details.offline = true;
    return ApiFailure(kUnreachable, std::move(details));
}

// Text for a reply whose body is no usable envelope, chosen by the HTTP status alone; a 2xx status
// falls through to the last line.
QString malformedMessage(int status)
{
    switch (status) {
    case 401: return QStringLiteral("身份验证失败，请重新登录");
    case 403: return QStringLiteral("服务拒绝访问，请联系管理员");
    case 404: return QStringLiteral("请求的服务接口不存在，请联系管理员");
    case 405: return QStringLiteral("服务不支持此请求，请联系管理员");
    case 429: return QStringLiteral("请求过于频繁，请稍后重试");
    case 499: return QStringLiteral("请求传输中断，请重试");
    default: break;
    }
    if (status >= 500 && status <= 599)
        return QStringLiteral("服务暂时不可用，请稍后重试");
    return QStringLiteral("请联系管理员");
}

// Refuses paths such as "//host/x", which as a relative reference names another host, and "://"
// anywhere, even inside a query.
bool isRelativeApiPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"))
        && !path.contains(QLatin1String("://"));
}

//! Form encoding of one query component: only unreserved characters stay,
//! a space becomes "+", everything else (also "+", "&", "=", "#") is %XX.
QByteArray formEncode(const QString &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray encoded;
    // Each byte takes at most three characters. For example "a b&c" becomes "a+b%26c".
    encoded.reserve(utf8.size() * 3);
    for (const char character : utf8) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '*') {
            encoded += character;
        } else if (byte == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    return encoded;
}

QString queryText(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value.dump());
}

// Flattens a value into pairs: an array repeats its key, an object adds the inner key in brackets
// and null gives the key without "=". {"ids": [1, 2], "page": {"size": 20}} yields ids=1, ids=2
// and page%5Bsize%5D=20. Empty arrays and objects add nothing.
void appendQuery(QByteArrayList &pairs, const QString &key, const Json &value)
{
    if (value.is_null()) {
        pairs.append(formEncode(key));
    } else if (value.is_array()) {
        for (const Json &element : value)
            appendQuery(pairs, key, element);
    } else if (value.is_object()) {
        for (const auto &[inner, innerValue] : value.items())
            appendQuery(pairs, key + QLatin1Char('[') + QString::fromStdString(inner) + QLatin1Char(']'), innerValue);
    } else {
        pairs.append(formEncode(key) + '=' + formEncode(queryText(value)));
    }
}

QByteArray encodeQuery(const Json &query)
{
    // No query and an empty object both give empty bytes, so send leaves the address as it is.
    if (query.is_null())
        return {};
    if (!query.is_object())
        throw ArgumentFailure(QStringLiteral("查询参数必须是对象"));
    QByteArrayList pairs;
    for (const auto &[key, value] : query.items())
        appendQuery(pairs, QString::fromStdString(key), value);
    return pairs.join('&');
}

QByteArray jsonBytes(const Json &value)
{
    try {
        // dump() throws on a string that is not valid UTF-8, which is the caller's mistake and not
        // a bad reply.
        return QByteArray::fromStdString(value.dump());
    } catch (const Json::exception &) {
        throw ArgumentFailure(QStringLiteral("请求内容不是有效的 UTF-8 文本"));
    }
}

//! A parameter of Content-Disposition, escaped the way browsers do it.
QByteArray dispositionValue(const QString &text)
{
    QByteArray value = text.toUtf8();
    // A quote would end the quoted name early and a line break would end the header line.
    value.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return value;
}

QByteArray contentTypeFor(const QString &fileName)
{
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toLatin1();
}

bool isTransportError(HttpError error)
{
    // A redirect that was not followed (another origin) is still the
    // service's answer, and so are HTTP-level errors (4xx and 5xx); an
    // aborted request, the network-layer and proxy errors and a broken reply
    // are not.
    return error == HttpError::Cancelled || error == HttpError::Transport;
}

// Best effort: any problem gives none, so that reading the code cannot get in the way of reporting
// the status itself.
std::optional<qint64> failureCode(const QByteArray &body)
{
    if (!jsonNestedWithin(body))
        return std::nullopt;
    try {
        const Json decoded = Json::parse(body.constBegin(), body.constEnd());
        if (decoded.is_object() && decoded.contains("code"))
            return jsonInt(decoded, "code");
    } catch (...) {
    }
    return std::nullopt;
}

QByteArray pathForLog(const QString &path)
{
    // "/a?b=1" is logged as "/a", which keeps query values out of the logged path.
    return path.section(QLatin1Char('?'), 0, 0).toUtf8();
}

} // namespace

// Owned jointly by the client and its running requests, so a request resumed by the client's
// destructor, or later, still finds valid state.
struct HttpApiClient::Shared
{
    struct Transfer
    {
        QString path;
        QPointer<HttpReply> reply;
        // Set before the abort, so that send can tell a cancelled request from one that broke off
        // by itself.
        bool cancelled = false;
    };

    std::optional<QString> token;
    UnauthorizedHandler onUnauthorized;
    ForbiddenHandler onForbidden;
    // Only requests with a body are listed here; inFlight holds those without one as well.
    std::map<quint64, Transfer> transfers;
    quint64 nextTransfer = 1;
    QList<QPointer<HttpReply>> inFlight;
    // closed turns away new requests but lets running ones end; ending also makes the running ones
    // report cancellation.
    bool closed = false;
    bool ending = false;

    void handleAccessStatus(qint64 status, const std::optional<QString> &requestToken, std::optional<qint64> code)
    {
        // An answer to a request sent with an earlier token says nothing about the present
        // session: if token A was replaced by B while the request ran, its 401 is ignored.
        if (!requestToken || requestToken != token)
            return;
        // Copies: a handler may replace the handlers or end the session.
        if (status == 401 && onUnauthorized) {
            const UnauthorizedHandler handler = onUnauthorized;
            handler(code);
        } else if (status == 403 && onForbidden) {
            const ForbiddenHandler handler = onForbidden;
            handler();
        }
    }

    // Returns the envelope's data, or none when it is absent or null, if the status is 2xx and the
    // code is 200; every other outcome throws. An HTTP 500 whose envelope says 200 is therefore
    // still a failure.
    std::optional<Json> interpret(int status, const QByteArray &body, const std::optional<QString> &requestToken)
    {
        const bool ok = status >= 200 && status <= 299;
        // Runs before the body is checked, so a 401 with an unreadable body still reaches the
        // handler.
        if (!ok)
            handleAccessStatus(status, requestToken, failureCode(body));
        // Without an HTTP error there is no status to pass on, so a bad 2xx reply carries none.
        const auto malformed = [&] {
            ApiFailure::Details details;
            if (!ok)
                details.status = status;
            return ApiFailure(malformedMessage(status), std::move(details));
        };
        Json envelope;
        qint64 code = 0;
        if (!jsonNestedWithin(body))
            throw malformed();
        try {
            envelope = jsonObject(Json::parse(body.constBegin(), body.constEnd()));
            code = jsonInt(envelope, "code");
        } catch (const Json::exception &) {
            throw malformed();
        } catch (const FormatFailure &) {
            throw malformed();
        }
        std::optional<Json> data;
        // Moved out of the envelope; only the message is read from it afterwards.
        if (const auto found = envelope.find("data"); found != envelope.end() && !found->is_null())
            data = std::move(*found);
        if (ok && code == 200)
            return data;
        // A refusal inside a 2xx envelope counts with the envelope's code as
        // its status, when that fits one.
        const bool statusFits =
            !ok || (code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max());
        // With HTTP 200 and code 403 the failure's status is 403; with HTTP 404 it is 404 whatever
        // the code.
        const int failureStatus = ok ? static_cast<int>(code) : status;
        // Non-2xx replies have already been reported above; this covers the 2xx ones, so a handler
        // is called at most once per reply.
        if (ok)
            handleAccessStatus(code, requestToken, std::nullopt);
        std::optional<QString> message;
        try {
            message = jsonOptionalString(envelope, "message");
        } catch (const FormatFailure &) {
            throw malformed();
        }
        ApiFailure::Details details;
        if (statusFits)
            details.status = failureStatus;
        details.code = code;
        details.data = std::move(data);
        throw ApiFailure(message.value_or(QStringLiteral("请求失败")), std::move(details));
    }
};

struct HttpApiClient::Outgoing
{
    enum class Body { None, Json, Bytes, Form };

    QString method;
    QString path;
    Json query = nullptr;
    Body body = Body::None;
    Json json;
    QByteArray bytes;
    QByteArray contentType;
    QString valuesPart; //!< empty: the form has no values part
    Json values;
    FileParts files;
    std::chrono::milliseconds receiveTimeout{0};
    std::function<void(qint64)> onProgress;
};

HttpApiClient::HttpApiClient(const QString &baseUrl, Options options, QObject *parent)
    : QObject(parent)
    , _options(std::move(options))
    , _shared(std::make_shared<Shared>())
{
    QString root = baseUrl;
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QUrl url(root, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
        throw FormatFailure(kBadBaseUrl, baseUrl);
    }
    _baseUrl = root;
}

HttpApiClient::~HttpApiClient()
{
    // Ending the replies resumes their requests now, while the session that
    // owns the replies still exists; they touch only the shared state.
    _shared->ending = true;
    // A copy, because each abort resumes a request that removes itself from inFlight.
    const QList<QPointer<HttpReply>> running = _shared->inFlight;
    for (const QPointer<HttpReply> &reply : running) {
        if (reply)
            reply->abort();
    }
}

QCoro::Task<std::optional<Json>> HttpApiClient::request(QString method, QString path, std::optional<Json> body,
                                                        Json query)
{
    Outgoing outgoing;
    outgoing.method = std::move(method);
    outgoing.path = std::move(path);
    outgoing.query = std::move(query);
    // A body holding JSON null is still a body and is sent as null; only an absent one sends
    // nothing.
    if (body) {
        outgoing.body = Outgoing::Body::Json;
        outgoing.json = std::move(*body);
    }
    outgoing.receiveTimeout = _options.receiveTimeout;
    return send(std::move(outgoing));
}

QCoro::Task<std::optional<Json>> HttpApiClient::upload(QString path, QByteArray bytes, QString partName,
                                                       QString fileName)
{
    Outgoing outgoing;
    outgoing.method = QStringLiteral("POST");
    outgoing.path = std::move(path);
    outgoing.body = Outgoing::Body::Form;
    outgoing.files.append({std::move(partName), {PickedFile{std::move(fileName), std::move(bytes)}}});
    outgoing.receiveTimeout = _options.receiveTimeout;
    return send(std::move(outgoing));
}

QCoro::Task<std::optional<Json>> HttpApiClient::putForm(QString path, QString valuesPart, Json values,
                                                        FileParts files)
{
    Outgoing outgoing;
    outgoing.method = QStringLiteral("PUT");
    outgoing.path = std::move(path);
    outgoing.body = Outgoing::Body::Form;
    outgoing.valuesPart = std::move(valuesPart);
    outgoing.values = std::move(values);
    outgoing.files = std::move(files);
    outgoing.receiveTimeout = _options.uploadReceiveTimeout;
    return send(std::move(outgoing));
}

QCoro::Task<> HttpApiClient::putBytes(QString path, QByteArray bytes, std::function<void(qint64 sent)> onProgress)
{
    Outgoing outgoing;
    outgoing.method = QStringLiteral("PUT");
    outgoing.path = std::move(path);
    outgoing.body = Outgoing::Body::Bytes;
    outgoing.bytes = std::move(bytes);
    outgoing.contentType = "application/zip";
    outgoing.receiveTimeout = _options.uploadReceiveTimeout;
    outgoing.onProgress = std::move(onProgress);
    // Reply data is dropped, and no member is used after this await, when the client may be gone.
    co_await send(std::move(outgoing));
}

// As a coroutine it delivers its exceptions, bad paths included, when the task is awaited and not
// at the call.
QCoro::Task<std::optional<Json>> HttpApiClient::send(Outgoing outgoing)
{
    if (!isRelativeApiPath(outgoing.path))
        throw ArgumentFailure(kNotRelative);
    const std::shared_ptr<Shared> shared = _shared;
    // The token at the start of the request: it goes into the header and later tells interpret
    // which session the answer belongs to.
    const std::optional<QString> token = shared->token;
    const QString method = outgoing.method;
    const QString path = outgoing.path;
    // A caller that hears of its cancellation while the client is being
    // destroyed may ask again at once; the manager is about to go, and a
    // reply deleted with it would never finish.
    if (shared->ending)
        throw ApiFailure(kCancelled);
    if (shared->closed)
        throw unreachable();

    QUrl url(_baseUrl + QStringLiteral("/api") + path, QUrl::TolerantMode);
    const QUrl base(_baseUrl);
    // The parsed address must still have the scheme, host and port of the base, since the token is
    // sent along.
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() || url.port() != base.port())
        throw ArgumentFailure(kNotRelative);
    const QByteArray query = encodeQuery(outgoing.query);
    if (!query.isEmpty()) {
        const QString existing = url.query(QUrl::FullyEncoded);
        // A query already in the path is kept in front: "/list?a=1" with {"b": 2} gives a=1&b=2.
        // The added part is already encoded, hence strict mode.
        url.setQuery(existing.isEmpty() ? QString::fromLatin1(query)
                                        : existing + QLatin1Char('&') + QString::fromLatin1(query),
                     QUrl::StrictMode);
    }

    HttpRequest request;
    request.url = url;
    request.method = method.toLatin1();
    request.redirects = HttpRequest::Redirects::SameOrigin;
    request.transferTimeout = outgoing.receiveTimeout;
    request.trustedCertificates = _options.trustedCertificates;
    if (token)
        request.headers.emplaceBack("Authorization", "Bearer " + token->toUtf8());

    switch (outgoing.body) {
    case Outgoing::Body::None:
        break;
    case Outgoing::Body::Json:
        request.headers.emplaceBack("Content-Type", "application/json");
        request.body = jsonBytes(outgoing.json);
        break;
    case Outgoing::Body::Bytes:
        request.headers.emplaceBack("Content-Type", outgoing.contentType);
        request.body = outgoing.bytes;
        break;
    case Outgoing::Body::Form: {
        QList<HttpFormPart> form;
        if (!outgoing.valuesPart.isEmpty()) {
            form.append({"form-data; name=\"" + dispositionValue(outgoing.valuesPart) + '"',
                         "application/json; charset=utf-8", jsonBytes(outgoing.values)});
        }
        for (const auto &[name, files] : std::as_const(outgoing.files)) {
            for (const PickedFile &file : files) {
                form.append({"form-data; name=\"" + dispositionValue(name) + "\"; filename=\""
                                 + dispositionValue(file.name) + '"',
                             contentTypeFor(file.name), file.bytes});
            }
        }
        request.body = std::move(form);
        break;
    }
    }

    if (!_session)
        _session = createHttpSession(this);
    if (!_session)
        throw unreachable();
    HttpReply *reply = _session->send(request);

    std::optional<quint64> transfer;
    if (outgoing.body != Outgoing::Body::None) {
        // Entered only once the body has been built and handed over, so an exception while
        // encoding leaves no stale entry.
        transfer = shared->nextTransfer++;
        shared->transfers.emplace(*transfer, Shared::Transfer{path, reply});
    }
    shared->inFlight.append(reply);

    // Qt bounds only pauses in the transfer; the opening of the connection
    // gets its own limit, lifted once the request (or its body) is on its way.
    // It runs only while a socket connects: a request that waits for one of
    // Qt's few connections to the service, or reuses one, is not connecting.
    // The watchdog is the reply's child: the callbacks never outlive it.
    auto *watchdog = new QTimer(reply);
    watchdog->setSingleShot(true);
    watchdog->setInterval(_options.connectTimeout);
    connect(watchdog, &QTimer::timeout, reply, [reply] { reply->abort(); });
    reply->onConnecting([watchdog] {
        // Repeated notices do not restart the timer, or the limit would keep moving.
        if (!watchdog->isActive())
            watchdog->start();
    });
    reply->onRequestSent([watchdog] { watchdog->stop(); });
    reply->onMetaDataChanged([watchdog] { watchdog->stop(); });
    const std::function<void(qint64)> onProgress = outgoing.onProgress;
    reply->onUploadProgress([watchdog, onProgress, method, path](qint64 sent, qint64 total) {
        if (sent > 0)
            watchdog->stop();
        if (!onProgress || (sent == 0 && total == 0))
            return;
        // A throwing callback is logged and the upload goes on; the exception must not reach the
        // code that reports the progress.
        try {
            onProgress(sent);
        } catch (const std::exception &failure) {
            qCWarning(lcHttp) << "progress callback of" << method << pathForLog(path) << "failed:" << failure.what();
        } catch (...) {
            qCWarning(lcHttp) << "progress callback of" << method << pathForLog(path) << "failed";
        }
    });

    co_await HttpReplyFinished{*reply};

    // From here on only the shared state and the reply are touched: the
    // client may be gone (its destructor ends running replies).
    shared->inFlight.removeAll(reply);
    bool cancelled = shared->ending;
    if (transfer) {
        if (const auto found = shared->transfers.find(*transfer); found != shared->transfers.end()) {
            cancelled = cancelled || found->second.cancelled;
            shared->transfers.erase(found);
        }
    }
    // Callbacks go first so that none runs during the rest of send; deleteLater leaves the reply
    // readable below, as nothing suspends before the return.
    reply->clearCallbacks();
    reply->deleteLater();
    const std::optional<int> statusAttribute = reply->status();
    const HttpError error = reply->error();
    // Comes before the transport test, because an abort also shows up as a transport error; a
    // connect timeout aborts too but is not marked, so it ends as unreachable.
    if (cancelled) {
        qCInfo(lcHttp) << method << pathForLog(path) << "cancelled";
        throw ApiFailure(kCancelled);
    }
    if (!statusAttribute || isTransportError(error)) {
        qCWarning(lcHttp) << method << pathForLog(path) << "unreachable:" << reply->errorString();
        throw unreachable();
    }
    const int status = *statusAttribute;
    const QByteArray body = reply->readAll();
    qCDebug(lcHttp) << method << pathForLog(path) << status;
    co_return shared->interpret(status, body, token);
}

void HttpApiClient::cancelTransfersUnder(const QString &prefix)
{
    // The slash keeps "/jobs/12/x" out when the prefix is "/jobs/1"; a transfer at exactly
    // "/jobs/1" is not matched either.
    const QString under = prefix + QLatin1Char('/');
    // Aborting resumes the request at once, which edits the registry.
    QList<QPointer<HttpReply>> chosen;
    for (auto &[id, transfer] : _shared->transfers) {
        if (transfer.path.startsWith(under)) {
            transfer.cancelled = true;
            chosen.append(transfer.reply);
        }
    }
    for (const QPointer<HttpReply> &reply : std::as_const(chosen)) {
        // An earlier abort in this loop may have led to the deletion of a later reply.
        if (reply)
            reply->abort();
    }
}

int HttpApiClient::activeTransferCount() const
{
    return static_cast<int>(_shared->transfers.size());
}

void HttpApiClient::close()
{
    _shared->closed = true;
}

const std::optional<QString> &HttpApiClient::token() const
{
    return _shared->token;
}

void HttpApiClient::setToken(std::optional<QString> token)
{
    // Running requests keep the token they started with, and a 401 or 403 they receive after a
    // change to another token no longer calls the handlers.
    _shared->token = std::move(token);
}

void HttpApiClient::setOnUnauthorized(UnauthorizedHandler handler)
{
    _shared->onUnauthorized = std::move(handler);
}

void HttpApiClient::setOnForbidden(ForbiddenHandler handler)
{
    _shared->onForbidden = std::move(handler);
}

// Leaves the timeout and redirect fields at their defaults, unlike send.
HttpRequest HttpApiClient::eventStreamRequest() const
{
    HttpRequest request;
    request.url = QUrl(_baseUrl + QStringLiteral("/api/events"));
    request.trustedCertificates = _options.trustedCertificates;
    request.headers.emplaceBack("Accept", "text/event-stream, application/json");
    if (_shared->token)
        request.headers.emplaceBack("Authorization", "Bearer " + _shared->token->toUtf8());
    return request;
}

// Answers null without a token, after close or without a session. The reply runs on the caller's
// session and is not entered in inFlight, so neither the destructor nor cancelTransfersUnder
// aborts it.
HttpReply *HttpApiClient::openEvents(HttpSession *session) const
{
    if (!_shared->token || _shared->closed || !session)
        return nullptr;
    qCDebug(lcHttp) << "GET /events (stream)";
    return session->send(eventStreamRequest());
}

} // namespace quorvine::foundation
