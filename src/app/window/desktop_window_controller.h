#pragma once

#include "app/window/window_manager.h"
#include "app/window/window_placement.h"
#include "foundation/async/scheduler.h"
#include "foundation/async/serial_queue.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace quorvine::foundation {
class Preferences;
}

namespace quorvine::app {

class ScreenProvider;

//! Keeps the main window where the operator left it: restores the stored
//! placement, and stores it again 250 ms after the last move, resize,
//! maximise or restore, and once more when the window is closed. Nothing is
//! stored while the window is minimised or full screen. Saves run one after
//! another; a failed one is logged and never stops the next.
class DesktopWindowController final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds saveDelay{250};

    //! `window` and `preferences` must outlive this.
    DesktopWindowController(WindowManager &window, foundation::Preferences &preferences, const QString &environment,
                            foundation::Scheduler &scheduler, QObject *parent = nullptr);
    ~DesktopWindowController() override;

    const QString &storageKey() const { return _key; }
    //! The stored placement, or none.
    QCoro::Task<std::optional<WindowPlacement>> read();
    //! Applies `placement`, shows and focuses the window and follows its events.
    void restore(const WindowPlacement &placement, const QSizeF &minimumSize);
    //! Queues one save; completes when it ran. Adds nothing once disposed.
    QCoro::Task<> save();
    //! Stops following the window; idempotent.
    void dispose();

    bool disposed() const { return _disposed; }
    bool closing() const { return _closing; }
    const std::optional<QRectF> &lastNormalBounds() const { return _lastNormal; }

private:
    void onWindowEvent(WindowEvent event);
    void scheduleSave();
    QCoro::Task<> saveStep();
    static QCoro::Task<> closeSequence(QPointer<DesktopWindowController> self);

    WindowManager &_window;
    foundation::Preferences &_preferences;
    foundation::Scheduler &_scheduler;
    QString _key;
    std::optional<QRectF> _lastNormal;
    foundation::ScheduledCall _saveTimer;
    foundation::SerialQueue _saves;
    QMetaObject::Connection _events;
    bool _disposed = false;
    bool _closing = false;
};

//! Places the main window before it is first shown: the stored placement,
//! or a default one on the primary display, fitted onto the displays there
//! are now, with a minimum size of at most 600 × 480. Failures to read the
//! placement or the displays are logged and fall back. The window is shown
//! and focused when this completes.
QCoro::Task<std::unique_ptr<DesktopWindowController>> initializeDesktopWindow(
    WindowManager *window, const ScreenProvider *screens, foundation::Preferences *preferences, QString environment,
    foundation::Scheduler *scheduler);

} // namespace quorvine::app
