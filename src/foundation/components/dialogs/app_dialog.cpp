/*
 * Opens dialogs as routes on a navigator and closes them with a result that resumes the waiting
 * coroutine. `openAppDialog` pushes the content and awaits the route; `closeAppDialog` finds that
 * route again from a widget inside it and pops it with the value. `confirmAction` joins both,
 * turning its two buttons into true and false.
 */
#include "foundation/components/dialogs/app_dialog.h"

#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/logging.h"
#include "foundation/ui/root_navigator.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {

RootNavigator *dialogNavigatorOf(const QWidget *context, bool root)
{
    RootNavigator *found = RootNavigator::of(context);
    if (!root)
        return found;
    // Each step searches again from the parent of the navigator found, and the last one found is
    // kept when none lies further out.
    while (found) {
        RootNavigator *outer = RootNavigator::of(found->parentWidget());
        if (!outer)
            break;
        found = outer;
    }
    return found;
}

namespace detail {

QCoro::Task<QVariant> openAppDialog(QWidget *context, QWidget *content, AppDialogSettings settings)
{
    RootNavigator *navigator = dialogNavigatorOf(context, settings.useRootNavigator);
    if (!navigator) {
        qCWarning(lcFoundation) << "dialog not shown: no navigator above its context";
        // The content is taken over by this call, so on this path nothing else would free it.
        delete content;
        co_return QVariant();
    }
    RouteSettings route;
    route.kind = RouteKind::Dialog;
    route.barrierDismissible = settings.barrierDismissible;
    route.barrierColor = settings.barrierColor;
    route.barrierResult = settings.barrierResult;
    route.key = settings.key;
    if (settings.insets) {
        // The insets are copied into the function, which therefore does not depend on `settings`
        // later.
        route.place = [insets = *settings.insets](const QRect &area, const QWidget *content) {
            return NavigatorRoute::centredDialogRect(area, content, insets);
        };
    }
    auto waiting = navigator->push(content, std::move(route));
    QVariant result = co_await std::move(waiting);
    co_return result;
}

} // namespace detail

bool closeAppDialog(const QWidget *context, QVariant result)
{
    if (!context)
        return false;
    NavigatorRoute *route = NavigatorRoute::enclosing(context);
    if (!route || !route->isDialog() || !route->isActive())
        return false;
    RootNavigator *navigator = route->navigator();
    if (!navigator || !navigator->isCurrent(route))
        return false;
    return navigator->popRoute(route, std::move(result));
}

QCoro::Task<bool> confirmAction(QWidget *context, QString message, QString type)
{
    auto *header = new AppDialogHeader(QStringLiteral("确认操作"), {});
    // The handlers hold guarded pointers: once the widget is gone they read as null, and
    // `closeAppDialog` answers false for null.
    const QPointer<QWidget> headerGuard(header);
    header->setOnClose([headerGuard] { closeAppDialog(headerGuard, false); });
    QPointer<QWidget> confirmGuard;
    // The button is made without a handler, since the handler needs a pointer to the button
    // itself. The lambda copies the guard, so the guard has to be assigned before the lambda is
    // created.
    const QList<QWidget *> actions = dialogActions({}, false, type);
    auto *confirm = qobject_cast<DialogActionButton *>(actions.value(0));
    confirmGuard = confirm;
    if (confirm)
        confirm->setOnPressed([confirmGuard] { closeAppDialog(confirmGuard, true); });
    auto *dialog = new AppAlertDialog(header, AppAlertDialog::contentText(message), actions);
    dialog->setObjectName(QStringLiteral("confirm-dialog"));
    AppDialogSettings settings;
    settings.key = QStringLiteral("confirm-dialog-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> answer = co_await std::move(waiting);
    // A close by the barrier brings no value and counts as false.
    co_return answer.value_or(false);
}

QList<QWidget *> dialogActions(std::function<void()> onConfirm, bool busy, const QString &type)
{
    auto *confirm = new DialogActionButton(QStringLiteral("确认"), std::move(onConfirm), type, true, busy, true);
    confirm->setObjectName(QStringLiteral("dialog-confirm"));
    return {confirm};
}

} // namespace quorvine::foundation
