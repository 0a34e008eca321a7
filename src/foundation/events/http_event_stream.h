#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/events/event_stream.h"
#include "foundation/events/sse_decoder.h"

#include <QByteArray>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorvine::foundation {

class HttpApiClient;
class HttpReply;
class HttpSession;

//! The service's event stream over one streamed GET, sent through a network
//! session that belongs to this stream alone and follows no redirect, so the
//! bearer token reaches the address it was meant for and nowhere else.
//!
//! Failures: no token gives ApiFailure "登录已失效，请重新登录" with status 401
//! (after the current step); a status other than 200 gives "实时连接请求失败"
//! with the status, and for 401 the service code of the body; a content type
//! other than "text/event-stream" gives "实时连接响应类型错误"; no headers
//! within 10 s, 75 s without a byte, or a lost connection give an offline
//! ApiFailure; a body that does not decode gives the decoder's FormatFailure.
class HttpEventStream final : public EventStream
{
    Q_OBJECT

public:
    //! Sends the GET through `session` and answers its reply; answers
    //! nullptr, sending nothing, when there is no token.
    using Sender = std::function<HttpReply *(HttpSession *session)>;

    static constexpr std::chrono::milliseconds headerTimeout{10'000};
    static constexpr std::chrono::milliseconds refusalBodyTimeout{10'000};
    static constexpr std::chrono::milliseconds silenceTimeout{75'000};

    //! Where no session can be made (the network module is missing) the
    //! stream fails as offline.
    explicit HttpEventStream(Sender send, Scheduler &scheduler = Scheduler::system(), QObject *parent = nullptr);
    ~HttpEventStream() override;

    void listen() override;
    void cancel() override;

private:
    enum class Phase { Idle, AwaitingHeaders, ReadingRefusal, Streaming, Done };

    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    bool takeHeaders();
    void readRefusal();
    void finishRefusal();
    bool forwardDecoded();
    void failWith(std::exception_ptr failure);
    void failOffline(const char *why);
    void release();
    void armTimer(std::chrono::milliseconds delay, void (HttpEventStream::*onTimeout)());
    void headersTimedOut();
    void streamWentSilent();

    Sender _send;
    Scheduler &_scheduler;
    QString _path;
    Phase _phase = Phase::Idle;
    bool _cancelled = false;
    QPointer<HttpSession> _http;
    QPointer<HttpReply> _reply;
    ScheduledCall _timer;
    int _status = 0;
    QByteArray _refusalBody;
    SseDecoder _decoder;
};

//! A stream of `url` with `token` (none fails the stream as an expired
//! session). Nothing is sent before `listen`.
std::unique_ptr<EventStream> openHttpEventStream(QUrl url, std::optional<QString> token,
                                                 Scheduler &scheduler = Scheduler::system());

//! The service's stream: `<baseUrl>/api/events` with the client's token as
//! it is at `listen`, through a session of its own. A client
//! that is gone or closed by then sends nothing and fails the stream like a
//! missing token.
std::unique_ptr<EventStream> openEventStream(const HttpApiClient &client, Scheduler &scheduler = Scheduler::system());

} // namespace quorvine::foundation
