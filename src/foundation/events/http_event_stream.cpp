/*
 * Runs one streamed GET to a single outcome, with _phase deciding which callbacks and timeouts
 * still count. listen sends the request and waits for headers; takeHeaders then moves on to
 * streaming, to reading the body of a 401, or to failure. While streaming, bytes go from the reply
 * through _decoder and out as eventReceived. A stream that ends moves to Done and releases its
 * reply, session and timer before emitting its last signal, because a listener may cancel or
 * delete the stream from inside that signal.
 */
#include "foundation/events/http_event_stream.h"

#include "foundation/api_failure.h"
#include "foundation/events/events_logging.h"
#include "foundation/http_api_client.h"
#include "foundation/json_depth.h"
#include "foundation/network/http_transport.h"

#include <limits>

namespace quorvine::foundation {

namespace {

// Only the service code is wanted from a refusal; a larger body is not read.
constexpr qsizetype maxRefusalBytes = 64 * 1024;

ApiFailure::Details refusalDetails(std::optional<int> status, std::optional<qint64> code = std::nullopt)
{
    ApiFailure::Details details;
    details.status = status;
    details.code = code;
    return details;
}

ApiFailure::Details offlineDetails()
{
    ApiFailure::Details details;
    details.offline = true;
    return details;
}

std::optional<qint64> serviceCodeOf(const QByteArray &body)
{
    // Bodies nested too deeply are turned away before the parser sees them. Like malformed JSON,
    // they count as having no code, so the 401 itself is still reported.
    if (!jsonNestedWithin(body))
        return std::nullopt;
    const Json parsed = Json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    const auto code = parsed.find("code");
    if (code == parsed.end())
        return std::nullopt;
    // The parser stores non-negative integers as unsigned, so -5 is taken here and 1001 by the
    // next check, which turns away values above the signed maximum, such as 9223372036854775808.
    if (code->is_number_integer() && !code->is_number_unsigned())
        return code->get<qint64>();
    if (code->is_number_unsigned() && code->get<quint64>() <= quint64(std::numeric_limits<qint64>::max()))
        return qint64(code->get<quint64>());
    return std::nullopt;
}

// Cuts off parameters and lowers the case, so "Text/Event-Stream; charset=utf-8" compares equal to
// "text/event-stream".
QByteArray mediaTypeOf(const QByteArray &contentType)
{
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.first(semicolon)).trimmed().toLower();
}

HttpRequest streamRequest(const QUrl &url, const QString &token)
{
    HttpRequest request;
    request.url = url;
    request.headers = {{"Accept", "text/event-stream, application/json"}, {"Authorization", "Bearer " + token.toUtf8()}};
    return request;
}

} // namespace

HttpEventStream::HttpEventStream(Sender send, Scheduler &scheduler, QObject *parent)
    : EventStream(parent)
    , _send(std::move(send))
    , _scheduler(scheduler)
{
}

HttpEventStream::~HttpEventStream()
{
    // The pending timeout and the reply's callbacks capture this, so they are detached before the
    // members go away.
    _timer.cancel();
    if (_reply)
        _reply->clearCallbacks();
}

void HttpEventStream::listen()
{
    // A cancel before listen has already moved the phase to Done, so such a stream sends nothing.
    if (_phase != Phase::Idle)
        return;
    _phase = Phase::AwaitingHeaders;
    _http = createHttpSession(this);
    // The phase stays at AwaitingHeaders here, so a cancel made before the queued call runs sets
    // Done and failWith then emits nothing.
    if (!_http) {
        // Listeners learn of it after they have finished subscribing.
        QMetaObject::invokeMethod(
            this, [this] { failOffline("no network session"); }, Qt::QueuedConnection);
        return;
    }
    _reply = _send ? _send(_http) : nullptr;
    if (!_reply) {
        // With Done set at once, failWith would drop this failure. The queued call therefore emits
        // failed itself and asks _cancelled, since the phase no longer tells a cancelled stream
        // from a refused one.
        _phase = Phase::Done;
        release();
        // Listeners learn of it after they have finished subscribing.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (_cancelled)
                    return;
                emit failed(std::make_exception_ptr(ApiFailure(QStringLiteral("登录已失效，请重新登录"),
                                                               refusalDetails(401))));
            },
            Qt::QueuedConnection);
        return;
    }
    _path = _reply->url().path();
    _reply->onMetaDataChanged([this] { onMetaDataChanged(); });
    _reply->onReadyRead([this] { onReadyRead(); });
    _reply->onFinished([this] { onFinished(); });
    armTimer(headerTimeout, &HttpEventStream::headersTimedOut);
}

