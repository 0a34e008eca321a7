/*
 * Runs event streams, and the SseConnection that reopens them, against a fake HTTP service. A test
 * sets up the service's answer, opens a stream, attaches a Recorder and then calls listen, so that
 * no signal is missed. Two clocks are at work: bytes travel in real time and are awaited with the
 * QTRY macros or qWait, while the stream's timeouts run on the FakeScheduler and move when a test
 * calls advance. Data therefore has to arrive before the fake clock is moved, or the timeouts are
 * measured from the wrong moment.
 */
#include "foundation/api_failure.h"
#include "foundation/events/http_event_stream.h"
#include "foundation/events/sse_connection.h"
#include "foundation/http_api_client.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

//! What a stream told its listener.
struct Recorder
{
    // The lambdas capture this recorder, but the connections live as long as the stream. The
    // recorder must therefore stay at its address and stay alive while the stream can still emit.
    explicit Recorder(EventStream &stream)
    {
        QObject::connect(&stream, &EventStream::eventReceived, &stream,
                         [this](const SseEvent &event) { events.append(event); });
        // A failure arrives as an exception_ptr and is rethrown here to recover its type. Handlers
        // are tried in order, so the status, code and offline flag of an ApiFailure are read
        // before the general case, which merely notes whether it was a FormatFailure.
        QObject::connect(&stream, &EventStream::failed, &stream, [this](std::exception_ptr failure) {
            ++endings;
            try {
                std::rethrow_exception(failure);
            } catch (const ApiFailure &apiFailure) {
                message = apiFailure.message();
                status = apiFailure.status();
                code = apiFailure.code();
                offline = apiFailure.offline();
            } catch (const Failure &other) {
                message = other.message();
                formatFailure = dynamic_cast<const FormatFailure *>(&other) != nullptr;
            }
        });
        QObject::connect(&stream, &EventStream::ended, &stream, [this] {
            ++endings;
            ended = true;
        });
    }

    // Derived from the message, so a failure with an empty text would show in endings but not
    // here.
    bool failed() const { return !message.isEmpty(); }

    QList<SseEvent> events;
    // Counts failures and regular ends together, so a value of 1 proves that the stream finished
    // exactly once.
    int endings = 0;
    bool ended = false;
    QString message;
    std::optional<int> status;
    std::optional<qint64> code;
    bool offline = false;
    bool formatFailure = false;
};

//! The service, a client signed in with "t1", and fake timers for the
//! stream's own waits.
struct Fixture
{
    Fixture()
        : client(service.baseUrl())
    {
        client.setToken(QStringLiteral("t1"));
    }

    std::unique_ptr<EventStream> open() { return openEventStream(client, scheduler); }

    //! A stream of "/api/events" that is listening and has delivered "ready".
    struct ReadyStream
    {
        // Members are destroyed in reverse order, so the recorder goes before the stream; the
        // stream's destructor must not be expected to report anything to it.
        std::unique_ptr<EventStream> stream;
        // Held by pointer because the signal handlers keep its address, which has to survive
        // moving this struct.
        std::unique_ptr<Recorder> recorder;
        FakeStream *served = nullptr;
    };

    // Brings a stream to the point where its headers are accepted and one event has been
    // delivered. The result has a null served when no request reached the service, so callers
    // check that first; later event counts include the "ready" event.
    ReadyStream openReady()
    {
        ReadyStream ready;
        service.openStream(QStringLiteral("/api/events"));
        ready.stream = open();
        // Attached before listen, so the first signals are already recorded.
        ready.recorder = std::make_unique<Recorder>(*ready.stream);
        ready.stream->listen();
        ready.served = service.waitForStream();
        if (ready.served) {
            ready.served->writeEvent(QStringLiteral("ready"), Json::object());
            Recorder *recorder = ready.recorder.get();
            // Waits up to five seconds of real time. A miss gives a warning and still returns,
            // which leaves it to the caller's own checks to fail the test.
            if (!QTest::qWaitFor([recorder] { return !recorder->events.isEmpty(); }, 5000))
                qWarning("the stream's ready event did not arrive");
        }
        return ready;
    }

    // The service comes first because the client is constructed from its base URL.
    FakeService service;
    HttpApiClient client;
    FakeScheduler scheduler;
};

} // namespace

