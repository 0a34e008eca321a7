/*
 * A layer of the navigator that holds one content widget, paints the barrier behind it and carries
 * a result to whoever awaits result(). Resizes and layout requests both lead to layoutContent(),
 * which places the content by the route's settings. A click on the barrier asks the navigator to
 * pop the route, and outside pages Tab cycles among the route's own controls. finish() ends the
 * route by clearing its active flag and completing the result.
 */
#include "foundation/ui/navigator_route.h"

#include "foundation/ui/dialog_focus_order.h"
#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace quorvine::foundation {

namespace {

constexpr int dialogInsetHorizontal = 40;
constexpr int dialogInsetVertical = 24;
constexpr int dialogMinimumWidth = 280;

} // namespace

NavigatorRoute::NavigatorRoute(RootNavigator *navigator, QWidget *content, RouteSettings settings)
    : QWidget(navigator)
    , _settings(std::move(settings))
    , _content(content)
{
    if (!_settings.key.isEmpty())
        setObjectName(_settings.key);
    // The layer takes the focus itself when a route opens, so that nothing
    // below keeps it; a dialog then hands it to its first editable field.
    setFocusPolicy(Qt::NoFocus);
    // Mouse events the content ignores climb as far as this layer and stop, instead of reaching
    // the navigator.
    setAttribute(Qt::WA_NoMousePropagation);
    if (content) {
        content->setParent(this);
        // setParent() hides a widget, so it has to be shown again.
        content->show();
    }
}

NavigatorRoute::~NavigatorRoute()
{
    // A route deleted without a pop (its navigator went away) still lets its
    // awaiters go on, with no result.
    finish(QVariant());
}

RootNavigator *NavigatorRoute::navigator() const
{
    return qobject_cast<RootNavigator *>(parentWidget());
}

// A page stays transparent even when its settings name a colour. For other kinds a colour that is
// set wins; without one a bubble is transparent and the rest get the standard barrier.
QColor NavigatorRoute::barrierColor() const
{
    if (_settings.kind == RouteKind::Page)
        return Qt::transparent;
    if (_settings.barrierColor)
        return *_settings.barrierColor;
    return _settings.kind == RouteKind::Bubble ? QColor(Qt::transparent) : standardBarrierColor();
}

QCoro::Task<QVariant> NavigatorRoute::result() const
{
    return _completion.wait();
}

NavigatorRoute *NavigatorRoute::enclosing(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *route = qobject_cast<const NavigatorRoute *>(current))
            return const_cast<NavigatorRoute *>(route);
    }
    return nullptr;
}

QColor NavigatorRoute::standardBarrierColor()
{
    // Black with alpha 0x8A, 138 of 255, or about 54 percent opaque.
    return QColor::fromRgba(0x8A000000u);
}

QRect NavigatorRoute::centredDialogRect(const QRect &area, const QWidget *content)
{
    return centredDialogRect(area, content,
                             QMargins(dialogInsetHorizontal, dialogInsetVertical, dialogInsetHorizontal,
                                      dialogInsetVertical));
}

// An 800 by 600 area with insets of 40 and 24 leaves 720 by 552. Content hinting 200 by 150, with
// no height-for-width, is widened to 280 and lands at (260, 225).
QRect NavigatorRoute::centredDialogRect(const QRect &area, const QWidget *content, const QMargins &insets)
{
    const QRect inner = area.marginsRemoved(insets);
    if (!content || inner.width() <= 0 || inner.height() <= 0)
        return QRect(area.center(), QSize(0, 0));
    const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    const QSize minimum = content->minimumSize();
    const QSize maximum = content->maximumSize();
    int width = std::max({hint.width(), dialogMinimumWidth, minimum.width()});
    // The upper limits come last, so in a small window the space inside the insets wins even over
    // the content's minimum.
    width = std::min({width, maximum.width(), inner.width()});
    // Wrapped content grows taller as it narrows, so its height is asked only once the width is
    // final.
    int height = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
    height = std::max(height, minimum.height());
    height = std::min({height, maximum.height(), inner.height()});
    const QPoint topLeft(inner.left() + (inner.width() - width) / 2, inner.top() + (inner.height() - height) / 2);
    return QRect(topLeft, QSize(width, height));
}

