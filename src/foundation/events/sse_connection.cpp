/*
 * Opens a stream, republishes its events and, when it drops, schedules the next attempt. An
 * attempt runs from connectAttempt through handleEvent to handleFailure or handleEnd, and retry
 * arms the timer that leads back to connectAttempt. Callbacks carry the _generation they were made
 * under; stop raises it, so whatever belongs to an earlier run is ignored. Listeners may stop,
 * restart or delete the connection during an emission, so lifetime and generation are checked
 * again after a "disconnected" emitted on the way to a retry or the expiry callback.
 */
#include "foundation/events/sse_connection.h"

#include "foundation/api_failure.h"
#include "foundation/events/events_logging.h"
#include "foundation/events/http_event_stream.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>

namespace quorvine::foundation {

using namespace std::chrono_literals;

namespace {

// An attempt that was up and lasted this long sets the retry delay back to its start.
constexpr auto longLivedAttempt = 30s;

SseEvent disconnectedEvent()
{
    return SseEvent(QStringLiteral("disconnected"), Json::object());
}

} // namespace

SseConnection::SseConnection(StreamOpener openStream, Scheduler &scheduler, RandomSource random, QObject *parent)
    : QObject(parent)
    , _openStream(std::move(openStream))
    , _scheduler(scheduler)
    , _random(std::move(random))
{
    // bounded excludes its upper end, so 1 is added to make highest itself reachable.
    if (!_random)
        _random = [](int highest) { return int(QRandomGenerator::global()->bounded(highest + 1)); };
}

SseConnection::SseConnection(const HttpApiClient &client, Scheduler &scheduler, RandomSource random, QObject *parent)
    : SseConnection([&client, &scheduler] { return openEventStream(client, scheduler); }, scheduler, std::move(random),
                    parent)
{
}

SseConnection::~SseConnection()
{
    _retryTimer.cancel();
    dropStream();
}

void SseConnection::start(ExpiryCallback onExpired)
{
    if (_disposed) {
        qCWarning(lcEvents) << "start after dispose ignored";
        return;
    }
    // Stopping first raises the generation, and the attempt below must be given the new value.
    stop();
    _onExpired = std::move(onExpired);
    connectAttempt(_generation);
}

void SseConnection::stop()
{
    ++_generation;
    if (_connected) {
        _connected = false;
        // Queued, so listeners do not run inside stop. If a restart has brought "ready" again by
        // then, the event is dropped because the connection is up.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!_connected && !_closed)
                    emit eventReceived(disconnectedEvent());
            },
            Qt::QueuedConnection);
    }
    _attempt = 0;
    _retryTimer.cancel();
    _retryTimer = {};
    dropStream();
}

void SseConnection::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    stop();
    _onExpired = nullptr;
    // Queued behind the "disconnected" that `stop` may have queued.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _closed = true;
            emit closed();
        },
        Qt::QueuedConnection);
}

void SseConnection::connectAttempt(quint64 generation)
{
    if (generation != _generation)
        return;
    _attemptLastedLong = false;
    // The stopwatch runs from the start of the attempt, connecting included. dropStream cancels it
    // but leaves the flag, which retry reads afterwards.
    _attemptStopwatch = _scheduler.singleShot(longLivedAttempt, this, [this, generation] {
        if (generation == _generation)
            _attemptLastedLong = true;
    });

    std::unique_ptr<EventStream> stream;
    try {
        // An opener that throws is treated like a failed stream, 401 handling included, and one
        // that answers null like a stream that ended.
        stream = _openStream();
    } catch (...) {
        handleFailure(generation, std::current_exception());
        return;
    }
    if (!stream) {
        handleEnd(generation);
        return;
    }
    _stream = stream.release();
    // Ownership passes from the unique_ptr to the parent, and the signals are connected before
    // listen so that nothing emitted during it is missed.
    _stream->setParent(this);
    connect(_stream, &EventStream::eventReceived, this,
            [this, generation](const SseEvent &event) { handleEvent(generation, event); });
    connect(_stream, &EventStream::failed, this,
            [this, generation](std::exception_ptr failure) { handleFailure(generation, std::move(failure)); });
    connect(_stream, &EventStream::ended, this, [this, generation] { handleEnd(generation); });
    _stream->listen();
}

