/*
 * Runs a fake HTTP service and sends it requests through a plain Qt client, then compares the
 * replies with the canned answers and the request log with what was sent. A test registers its
 * routes first, builds its URLs from baseUrl() and checks both ends afterwards. The client makes
 * progress only while an event loop runs, so the tests wait through finished(), signal spies or
 * the service's own wait methods. The streaming test also holds the service's end of an open
 * connection, to see each side notice the other leaving.
 */
#include "support/fake_service.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <memory>

using namespace quorvine::testing;
using quorvine::foundation::Json;

namespace {

// Takes ownership of the reply and runs the event loop until it ends. A reply that has already
// finished will not emit the signal again, so waiting for it would use up the whole timeout. After
// a timeout the reply comes back unfinished, and the caller's checks have to catch that.
std::unique_ptr<QNetworkReply> finished(QNetworkReply *reply, int timeoutMs = 30000)
{
    std::unique_ptr<QNetworkReply> owned(reply);
    if (!reply->isFinished())
        QSignalSpy(reply, &QNetworkReply::finished).wait(timeoutMs);
    return owned;
}

// Gives 0 when no HTTP response arrived, because the attribute is then an invalid QVariant.
int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// The fake service is what every client test stands on, so the few behaviours
// those tests cannot see directly (routing, the request log, keep-alive,
// streaming, TLS) are checked here with a bare QNetworkAccessManager.
class FakeServiceTest : public QObject
{
    Q_OBJECT

private slots:
    void routesRecordsAndAnswersUnknownPathsWith404()
    {
        FakeService service;
        // Echoes the request body as the envelope's data, so {"k":1} comes back as code 200 with
        // that object under "data".
        service.on("POST", "/api/items", [](const RecordedRequest &request) {
            return FakeService::envelope(request.json());
        });
        service.on("GET", "/api/files/*", FakeReply::raw(200, "prefix"));
        QNetworkAccessManager manager;

        // The query mixes the awkward cases: "+" for a space, "%2B" for a real plus, a key without
        // a value and a repeated key. The log has to keep it raw and still decode a+b%2Bc to "a
        // b+c".
        QNetworkRequest post(QUrl(service.baseUrl() + "/api/items?name=a+b%2Bc&flag&tag=1&tag=2"));
        post.setRawHeader("X-Trace", "t");
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        auto created = finished(manager.post(post, R"({"k":1})"));
        QCOMPARE(statusOf(*created), 200);
        QVERIFY(Json::parse(created->readAll().toStdString()) == (Json{{"code", 200}, {"data", {{"k", 1}}}}));

        auto prefixed = finished(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/api/files/7/raw"))));
        QCOMPARE(prefixed->readAll(), QByteArray("prefix"));
        auto missing = finished(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/api/nothing"))));
        QCOMPARE(statusOf(*missing), 404);
        QVERIFY(Json::parse(missing->readAll().toStdString()).at("code") == 404);

        const QList<RecordedRequest> sent = service.takeRequests();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).method, QByteArray("POST"));
        QCOMPARE(sent.at(0).path, QStringLiteral("/api/items"));
        QCOMPARE(sent.at(0).rawQuery, QByteArray("name=a+b%2Bc&flag&tag=1&tag=2"));
        QCOMPARE(sent.at(0).queryValue("name"), QStringLiteral("a b+c"));
        QCOMPARE(sent.at(0).queryValues("tag"), (QStringList{"1", "2"}));
        QCOMPARE(sent.at(0).header("x-trace"), QByteArray("t"));
        QCOMPARE(sent.at(0).body, QByteArray(R"({"k":1})"));
        // takeRequests() empties the log as it hands it over.
        QVERIFY(service.requests().isEmpty());
        // Qt keeps the connection alive, and the service must serve it again.
        QCOMPARE(sent.at(1).connection, sent.at(0).connection);
    }

    void delaysAndSilenceHoldTheAnswer()
    {
        FakeService service;
        service.on("GET", "/slow", FakeReply::raw(200, "late").delayed(150));
        service.on("GET", "/never", FakeReply::never());
        QNetworkAccessManager manager;
        QElapsedTimer clock;
        clock.start();
        auto slow = finished(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/slow"))));
        // Ten milliseconds of slack, since a timer may fire slightly early.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(slow->readAll(), QByteArray("late"));

        std::unique_ptr<QNetworkReply> silent(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/never"))));
        // The log still holds the request for /slow, so a count of two means that /never has
        // reached the service.
        QVERIFY(service.waitForRequests(2));
        QTest::qWait(100);
        QVERIFY(!silent->isFinished());
        silent->abort();
    }

    void streamsChunksAndNoticesBothEndsOfTheConnection()
    {
        FakeService service;
        service.openStream("/api/events");
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/api/events"))));
        FakeStream *stream = service.waitForStream();
        QVERIFY(stream);
        // Each connection is handed out once, so with no second client the wait runs out and gives
        // null.
        QVERIFY(!service.waitForStream(50));
        // The spy has to exist before the write, or the signal could pass unseen.
        QSignalSpy arrived(reply.get(), &QIODevice::readyRead);
        stream->writeEvent("ready", Json::object());
        QVERIFY(arrived.wait());
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/event-stream"));
        QCOMPARE(reply->readAll(), QByteArray("event: ready\ndata: {}\n\n"));

        stream->drop();
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        // The reply may have ended before the spy was attached, so its state is checked before
        // waiting.
        QVERIFY(reply->isFinished() || done.wait());
        QVERIFY(!stream->clientConnected());

        // A stream the client aborts is seen as closed by the service.
        std::unique_ptr<QNetworkReply> second(manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/api/events"))));
        FakeStream *other = service.waitForStream();
        QVERIFY(other);
        QSignalSpy closed(other, &FakeStream::clientClosed);
        second->abort();
        QVERIFY(closed.wait());
    }

    void servesTlsToAClientThatTrustsItsCertificate()
    {
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/api/ping", FakeService::envelope(Json("pong")));
        QNetworkAccessManager manager;

        QNetworkRequest trusted(QUrl(service.baseUrl() + "/api/ping"));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // The certificate is added to the default roots for this request alone; the manager and
        // the global defaults stay as they were.
        configuration.addCaCertificate(service.certificate());
        trusted.setSslConfiguration(configuration);
        auto answered = finished(manager.get(trusted));
        QCOMPARE(answered->error(), QNetworkReply::NoError);
        QVERIFY(Json::parse(answered->readAll().toStdString()).at("data") == "pong");

        // Without the certificate among its roots a client refuses the service.
        QNetworkRequest untrusted(QUrl(service.baseUrl() + "/api/ping"));
        // A new manager holds no open connection from the trusted request, so it must do a
        // handshake of its own.
        QNetworkAccessManager fresh;
        auto refused = finished(fresh.get(untrusted));
        QCOMPARE(refused->error(), QNetworkReply::SslHandshakeFailedError);
    }
};

// Needs no display: a QCoreApplication is enough for the network classes and their event loop.
QTEST_GUILESS_MAIN(FakeServiceTest)
#include "tst_fake_service.moc"