bool NavigatorRoute::event(QEvent *event)
{
    // The content has no layout above it; its size hint changing (an error
    // line appearing) reaches us as a layout request.
    if (event->type() == QEvent::LayoutRequest)
        layoutContent();
    return QWidget::event(event);
}

void NavigatorRoute::paintEvent(QPaintEvent *)
{
    const QColor barrier = barrierColor();
    if (barrier.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), barrier);
}

void NavigatorRoute::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

void NavigatorRoute::layoutContent()
{
    if (!_content)
        return;
    QRect target;
    if (_settings.place)
        target = _settings.place(rect(), _content);
    else if (_settings.kind == RouteKind::Page)
        target = rect();
    else
        target = centredDialogRect(rect(), _content);
    if (_content->geometry() != target)
        _content->setGeometry(target);
}

bool NavigatorRoute::onBarrier(const QPoint &position) const
{
    return _settings.kind != RouteKind::Page && !(_content && _content->geometry().contains(position));
}

void NavigatorRoute::mousePressEvent(QMouseEvent *event)
{
    // Every press on the layer stops here: the barrier blocks what is below.
    _pressOnBarrier = event->button() == Qt::LeftButton && onBarrier(event->position().toPoint());
    event->accept();
}

void NavigatorRoute::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Press and release must both fall on the barrier, so a drag that starts on the content and
    // ends outside it does not dismiss the route.
    const bool click = _pressOnBarrier && event->button() == Qt::LeftButton
        && onBarrier(event->position().toPoint());
    _pressOnBarrier = false;
    if (!click || !_settings.barrierDismissible)
        return;
    if (RootNavigator *owner = navigator())
        owner->popRoute(this, _settings.barrierResult);
}

QList<QWidget *> NavigatorRoute::focusChain() const
{
    if (isDialog() && _content)
        return dialogFocusOrder(_content);
    QList<QWidget *> chain;
    // Qt's focus chain is a ring through the whole window, so the walk ends on coming back to this
    // layer and keeps only its descendants.
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && takesTabFocus(widget))
            chain.append(widget);
    }
    return chain;
}

bool NavigatorRoute::focusNextPrevChild(bool next)
{
    if (_settings.kind == RouteKind::Page)
        return QWidget::focusNextPrevChild(next);
    const QList<QWidget *> chain = focusChain();
    // Answering true tells Qt the key was handled; false would let Tab look for a target outside
    // this layer.
    if (chain.isEmpty())
        return true;
    QWidget *current = QApplication::focusWidget();
    // The focus may sit on a part inside a stop, so climb to the ancestor that is in the chain.
    // Reaching this layer or null gives index -1, and Tab then enters at the first stop, Backtab
    // at the last.
    while (current && current != this && !chain.contains(current))
        current = current->parentWidget();
    const qsizetype index = chain.indexOf(current);
    qsizetype target;
    if (index < 0)
        target = next ? 0 : chain.size() - 1;
    else
        target = (index + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool NavigatorRoute::focusFirstField()
{
    if (!isDialog() || !_content || !_active)
        return false;
    // Only while the layer itself holds the focus: the operator has chosen
    // nothing inside yet, and nobody took the focus away on purpose.
    if (QApplication::focusWidget() != this)
        return false;
    // The focus order is read from positions, so a pending layout must be applied first or the
    // fields would be sorted by stale geometry.
    if (QLayout *layout = _content->layout())
        layout->activate();
    QWidget *field = firstEditableField(dialogFocusOrder(_content));
    if (!field)
        return false;
    field->setFocus(Qt::TabFocusReason);
    return true;
}

void NavigatorRoute::finish(const QVariant &result)
{
    // Cleared before completing, so an awaiter that resumes at once already finds the route
    // inactive and focusFirstField() refuses to act.
    _active = false;
    // Copied first: resuming an awaiter may delete this route.
    AsyncCompletion<QVariant> completion = _completion;
    completion.complete(result);
}

} // namespace quorvine::foundation
