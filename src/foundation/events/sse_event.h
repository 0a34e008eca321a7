#pragma once

#include "foundation/json.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

namespace quorvine::foundation {

//! One server event: its name and its data, always a JSON object.
class SseEvent
{
public:
    //! A "message" event with empty data.
    SseEvent();
    //! Throws ArgumentFailure when `data` is not a JSON object.
    SseEvent(QString type, Json data);

    const QString &type() const { return _type; }
    const Json &data() const { return _data; }

    //! The events of a whole body that arrived as `chunks`. Throws the
    //! FormatFailure of the first fault (bad UTF-8, data that is not one JSON
    //! object, an event past the size limit); streams use SseDecoder to keep
    //! the events that came before it.
    static QList<SseEvent> decode(const QList<QByteArray> &chunks);

    friend bool operator==(const SseEvent &, const SseEvent &) = default;

private:
    QString _type;
    Json _data;
};

} // namespace quorvine::foundation

Q_DECLARE_METATYPE(quorvine::foundation::SseEvent)