void HttpEventStream::cancel()
{
    _cancelled = true;
    _phase = Phase::Done;
    release();
}

void HttpEventStream::onMetaDataChanged()
{
    if (_phase == Phase::AwaitingHeaders)
        takeHeaders();
}

void HttpEventStream::onReadyRead()
{
    // Body bytes can be announced while the headers are still untaken, so they are taken here
    // first. For a 401, takeHeaders has already read what was there and answers false.
    if (_phase == Phase::AwaitingHeaders && !takeHeaders())
        return;
    if (_phase == Phase::ReadingRefusal) {
        readRefusal();
        return;
    }
    if (_phase != Phase::Streaming || !_reply)
        return;
    const QByteArray bytes = _reply->readAll();
    if (bytes.isEmpty())
        return;
    // Arriving bytes restart the silence limit even if they complete no event. It is armed before
    // forwarding, because a listener may end the stream there and a timer armed afterwards would
    // run on past the release.
    armTimer(silenceTimeout, &HttpEventStream::streamWentSilent);
    _decoder.feed(bytes);
    forwardDecoded();
}

void HttpEventStream::onFinished()
{
    if (_phase == Phase::AwaitingHeaders) {
        // A reply that finishes without a status brought no HTTP answer and counts as offline;
        // with one, the headers are handled now.
        const bool hasStatus = _reply && _reply->status();
        if (!hasStatus) {
            failOffline(_reply ? _reply->errorString().toUtf8().constData() : "no reply");
            return;
        }
        if (!takeHeaders())
            return;
    }
    if (_phase == Phase::ReadingRefusal) {
        readRefusal();
        if (_phase == Phase::ReadingRefusal)
            finishRefusal();
        return;
    }
    if (_phase != Phase::Streaming || !_reply)
        return;
    // Bytes left in the reply are forwarded before its error is looked at, so events that arrived
    // ahead of a lost connection still reach listeners. One of those listeners may delete this
    // object, hence the guard before a member is read again.
    const QPointer<HttpEventStream> self(this);
    onReadyRead();
    if (!self || _phase != Phase::Streaming || !_reply)
        return;
    if (_reply->error() != HttpError::None) {
        failOffline("connection lost");
        return;
    }
    // Lets the decoder check an unterminated last line; a fault found there surfaces through
    // forwardDecoded as failed instead of ended.
    _decoder.finish();
    if (!forwardDecoded())
        return;
    qCInfo(lcEvents) << "GET" << _path << "body ended";
    _phase = Phase::Done;
    release();
    emit ended();
}

bool HttpEventStream::takeHeaders()
{
    const std::optional<int> status = _reply ? _reply->status() : std::nullopt;
    if (!status)
        return false;
    _timer.cancel();
    _status = *status;
    qCInfo(lcEvents) << "GET" << _path << _status;
    // A 401 does not fail at once: its body may carry the service code, and reading it gets a time
    // limit of its own.
    if (_status == 401) {
        _phase = Phase::ReadingRefusal;
        armTimer(refusalBodyTimeout, &HttpEventStream::finishRefusal);
        readRefusal();
        return false;
    }
    if (_status != 200) {
        failWith(std::make_exception_ptr(
            ApiFailure(QStringLiteral("实时连接请求失败"), refusalDetails(_status))));
        return false;
    }
    if (mediaTypeOf(_reply->header("Content-Type")) != "text/event-stream") {
        failWith(std::make_exception_ptr(ApiFailure(QStringLiteral("实时连接响应类型错误"))));
        return false;
    }
    _phase = Phase::Streaming;
    armTimer(silenceTimeout, &HttpEventStream::streamWentSilent);
    return true;
}