class EventStreamHttpTest : public QObject
{
    Q_OBJECT

private slots:
    void eventsArriveInChunksCutAnywhere()
    {
        Fixture f;
        f.service.openStream(QStringLiteral("/api/events"));
        auto stream = f.open();
        Recorder recorder(*stream);
        // Real time passes here so that a request sent too early would have a chance to show up.
        QTest::qWait(20);
        QVERIFY(f.service.requests().isEmpty()); // nothing before listen
        stream->listen();

        FakeStream *served = f.service.waitForStream();
        QVERIFY(served);
        const RecordedRequest &request = served->request();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/events"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer t1"));
        QCOMPARE(request.header("Accept"), QByteArray("text/event-stream, application/json"));
        QVERIFY(!request.hasHeader("Cookie"));

        served->writeEvent(QStringLiteral("ready"), Json::object());
        QTRY_COMPARE(recorder.events.size(), 1);
        // A "\r\n" and a three-byte character cut between chunks.
        const QByteArray body = "event: access.changed\r\ndata: {\"名称\":\"你好\"}\r\n\r\n";
        // One past the start of the character, so the cut falls after the first of its three UTF-8
        // bytes.
        const qsizetype inCharacter = body.indexOf("你") + 1;
        // "event: access.changed" has 21 bytes, so 22 bytes end with the "\r" and leave its "\n"
        // for the next chunk.
        served->write(body.first(22));
        // The pauses let each piece travel on its own; written back to back, the pieces could
        // arrive as one and the cuts would test nothing.
        QTest::qWait(20);
        served->write(body.sliced(22, inCharacter - 22));
        QTest::qWait(20);
        served->write(body.sliced(inCharacter));
        // The comment line and the blank line after it deliver no event. The data that follows
        // names no event type and so arrives as "message".
        served->write(": keep-alive\n\ndata: {\"n\":2}\n\n");
        // Three events in all: "ready", the one cut into pieces and the unnamed one.
        QTRY_COMPARE(recorder.events.size(), 3);
        QCOMPARE(recorder.events.at(0), SseEvent(QStringLiteral("ready"), Json::object()));
        QCOMPARE(recorder.events.at(1), SseEvent(QStringLiteral("access.changed"), Json{{"名称", "你好"}}));
        QCOMPARE(recorder.events.at(2), SseEvent(QStringLiteral("message"), Json{{"n", 2}}));

        served->finish();
        QTRY_VERIFY(recorder.ended);
        // A regular end is reported once and not followed by a failure.
        QCOMPARE(recorder.endings, 1);
    }

    void acceptsTheEventStreamTypeOnly_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QByteArray("text/event-stream") << true;
        QTest::newRow("with charset") << QByteArray("text/event-stream; charset=utf-8") << true;
        // Letter case, surrounding spaces and parameters after the semicolon must not matter.
        QTest::newRow("upper case, spaced") << QByteArray(" TEXT/Event-Stream ;charset=UTF-8") << true;
        QTest::newRow("json") << QByteArray("application/json") << false;
        QTest::newRow("none") << QByteArray() << false;
    }

    void acceptsTheEventStreamTypeOnly()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(bool, accepted);
        Fixture f;
        f.service.on("GET", QStringLiteral("/api/events"), FakeReply::stream(200, contentType));
        auto stream = f.open();
        Recorder recorder(*stream);
        stream->listen();
        FakeStream *served = f.service.waitForStream();
        QVERIFY(served);
        // Sent in the refused cases as well, to prove that a well-formed event is not delivered
        // under a wrong content type.
        served->writeEvent(QStringLiteral("ready"), Json::object());
        if (accepted) {
            QTRY_COMPARE(recorder.events.size(), 1);
            QVERIFY(!recorder.failed());
        } else {
            QTRY_VERIFY(recorder.failed());
            QCOMPARE(recorder.message, QStringLiteral("实时连接响应类型错误"));
            QVERIFY(recorder.events.isEmpty());
            // Refusing the type must also close the connection, not just report the failure.
            QTRY_VERIFY(!served->clientConnected());
        }
    }

    void refusalsCarryStatusAndTheCodeOf401_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<std::optional<qint64>>("code");

        QTest::newRow("401 signed in elsewhere")
            << FakeService::failure(401, 20015, QStringLiteral("账号已在其他设备登录")) << 401
            << std::optional<qint64>(20015);
        // An HTML body holds no code to read, so the status stands alone.
        QTest::newRow("401 without envelope") << FakeReply::raw(401, "<html>401</html>", "text/html") << 401
                                              << std::optional<qint64>();
        // The code is a JSON string here, not a number, and is not converted.
        QTest::newRow("401 with text code")
            << FakeReply::json(401, Json{{"code", "20015"}}) << 401 << std::optional<qint64>();
        // This reply opens without a body; the test function writes one in two parts, with code
        // 20016.
        QTest::newRow("401 streamed envelope") << FakeReply::stream(401, "application/json") << 401
                                               << std::optional<qint64>(20016);
        // The body carries the same code as the first row, but the code is passed on for a 401 and
        // not for other statuses.
        QTest::newRow("403 keeps no code") << FakeService::failure(403, 20015, QStringLiteral("无权限")) << 403
                                           << std::optional<qint64>();
        QTest::newRow("503") << FakeReply::raw(503, "busy") << 503 << std::optional<qint64>();
    }

    void refusalsCarryStatusAndTheCodeOf401()
    {
        QFETCH(FakeReply, reply);
        QFETCH(int, status);
        QFETCH(std::optional<qint64>, code);
        Fixture f;
        f.service.on("GET", QStringLiteral("/api/events"), reply);
        auto stream = f.open();
        Recorder recorder(*stream);
        stream->listen();
        if (reply.streamed) {
            FakeStream *served = f.service.waitForStream();
            QVERIFY(served);
            served->write("{\"code\":20016,");
            // Gives the first half time to arrive, so that the check after it sees a stream that
            // really has a partial body.
            QTest::qWait(20);
            QVERIFY(!recorder.failed()); // the code is read from the whole body
            served->write("\"message\":\"登录已失效\"}");
            served->finish();
        }
        QTRY_VERIFY(recorder.failed());
        QCOMPARE(recorder.message, QStringLiteral("实时连接请求失败"));
        QCOMPARE(recorder.status, std::optional<int>(status));
        QCOMPARE(recorder.code, code);
        // Reading the body after the refusal must not lead to a second report.
        QCOMPARE(recorder.endings, 1);
    }

    void refusalBodyIsAwaitedTenSecondsAtMost()
    {
        Fixture f;
        f.service.on("GET", QStringLiteral("/api/events"), FakeReply::stream(401, "application/json"));
        auto stream = f.open();
        Recorder recorder(*stream);
        stream->listen();
        FakeStream *served = f.service.waitForStream();
        QVERIFY(served);
        // The JSON is cut off and the stream never finished, so the body stays incomplete for
        // good.
        served->write("{\"code\":20015,\"message\":");
        // Lets the status and the partial body arrive before the fake clock moves.
        QTest::qWait(50);
        // Together with the 1 ms below this makes exactly ten seconds: still waiting at 9999 ms,
        // failed at 10000 ms.
        f.scheduler.advance(9999ms);
        QVERIFY(!recorder.failed());
        f.scheduler.advance(1ms);
        // Qt holds back a 401 until its body is complete, so what ends the
        // wait may be either timeout; either way no code and no hanging.
        QVERIFY(recorder.failed());
        // 20015 already stands in the partial text, but a code is not taken from an incomplete
        // body.
        QCOMPARE(recorder.code, std::optional<qint64>());
        QTRY_VERIFY(!served->clientConnected());
    }

    void noTokenSendsNothing()
    {
        Fixture f;
        f.service.openStream(QStringLiteral("/api/events"));
        f.client.setToken(std::nullopt);
        // Both ways to open a stream are covered, through the client and by URL, since each gets
        // its token differently.
        std::vector<std::unique_ptr<EventStream>> streams;
        streams.push_back(f.open());
        streams.push_back(openHttpEventStream(QUrl(f.service.baseUrl() + "/api/events"), std::nullopt, f.scheduler));
        for (const auto &stream : streams) {
            Recorder recorder(*stream);
            stream->listen();
            QVERIFY(!recorder.failed()); // after the current step, once listeners are in place
            QTRY_VERIFY(recorder.failed());
            QCOMPARE(recorder.message, QStringLiteral("登录已失效，请重新登录"));
            // The 401 is made up locally: the check after the loop shows that no request went out.
            QCOMPARE(recorder.status, std::optional<int>(401));
            QCOMPARE(recorder.code, std::optional<qint64>());
        }
        QTest::qWait(20);
        QVERIFY(f.service.requests().isEmpty());
    }

    void followsNoRedirect_data()
    {
        QTest::addColumn<bool>("throughClient");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<int>("status");
        QTest::newRow("client, other origin, 307") << true << false << 307;
        QTest::newRow("client, same origin, 302") << true << true << 302;
        QTest::newRow("url, other origin, 308") << false << false << 308;
        QTest::newRow("url, same origin, 301") << false << true << 301;
    }

    void followsNoRedirect()
    {
        QFETCH(bool, throughClient);
        QFETCH(bool, sameOrigin);
        QFETCH(int, status);
        Fixture f;
        FakeService elsewhere;
        // Both possible targets would answer with a working stream, so a redirect that was
        // followed would leave a request behind on one of the two services.
        elsewhere.openStream(QStringLiteral("/api/events"));
        f.service.openStream(QStringLiteral("/api/moved"));
        const QString target = sameOrigin ? f.service.baseUrl() + "/api/moved" : elsewhere.baseUrl() + "/api/events";
        f.service.on("GET", QStringLiteral("/api/events"),
                     FakeReply::raw(status, "").withHeader("Location", target.toUtf8()));

        auto stream = throughClient ? f.open()
                                    : openHttpEventStream(QUrl(f.service.baseUrl() + "/api/events"),
                                                          QStringLiteral("t1"), f.scheduler);
        Recorder recorder(*stream);
        stream->listen();
        QTRY_VERIFY(recorder.failed());
        QCOMPARE(recorder.message, QStringLiteral("实时连接请求失败"));
        // The redirect status itself is reported as the failure.
        QCOMPARE(recorder.status, std::optional<int>(status));
        // Leaves time for a second request that might come after the failure was reported.
        QTest::qWait(50);
        QVERIFY(elsewhere.requests().isEmpty());
        const QList<RecordedRequest> sent = f.service.requests();
        // A redirect within the same origin would count as a second request here; one to the other
        // origin would show in elsewhere, with the token at risk of going along.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Authorization"), QByteArray("Bearer t1"));
    }

    void silenceOf75SecondsFailsTheStream()
    {
        Fixture f;
        auto live = f.openReady();
        QVERIFY(live.served);
        QCOMPARE(live.recorder->events.size(), 1);
        FakeStream *served = live.served;
        Recorder &recorder = *live.recorder;
        // Stays below the 75 seconds, so the stream is still alive when new bytes come.
        f.scheduler.advance(70s);
        served->write(": ping\n");
        served->writeEvent(QString(), Json{{"n", 1}});
        // The event must have been received before the clock moves on, or the wait would still
        // count from the earlier bytes.
        QTRY_COMPARE(recorder.events.size(), 2);
        // By now 144999 ms have passed since the stream became ready, which it survives only
        // because the bytes at 70 seconds restarted the wait.
        f.scheduler.advance(74999ms); // counted from the last bytes
        QVERIFY(!recorder.failed());
        f.scheduler.advance(1ms);
        QVERIFY(recorder.failed());
        // Silence counts as a lost connection, not as a refusal by the service.
        QVERIFY(recorder.offline);
        QTRY_VERIFY(!served->clientConnected());
    }

    void headersAreAwaitedTenSeconds()
    {
        Fixture f;
        f.service.on("GET", QStringLiteral("/api/events"), FakeReply::never());
        auto stream = f.open();
        Recorder recorder(*stream);
        stream->listen();
        // The request has to be on its way first, so that the ten seconds tested are those spent
        // waiting for an answer.
        QVERIFY(f.service.waitForRequests(1));
        f.scheduler.advance(9999ms);
        QVERIFY(!recorder.failed());
        f.scheduler.advance(1ms);
        QVERIFY(recorder.failed());
        QVERIFY(recorder.offline);
    }

    void undecodableBodiesFailTheStream_data()
    {
        QTest::addColumn<QByteArray>("chunk");
        QTest::addColumn<int>("repeat");
        // Forty chunks of a little over 64 KiB make about 2.5 MiB without a line end, so the
        // stream has to give up on a line instead of buffering it without limit.
        QTest::newRow("endless line") << QByteArray("data: {\"text\":\"") + QByteArray(64 * 1024, 'x') << 40;
        // Valid JSON, but the payload has to be an object.
        QTest::newRow("list payload") << QByteArray("data: [1,2]\n\n") << 1;
        // The byte 0xFF does not occur in valid UTF-8, so the text cannot be decoded.
        QTest::newRow("bad utf-8") << QByteArray("data: {\"a\":\"\xFF\"}\n\n") << 1;
    }

    void undecodableBodiesFailTheStream()
    {
        QFETCH(QByteArray, chunk);
        QFETCH(int, repeat);
        Fixture f;
        auto live = f.openReady();
        QVERIFY(live.served);
        FakeStream *served = live.served;
        Recorder &recorder = *live.recorder;
        // Stops writing once the client has hung up, which for the endless line may happen before
        // all chunks are sent.
        for (int i = 0; i < repeat && served->clientConnected(); ++i) {
            served->write(chunk);
            // Runs the event loop between chunks, so that the bytes move and a disconnect can be
            // noticed.
            QTest::qWait(1);
        }
        QTRY_VERIFY(recorder.failed());
        QVERIFY(recorder.formatFailure);
        // The one event is the "ready" from openReady; nothing of the bad body gets through.
        QCOMPARE(recorder.events.size(), 1);
        QTRY_VERIFY(!served->clientConnected());
    }

    void cancelAbortsTheRequest()
    {
        Fixture f;
        auto live = f.openReady();
        QVERIFY(live.served);
        QCOMPARE(live.recorder->events.size(), 1);
        FakeStream *served = live.served;
        Recorder &recorder = *live.recorder;
        live.stream->cancel();
        // Ownership leaves the unique_ptr, so the event loop deletes the stream later and it is
        // not deleted twice.
        live.stream.release()->deleteLater();
        QTRY_VERIFY(!served->clientConnected());
        // A cancelled stream reports neither a failure nor an end; the recorder is still alive to
        // notice either.
        QCOMPARE(recorder.endings, 0);
    }

    void connectionReconnectsAfterADropAndStopsAt401()
    {
        Fixture f;
        f.service.openStream(QStringLiteral("/api/events"));
        // Returning the highest value allowed makes the reconnect delays predictable: 1000 ms and
        // then 2000 ms below.
        SseConnection connection(f.client, f.scheduler, [](int highest) { return highest; });
        QStringList received;
        QObject::connect(&connection, &SseConnection::eventReceived, &connection,
                         [&received](const SseEvent &event) { received.append(event.type()); });
        // A list and not a single value, so a second expiry report would show up.
        QList<std::optional<qint64>> expiries;
        connection.start([&expiries](std::optional<qint64> code) { expiries.append(code); });

        FakeStream *first = f.service.waitForStream();
        QVERIFY(first);
        first->writeEvent(QStringLiteral("ready"), Json::object());
        // The connection counts as connected after the "ready" event has come in.
        QTRY_VERIFY(connection.connected());
        first->drop();
        // The service never sent "disconnected"; the connection adds this event itself when the
        // stream breaks.
        QTRY_COMPARE(received, (QStringList{"ready", "disconnected"}));
        // Exactly one timer is pending, so no silence or header timeout is left over from the
        // dropped stream.
        QCOMPARE(f.scheduler.pendingDelays(), (std::vector<std::chrono::milliseconds>{1000ms}));

        // The token in force when the attempt starts is the one sent.
        f.client.setToken(QStringLiteral("t2"));
        f.scheduler.advance(1000ms);
        FakeStream *second = f.service.waitForStream();
        QVERIFY(second);
        QCOMPARE(second->request().header("Authorization"), QByteArray("Bearer t2"));
        second->writeEvent(QStringLiteral("ready"), Json::object());
        second->writeEvent(QStringLiteral("session.ended"), Json{{"reason", "REPLACED"}});
        // "session.ended" is handed on like other events and does not close the stream by itself.
        QTRY_COMPARE(received, (QStringList{"ready", "disconnected", "ready", "session.ended"}));

        // Replaces the stream answer before the retry, so the third attempt meets a 401.
        f.service.on("GET", QStringLiteral("/api/events"),
                     FakeService::failure(401, 20015, QStringLiteral("账号已在其他设备登录")));
        second->finish();
        QTRY_COMPARE(received.size(), 5);
        QCOMPARE(received.last(), QStringLiteral("disconnected"));
        // The delay doubles even though the second stream had delivered "ready", so that event
        // alone does not set it back to 1000 ms. A regular end leads to a retry just as a drop
        // does.
        QCOMPARE(f.scheduler.pendingDelays(), (std::vector<std::chrono::milliseconds>{2000ms}));
        f.scheduler.advance(2000ms);
        // The 401 goes to the callback given to start, together with its code.
        QTRY_COMPARE(expiries, (QList<std::optional<qint64>>{20015}));
        // No further attempt is planned, since retrying with a refused token would not help.
        QCOMPARE(f.scheduler.pendingCount(), 0);
        // The first stream, the reconnect and the refused attempt.
        QCOMPARE(f.service.requests().size(), 3);

        connection.dispose();
        QTRY_VERIFY(connection.isClosed());
        // The events are "ready", "disconnected", "ready", "session.ended" and "disconnected";
        // neither the 401 nor dispose adds another.
        QCOMPARE(received.size(), 5);
    }
};

// Networking needs an event loop but no windows, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(EventStreamHttpTest)
#include "tst_event_stream_http.moc"
