#include "page_navigation_filter.h"

#include "foundation/async/task.h"
#include "foundation/platform/method_channel.h"

#include <QKeyEvent>
#include <QWidget>

namespace quorvine::runner {

PageNavigationFilter::PageNavigationFilter(foundation::MethodChannel &channel, QObject *parent)
    : QObject(parent)
    , _channel(channel)
{
}

std::optional<QString> PageNavigationFilter::commandForKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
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
    if (pressed != Qt::AltModifier)
        return std::nullopt;
    if (key == Qt::Key_Left)
        return QStringLiteral("back");
    if (key == Qt::Key_Right)
        return QStringLiteral("forward");
    return std::nullopt;
}

bool PageNavigationFilter::eventFilter(QObject *watched, QEvent *event)
{
    // A key is delivered to the focused widget first; looking only at
    // widgets sees every press once. Events that the program sends itself
    // are not the operator's.
    if (event->type() != QEvent::KeyPress || !event->spontaneous() || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const std::optional<QString> command = commandForKey(key->key(), key->modifiers(), key->isAutoRepeat());
    if (!command)
        return false;
    event->accept();
    foundation::detach(_channel.invokeConsole(*command), "page navigation command");
    return true;
}

} // namespace quorvine::runner