void HttpEventStream::readRefusal()
{
    if (!_reply)
        return;
    const QByteArray bytes = _reply->readAll();
    // Takes no more than the room left under the cap: with 65,000 bytes held and 1,000 arriving,
    // 536 are appended, which makes 65,536 and ends the reading.
    _refusalBody.append(bytes.first(std::min(bytes.size(), maxRefusalBytes - _refusalBody.size())));
    if (_refusalBody.size() >= maxRefusalBytes)
        finishRefusal();
}

void HttpEventStream::finishRefusal()
{
    // The size cap, the timeout and the end of the reply all lead here; the first to arrive moves
    // the phase on and the others do nothing.
    if (_phase != Phase::ReadingRefusal)
        return;
    // A body cut short by the timeout or the size cap yields no code.
    const std::optional<qint64> code = serviceCodeOf(_refusalBody);
    failWith(std::make_exception_ptr(
        ApiFailure(QStringLiteral("实时连接请求失败"), refusalDetails(401, code))));
}

// Emits decoded events until none is left and answers whether the stream is still running. After
// false the caller must touch no member, since a listener may have deleted the object.
bool HttpEventStream::forwardDecoded()
{
    const QPointer<HttpEventStream> self(this);
    try {
        while (auto event = _decoder.next()) {
            emit eventReceived(*event);
            if (!self || _phase != Phase::Streaming)
                return false;
        }
    } catch (const FormatFailure &failure) {
        qCInfo(lcEvents) << "GET" << _path << "undecodable body:" << failure.message();
        failWith(std::current_exception());
        return false;
    }
    return true;
}

void HttpEventStream::failWith(std::exception_ptr failure)
{
    // The first outcome wins: a failure that comes after another one, or after cancel, is dropped.
    if (_phase == Phase::Done)
        return;
    _phase = Phase::Done;
    release();
    emit failed(std::move(failure));
}

void HttpEventStream::failOffline(const char *why)
{
    qCInfo(lcEvents) << "GET" << _path << "failed:" << why;
    failWith(std::make_exception_ptr(ApiFailure(QStringLiteral("无法连接服务，请检查网络和后端地址"),
                                                offlineDetails())));
}

void HttpEventStream::release()
{
    _timer.cancel();
    _timer = {};
    // This may run inside a signal of the reply: both go later, and deleting
    // an unfinished reply aborts its request.
    if (_reply) {
        _reply->clearCallbacks();
        _reply->deleteLater();
        _reply = nullptr;
    }
    if (_http) {
        _http->deleteLater();
        _http = nullptr;
    }
}

void HttpEventStream::armTimer(std::chrono::milliseconds delay, void (HttpEventStream::*onTimeout)())
{
    // One timer serves the header, refusal and silence limits in turn, so arming one ends the one
    // before.
    _timer.cancel();
    _timer = _scheduler.singleShot(delay, this, [this, onTimeout] { (this->*onTimeout)(); });
}

void HttpEventStream::headersTimedOut()
{
    if (_phase == Phase::AwaitingHeaders)
        failOffline("no headers in time");
}

void HttpEventStream::streamWentSilent()
{
    if (_phase == Phase::Streaming)
        failOffline("silent for too long");
}

std::unique_ptr<EventStream> openHttpEventStream(QUrl url, std::optional<QString> token, Scheduler &scheduler)
{
    auto send = [url = std::move(url), token = std::move(token)](HttpSession *session) -> HttpReply * {
        if (!token)
            return nullptr;
        return session->send(streamRequest(url, *token));
    };
    return std::make_unique<HttpEventStream>(std::move(send), scheduler);
}

std::unique_ptr<EventStream> openEventStream(const HttpApiClient &client, Scheduler &scheduler)
{
    // The weak pointer turns null when the client is destroyed, so a stream opened early and
    // listened to late does not reach a dangling client.
    auto send = [client = QPointer<const HttpApiClient>(&client)](HttpSession *session) -> HttpReply * {
        return client ? client->openEvents(session) : nullptr;
    };
    return std::make_unique<HttpEventStream>(std::move(send), scheduler);
}

} // namespace quorvine::foundation
