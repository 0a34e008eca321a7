/*
 * Holds one event under the rule that its data is a JSON object, and decodes a complete body by
 * running an SseDecoder over it.
 */
#include "foundation/events/sse_event.h"

#include "foundation/events/sse_decoder.h"
#include "foundation/failure.h"

namespace quorvine::foundation {

SseEvent::SseEvent()
    : _type(QStringLiteral("message"))
    , _data(Json::object())
{
}

SseEvent::SseEvent(QString type, Json data)
    : _type(std::move(type))
    , _data(std::move(data))
{
    if (!_data.is_object())
        throw ArgumentFailure(QStringLiteral("实时事件数据必须是对象"));
}

QList<SseEvent> SseEvent::decode(const QList<QByteArray> &chunks)
{
    SseDecoder decoder;
    for (const QByteArray &chunk : chunks)
        decoder.feed(chunk);
    decoder.finish();
    QList<SseEvent> events;
    // A fault surfaces here, so events already gathered are lost with the exception.
    while (auto event = decoder.next())
        events.append(std::move(*event));
    return events;
}

} // namespace quorvine::foundation
