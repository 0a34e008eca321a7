/*
 * Turns bytes cut at arbitrary places into server-sent events whose data is a JSON object. feed
 * gathers bytes into _line and hands complete lines to takeLine, which collects fields until a
 * blank line makes dispatch parse them and queue an event for next. The first fault is kept in
 * _fault: it stops further feeding, and next throws it only after the events queued before it are
 * gone.
 */
#include "foundation/events/sse_decoder.h"

#include "foundation/json_depth.h"

#include <QStringDecoder>

namespace quorvine::foundation {

namespace {

qsizetype lineBreakIn(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r')
            return i;
    }
    return -1;
}

} // namespace

SseDecoder::SseDecoder(qsizetype maxEventBytes)
    : _maxEventBytes(maxEventBytes)
{
}

void SseDecoder::feed(QByteArrayView chunk)
{
    while (!chunk.isEmpty() && !_fault && !_finished) {
        // "\r\n" is one break even when the chunk boundary falls between them.
        if (_skipLineFeed) {
            _skipLineFeed = false;
            if (chunk.front() == '\n') {
                chunk = chunk.sliced(1);
                continue;
            }
        }
        const qsizetype lineBreak = lineBreakIn(chunk);
        if (lineBreak < 0) {
            appendToLine(chunk);
            return;
        }
        appendToLine(chunk.first(lineBreak));
        // A piece over the limit was not stored, so going on would treat a truncated line as a
        // real one.
        if (_fault)
            return;
        _skipLineFeed = chunk[lineBreak] == '\r';
        chunk = chunk.sliced(lineBreak + 1);
        takeLine();
    }
}

void SseDecoder::finish()
{
    if (_fault || _finished)
        return;
    _finished = true;
    // The last line has no break and so closes no event, but its bytes must
    // still be valid text.
    if (!_line.isEmpty())
        lineText();
}

std::optional<SseEvent> SseDecoder::next()
{
    if (!_decoded.empty()) {
        SseEvent event = std::move(_decoded.front());
        _decoded.pop_front();
        return event;
    }
    // The fault stays set, so later calls throw it again.
    if (_fault)
        throw *_fault;
    return std::nullopt;
}

void SseDecoder::appendToLine(QByteArrayView bytes)
{
    // The limit covers the open line plus the data lines already held: with a limit of 100, 60
    // held and 30 in the line, 10 more bytes fit and 11 fail.
    if (_line.size() + bytes.size() + _dataBytes > _maxEventBytes) {
        fail(QStringLiteral("实时事件数据过长"));
        return;
    }
    _line.append(bytes);
}

std::optional<QString> SseDecoder::lineText()
{
    QByteArrayView bytes(_line);
    // A byte order mark is dropped only at the very start of the stream; the decoder flag below
    // keeps later ones as text.
    if (_atStart) {
        _atStart = false;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
    }
    // Each line is decoded whole, so a sequence split between chunks has been
    // joined again by now and a stateless strict decoder suffices.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion to QString does the decoding, so hasError is meaningful only after it.
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        fail(QStringLiteral("实时事件编码不正确"));
        return std::nullopt;
    }
    return text;
}

void SseDecoder::takeLine()
{
    const qsizetype lineBytes = _line.size();
    const std::optional<QString> text = lineText();
    _line.clear();
    if (!text)
        return;
    if (text->isEmpty()) {
        dispatch();
        return;
    }
    // Cutting at the first colon keeps those inside the JSON: data: {"a":1} gives the field data
    // and, less one space, {"a":1}. A line that starts with a colon has an empty field name and is
    // ignored.
    const qsizetype colon = text->indexOf(QLatin1Char(':'));
    const QStringView field = colon < 0 ? QStringView(*text) : QStringView(*text).first(colon);
    QStringView value = colon < 0 ? QStringView() : QStringView(*text).sliced(colon + 1);
    if (value.startsWith(QLatin1Char(' ')))
        value = value.sliced(1);
    if (field == u"event") {
        _eventName = value.toString();
    } else if (field == u"data") {
        _dataLines.append(value.toString());
        _dataBytes += lineBytes + 1;
    }
}

void SseDecoder::dispatch()
{
    // Both are taken and cleared before the first return, so a name without data is dropped and
    // cannot label the next event.
    const QString name = std::exchange(_eventName, QString());
    const QStringList lines = std::exchange(_dataLines, QStringList());
    _dataBytes = 0;
    if (lines.isEmpty())
        return;
    const QByteArray payload = lines.join(QLatin1Char('\n')).toUtf8();
    Json data = jsonNestedWithin(payload) ? Json::parse(payload.cbegin(), payload.cend(), nullptr, false)
                                          : Json(Json::value_t::discarded);
    if (data.is_discarded()) {
        fail(QStringLiteral("实时事件数据不是 JSON"));
        return;
    }
    if (!data.is_object()) {
        fail(QStringLiteral("实时事件数据不是对象"));
        return;
    }
    _decoded.emplace_back(name.isEmpty() ? QStringLiteral("message") : name, std::move(data));
}

void SseDecoder::fail(QString message)
{
    if (!_fault)
        _fault.emplace(std::move(message));
}

} // namespace quorvine::foundation