void SseConnection::handleEvent(quint64 generation, const SseEvent &event)
{
    if (generation != _generation)
        return;
    // Set before the event goes on, so a listener that asks connected() during "ready" gets true.
    if (event.type() == QLatin1String("ready"))
        _connected = true;
    emit eventReceived(event);
}

void SseConnection::handleFailure(quint64 generation, std::exception_ptr failure)
{
    if (generation != _generation)
        return;
    dropStream();
    // The outer optional says that the failure was a 401, the inner one whether it had a code, so
    // a 401 without a code is still told apart from other failures.
    std::optional<std::optional<qint64>> refusedWithCode;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &apiFailure) {
        if (apiFailure.status() == 401)
            refusedWithCode = apiFailure.code();
        else
            qCInfo(lcEvents) << "event stream failed:" << apiFailure.message();
    } catch (const Failure &other) {
        qCInfo(lcEvents) << "event stream failed:" << other.message();
    } catch (...) {
        qCInfo(lcEvents) << "event stream failed";
    }
    if (!refusedWithCode) {
        retry(generation);
        return;
    }
    qCInfo(lcEvents) << "event stream refused with 401; not reconnecting";
    // A real refusal comes before "ready"; should one follow it, listeners
    // that were told the stream is up still hear that it went down.
    if (_connected) {
        _connected = false;
        const QPointer<SseConnection> self(this);
        emit eventReceived(disconnectedEvent());
        if (!self || generation != _generation)
            return;
    }
    // The callback usually ends the session, which stops or restarts this
    // connection and so replaces `_onExpired` while it runs.
    const ExpiryCallback onExpired = _onExpired;
    if (!onExpired)
        return;
    try {
        // Exceptions stop here, since this can run inside a stream's signal and Qt does not
        // support throwing through signal delivery.
        onExpired(*refusedWithCode);
    } catch (const std::exception &callbackFailure) {
        qCWarning(lcEvents) << "expiry callback failed:" << callbackFailure.what();
    } catch (...) {
        qCWarning(lcEvents) << "expiry callback failed";
    }
}

void SseConnection::handleEnd(quint64 generation)
{
    if (generation != _generation)
        return;
    dropStream();
    qCInfo(lcEvents) << "event stream ended";
    retry(generation);
}

void SseConnection::retry(quint64 generation)
{
    if (generation != _generation)
        return;
    // Must be read before _connected is cleared below. A stream that sends "ready" and drops
    // within 30 s does not reset the count, so quick drops keep lengthening the delay.
    if (_connected && _attemptLastedLong)
        _attempt = 0;
    if (_connected) {
        _connected = false;
        const QPointer<SseConnection> self(this);
        emit eventReceived(disconnectedEvent());
        if (!self || generation != _generation)
            return;
    }
    const std::chrono::milliseconds delay = nextDelay();
    qCInfo(lcEvents) << "reconnecting the event stream in" << delay.count() << "ms";
    _retryTimer = _scheduler.singleShot(delay, this, [this, generation] { connectAttempt(generation); });
}

void SseConnection::dropStream()
{
    _attemptStopwatch.cancel();
    _attemptStopwatch = {};
    if (!_stream)
        return;
    EventStream *stream = _stream;
    // The member is cleared and the signals are cut before cancel, so the old stream cannot call
    // back into this object.
    _stream = nullptr;
    disconnect(stream, nullptr, this, nullptr);
    stream->cancel();
    // Its signal may be what brought us here.
    stream->deleteLater();
}

std::chrono::milliseconds SseConnection::nextDelay()
{
    const int n = _attempt;
    if (_attempt < std::numeric_limits<int>::max())
        ++_attempt;
    // The first retry has n = 0 and a base of 1 s, n = 3 gives 8 s, and from n = 5 on 32 is cut to
    // 30. Each base second then counts 750 to 1000 ms: 8 s with a jitter of 100 is 8 * 850 = 6800
    // ms.
    const qint64 baseSeconds = std::min<qint64>(qint64(1) << std::min(n, 5), 30);
    const int jitter = std::clamp(_random(250), 0, 250);
    return std::chrono::milliseconds(baseSeconds * (750 + jitter));
}

} // namespace quorvine::foundation
