#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/events/event_stream.h"
#include "foundation/events/sse_event.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvine::foundation {

class HttpApiClient;

//! Keeps the service's event stream open and republishes its events.
//!
//! Listeners connect to `eventReceived` (same thread, so the call is direct:
//! a listener runs during the emission and may call `stop` or `dispose`
//! there). When a stream that had sent "ready" drops, the connection adds a
//! "disconnected" event itself and reconnects after a growing, jittered
//! delay: 1, 2, 4, 8, 16 s and then 30 s, each shortened to between 75 % and
//! 100 %. A refusal with HTTP 401 ends the reconnecting and is handed to the
//! expiry callback instead. End it with `dispose()` and then `deleteLater()`.
class SseConnection : public QObject
{
    Q_OBJECT

public:
    //! Creates the next stream, not yet listened to.
    using StreamOpener = std::function<std::unique_ptr<EventStream>()>;
    //! Answers a whole number from 0 to `highest`, inclusive.
    using RandomSource = std::function<int(int highest)>;
    //! Receives the service error code of the 401 reply, when it had one.
    using ExpiryCallback = std::function<void(std::optional<qint64> code)>;

    //! `random` defaults to the process-wide generator.
    explicit SseConnection(StreamOpener openStream, Scheduler &scheduler = Scheduler::system(),
                           RandomSource random = {}, QObject *parent = nullptr);
    //! Opens `client`'s stream with its current token at every attempt; the
    //! client and `scheduler` outlive the connection.
    explicit SseConnection(const HttpApiClient &client, Scheduler &scheduler = Scheduler::system(),
                           RandomSource random = {}, QObject *parent = nullptr);
    ~SseConnection() override;

    //! Stops any previous stream and connects anew. Does nothing once
    //! disposed.
    void start(ExpiryCallback onExpired);
    //! Closes the stream and cancels a pending reconnection. When the stream
    //! was up, "disconnected" follows after the current step.
    void stop();
    //! `stop`, then `closed()` after the pending "disconnected"; nothing is
    //! emitted afterwards.
    void dispose();

    //! "ready" has arrived on the current stream and it has not failed since.
    bool connected() const { return _connected; }
    bool isClosed() const { return _closed; }

signals:
    void eventReceived(const quorvine::foundation::SseEvent &event);
    void closed();

private:
    void connectAttempt(quint64 generation);
    void handleEvent(quint64 generation, const SseEvent &event);
    void handleFailure(quint64 generation, std::exception_ptr failure);
    void handleEnd(quint64 generation);
    void retry(quint64 generation);
    void dropStream();
    std::chrono::milliseconds nextDelay();

    StreamOpener _openStream;
    Scheduler &_scheduler;
    RandomSource _random;
    ExpiryCallback _onExpired;
    QPointer<EventStream> _stream;
    ScheduledCall _retryTimer;
    // Fires when the current attempt has lasted 30 s; a timer rather than a
    // clock so that the fake scheduler drives it as well.
    ScheduledCall _attemptStopwatch;
    bool _attemptLastedLong = false;
    bool _connected = false;
    quint64 _generation = 0;
    int _attempt = 0;
    bool _disposed = false;
    bool _closed = false;
};

} // namespace quorvine::foundation
