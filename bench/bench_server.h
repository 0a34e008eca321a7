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

#include <functional>
#include <memory>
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
    QByteArray body;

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
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] { serve(socket, *buffer); });
            }
        });
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }

    //! Answers `method` on `path` (below "/api", without query).
    void on(QByteArray method, const QString &path, Route route)
    {
        _routes.append({std::move(method), QByteArrayLiteral("/api") + path.toUtf8(), std::move(route)});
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
    };

    void serve(QTcpSocket *socket, QByteArray &buffer)
    {
        buffer += socket->readAll();
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            qsizetype length = 0;
            for (const QByteArray &line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer.size() < end + 4 + length)
                return;
            BenchRequest request;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);
            const QList<QByteArray> line = head.left(head.indexOf('\r')).split(' ');
            request.method = line.value(0);
            const QByteArray target = line.value(1);
            const qsizetype question = target.indexOf('?');
            request.path = question < 0 ? target : target.left(question);
            request.query = question < 0 ? QByteArray() : target.mid(question + 1);
            ++_requests;
            respond(socket, request);
        }
    }

    void respond(QTcpSocket *socket, const BenchRequest &request)
    {
        const Route *route = _fallback ? &_fallback : nullptr;
        for (const Entry &entry : _routes) {
            if (entry.method == request.method && entry.path == request.path) {
                route = &entry.route;
                break;
            }
        }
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
    QList<Entry> _routes;
    Route _fallback;
    int _requests = 0;
};

} // namespace quorvine::bench
