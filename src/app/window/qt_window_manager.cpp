/*
 * Adapts a QWidget and the application's screens to the interfaces the placement code works with.
 * Calls go straight to the widget, while an event filter turns its move, resize, state and close
 * events into windowEvent(). The widget may be deleted first: then the state queries answer false,
 * the commands do nothing and bounds() throws. _preventClose and _destroying together decide
 * whether a close event is refused or let through.
 */
#include "app/window/qt_window_manager.h"

#include "foundation/failure.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <cmath>

namespace quorvine::app {

// Defined here, outside the headers, for both abstract interfaces.
WindowManager::~WindowManager() = default;
ScreenProvider::~ScreenProvider() = default;

QtWindowManager::QtWindowManager(QWidget *window, QObject *parent)
    : WindowManager(parent)
    , _window(window)
{
    if (_window)
        _window->installEventFilter(this);
}

QtWindowManager::~QtWindowManager()
{
    if (_window)
        _window->removeEventFilter(this);
}

bool QtWindowManager::positionsReported() const
{
    // A prefix test, so that variants such as "wayland-egl" count too.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool QtWindowManager::isMaximized() const
{
    return _window && _window->isMaximized();
}

bool QtWindowManager::isMinimized() const
{
    return _window && _window->isMinimized();
}

bool QtWindowManager::isFullScreen() const
{
    return _window && _window->isFullScreen();
}

QRectF QtWindowManager::bounds() const
{
    if (!_window)
        throw foundation::StateFailure(QStringLiteral("window gone"));
    // In these states geometry() is the enlarged rectangle; normalGeometry() is the one the window
    // returns to.
    if (_window->isMaximized() || _window->isFullScreen())
        return QRectF(_window->normalGeometry());
    return QRectF(_window->geometry());
}

void QtWindowManager::prepare(const QSizeF &size, const QSizeF &minimumSize, const QString &title)
{
    if (!_window)
        return;
    // Rounded up, so that the limit is never below the one asked for: 480.2 becomes 481. It comes
    // before the resize, which Qt bounds by the minimum.
    _window->setMinimumSize(QSize(int(std::ceil(minimumSize.width())), int(std::ceil(minimumSize.height()))));
    _window->resize(QSize(int(std::round(size.width())), int(std::round(size.height()))));
    _window->setWindowTitle(title);
}

void QtWindowManager::setBounds(const QRectF &bounds)
{
    if (_window)
        _window->setGeometry(bounds.toRect());
}

void QtWindowManager::setSize(const QSizeF &size)
{
    if (_window)
        _window->resize(size.toSize());
}

void QtWindowManager::maximize()
{
    // Adds the flag to the present state and, unlike showMaximized(), does not show a window that
    // is still hidden.
    if (_window)
        _window->setWindowState(_window->windowState() | Qt::WindowMaximized);
}

void QtWindowManager::setPreventClose(bool prevent)
{
    _preventClose = prevent;
}

void QtWindowManager::show()
{
    if (!_window)
        return;
    // Clears only the minimised flag, so a window that was maximised before comes back maximised.
    if (_window->isMinimized())
        _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized);
    _window->show();
}

void QtWindowManager::focus()
{
    if (!_window)
        return;
    _window->raise();
    _window->activateWindow();
}

void QtWindowManager::destroy()
{
    if (!_window)
        return;
    // Must be set before close(), which delivers the close event to eventFilter() before it
    // returns.
    _destroying = true;
    _window->close();
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        emit windowEvent(WindowEvent::Move);
        break;
    case QEvent::Resize:
        emit windowEvent(WindowEvent::Resize);
        break;
    // The event arrives after the change, so the widget holds the new state and the event the old
    // one. The order of the tests matters: minimising a maximised window keeps its maximised flag,
    // yet reports Minimize. Bringing it back finds that flag on both sides and reports Restore,
    // while going from full screen to maximised reports Maximize.
    case QEvent::WindowStateChange: {
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        const Qt::WindowStates now = _window->windowState();
        if (now & Qt::WindowMinimized)
            emit windowEvent(WindowEvent::Minimize);
        else if (now & Qt::WindowFullScreen)
            emit windowEvent(WindowEvent::FullScreen);
        else if ((now & Qt::WindowMaximized) && !(before & Qt::WindowMaximized))
            emit windowEvent(WindowEvent::Maximize);
        else if (!(now & Qt::WindowMaximized) && (before & Qt::WindowMaximized))
            emit windowEvent(WindowEvent::Unmaximize);
        else if (before & (Qt::WindowMinimized | Qt::WindowFullScreen))
            emit windowEvent(WindowEvent::Restore);
        break;
    }
    case QEvent::Close:
        if (_preventClose && !_destroying) {
            // The close button only asks; the controller saves and then closes.
            // Reported after the close has been refused, so that the window
            // may be closed for good from the handler.
            event->ignore();
            QTimer::singleShot(0, this, [this] { emit windowEvent(WindowEvent::Close); });
            // Keeps the event from the widget itself; as it is ignored, the window stays open.
            return true;
        }
        break;
    default:
        break;
    }
    // Everything else goes on to the widget, which handles it as usual.
    return false;
}

QRectF QtScreenProvider::primaryVisible() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw foundation::StateFailure(QStringLiteral("no primary screen"));
    return QRectF(screen->availableGeometry());
}

// Without screens this gives an empty list, where primaryVisible() throws.
QList<QRectF> QtScreenProvider::allVisible() const
{
    QList<QRectF> displays;
    for (QScreen *screen : QGuiApplication::screens())
        displays.append(QRectF(screen->availableGeometry()));
    return displays;
}

} // namespace quorvine::app
