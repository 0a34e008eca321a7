/*
 * Feeds bytes of server-sent events to a decoder and compares the events or the failure that come
 * out. The two main tables run over many cuts of the same bytes, because a chunk may end inside a
 * line end, a character or the byte order mark. Chunks go in through feed, next hands out
 * completed events until it has none, and finish marks the end of the input. A fault surfaces as
 * an exception after the events completed before it. Further tests bound the size and nesting of a
 * single event.
 */
#include "foundation/events/sse_decoder.h"
#include "foundation/events/sse_event.h"

#include <QTest>

using namespace quorvine::foundation;

namespace {

using Chunks = QList<QByteArray>;

struct Outcome
{
    QList<SseEvent> events;
    QString failure; // empty when the input decoded cleanly
};

Outcome decodeAll(const Chunks &chunks, qsizetype maxEventBytes = SseDecoder::defaultMaxEventBytes)
{
    SseDecoder decoder(maxEventBytes);
    Outcome outcome;
    // Events go straight into the outcome, which lives outside the try block, so those read before
    // an exception are kept and can be counted.
    auto drain = [&] {
        while (auto event = decoder.next())
            outcome.events.append(*event);
    };
    try {
        for (const QByteArray &chunk : chunks) {
            decoder.feed(chunk);
            drain();
        }
        // The end of the input can itself settle something, such as a character cut short, so the
        // decoder is drained once more.
        decoder.finish();
        drain();
    } catch (const FormatFailure &failure) {
        outcome.failure = failure.message();
    }
    return outcome;
}

//! The body cut in every way that matters for boundaries: whole, byte by
//! byte, and at every single position.
QList<Chunks> chunkingsOf(const QByteArray &body)
{
    // A body of n bytes gives n + 1 chunkings: one whole, one of single bytes and n - 1 cut in
    // two. Four bytes give five.
    QList<Chunks> chunkings{{body}};
    Chunks bytes;
    for (char byte : body)
        bytes.append(QByteArray(1, byte));
    chunkings.append(bytes);
    for (qsizetype cut = 1; cut < body.size(); ++cut)
        chunkings.append({body.first(cut), body.sliced(cut)});
    return chunkings;
}

QString describe(const QList<SseEvent> &events)
{
    QStringList parts;
    for (const SseEvent &event : events)
        parts.append(event.type() + QLatin1Char('=') + QString::fromStdString(event.data().dump()));
    return parts.join(QLatin1String(" | "));
}

SseEvent sse(const char *type, const char *json)
{
    return SseEvent(QString::fromUtf8(type), Json::parse(json));
}

} // namespace

class SseDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesEveryChunking_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<SseEvent>>("expected");

        QTest::newRow("named event") << QByteArray("event: access.changed\ndata: {\"user_id\":\"7\"}\n\n")
                                     << QList<SseEvent>{sse("access.changed", R"({"user_id":"7"})")};
        QTest::newRow("no name is message")
            << QByteArray("data: {\"a\":1}\n\n") << QList<SseEvent>{sse("message", R"({"a":1})")};
        QTest::newRow("crlf line ends") << QByteArray("event: ready\r\ndata: {}\r\n\r\n")
                                        << QList<SseEvent>{sse("ready", "{}")};
        // A CR alone ends a line and a second one makes the empty line. When a chunk ends in CR,
        // the decoder cannot know yet whether an LF belongs to it.
        QTest::newRow("cr line ends") << QByteArray("event: ready\rdata: {}\r\rdata: {\"n\":2}\r\r")
                                      << QList<SseEvent>{sse("ready", "{}"), sse("message", R"({"n":2})")};
        // In the first event a CR ends the data line and CR LF is the empty line; in the second it
        // is LF and then CR LF.
        QTest::newRow("mixed line ends") << QByteArray("event: a\r\ndata: {}\r\r\nevent: b\ndata: {}\n\r\n")
                                         << QList<SseEvent>{sse("a", "{}"), sse("b", "{}")};
        // Neither half is JSON by itself, so the data lines have to be joined before parsing.
        QTest::newRow("object over two data lines")
            << QByteArray("event: session.ended\ndata: {\"reason\":\ndata: \"REPLACED\"}\n\n")
            << QList<SseEvent>{sse("session.ended", R"({"reason":"REPLACED"})")};
        QTest::newRow("one leading space dropped, no more")
            << QByteArray("event:tight\ndata:{}\n\nevent:  spaced\ndata: {}\n\n")
            << QList<SseEvent>{sse("tight", "{}"), sse(" spaced", "{}")};
        // The lone colon is an empty comment, not an empty line, so it does not end the event and
        // the name survives.
        QTest::newRow("comments, id and retry ignored")
            << QByteArray(": keep-alive\nid: 41\nretry: 100\nevent: client.update\n:\ndata: {\"platform\":\"macos\"}\n\n")
            << QList<SseEvent>{sse("client.update", R"({"platform":"macos"})")};
        // An event without data lines is not delivered, and its name must not pass to the next
        // one.
        QTest::newRow("empty line resets the name")
            << QByteArray("event: stale\n\n\n\ndata: {}\n\n") << QList<SseEvent>{sse("message", "{}")};
        // A line without a colon is a field with an empty value. It replaces the name x, and an
        // empty name falls back to "message".
        QTest::newRow("field without colon") << QByteArray("event: x\nevent\ndata: {}\n\n")
                                             << QList<SseEvent>{sse("message", "{}")};
        QTest::newRow("multi-byte text")
            << QByteArray("event: 通知\ndata: {\"标题\":\"你好，世界 😀\"}\n\n")
            << QList<SseEvent>{sse("通知", R"({"标题":"你好，世界 😀"})")};
        // The literal is split because e is a hex digit: unsplit, the escape \xBF would run on
        // into the word event.
        QTest::newRow("leading byte order mark")
            << QByteArray("\xEF\xBB\xBF" "event: ready\ndata: {}\n\n") << QList<SseEvent>{sse("ready", "{}")};
        // The second event never gets its empty line, so it is dropped without a failure.
        QTest::newRow("unfinished last event dropped")
            << QByteArray("data: {\"n\":1}\n\ndata: {\"n\":2}\n") << QList<SseEvent>{sse("message", R"({"n":1})")};
        QTest::newRow("nothing") << QByteArray() << QList<SseEvent>{};
    }

    void decodesEveryChunking()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<SseEvent>, expected);
        for (const Chunks &chunks : chunkingsOf(body)) {
            const Outcome outcome = decodeAll(chunks);
            QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
            QVERIFY2(outcome.events == expected,
                     qPrintable(QStringLiteral("%1 chunks: got %2").arg(chunks.size()).arg(describe(outcome.events))));
        }
        // The one-call form must agree with feeding the chunks by hand.
        QCOMPARE(SseEvent::decode({body}), expected);
    }

    void failsAfterTheEventsBeforeTheFault_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("eventsBefore");

        // The first event still comes out; the sound third one does not, since decoding ends at
        // the list.
        QTest::newRow("list payload") << QByteArray("data: {\"n\":1}\n\ndata: [1]\n\ndata: {\"n\":3}\n\n") << 1;
        QTest::newRow("number payload") << QByteArray("data: 5\n\n") << 0;
        QTest::newRow("text payload") << QByteArray("data: \"ready\"\n\n") << 0;
        QTest::newRow("null payload") << QByteArray("data: null\n\n") << 0;
        QTest::newRow("not json") << QByteArray("event: ready\ndata: ready\n\n") << 0;
        // Joined, the two lines are two JSON values in a row, which is not one document.
        QTest::newRow("two objects") << QByteArray("data: {}\ndata: {}\n\n") << 0;
        // One empty data line is enough to make an event, and its empty text is not JSON. An event
        // with no data line at all is dropped instead.
        QTest::newRow("empty data line") << QByteArray("data\n\n") << 0;
        // \xC3 calls for a continuation byte, and \x28 is not one.
        QTest::newRow("malformed utf-8") << QByteArray("data: {}\n\ndata: {\"a\":\"\xC3\x28\"}\n\n") << 1;
        QTest::newRow("overlong utf-8") << QByteArray("data: {\"a\":\"\xC0\xAF\"}\n\n") << 0;
        QTest::newRow("utf-8 surrogate") << QByteArray("data: {\"a\":\"\xED\xA0\x80\"}\n\n") << 0;
        // Comments are ignored, yet their bytes still have to be valid UTF-8.
        QTest::newRow("malformed comment") << QByteArray(": \xFF\n") << 0;
        // The input stops two bytes into a three-byte character. An unfinished event would be
        // dropped quietly; the cut character makes it a failure.
        QTest::newRow("truncated at the end") << QByteArray("data: {}\n\ndata: {\"a\":\"\xE4\xBD") << 1;
    }

    void failsAfterTheEventsBeforeTheFault()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, eventsBefore);
        for (const Chunks &chunks : chunkingsOf(body)) {
            const Outcome outcome = decodeAll(chunks);
            QVERIFY2(!outcome.failure.isEmpty(), qPrintable(describe(outcome.events)));
            QCOMPARE(outcome.events.size(), eventsBefore);
        }
        QVERIFY_THROWS_EXCEPTION(FormatFailure, SseEvent::decode({body}));
    }

    void decoderStopsAtTheFault()
    {
        SseDecoder decoder;
        decoder.feed("data: [1]\n\n");
        // The fault is known after feed, which does not throw; the exception comes from next.
        QVERIFY(decoder.failed());
        decoder.feed("data: {}\n\n");
        // Repeated calls throw again, and the good event fed after the fault is never handed out.
        QVERIFY_THROWS_EXCEPTION(FormatFailure, decoder.next());
        QVERIFY_THROWS_EXCEPTION(FormatFailure, decoder.next());
    }

    void boundsOneEvent_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("repeated");

        QTest::newRow("endless data line") << QByteArray("data: {\"a\":\"") << QByteArray("xxxxxxx");
        // Text that will be ignored counts towards the limit as well.
        QTest::newRow("endless comment") << QByteArray(":") << QByteArray("keep");
        // Each line is short here; it is their sum within one event that has to hit the limit.
        QTest::newRow("endless data lines") << QByteArray("event: big\n") << QByteArray("data: 1\n");
        QTest::newRow("endless cr lines") << QByteArray() << QByteArray("data: 1\r");
    }

    void boundsOneEvent()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, repeated);
        constexpr qsizetype limit = 256;
        SseDecoder decoder(limit);
        decoder.feed(start);
        qsizetype fed = start.size();
        // The second condition ends the loop should the decoder never fail, so the test reports
        // that instead of hanging.
        while (!decoder.failed() && fed < 100 * limit) {
            decoder.feed(repeated);
            fed += repeated.size();
        }
        QVERIFY(decoder.failed());
        // Allows the limit, the start and two repeats. For the endless data line that is 256 + 12
        // + 14 = 282 bytes.
        QVERIFY2(fed <= limit + start.size() + 2 * repeated.size(), qPrintable(QString::number(fed)));
        QVERIFY_THROWS_EXCEPTION(FormatFailure, decoder.next());
    }

    void limitCountsOneEventAtATime()
    {
        // Many small events pass however long the stream runs; the limit also
        // holds for the default size, where a large but finite event passes.
        SseDecoder small(64);
        // Each round feeds 21 bytes, 21000 in all against a limit of 64. Finished events that wait
        // to be read must not count.
        for (int i = 0; i < 1000; ++i)
            small.feed(":ping\ndata: {\"n\":1}\n\n");
        int count = 0;
        while (small.next())
            ++count;
        QCOMPARE(count, 1000);

        const QByteArray large = "data: {\"text\":\"" + QByteArray(600 * 1024, 'x') + "\"}\n\n";
        QCOMPARE(decodeAll({large}).events.size(), 1);
        // The text alone fills the limit and the field name takes it over. As an unfinished event
        // is dropped without a failure, the failure below comes from the size.
        const QByteArray tooLarge = "data: {\"text\":\"" + QByteArray(SseDecoder::defaultMaxEventBytes, 'x');
        Chunks slices;
        for (qsizetype at = 0; at < tooLarge.size(); at += 16 * 1024)
            slices.append(tooLarge.mid(at, 16 * 1024));
        QVERIFY(!decodeAll(slices).failure.isEmpty());
    }

    void deepEventDataIsRefusedBeforeParsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("read");

        const int deep = 100000;
        QTest::newRow("deep arrays") << QByteArray("{\"a\":") + QByteArray(deep, '[') << false;
        // This is complete, valid JSON, so nothing but its depth can cause the refusal.
        QTest::newRow("deep objects, a later key")
            << QByteArray("{\"data\":") + QByteArray("{\"a\":").repeated(deep) + "1" + QByteArray(deep, '}')
                   + ",\"code\":200}"
            << false;
        // 511 arrays inside one object make 512 levels, which must still be read.
        QTest::newRow("at the bound") << QByteArray(511, '[').prepend("{\"a\":") + QByteArray(511, ']') + "}" << true;
        // Brackets inside a string are text and add no depth.
        QTest::newRow("brackets in text") << "{\"a\":\"" + QByteArray(deep, '[') + "\"}" << true;
    }

    void deepEventDataIsRefusedBeforeParsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, read);
        // One chunk only: cutting some 100000 bytes at each position would copy the whole body as
        // many times.
        const Outcome outcome = decodeAll({"data: " + data + "\n\n"});
        QCOMPARE(outcome.failure.isEmpty(), read);
        QCOMPARE(outcome.events.size(), read ? 1 : 0);
    }

    void eventDataMustBeAnObject()
    {
        // Building an event from a list in code raises ArgumentFailure, whereas a list in the
        // input gives FormatFailure.
        QVERIFY_THROWS_EXCEPTION(ArgumentFailure, SseEvent(QStringLiteral("x"), Json::array()));
        const SseEvent blank;
        QCOMPARE(blank.type(), QStringLiteral("message"));
        QVERIFY(blank.data().is_object() && blank.data().empty());
    }
};

QTEST_GUILESS_MAIN(SseDecoderTest)
#include "tst_sse_decoder.moc"
