#pragma once

#include "app/updates/client_update_choice.h"
#include "app/updates/native_client_update_service.h"
#include "foundation/async/async_completion.h"
#include "foundation/async/scheduler.h"
#include "foundation/events/sse_event.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorvine::app {

//! Decides when the runner is asked for a newer client: once at
//! `initialize`, every hour while the event stream is connected and every
//! minute otherwise, when the stream becomes ready, on a "client.update"
//! event for the macOS universal channel, and whenever the workspace asks.
//! At most one check runs; events during a check collapse into one more.
//! A newer version that was not skipped is offered through the prompt.
class ClientUpdateController final : public QObject
{
    Q_OBJECT

public:
    //! The operator's choice, or none when the offer went unanswered (the
    //! dialog was taken down by the program, or there was nowhere to show
    //! it): then nothing is paused or skipped and the next check offers the
    //! version again.
    using Prompt = std::function<QCoro::Task<std::optional<ClientUpdateChoice>>(QString version)>;

    struct Callbacks
    {
        Prompt prompt;
        //! This run follows an update restart; called once.
        std::function<void()> updated;
        //! A message for an error toast.
        std::function<void(QString message)> error;
    };

    static constexpr std::chrono::seconds connectedInterval{3600};
    static constexpr std::chrono::seconds disconnectedInterval{60};

    //! Follows `events` (anything with an `eventReceived(const SseEvent &)`
    //! signal, the session in the product) from now on.
    template<typename Source>
    ClientUpdateController(Source *events, NativeClientUpdateService &service, foundation::Scheduler &scheduler,
                           Callbacks callbacks, QObject *parent = nullptr)
        : ClientUpdateController(service, scheduler, std::move(callbacks), parent)
    {
        _subscription = connect(events, &Source::eventReceived, this, &ClientUpdateController::handleEvent);
    }

    //! Starts the schedule and the first check on the first call; completes
    //! with the first check. Does nothing once paused or disposed.
    QCoro::Task<> initialize();
    //! One check; dropped while another runs, once paused or disposed.
    QCoro::Task<> checkForUpdates();
    void dispose();

    bool disposed() const { return _disposed; }
    //! No check runs again in this run of the program.
    bool paused() const { return _paused; }
    bool checking() const { return _checking; }

    void handleEvent(const foundation::SseEvent &event);

private:
    ClientUpdateController(NativeClientUpdateService &service, foundation::Scheduler &scheduler, Callbacks callbacks,
                           QObject *parent);

    void schedule();
    void pause();
    void checkNow();
    QCoro::Task<> runCheck();
    QCoro::Task<> offerUpdate(QString version);
    static QCoro::Task<> runFirstCheck(QPointer<ClientUpdateController> self,
                                       foundation::AsyncCompletion<void> done);

    NativeClientUpdateService &_service;
    foundation::Scheduler &_scheduler;
    Callbacks _callbacks;
    QMetaObject::Connection _subscription;
    foundation::ScheduledCall _timer;
    bool _timerStarted = false;
    bool _firstCheckStarted = false;
    foundation::AsyncCompletion<void> _firstCheck;
    std::optional<ClientUpdateInfo> _info;
    bool _disposed = false;
    bool _checking = false;
    bool _connected = false;
    bool _recheckPending = false;
    bool _paused = false;
    std::optional<QString> _skippedVersion;
};

} // namespace quorvine::app
