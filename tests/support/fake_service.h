#pragma once

// FakeService: the local service every test of a service client, repository,
// view model or screen talks to, over real HTTP/1.1 on 127.0.0.1 (random port).
//
//   FakeService service;                                   // or FakeService(FakeService::Transport::Https)
//   HttpApiClient client(service.baseUrl());               // "http://127.0.0.1:<port>"
//   service.on("GET", "/api/me/context", FakeService::envelope(Json{{"user_id", "7"}}));
//   service.on("POST", "/api/users", [](const RecordedRequest &request) {
//       return request.json().contains("name") ? FakeService::envelope()
//                                              : FakeService::failure(400, 40001, "缺少名称");
//   });
//   ... run the code under test (runTask(...)) ...
//   const QList<RecordedRequest> sent = service.takeRequests();
//   QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t1"));
//   QCOMPARE(sent.at(0).queryValue("page"), QString("2"));
//
// Routes: `on(method, path, reply-or-handler)`; `path` is matched against the
// raw request path without the query (percent-encoding as sent). A path ending
// in "*" matches every path with that prefix; exact routes win, then the
// longest prefix; registering a route again replaces it. Unrouted requests get
// 404 with {"code":404,"message":"接口不存在"}.
//
// Replies (FakeReply): `json(status, value)`, `raw(status, bytes, contentType)`,
// `envelope(data)` -> 200 {"code":200,"data":data}, `envelope()` -> 200 {"code":200},
// `failure(status, code, message[, data])` -> status {"code":code,"message":message[,"data":data]},
// `.delayed(ms)` answers after ms, `.withHeader(name, value)`, `FakeReply::never()`
// accepts the request and never answers (the connection stays open).
//
// Streamed replies (server-sent events): `service.openStream("/api/events")`
// routes GET of that path to a chunked 200 reply with "text/event-stream";
// `FakeReply::stream(status, contentType)` does the same from a handler, so a
// 401 stream is `FakeReply::stream(401, "application/json")`. Each opened stream
// is a FakeStream owned by the service:
//   FakeStream *stream = service.waitForStream();         // nullptr on timeout
//   stream->writeEvent("ready", Json::object());           // "event: ready\ndata: {}\n\n"
//   stream->write("data: {\"a\":1}\n\n");                 // any raw chunk
//   stream->finish();                                      // ends the body cleanly
//   stream->drop();                                        // or cuts the connection
//   QTRY_VERIFY(!stream->clientConnected());               // the client went away / aborted
//
// Every request is recorded (method, raw target, path, decoded query as
// ordered pairs, headers in order, body bytes): `requests()`, `takeRequests()`,
// `waitForRequests(n)` (true once n requests arrived since the last take).
// `RecordedRequest::multipart()` splits a multipart/form-data body.
//
// HTTPS: `FakeService service(FakeService::Transport::Https)` serves
// "https://127.0.0.1:<port>" with a self-signed certificate generated at test
// time (openssl); the client trusts it explicitly, TLS errors are never ignored:
//   HttpApiClientOptions options;
//   options.trustedCertificates = {service.certificatePem()};
//   HttpApiClient client(service.baseUrl(), options);
// Keep-alive and pipelined requests are answered in order per connection.

#include "foundation/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace quorvine::testing {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

//! One part of a multipart/form-data body.
struct MultipartPart
{
    HeaderList headers;
    QByteArray body;

    //! The header value, matched case-insensitively; empty when absent.
    QByteArray header(QByteArrayView name) const;
    //! The `name` parameter of the Content-Disposition header.
    QString name() const;
    //! The `filename` parameter, or none when the part carries no file name.
    std::optional<QString> fileName() const;
    QByteArray contentType() const { return header("Content-Type"); }
};

//! A request as the fake service received it.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target;   //!< the raw request target, path and query as sent
    QString path;        //!< the raw path part of the target (still percent-encoded)
    QByteArray rawQuery; //!< the raw text after "?", empty when none
    QList<QPair<QString, QString>> query; //!< decoded ("+" is a space), in order; a bare key has an empty value
    HeaderList headers;  //!< in the order received
    QByteArray body;
    int connection = 0;  //!< id of the TCP connection that carried the request, from 1

    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    //! The first decoded value of `key`, or a null QString when absent.
    QString queryValue(const QString &key) const;
    QStringList queryValues(const QString &key) const;
    //! The body parsed as JSON; throws nlohmann's parse_error on bad JSON.
    foundation::Json json() const;
    //! The parts of a multipart/form-data body (empty when it is none).
    QList<MultipartPart> multipart() const;
};

//! What a route answers.
struct FakeReply
{
    int status = 200;
    HeaderList headers;
    QByteArray body;
    int delayMs = 0;        //!< wait before sending anything
    bool silent = false;    //!< accept and never answer
    bool streamed = false;  //!< headers now, body written through a FakeStream
    bool closeAfter = false; //!< close the connection after the reply

