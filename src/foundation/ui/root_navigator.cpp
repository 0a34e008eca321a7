/*
 * Keeps a stack of routes over a home widget and settles visibility, focus and results whenever
 * that stack changes. open() appends a route and push() awaits it, while the pops, back and Escape
 * go through removeRoutes() to take routes off, which finishes them last. A filter and a focus
 * connection on the application bring in Escape and focus moves, and both stop acting once
 * _disposed is set. Slots and awaiters may delete the navigator or a route, so QPointer guards
 * stand around the calls that run them.
 */
#include "foundation/ui/root_navigator.h"

#include "foundation/ui/anchored_popup.h"
#include "foundation/ui/dialog_focus_order.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

namespace quorvine::foundation {

RootNavigator::RootNavigator(QWidget *parent)
    : QWidget(parent)
{
    qApp->installEventFilter(this);
    _focusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget *, QWidget *now) { keepFocusInTopDialog(now); });
}

RootNavigator::~RootNavigator()
{
    // Set first: open(), removeRoutes() and eventFilter() test it before they change the stack.
    _disposed = true;
    qApp->removeEventFilter(this);
    // QWidget's destructor deletes the children after this one has run: no
    // focus change nor route deletion may reach this object from there.
    disconnect(_focusConnection);
    // Popped routes waiting for their deferred deletion are children too.
    const QList<NavigatorRoute *> layers = findChildren<NavigatorRoute *>(QString(), Qt::FindDirectChildrenOnly);
    for (NavigatorRoute *layer : layers)
        disconnect(layer, nullptr, this, nullptr);
    QList<QPointer<NavigatorRoute>> open;
    for (qsizetype i = _routes.size() - 1; i >= 0; --i) {
        if (_routes.at(i))
            open.append(_routes.at(i));
    }
    _routes.clear();
    // Routes still open end without a result, topmost first; their awaiters
    // find this navigator disposed and every call on it a no-op.
    for (const QPointer<NavigatorRoute> &route : std::as_const(open)) {
        if (route)
            route->finish(QVariant());
    }
}

RootNavigator *RootNavigator::of(const QWidget *context)
{
    for (const QWidget *current = context; current; current = current->parentWidget()) {
        if (auto *navigator = qobject_cast<const RootNavigator *>(current))
            return const_cast<RootNavigator *>(navigator);
    }
    return nullptr;
}

void RootNavigator::setHome(QWidget *home)
{
    if (_home == home)
        return;
    delete _home;
    _home = home;
    if (!home)
        return;
    home->setParent(this);
    home->setGeometry(rect());
    home->lower();
    // setParent() leaves the widget hidden; this shows it unless a page route covers the home.
    updateCovering();
}

NavigatorRoute *RootNavigator::open(QWidget *content, RouteSettings settings)
{
    // Read before the route takes the content and is shown, since both may move the focus.
    QWidget *focusBefore = QApplication::focusWidget();
    auto *route = new NavigatorRoute(this, content, std::move(settings));
    if (_disposed) {
        // Nothing opens on a navigator that is going away.
        route->deleteLater();
        route->finish(QVariant());
        return route;
    }
    route->_focusBefore = focusBefore;
    route->setGeometry(rect());
    _routes.append(route);
    connect(route, &QObject::destroyed, this, [this](QObject *gone) { forgetRoute(gone); });
    route->show();
    route->raise();
    updateCovering();
    // Content that took the focus while being shown keeps it; otherwise the layer takes it, which
    // focusFirstField() relies on.
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !route->isAncestorOf(focused))
        route->setFocus(Qt::PopupFocusReason);
    if (route->isDialog() && !route->focusFirstField()) {
        // A dialog whose fields are laid out on the next pass still gets
        // its first field focused once they stand.
        const QPointer<NavigatorRoute> opened(route);
        QTimer::singleShot(0, route, [opened] {
            if (opened)
                opened->focusFirstField();
        });
    }
    // A slot may delete this navigator; the null return then tells push() that there is no route
    // left to await.
    const QPointer<RootNavigator> self(this);
    emit topRouteChanged(route);
    if (!self)
        return nullptr;
    return route;
}

QCoro::Task<QVariant> RootNavigator::push(QWidget *content, RouteSettings settings)
{
    NavigatorRoute *route = open(content, std::move(settings));
    // A copy of the completion is awaited because the route is deleted after its pop. Without a
    // route, a fresh one is completed at once with an invalid QVariant, so the caller does not
    // hang.
    AsyncCompletion<QVariant> completion = route ? route->completion() : AsyncCompletion<QVariant>();
    if (!route)
        completion.complete(QVariant());
    QVariant result = co_await completion.wait();
    co_return result;
}

