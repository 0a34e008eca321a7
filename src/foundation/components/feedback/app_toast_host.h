#pragma once

#include "foundation/async/scheduler.h"
#include "foundation/components/feedback/app_toast.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace quorvine::foundation {


//! The one toast layer of a window. Installed over `window`'s content, it
//! follows the window's size, lets every mouse event through, and raises
//! itself above pages, dialogs and overlays whenever it shows a toast. At
//! most one toast is shown; a new one replaces it at once with its own timer.
class AppToastHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr int topInset = 100;
    static constexpr int sideInset = 16;

    explicit AppToastHost(QWidget *window, Scheduler &scheduler = Scheduler::system());
    ~AppToastHost() override;

    //! Replaces the shown toast; `type` must be one of `AppToast::types()`.
    void showToast(const QString &message, const QString &type, std::chrono::milliseconds duration);
    void dismiss();
    AppToast *currentToast() const { return _toast; }

    //! The host mounted at `context` or on one of its ancestors, or null.
    static AppToastHost *of(const QWidget *context);

signals:
    //! Emitted after a toast is put up.
    void toastShown(const QString &message, const QString &type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    //! Deletes the shown toast and repaints what it covered, shadow included.
    void removeToast();

    Scheduler *_scheduler;
    QPointer<AppToast> _toast;
    ScheduledCall _timer;
};

} // namespace quorvine::foundation
