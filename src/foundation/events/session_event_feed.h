#pragma once

#include "foundation/events/sse_event.h"

#include <QObject>

namespace quorvine::foundation {

//! The signed-in operator's server events as the feature areas see them:
//! every event of the session's connection, delivered during its emission
//! (so a listener connected with a context object hears it at once), and
//! whether that connection is up now. The workspace hands one to the screens
//! and objects that follow the stream; it outlives all of them.
class SessionEventFeed : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SessionEventFeed() override;

    //! The event connection is up; false without one.
    virtual bool connected() const = 0;

signals:
    //! Includes the "ready" and "disconnected" events of the connection.
    void eventReceived(const quorvine::foundation::SseEvent &event);
};

} // namespace quorvine::foundation