bool RootNavigator::pop(QVariant result)
{
    NavigatorRoute *top = topRoute();
    if (!top)
        return false;
    removeRoutes({top}, {std::move(result)});
    return true;
}

bool RootNavigator::popRoute(NavigatorRoute *route, QVariant result)
{
    if (!route || !isCurrent(route))
        return false;
    removeRoutes({route}, {std::move(result)});
    return true;
}

void RootNavigator::popToFirst()
{
    // Listed topmost first, the order removeRoutes() needs: it restores the focus noted by the
    // last entry, the lowest route.
    QList<NavigatorRoute *> removed;
    QList<QVariant> results;
    for (qsizetype i = _routes.size() - 1; i >= 0; --i) {
        if (_routes.at(i)) {
            removed.append(_routes.at(i));
            results.append(QVariant());
        }
    }
    if (!removed.isEmpty())
        removeRoutes(std::move(removed), std::move(results));
}

bool RootNavigator::isCurrent(const NavigatorRoute *route) const
{
    return route && !_disposed && topRoute() == route;
}

NavigatorRoute *RootNavigator::topRoute() const
{
    for (qsizetype i = _routes.size() - 1; i >= 0; --i) {
        if (_routes.at(i) && _routes.at(i)->isActive())
            return _routes.at(i);
    }
    return nullptr;
}

QList<NavigatorRoute *> RootNavigator::routes() const
{
    QList<NavigatorRoute *> list;
    for (const QPointer<NavigatorRoute> &route : _routes) {
        if (route && route->isActive())
            list.append(route);
    }
    return list;
}

bool RootNavigator::homeIsCurrent() const
{
    return !topRoute() && !AnchoredPopup::topmostIn(this);
}

bool RootNavigator::handleBack()
{
    if (_disposed)
        return false;
    if (AnchoredPopup *popup = AnchoredPopup::topmostIn(this)) {
        popup->chainRoot()->dismiss();
        return true;
    }
    if (offerToHolders(false))
        return true;
    NavigatorRoute *top = topRoute();
    if (!top)
        return false;
    // A page is popped whatever its barrierDismissible says; a dialog or bubble stays, yet the
    // step still counts as taken.
    if (top->kind() == RouteKind::Page)
        removeRoutes({top}, {QVariant()});
    return true;
}

void RootNavigator::holdBack(QWidget *holder, std::function<bool(bool escape)> step)
{
    // A holder has one entry at most, and registering it again moves it to the end, where it is
    // asked first.
    releaseBack(holder);
    if (holder && step)
        _backHolders.append({holder, std::move(step)});
}

void RootNavigator::releaseBack(QWidget *holder)
{
    _backHolders.erase(std::remove_if(_backHolders.begin(), _backHolders.end(),
                                      [holder](const BackHolder &held) { return !held.holder || held.holder == holder; }),
                       _backHolders.end());
}

// Only the latest holder that is alive, visible and in the current layer is asked; when it answers
// false, older ones are not tried and the caller goes on to the route.
bool RootNavigator::offerToHolders(bool escape)
{
    NavigatorRoute *top = topRoute();
    for (qsizetype i = _backHolders.size() - 1; i >= 0; --i) {
        const BackHolder held = _backHolders.at(i);
        if (!held.holder || !held.holder->isVisible() || NavigatorRoute::enclosing(held.holder) != top)
            continue;
        // The step may release holders or delete this navigator.
        return held.step(escape);
    }
    return false;
}

bool RootNavigator::handleEscape()
{
    if (_disposed)
        return false;
    if (AnchoredPopup *popup = AnchoredPopup::topmostIn(this)) {
        popup->chainRoot()->dismiss();
        return true;
    }
    if (offerToHolders(true))
        return true;
    NavigatorRoute *top = topRoute();
    if (!top)
        return false;
    // Escape does what the close button does (which may ask before it
    // drops edits); only a dialog without one falls back to its barrier.
    if (top->isDialog()) {
        if (auto *close = qobject_cast<QAbstractButton *>(dialogCloseButton(top->content()))) {
            // Counts as handled even if the click leaves the dialog open, for example behind a
            // question about unsaved edits.
            close->click();
            return true;
        }
    }
    if (!top->settings().barrierDismissible)
        return false;
    removeRoutes({top}, {top->settings().barrierResult});
    return true;
}

