/*
 * Runs a small HTTP/1.1 server on a loopback port, plain or with TLS, that records requests and
 * answers them from routes set by a test. Received bytes collect in a buffer for each connection;
 * serve() cuts whole requests from it, has answer() pick a handler and respond() write the reply.
 * The busy flag allows one reply at a time on a connection, so further requests wait in the
 * buffer. A streamed reply passes the socket to a FakeStream, whose finish() frees the connection
 * again through resume(). Everything happens on the event loop, which the test must keep running.
 */
#include "support/fake_service.h"

#include "support/test_certificate.h"

#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace quorvine::testing {

using foundation::Json;

namespace {

// The first match wins. An absent header and an empty one both come back empty; hasHeader tells
// them apart.
QByteArray headerIn(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString decodeFormComponent(QByteArray text)
{
    // Before the percent decoding, so an encoded plus survives: "a+b%2Bc" becomes "a b+c".
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

QList<QPair<QString, QString>> decodeQuery(const QByteArray &rawQuery)
{
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray &item : rawQuery.split('&')) {
        if (item.isEmpty())
            continue;
        // Splits at the first equals sign only: "c=x=y" gives the key "c" and the value "x=y". An
        // item without one gets a null value.
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            pairs.append({decodeFormComponent(item), QString()});
        else
            pairs.append({decodeFormComponent(item.left(equals)), decodeFormComponent(item.mid(equals + 1))});
    }
    return pairs;
}

std::optional<QString> dispositionParameter(const QByteArray &disposition, const char *parameter)
{
    // The name must follow the start or a semicolon, so a search for "name" does not match inside
    // "filename". Only quoted values are found.
    const QRegularExpression pattern(QStringLiteral("(?:^|;)\\s*%1=\"([^\"]*)\"").arg(QLatin1String(parameter)));
    const auto match = pattern.match(QString::fromUtf8(disposition));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Exactly one framing header is written: chunked when the length is not known yet, otherwise the
// length of the body.
QByteArray head(const FakeReply &reply, bool chunked)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        text += name + ": " + value + "\r\n";
    if (chunked)
        text += "Transfer-Encoding: chunked\r\n";
    else
        text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    text += reply.closeAfter ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    return text + "\r\n";
}

} // namespace

// ---------------------------------------------------------------------------

QByteArray MultipartPart::header(QByteArrayView name) const
{
    return headerIn(headers, name);
}

QString MultipartPart::name() const
{
    return dispositionParameter(header("Content-Disposition"), "name").value_or(QString());
}

// No value means the part has no such parameter, while filename="" gives an empty text.
std::optional<QString> MultipartPart::fileName() const
{
    return dispositionParameter(header("Content-Disposition"), "filename");
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    return headerIn(headers, name);
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    return std::any_of(headers.begin(), headers.end(), [name](const auto &entry) {
        return QByteArrayView(entry.first).compare(name, Qt::CaseInsensitive) == 0;
    });
}

// A null text means the key is absent; a key without a value gives an empty text that is not null.
// For "a&b=1", "a" is empty and "c" is null.
QString RecordedRequest::queryValue(const QString &key) const
{
    for (const auto &[name, value] : query) {
        if (name == key)
            return value.isNull() ? QStringLiteral("") : value;
    }
    return QString();
}

QStringList RecordedRequest::queryValues(const QString &key) const
{
    QStringList values;
    for (const auto &[name, value] : query) {
        if (name == key)
            values.append(value);
    }
    return values;
}

Json RecordedRequest::json() const
{
    return Json::parse(body.constBegin(), body.constEnd());
}

// Returns an empty list when the content type is not multipart or names no boundary. A part counts
// only if another delimiter follows it, so a body cut short yields the parts completed before the
// cut.
QList<MultipartPart> RecordedRequest::multipart() const
{
    QList<MultipartPart> parts;
    const QByteArray type = header("Content-Type");
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/") || at < 0)
        return parts;
    // Skips the nine characters of "boundary=". Later parameters and surrounding quotes are then
    // removed, since neither occurs in the delimiter lines.
    QByteArray boundary = type.mid(at + 9);
    if (const qsizetype end = boundary.indexOf(';'); end >= 0)
        boundary.truncate(end);
    boundary = boundary.trimmed();
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    qsizetype position = body.indexOf(delimiter);
    while (position >= 0) {
        position += delimiter.size();
        // Two dashes right after the delimiter mark the end of the whole body.
        if (body.mid(position, 2) == "--")
            break;
        if (body.mid(position, 2) == "\r\n")
            position += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", position);
        if (headersEnd < 0)
            break;
        MultipartPart part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        for (const QByteArray &line : body.mid(position, headersEnd - position).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // part's body.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            break;
        part.body = body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over that line break to the delimiter itself, which the top of the loop expects at
        // this position.
        position = next + 2;
    }
    return parts;
}

// ---------------------------------------------------------------------------

FakeReply FakeReply::json(int status, const Json &value)
{
    return raw(status, QByteArray::fromStdString(value.dump()), "application/json; charset=utf-8");
}

FakeReply FakeReply::raw(int status, QByteArray body, QByteArray contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    // An empty type leaves the header out altogether.
    if (!contentType.isEmpty())
        reply.headers.append(qMakePair(QByteArray("Content-Type"), std::move(contentType)));
    return reply;
}

// The request is recorded but gets no reply, and its connection stays busy, so later requests on
// the same connection are not served either.
FakeReply FakeReply::never()
{
    FakeReply reply;
    reply.silent = true;
    return reply;
}

FakeReply FakeReply::stream(int status, QByteArray contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.streamed = true;
    reply.headers.append({"Content-Type", std::move(contentType)});
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
    return reply;
}

// Works on a copy, so one reply can be the base of several variants.
FakeReply FakeReply::delayed(int ms) const
{
    FakeReply copy = *this;
    copy.delayMs = ms;
    return copy;
}

FakeReply FakeReply::withHeader(QByteArray name, QByteArray value) const
{
    FakeReply copy = *this;
    copy.headers.append({std::move(name), std::move(value)});
    return copy;
}

// ---------------------------------------------------------------------------

FakeStream::FakeStream(RecordedRequest request, QTcpSocket *socket, std::function<void()> onFinished, QObject *parent)
    : QObject(parent)
    , _request(std::move(request))
    , _socket(socket)
    , _onFinished(std::move(onFinished))
{
    // Also runs after drop(), whose abort() disconnects the socket.
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        _ended = true;
        emit clientClosed();
    });
}

