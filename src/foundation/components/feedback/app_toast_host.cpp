#include "foundation/components/feedback/app_toast_host.h"

#include "foundation/components/feedback/app_toast.h"

#include <QAccessible>
#include <QEvent>
#include <QGraphicsEffect>
#include <QTimer>

#include <algorithm>

namespace quorvine::foundation {

AppToastHost::AppToastHost(QWidget *window, Scheduler &scheduler)
    : QWidget(window)
    , _scheduler(&scheduler)
{
    setObjectName(QStringLiteral("app-toast-host"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    if (window) {
        window->installEventFilter(this);
        setGeometry(window->rect());
    }
    raise();
}

AppToastHost::~AppToastHost()
{
    _timer.cancel();
}

void AppToastHost::showToast(const QString &message, const QString &type, std::chrono::milliseconds duration)
{
    // Built first: an unknown type throws before the shown toast is touched.
    auto *toast = new AppToast(message, type, this);
    _timer.cancel();
    removeToast();
    _toast = toast;
    place();
    toast->show();
    raise();
    QAccessibleEvent announcement(toast, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
    _timer = _scheduler->singleShot(duration, this, [this] { dismiss(); });
    emit toastShown(message, type);
}

void AppToastHost::dismiss()
{
    _timer.cancel();
    removeToast();
}

void AppToastHost::removeToast()
{
    if (!_toast)
        return;
    // The shadow of a toast is painted past its box, and a deleted child has
    // only its box repainted: the whole painted area is asked for here.
    QRect area = _toast->geometry();
    if (QGraphicsEffect *effect = _toast->graphicsEffect())
        area |= effect->boundingRectFor(QRectF(_toast->rect())).toAlignedRect().translated(_toast->pos());
    delete _toast.data();
    _toast = nullptr;
    update(area.adjusted(-1, -1, 1, 1));
}

AppToastHost *AppToastHost::of(const QWidget *context)
{
    for (const QWidget *current = context; current; current = current->parentWidget()) {
        if (auto *host = qobject_cast<AppToastHost *>(const_cast<QWidget *>(current)))
            return host;
        if (auto *host = current->findChild<AppToastHost *>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

bool AppToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            place();
            break;
        case QEvent::ChildAdded:
            // Pages and dialogs added later must stay below the toasts; their
            // owners may raise them right after adding, hence the second raise.
            raise();
            QTimer::singleShot(0, this, [this] { raise(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppToastHost::place()
{
    if (!_toast)
        return;
    const int available = qMax(0, width() - 2 * sideInset);
    const int toastWidth = std::min({_toast->sizeHint().width(), int(AppToast::maximumWidth), available});
    const int toastHeight = _toast->hasHeightForWidth() ? _toast->heightForWidth(toastWidth)
                                                        : _toast->sizeHint().height();
    _toast->setGeometry((width() - toastWidth) / 2, topInset, toastWidth, qMax(toastHeight, _toast->minimumSizeHint().height()));
}

} // namespace quorvine::foundation