void RootNavigator::resizeEvent(QResizeEvent *)
{
    if (_home)
        _home->setGeometry(rect());
    // Hidden routes are resized too, so they already fit when a page above them is popped.
    for (const QPointer<NavigatorRoute> &route : std::as_const(_routes)) {
        if (route)
            route->setGeometry(rect());
    }
}

bool RootNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || _disposed)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != window())
        return false;
    return handleEscape();
}

// Takes the routes topmost first, with results at matching indexes; a missing result reads as an
// invalid QVariant. The order inside matters: leave the stack, update visibility, move the focus,
// hide, signal, then finish.
void RootNavigator::removeRoutes(QList<NavigatorRoute *> removed, QList<QVariant> results)
{
    if (_disposed || removed.isEmpty())
        return;
    // The focus goes back to where it was before the lowest removed route
    // opened, when that widget is still there to take it.
    QPointer<QWidget> restore = removed.last()->_focusBefore;
    for (NavigatorRoute *route : std::as_const(removed)) {
        route->markPopped();
        // Removed before the deferred deletion, so forgetRoute() later finds nothing to drop and
        // emits no second signal.
        _routes.removeAll(route);
    }
    // Must come before the focus test: a widget under a popped page is still hidden until now, and
    // isVisible() would reject it.
    updateCovering();
    NavigatorRoute *top = topRoute();
    QWidget *focused = QApplication::focusWidget();
    bool focusLeaving = false;
    for (NavigatorRoute *route : std::as_const(removed))
        focusLeaving = focusLeaving || (focused && route->isAncestorOf(focused));
    if (focusLeaving || !focused) {
        // The old focus widget must belong to the layer now current: inside top, or outside every
        // route when none is left.
        const bool restorable = restore && restore->isVisible() && restore->isEnabled()
            && (top ? top->isAncestorOf(restore) : !NavigatorRoute::enclosing(restore));
        if (restorable)
            restore->setFocus(Qt::PopupFocusReason);
        else if (top)
            top->setFocus(Qt::PopupFocusReason);
        else if (focused)
            focused->clearFocus();
    }
    // Hidden only after the focus has moved, as hiding a focused widget makes Qt pick the next one
    // itself.
    for (NavigatorRoute *route : std::as_const(removed)) {
        route->hide();
        route->deleteLater();
    }
    const QPointer<RootNavigator> self(this);
    emit topRouteChanged(top);
    if (!self)
        return;
    // Awaiters resume last, once the stack is settled; one of them may
    // delete the navigator, so each resumption is guarded.
    QList<QPointer<NavigatorRoute>> guarded(removed.begin(), removed.end());
    for (qsizetype i = 0; i < guarded.size(); ++i) {
        if (guarded.at(i))
            guarded.at(i)->finish(results.value(i));
    }
}

void RootNavigator::updateCovering()
{
    // Everything under the topmost page is hidden, which also keeps it out of
    // Tab traversal; dialogs leave what is under them visible.
    qsizetype coveringPage = -1;
    for (qsizetype i = _routes.size() - 1; i >= 0; --i) {
        const NavigatorRoute *route = _routes.at(i);
        if (route && route->isActive() && route->kind() == RouteKind::Page) {
            coveringPage = i;
            break;
        }
    }
    if (_home)
        _home->setVisible(coveringPage < 0);
    // For a stack of page, dialog, page, dialog, coveringPage is 2: entries 0 and 1 and the home
    // are hidden, 2 and 3 shown. With no page it stays -1, so every active entry passes.
    for (qsizetype i = 0; i < _routes.size(); ++i) {
        NavigatorRoute *route = _routes.at(i);
        if (route && route->isActive())
            route->setVisible(i >= coveringPage);
    }
}

void RootNavigator::keepFocusInTopDialog(QWidget *now)
{
    if (_disposed || !now || now->window() != window())
        return;
    NavigatorRoute *top = topRoute();
    if (!top || !top->isDialog() || now == top || top->isAncestorOf(now))
        return;
    if (AnchoredPopup::isInOpenPopup(now))
        return;
    // This emits focusChanged again, but by then the focus is on top or inside it, so the nested
    // call returns early.
    top->setFocus(Qt::PopupFocusReason);
}

void RootNavigator::forgetRoute(QObject *route)
{
    // A route deleted by someone else leaves the stack as if popped.
    const qsizetype before = _routes.size();
    // The QPointer is already null when destroyed is emitted, so the null test is what finds the
    // entry.
    _routes.removeIf([route](const QPointer<NavigatorRoute> &entry) { return !entry || entry == route; });
    if (_disposed || before == _routes.size())
        return;
    updateCovering();
    emit topRouteChanged(topRoute());
}

} // namespace quorvine::foundation
