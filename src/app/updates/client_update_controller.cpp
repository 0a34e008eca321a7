/*
 * Runs the update checks and carries out the operator's answer to an offer. The timer, stream
 * events and initialize() all lead to checkForUpdates(), which lets one check run at a time;
 * runCheck() asks the service and offerUpdate() prompts. The prompt is awaited inside the check,
 * so _checking stays true while the dialog is open and no second offer can appear. After each
 * suspension or callback the code tests a QPointer before it reads members.
 */
#include "app/updates/client_update_controller.h"

#include "foundation/async/task.h"

#include <QPointer>

namespace quorvine::app {

namespace {

const QString skipNotStoredMessage = QStringLiteral("未能保存跳过设置，下次打开时可能再次询问");
const QString installFailedMessage = QStringLiteral("更新未完成，请稍后重试");

bool announcesMacClient(const foundation::SseEvent &event)
{
    const foundation::Json &data = event.data();
    const auto platform = data.find("platform");
    const auto channel = data.find("channel");
    return platform != data.end() && platform->is_string() && platform->get<std::string>() == "macos"
        && channel != data.end() && channel->is_string() && channel->get<std::string>() == "osx-universal";
}

} // namespace

ClientUpdateController::ClientUpdateController(NativeClientUpdateService &service, foundation::Scheduler &scheduler,
                                               Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , _service(service)
    , _scheduler(scheduler)
    , _callbacks(std::move(callbacks))
{
}

QCoro::Task<> ClientUpdateController::initialize()
{
    // A paused or disposed controller returns an already completed wait, so callers do not hang.
    if (_disposed || _paused) {
        foundation::AsyncCompletion<void> done;
        done.complete();
        return done.wait();
    }
    // Events received earlier only recorded _connected, so the first timer already gets the
    // matching interval.
    if (!_timerStarted)
        schedule();
    if (!_firstCheckStarted) {
        _firstCheckStarted = true;
        foundation::detach(runFirstCheck(QPointer<ClientUpdateController>(this), _firstCheck), "first update check");
    }
    return _firstCheck.wait();
}

QCoro::Task<> ClientUpdateController::runFirstCheck(QPointer<ClientUpdateController> self,
                                                    foundation::AsyncCompletion<void> done)
{
    if (self) {
        auto check = self->checkForUpdates();
        co_await std::move(check);
    }
    // Completes even when the controller is gone, which releases whoever waits on initialize().
    done.complete();
}

void ClientUpdateController::handleEvent(const foundation::SseEvent &event)
{
    if (_disposed || _paused)
        return;
    const QString &type = event.type();
    if (type == QLatin1String("ready")) {
        _connected = true;
        // Before initialize() only the connection state is noted. Afterwards a reconnect restarts
        // the timer and checks at once, as an announcement may have been missed while offline.
        if (_firstCheckStarted) {
            schedule();
            checkNow();
        }
    } else if (type == QLatin1String("disconnected")) {
        _connected = false;
        if (_firstCheckStarted)
            schedule();
    } else if (type == QLatin1String("client.update") && _firstCheckStarted && announcesMacClient(event)) {
        checkNow();
    }
}

void ClientUpdateController::schedule()
{
    // The old timer goes first, so a switch between the hourly and the minute interval never
    // leaves two running, and the count starts anew.
    _timer.cancel();
    _timerStarted = true;
    const std::chrono::milliseconds interval = _connected ? connectedInterval : disconnectedInterval;
    _timer = _scheduler.periodic(interval, this,
                                 [this] { foundation::detach(checkForUpdates(), "scheduled update check"); });
}

void ClientUpdateController::pause()
{
    _paused = true;
    // pause() is called from inside a running check, so a recheck requested meanwhile is dropped
    // here.
    _recheckPending = false;
    _timer.cancel();
}

void ClientUpdateController::checkNow()
{
    // Three events during one check set the same flag three times and lead to one further check.
    if (_checking)
        _recheckPending = true;
    else
        foundation::detach(checkForUpdates(), "update check");
}

QCoro::Task<> ClientUpdateController::checkForUpdates()
{
    if (_disposed || _paused || _checking)
        co_return;
    const QPointer<ClientUpdateController> self(this);
    _checking = true;
    auto check = runCheck();
    co_await std::move(check);
    if (!self)
        co_return;
    // Reached only because runCheck() catches what the service and the offer throw; an escaping
    // exception would leave _checking set and block later checks.
    _checking = false;
    if (_recheckPending && !_disposed) {
        _recheckPending = false;
        foundation::detach(checkForUpdates(), "repeated update check");
    }
}

QCoro::Task<> ClientUpdateController::runCheck()
{
    const QPointer<ClientUpdateController> self(this);
    if (!_info) {
        ClientUpdateInfo info;
        try {
            info = co_await _service.initialize();
        } catch (...) {
            // Asked again at the next check.
            co_return;
        }
        if (!self || _disposed)
            co_return;
        // Filled once and kept, so updated() is not called again by later checks. It is set before
        // the callback, which may destroy the controller.
        _info = info;
        if (info.restarted && _callbacks.updated) {
            _callbacks.updated();
            if (!self)
                co_return;
        }
    }
    if (_disposed || !_info->supported || !_info->configured)
        co_return;
    std::optional<QString> version;
    try {
        version = co_await _service.checkForUpdates();
    } catch (...) {
        co_return;
    }
    if (!self || _disposed || !version || version->isEmpty())
        co_return;
    try {
        auto offer = offerUpdate(*version);
        co_await std::move(offer);
    } catch (...) {
    }
}

QCoro::Task<> ClientUpdateController::offerUpdate(QString version)
{
    const QPointer<ClientUpdateController> self(this);
    if (!_skippedVersion) {
        try {
            _skippedVersion = co_await _service.readSkippedVersion();
        } catch (...) {
            // Read again at the next offer.
        }
        // The catch falls through to here, so a failed read still leads to an offer.
        if (!self)
            co_return;
    }
    // An empty _skippedVersion compares unequal to any version, so nothing counts as skipped then.
    if (_disposed || _skippedVersion == version || !_callbacks.prompt)
        co_return;
    auto asking = _callbacks.prompt(version);
    const std::optional<ClientUpdateChoice> choice = co_await std::move(asking);
    if (!self || _disposed || !choice)
        co_return;
    switch (*choice) {
    case ClientUpdateChoice::Later:
        pause();
        co_return;
    case ClientUpdateChoice::Skip: {
        // Remembered before the write, so a failed store still silences this version for the
        // current run. Checks go on, and a different version is offered as usual.
        _skippedVersion = version;
        bool stored = true;
        try {
            co_await _service.skipVersion(version);
        } catch (...) {
            stored = false;
        }
        if (self && !stored && !_disposed && _callbacks.error)
            _callbacks.error(skipNotStoredMessage);
        co_return;
    }
    case ClientUpdateChoice::Install: {
        bool taken = false;
        try {
            taken = co_await _service.installUpdate(version);
        } catch (...) {
        }
        if (!self)
            co_return;
        if (taken) {
            pause();
            co_return;
        }
        // Events that arrived during the failed install must not bring the same offer straight
        // back; the next timer tick or event may.
        _recheckPending = false;
        // The runner gave up; whatever it reported last is no longer under way.
        _service.progress().set(std::nullopt);
        if (!_disposed && _callbacks.error)
            _callbacks.error(installFailedMessage);
        co_return;
    }
    }
}

void ClientUpdateController::dispose()
{
    // A check already under way is not cancelled; it sees this flag after its next await and
    // stops.
    _disposed = true;
    _timer.cancel();
    disconnect(_subscription);
}

} // namespace quorvine::app