void FakeStream::write(const QByteArray &chunk)
{
    // An empty chunk would be encoded with size 0, which is the mark for the end of the body.
    if (_ended || !_socket || chunk.isEmpty())
        return;
    // The size is in hexadecimal: 26 bytes are announced as "1a".
    _socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    _socket->flush();
}

void FakeStream::writeEvent(const QString &type, const Json &data)
{
    QByteArray text;
    if (!type.isEmpty())
        text += "event: " + type.toUtf8() + '\n';
    // The empty line completes the event; a client holds the data back until it arrives.
    text += "data: " + QByteArray::fromStdString(data.dump()) + "\n\n";
    write(text);
}

void FakeStream::finish()
{
    if (_ended || !_socket)
        return;
    // Set before the callback, so a second finish() or a late write() does nothing.
    _ended = true;
    // The zero chunk and an empty trailer close the body, and the connection can be used again.
    _socket->write("0\r\n\r\n");
    _socket->flush();
    if (_onFinished)
        _onFinished();
}

// Cuts the connection without the closing chunk, so the client sees a broken body and not a
// regular end.
void FakeStream::drop()
{
    if (!_socket)
        return;
    _ended = true;
    _socket->abort();
}

bool FakeStream::clientConnected() const
{
    return !_ended && _socket && _socket->state() == QAbstractSocket::ConnectedState;
}

// ---------------------------------------------------------------------------

