/*
 * Carries the window's placement from one start to the next. initializeDesktopWindow() reads the
 * stored placement, fits it to the displays and calls restore(), which applies it and only then
 * begins to listen to window events. Those events restart a timer whose expiry queues saveStep()
 * through save(). A close request runs closeSequence(), which awaits a last save before it
 * disposes the controller and destroys the window. The flags _closing and _disposed only ever go
 * from false to true and gate what may still be scheduled.
 */
#include "app/window/desktop_window_controller.h"

#include "app/console_logging.h"
#include "app/local_preference_key.h"
#include "app/window/screen_provider.h"
#include "foundation/async/refused.h"
#include "foundation/async/task.h"
#include "foundation/platform/preferences.h"

#include <exception>

namespace quorvine::app {

namespace {

QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

DesktopWindowController::DesktopWindowController(WindowManager &window, foundation::Preferences &preferences,
                                                 const QString &environment, foundation::Scheduler &scheduler,
                                                 QObject *parent)
    : QObject(parent)
    , _window(window)
    , _preferences(preferences)
    , _scheduler(scheduler)
    , _key(localPreferenceKey(QStringLiteral("window"), environment, QStringLiteral("placement")))
{
}

DesktopWindowController::~DesktopWindowController()
{
    dispose();
}

QCoro::Task<std::optional<WindowPlacement>> DesktopWindowController::read()
{
    const std::optional<QString> text = co_await _preferences.readText(_key);
    co_return WindowPlacement::decode(text);
}

void DesktopWindowController::restore(const WindowPlacement &placement, const QSizeF &minimumSize)
{
    // Kept from the start, so that a save has a normal rectangle even if the window stays
    // maximised, and a corner where positions are not reported.
    _lastNormal = placement.bounds;
    _window.prepare(placement.bounds.size(), minimumSize, QStringLiteral("Quorvine"));
    if (_window.positionsReported())
        _window.setBounds(placement.bounds);
    else
        _window.setSize(placement.bounds.size());
    // Follows the normal size, so that leaving the maximised state returns the window to it.
    if (placement.maximized)
        _window.maximize();
    _window.setPreventClose(true);
    // Drops the connection of an earlier restore(), which would otherwise handle each event twice.
    // Connecting after the placing above keeps events raised by those calls from scheduling a
    // save.
    disconnect(_events);
    _events = connect(&_window, &WindowManager::windowEvent, this,
                      [this](WindowEvent event) { onWindowEvent(event); });
    _window.show();
    _window.focus();
}

void DesktopWindowController::onWindowEvent(WindowEvent event)
{
    switch (event) {
    case WindowEvent::Move:
    case WindowEvent::Resize:
    case WindowEvent::Maximize:
    case WindowEvent::Unmaximize:
    case WindowEvent::Restore:
        // Qt reports no end of a move or a resize: the last event of a
        // burst, and the close, save.
        scheduleSave();
        break;
    case WindowEvent::Close:
        // Further close requests while the last save is running are ignored.
        if (!_closing && !_disposed)
            foundation::detach(closeSequence(QPointer<DesktopWindowController>(this)), "window close");
        break;
    case WindowEvent::Minimize:
    case WindowEvent::FullScreen:
        break;
    }
}

void DesktopWindowController::scheduleSave()
{
    if (_disposed || _closing)
        return;
    // Each event restarts the delay: events at 0, 100 and 200 ms lead to one save, at 450 ms.
    _saveTimer.cancel();
    _saveTimer = _scheduler.singleShot(saveDelay, this, [this] { foundation::detach(save(), "window placement save"); });
}

QCoro::Task<> DesktopWindowController::save()
{
    // This save covers whatever the pending timer would have stored.
    _saveTimer.cancel();
    if (_disposed)
        return _saves.run<void>([] { return foundation::nothingToDo(); });
    // A step waits for the one before it, which may outlast this controller.
    return _saves.run<void>([self = QPointer<DesktopWindowController>(this)] {
        return self ? self->saveStep() : foundation::nothingToDo();
    });
}

// Reads the window when the step runs, not when it was queued, so a step that waited stores the
// latest state. Exceptions stay inside, so the queue and closeSequence() go on after a failed
// write.
QCoro::Task<> DesktopWindowController::saveStep()
{
    std::exception_ptr failure;
    try {
        if (_window.isMinimized() || _window.isFullScreen())
            co_return;
        // While maximised, _lastNormal is left alone and written together with the flag, so both
        // the state and the rectangle to return to survive.
        const bool maximized = _window.isMaximized();
        if (!maximized) {
            const QRectF bounds = _window.bounds();
            if (WindowPlacement::validBounds(bounds)) {
                // Without reported positions the stored one is kept.
                if (_window.positionsReported() || !_lastNormal)
                    _lastNormal = bounds;
                else
                    _lastNormal = QRectF(_lastNormal->topLeft(), bounds.size());
            }
        }
        if (!_lastNormal)
            co_return;
        const QString text = WindowPlacement{*_lastNormal, maximized}.encode();
        co_await _preferences.writeText(_key, text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCWarning(lcConsole).noquote() << QStringLiteral("Window placement save failed: ") + describe(failure);
}

// Static with a guarded pointer, because the controller may be deleted while the save is awaited.
QCoro::Task<> DesktopWindowController::closeSequence(QPointer<DesktopWindowController> self)
{
    if (!self || self->_closing || self->_disposed)
        co_return;
    // Set before the save, so that events arriving meanwhile schedule nothing; save() itself
    // checks only _disposed and still runs.
    self->_closing = true;
    auto saving = self->save();
    co_await std::move(saving);
    if (!self)
        co_return;
    // The window is taken out first and the controller disposed before destroy(), so that events
    // raised by closing no longer reach it and nothing is read through self afterwards.
    WindowManager &window = self->_window;
    self->dispose();
    window.destroy();
}

void DesktopWindowController::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _saveTimer.cancel();
    disconnect(_events);
}

QCoro::Task<std::unique_ptr<DesktopWindowController>> initializeDesktopWindow(
    WindowManager *window, const ScreenProvider *screens, foundation::Preferences *preferences, QString environment,
    foundation::Scheduler *scheduler)
{
    QRectF primary;
    try {
        primary = screens->primaryVisible();
    } catch (...) {
        qCWarning(lcConsole).noquote() << QStringLiteral("Window displays unavailable: ")
                + describe(std::current_exception());
    }
    // Also covers a failed lookup, which leaves the rectangle empty. The substitute is 1392 × 932
    // at the origin.
    if (!WindowPlacement::validBounds(primary))
        primary = QRectF(0, 0, 1360 + 32, 900 + 32);
    const WindowPlacement fallback = WindowPlacement::defaultFor(primary);

    const QPointer<WindowManager> windowGuard(window);
    auto controller = std::make_unique<DesktopWindowController>(*window, *preferences, environment, *scheduler);
    std::optional<WindowPlacement> stored;
    std::exception_ptr readFailure;
    try {
        stored = co_await controller->read();
    } catch (...) {
        readFailure = std::current_exception();
    }
    // The controller refers to the window directly, so it must not be used once the window went
    // away during the read.
    if (!windowGuard)
        co_return std::unique_ptr<DesktopWindowController>();
    if (readFailure)
        qCWarning(lcConsole).noquote() << QStringLiteral("Window placement read failed: ") + describe(readFailure);

    // The primary display stands alone if the lookup below throws; the full list is built aside
    // and assigned only when complete.
    QList<QRectF> displays{primary};
    try {
        QList<QRectF> all;
        for (const QRectF &display : screens->allVisible()) {
            if (WindowPlacement::validBounds(display))
                all.append(display);
        }
        displays = all;
    } catch (...) {
        qCWarning(lcConsole).noquote() << QStringLiteral("Window displays unavailable: ")
                + describe(std::current_exception());
    }

    const WindowPlacement fitted = stored.value_or(fallback).fitToDisplays(displays, primary);
    // The minimum never exceeds the fitted size, or setting it would enlarge the window: a fitted
    // 500 × 900 gives a minimum of 500 × 480.
    const QSizeF minimum(std::min(600.0, fitted.bounds.width()), std::min(480.0, fitted.bounds.height()));
    controller->restore(fitted, minimum);
    co_return controller;
}

} // namespace quorvine::app
