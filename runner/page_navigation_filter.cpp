#include "page_navigation_filter.h"

#include "foundation/async/task.h"
#include "foundation/platform/method_channel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace quorvine::runner {

namespace {

#ifdef Q_OS_MACOS
constexpr bool platformUsesMacShortcuts = true;
#else
constexpr bool platformUsesMacShortcuts = false;
#endif

} // namespace

PageNavigationFilter::PageNavigationFilter(foundation::MethodChannel &channel, QObject *parent)
    : QObject(parent)
    , _channel(channel)
{
}

std::optional<QString> PageNavigationFilter::commandForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                                           bool macShortcuts)
{
    if (autoRepeat)
        return std::nullopt;
    // Arrow keys carry the keypad flag on some keyboards; it is no modifier
    // the operator pressed.
    const Qt::KeyboardModifiers pressed = modifiers & ~Qt::KeypadModifier;
    if (pressed == Qt::NoModifier) {
        if (key == Qt::Key_Back)
            return QStringLiteral("back");
        if (key == Qt::Key_Forward)
            return QStringLiteral("forward");
        return std::nullopt;
    }
    if (macShortcuts) {
        if (pressed != Qt::ControlModifier)
            return std::nullopt;
        if (key == Qt::Key_BracketLeft)
            return QStringLiteral("back");
        if (key == Qt::Key_BracketRight)
            return QStringLiteral("forward");
        return std::nullopt;
    }
    if (pressed != Qt::AltModifier)
        return std::nullopt;
    if (key == Qt::Key_Left)
        return QStringLiteral("back");
    if (key == Qt::Key_Right)
        return QStringLiteral("forward");
    return std::nullopt;
}

std::optional<QString> PageNavigationFilter::commandForMouse(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    if (button == Qt::BackButton && buttons == Qt::BackButton)
        return QStringLiteral("back");
    if (button == Qt::ForwardButton && buttons == Qt::ForwardButton)
        return QStringLiteral("forward");
    return std::nullopt;
}

bool PageNavigationFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Input reaches the native window first and is then passed to a widget;
    // looking only at widgets sees every press once. Events that the program
    // sends itself are not the operator's.
    if (!event->spontaneous() || !watched->isWidgetType())
        return false;

    std::optional<QString> command;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->pointingDevice() && mouse->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
            return false;
        command = commandForMouse(mouse->button(), mouse->buttons());
        break;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        command = commandForKey(key->key(), key->modifiers(), key->isAutoRepeat(), platformUsesMacShortcuts);
        break;
    }
    default:
        return false;
    }
    if (!command)
        return false;

    event->accept();
    foundation::detach(_channel.invokeConsole(*command), "page navigation command");
    return true;
}

} // namespace quorvine::runner