struct FakeService::Connection
{
    int id = 0;
    // Bytes received but not yet cut into requests; it may hold part of one or several.
    QByteArray buffer;
    // Set once a reply is chosen and cleared when it is written or its stream finishes. While it
    // is set, serve() takes nothing from the buffer.
    bool busy = false;
};

FakeService::FakeService(Transport transport, QObject *parent)
    : QObject(parent)
    , _transport(transport)
{
    if (transport == Transport::Https) {
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(TestCertificate::shared().certificate());
        configuration.setPrivateKey(TestCertificate::shared().key());
        // Clients are not asked for a certificate.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        _server = std::move(server);
    } else {
        _server = std::make_unique<QTcpServer>();
    }
    connect(_server.get(), &QTcpServer::pendingConnectionAvailable, this, &FakeService::acceptPending);
    // Port 0 lets the system choose a free one, so services can run side by side; port() tells
    // which it was. A failure ends the process, since no test could go on.
    if (!_server->listen(QHostAddress::LocalHost, 0))
        qFatal("FakeService: cannot listen on 127.0.0.1: %s", qPrintable(_server->errorString()));
}

FakeService::~FakeService()
{
    // Cut these signals first: sockets that close during the teardown would otherwise call back
    // into the service and change _connections.
    for (auto it = _connections.keyBegin(); it != _connections.keyEnd(); ++it)
        (*it)->disconnect(this);
    // Streams go before the server, because they point to sockets the server owns.
    for (const auto &stream : std::as_const(_streams)) {
        if (stream)
            delete stream.data();
    }
    _connections.clear();
    _server.reset();
}

QString FakeService::baseUrl() const
{
    const QString scheme = _transport == Transport::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port());
}

quint16 FakeService::port() const
{
    return _server->serverPort();
}

QSslCertificate FakeService::certificate() const
{
    return _transport == Transport::Https ? TestCertificate::shared().certificate() : QSslCertificate();
}

QByteArray FakeService::certificatePem() const
{
    return _transport == Transport::Https ? TestCertificate::shared().certificatePem() : QByteArray();
}

// A route with the same method and path is dropped first, so a test can change an answer midway. A
// path ending in an asterisk matches by prefix.
void FakeService::on(const QByteArray &method, const QString &path, Handler handler)
{
    _routes.erase(std::remove_if(_routes.begin(), _routes.end(),
                                 [&](const Route &route) { return route.method == method && route.path == path; }),
                  _routes.end());
    _routes.append(Route{method, path, std::move(handler)});
}

void FakeService::on(const QByteArray &method, const QString &path, FakeReply reply)
{
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

void FakeService::openStream(const QString &path, int status)
{
    on("GET", path, FakeReply::stream(status));
}

FakeReply FakeService::envelope(const Json &data)
{
    Json body = Json::object();
    body["code"] = 200;
    body["data"] = data;
    return FakeReply::json(200, body);
}

// Leaves the "data" key out, which differs from sending it as null.
FakeReply FakeService::envelope()
{
    Json body = Json::object();
    body["code"] = 200;
    return FakeReply::json(200, body);
}

// The HTTP status and the code in the body are independent, so a test can combine them freely.
FakeReply FakeService::failure(int status, qint64 code, const QString &message)
{
    Json body = Json::object();
    body["code"] = code;
    body["message"] = message.toStdString();
    return FakeReply::json(status, body);
}

FakeReply FakeService::failure(int status, qint64 code, const QString &message, const Json &data)
{
    Json body = Json::object();
    body["code"] = code;
    body["message"] = message.toStdString();
    body["data"] = data;
    return FakeReply::json(status, body);
}

// Empties the record too, so waitForRequests counts from zero afterwards.
QList<RecordedRequest> FakeService::takeRequests()
{
    return std::exchange(_requests, {});
}

// Waits for at least this many requests in the record, counting those already there.
bool FakeService::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return _requests.size() >= count; }, timeoutMs);
}

// Hands out streams in the order they were opened, each once. One that opened before the call is
// returned without waiting; a timeout gives null.
FakeStream *FakeService::waitForStream(int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return _streams.size() > _streamsTaken; }, timeoutMs))
        return nullptr;
    return _streams.at(_streamsTaken++).data();
}

