#pragma once

// A local HTTP/1.1 server for the benchmarks, which build without the test
// support: it answers the routes of a table (method and path, the query
// ignored) with the service's envelope around the data a route returns.

#include "foundation/json.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

namespace quorvine::bench {

//! One request as the server read it.
struct BenchRequest
{
    QByteArray method;
    //! The path without the query, as sent ("/api/finance/flows").
    QByteArray path;
    //! The query without "?", still percent-encoded.
    QByteArray query;
    //! Empty for a route whose bodies are only counted.
    QByteArray body;
    qint64 bodyBytes = 0;

    //! The raw value of `key` in the query, empty when absent.
    QByteArray queryValue(const QByteArray &key) const
    {
        for (const QByteArray &pair : query.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            if (pair.left(equals) == key)
                return equals < 0 ? QByteArray() : pair.mid(equals + 1);
        }
        return {};
    }
};

class BenchServer : public QObject
{
public:
    //! The `data` of the reply to a request.
    using Route = std::function<foundation::Json(const BenchRequest &)>;

    BenchServer()
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection()) {
                auto connection = std::make_shared<Connection>();
                connect(socket, &QTcpSocket::readyRead, socket,
                        [this, socket, connection] { serve(socket, *connection); });
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }

    //! Answers `method` on `path` (below "/api", without query).
    void on(QByteArray method, const QString &path, Route route)
    {
        _routes.push_back({std::move(method), QByteArrayLiteral("/api") + path.toUtf8(), std::move(route), true});
    }
    //! As `on`, but the body is only counted (`bodyBytes`), never kept, so
    //! large uploads add nothing to the memory of the benchmark.
    void countBodies(QByteArray method, const QString &path, Route route)
    {
        _routes.push_back({std::move(method), QByteArrayLiteral("/api") + path.toUtf8(), std::move(route), false});
    }
    //! Answers every request no route of the table takes.
    void otherwise(Route route) { _fallback = std::move(route); }

    int requestCount() const { return _requests; }

private:
    struct Entry
    {
        QByteArray method;
        QByteArray path;
        Route route;
        bool keepBody;
    };

    //! A connection's unread head and the request whose body is arriving.
    struct Connection
    {
        QByteArray buffer;
        std::optional<BenchRequest> request;
        const Route *route = nullptr;
        qint64 remaining = 0;
        bool keepBody = true;
    };

    void serve(QTcpSocket *socket, Connection &connection)
    {
        for (;;) {
            if (!connection.request) {
                const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (socket->bytesAvailable() <= 0)
                        return;
                    connection.buffer += socket->read(64 * 1024);
                    continue;
                }
                startRequest(connection, connection.buffer.left(end));
                connection.buffer.remove(0, end + 4);
            }
            if (connection.remaining > 0 && !connection.buffer.isEmpty()) {
                const qsizetype take = qsizetype(std::min<qint64>(connection.remaining, connection.buffer.size()));
                consume(connection, connection.buffer.left(take));
                connection.buffer.remove(0, take);
            }
            while (connection.remaining > 0 && socket->bytesAvailable() > 0)
                consume(connection, socket->read(std::min<qint64>(connection.remaining, 1 << 20)));
            if (connection.remaining > 0)
                return;
            ++_requests;
            respond(socket, *connection.request, connection.route);
            connection.request.reset();
        }
    }

    void startRequest(Connection &connection, const QByteArray &head)
    {
        BenchRequest request;
        qint64 length = 0;
        for (const QByteArray &line : head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        const QList<QByteArray> line = head.left(head.indexOf('\r')).split(' ');
        request.method = line.value(0);
        const QByteArray target = line.value(1);
        const qsizetype question = target.indexOf('?');
        request.path = question < 0 ? target : target.left(question);
        request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        connection.route = _fallback ? &_fallback : nullptr;
        connection.keepBody = true;
        for (const Entry &entry : _routes) {
            if (entry.method == request.method && entry.path == request.path) {
                connection.route = &entry.route;
                connection.keepBody = entry.keepBody;
                break;
            }
        }
        connection.remaining = length;
        connection.request = std::move(request);
    }

    static void consume(Connection &connection, const QByteArray &chunk)
    {
        connection.remaining -= chunk.size();
        connection.request->bodyBytes += chunk.size();
        if (connection.keepBody)
            connection.request->body += chunk;
    }

    void respond(QTcpSocket *socket, const BenchRequest &request, const Route *route)
    {
        if (!route) {
            static const QByteArray missing = R"({"code":404,"message":"no route","data":null})";
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(missing.size()) + "\r\n\r\n" + missing);
            return;
        }
        foundation::Json envelope = foundation::Json::object();
        envelope["code"] = 200;
        envelope["data"] = (*route)(request);
        const QByteArray reply = QByteArray::fromStdString(envelope.dump());
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
    }

    QTcpServer _server;
    std::list<Entry> _routes; // stable addresses: a connection keeps its route
    Route _fallback;
    int _requests = 0;
};

} // namespace quorvine::bench