    static FakeReply json(int status, const foundation::Json &value);
    static FakeReply raw(int status, QByteArray body, QByteArray contentType = "text/plain; charset=utf-8");
    static FakeReply never();
    static FakeReply stream(int status = 200, QByteArray contentType = "text/event-stream");

    FakeReply delayed(int ms) const;
    FakeReply withHeader(QByteArray name, QByteArray value) const;
};

//! A streamed reply being written by a test. Owned by its FakeService.
class FakeStream : public QObject
{
    Q_OBJECT

public:
    const RecordedRequest &request() const { return _request; }
    //! Sends `chunk` as one HTTP chunk; ignored once the stream ended.
    void write(const QByteArray &chunk);
    //! Sends "event: <type>\ndata: <compact json>\n\n" ("event:" omitted when `type` is empty).
    void writeEvent(const QString &type, const foundation::Json &data);
    //! Ends the body with the last chunk; the connection serves further requests.
    void finish();
    //! Cuts the connection without ending the body.
    void drop();
    //! The connection is still open on both sides and the body has not ended.
    bool clientConnected() const;

signals:
    //! The client closed or aborted the connection.
    void clientClosed();

private:
    friend class FakeService;
    FakeStream(RecordedRequest request, QTcpSocket *socket, std::function<void()> onFinished, QObject *parent);

    RecordedRequest _request;
    QPointer<QTcpSocket> _socket;
    std::function<void()> _onFinished;
    bool _ended = false;
};

class FakeService : public QObject
{
    Q_OBJECT

public:
    enum class Transport { Http, Https };
    using Handler = std::function<FakeReply(const RecordedRequest &)>;

    explicit FakeService(Transport transport = Transport::Http, QObject *parent = nullptr);
    ~FakeService() override;

    //! "http://127.0.0.1:<port>", or "https://127.0.0.1:<port>" for Https
    //! (the test certificate names 127.0.0.1 and localhost).
    QString baseUrl() const;
    quint16 port() const;
    //! The self-signed certificate of the Https transport, for the client to trust.
    QSslCertificate certificate() const;
    //! The same in PEM, as the client's options take it (empty for Http).
    QByteArray certificatePem() const;

    void on(const QByteArray &method, const QString &path, Handler handler);
    void on(const QByteArray &method, const QString &path, FakeReply reply);
    //! Routes GET `path` to a streamed reply with `status` and "text/event-stream".
    void openStream(const QString &path, int status = 200);

    static FakeReply envelope(const foundation::Json &data);
    static FakeReply envelope();
    static FakeReply failure(int status, qint64 code, const QString &message);
    static FakeReply failure(int status, qint64 code, const QString &message, const foundation::Json &data);

    QList<RecordedRequest> requests() const { return _requests; }
    QList<RecordedRequest> takeRequests();
    //! Runs the event loop until `count` requests are recorded since the last take.
    bool waitForRequests(int count, int timeoutMs = 5000);

    //! The next stream opened and not yet taken, waiting up to `timeoutMs`.
    FakeStream *waitForStream(int timeoutMs = 5000);
    QList<FakeStream *> streams() const;

    //! TCP connections accepted so far.
    int connectionCount() const { return _nextConnection - 1; }
    //! TCP connections still open: once a client has gone and this is 0,
    //! everything it wrote before going has been read and recorded.
    int openConnectionCount() const { return int(_connections.size()); }
    //! Cuts every open connection (pending delayed and silent replies are dropped).
    void dropConnections();

signals:
    void requestReceived();
    void streamOpened(quorvine::testing::FakeStream *stream);

private:
    struct Connection;
    struct Route
    {
        QByteArray method;
        QString path;
        Handler handler;
    };

    void acceptPending();
    void readFrom(QTcpSocket *socket);
    void serve(QTcpSocket *socket);
    bool takeRequest(Connection &connection, RecordedRequest &request);
    FakeReply answer(const RecordedRequest &request);
    void respond(QTcpSocket *socket, const RecordedRequest &request, const FakeReply &reply);
    void resume(QTcpSocket *socket);

    Transport _transport;
    std::unique_ptr<QTcpServer> _server;
    QList<Route> _routes;
    QList<RecordedRequest> _requests;
    QHash<QTcpSocket *, std::shared_ptr<Connection>> _connections;
    QList<QPointer<FakeStream>> _streams;
    int _streamsTaken = 0;
    int _nextConnection = 1;
};

} // namespace quorvine::testing

// Declared here, once, so that a test's data table can carry replies: a
// declaration after the first use is ill-formed and stops optimised builds.
Q_DECLARE_METATYPE(quorvine::testing::FakeReply)
