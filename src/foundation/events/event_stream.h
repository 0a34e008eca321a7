#pragma once

#include "foundation/events/sse_event.h"

#include <QObject>

#include <exception>

namespace quorvine::foundation {

//! One subscription to the service's event stream. Nothing is sent before
//! `listen`. The stream then emits events and ends with exactly one of
//! `failed` or `ended`; `cancel` ends it silently. Owners drop a stream with
//! `cancel()` and `deleteLater()`: its signals may be on the call stack.
class EventStream : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~EventStream() override;

    //! Starts the transfer. Later calls do nothing.
    virtual void listen() = 0;
    //! Aborts the transfer; no signal follows. Safe from inside a slot of this
    //! stream, and more than once.
    virtual void cancel() = 0;

signals:
    void eventReceived(const quorvine::foundation::SseEvent &event);
    //! The stream is over; `failure` holds the ApiFailure or FormatFailure.
    void failed(std::exception_ptr failure);
    //! The body ended normally.
    void ended();
};

} // namespace quorvine::foundation