QList<FakeStream *> FakeService::streams() const
{
    QList<FakeStream *> alive;
    for (const auto &stream : _streams) {
        if (stream)
            alive.append(stream.data());
    }
    return alive;
}

void FakeService::dropConnections()
{
    // A copy of the keys, because abort() emits disconnected at once and that handler removes the
    // socket from _connections.
    const QList<QTcpSocket *> sockets = _connections.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
}

void FakeService::acceptPending()
{
    while (QTcpSocket *socket = _server->nextPendingConnection()) {
        auto connection = std::make_shared<Connection>();
        // Lets a test tell whether two requests came over the same connection.
        connection->id = _nextConnection++;
        _connections.insert(socket, connection);
        connect(socket, &QIODevice::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            _connections.remove(socket);
            // Deleted later because the socket is still emitting this signal.
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected raise no new signal, so without this the
        // first request could stay unread.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void FakeService::readFrom(QTcpSocket *socket)
{
    const auto found = _connections.find(socket);
    if (found == _connections.end())
        return;
    found.value()->buffer += socket->readAll();
    serve(socket);
}

void FakeService::serve(QTcpSocket *socket)
{
    for (;;) {
        // Looked up anew in each pass, since writing a reply may have closed the connection and
        // removed its entry.
        const auto found = _connections.find(socket);
        if (found == _connections.end())
            return;
        // Holds its own reference, so the object survives if a slot or handler drops the
        // connection meanwhile.
        const std::shared_ptr<Connection> connection = found.value();
        if (connection->busy)
            return;
        RecordedRequest request;
        if (!takeRequest(*connection, request))
            return;
        // Recorded before the handler runs, so the request is kept even when the handler throws.
        _requests.append(request);
        emit requestReceived();
        const FakeReply reply = answer(request);
        connection->busy = true;
        // Returns with busy still set, which keeps the connection quiet from here on.
        if (reply.silent)
            return;
        if (reply.delayMs > 0) {
            FakeReply now = reply;
            now.delayMs = 0;
            // The socket may be gone when the timer fires, hence the guarded pointer and the check
            // below.
            const QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(reply.delayMs, this, [this, target, request, now] {
                if (!target || !_connections.contains(target.data()))
                    return;
                respond(target.data(), request, now);
                if (target)
                    serve(target.data());
            });
            return;
        }
        // An ordinary reply clears busy and the loop takes the next buffered request; a streamed
        // or closing one leaves it set, and the next pass returns.
        respond(socket, request, reply);
    }
}

// Returns false while the request is incomplete and leaves the buffer as it was, so parsing starts
// over at the request line when more bytes arrive. Only a complete request is removed.
bool FakeService::takeRequest(Connection &connection, RecordedRequest &request)
{
    QByteArray &buffer = connection.buffer;
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // value() gives an empty text for a missing word, so a short request line does not read past
    // the list.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.append({lines.at(i).left(colon).trimmed(), lines.at(i).mid(colon + 1).trimmed()});
    }
    qsizetype consumed = headEnd + 4;
    // For "4", "abcd" and "0" on lines of their own, the first pass adds "abcd" and moves nine
    // bytes on; the second finds size 0 and ends after the blank line, 14 bytes in all.
    if (request.header("Transfer-Encoding").toLower().contains("chunked")) {
        QByteArray body;
        qsizetype position = consumed;
        for (;;) {
            const qsizetype lineEnd = buffer.indexOf("\r\n", position);
            if (lineEnd < 0)
                return false;
            // Anything after a semicolon is a chunk extension and not part of the size.
            QByteArray sizeText = buffer.mid(position, lineEnd - position);
            if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
                sizeText.truncate(semicolon);
            bool valid = false;
            const qsizetype size = sizeText.trimmed().toLongLong(&valid, 16);
            if (!valid)
                return false;
            if (size == 0) {
                // The blank line after the zero chunk belongs to this request; left in the buffer,
                // it would be taken as the start of the next.
                const qsizetype trailerEnd = buffer.indexOf("\r\n", lineEnd + 2);
                if (trailerEnd < 0)
                    return false;
                consumed = trailerEnd + 2;
                break;
            }
            if (buffer.size() < lineEnd + 2 + size + 2)
                return false;
            body += buffer.mid(lineEnd + 2, size);
            position = lineEnd + 2 + size + 2;
        }
        request.body = body;
    } else {
        // A missing length converts to 0, so such a request has an empty body.
        const qsizetype length = request.header("Content-Length").trimmed().toLongLong();
        if (buffer.size() - consumed < length)
            return false;
        request.body = buffer.mid(consumed, length);
        consumed += length;
    }
    buffer.remove(0, consumed);
    // "/a?b=1" gives the path "/a" and the raw query "b=1". The path is not percent-decoded, so
    // routes must be written the way the client sends them.
    const qsizetype question = request.target.indexOf('?');
    request.path = QString::fromLatin1(question < 0 ? request.target : request.target.left(question));
    request.rawQuery = question < 0 ? QByteArray() : request.target.mid(question + 1);
    request.query = decodeQuery(request.rawQuery);
    request.connection = connection.id;
    return true;
}

FakeReply FakeService::answer(const RecordedRequest &request)
{
    const Route *chosen = nullptr;
    for (const Route &route : std::as_const(_routes)) {
        if (route.method != request.method)
            continue;
        if (route.path == request.path) {
            chosen = &route;
            break;
        }
        if (route.path.endsWith(QLatin1Char('*'))) {
            const QString prefix = route.path.chopped(1);
            if (request.path.startsWith(prefix) && (!chosen || chosen->path.size() < route.path.size()))
                chosen = &route;
        }
    }
    if (!chosen)
        return failure(404, 404, QStringLiteral("接口不存在"));
    // A copy, because the handler may call on(), which changes _routes and would leave the chosen
    // pointer dangling.
    const Handler handler = chosen->handler;
    try {
        return handler(request);
    } catch (const std::exception &error) {
        // Turned into a warning and a 500 reply, so the exception does not travel up through the
        // event loop.
        qWarning("FakeService: handler of %s %s threw: %s", request.method.constData(), qPrintable(request.path),
                 error.what());
        return FakeReply::raw(500, "handler failed");
    }
}

void FakeService::respond(QTcpSocket *socket, const RecordedRequest &request, const FakeReply &reply)
{
    // Either side can ask for the close: the reply by its flag or the client by its header.
    const bool closeAfter = reply.closeAfter || request.header("Connection").toLower() == "close";
    FakeReply sent = reply;
    sent.closeAfter = closeAfter;
    if (reply.streamed) {
        // Only the head goes out here; the chunks come from the FakeStream, and busy stays set
        // until it finishes.
        socket->write(head(sent, true));
        socket->flush();
        const QPointer<QTcpSocket> target(socket);
        auto *stream = new FakeStream(request, socket, [this, target] {
            if (target)
                resume(target.data());
        }, this);
        // Listed before the signal, so a slot of streamOpened already finds it in streams().
        _streams.append(stream);
        emit streamOpened(stream);
        return;
    }
    socket->write(head(sent, false));
    socket->write(reply.body);
    socket->flush();
    if (closeAfter) {
        // Sends what is still queued before closing. busy stays set, so no later request on this
        // connection is answered.
        socket->disconnectFromHost();
        return;
    }
    // Checked again because the connection may have been removed during the write.
    if (const auto found = _connections.find(socket); found != _connections.end())
        found.value()->busy = false;
}

void FakeService::resume(QTcpSocket *socket)
{
    const auto found = _connections.find(socket);
    if (found == _connections.end())
        return;
    found.value()->busy = false;
    const QPointer<QTcpSocket> target(socket);
    // Deferred to the event loop, because finish() may be called from a slot of streamOpened while
    // serve() is still running for this socket.
    QTimer::singleShot(0, this, [this, target] {
        if (target)
            serve(target.data());
    });
}

} // namespace quorvine::testing
