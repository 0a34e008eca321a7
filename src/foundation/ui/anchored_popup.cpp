#include "foundation/ui/anchored_popup.h"

#include "foundation/ui/root_navigator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace quorvine::foundation {

namespace {

// The open popups of the process, oldest first, and the one application
// event filter that sees presses before any widget does.
class PopupRegistry final : public QObject
{
public:
    static PopupRegistry &instance()
    {
        static QPointer<PopupRegistry> registry;
        if (!registry)
            registry = new PopupRegistry(qApp);
        return *registry;
    }

    void add(AnchoredPopup *popup)
    {
        _stack.removeAll(popup);
        _stack.append(popup);
    }
    void remove(AnchoredPopup *popup) { _stack.removeAll(popup); }

    QList<AnchoredPopup *> open() const
    {
        QList<AnchoredPopup *> list;
        for (const QPointer<AnchoredPopup> &popup : _stack) {
            if (popup && popup->isOpen())
                list.append(popup);
        }
        return list;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Seen first at the window, before Qt moves the focus for the
            // press, so that a consumed press changes nothing below the popup;
            // a press sent straight to a widget is seen there.
            if (auto *window = qobject_cast<QWindow *>(watched))
                return outsidePress(widgetAt(window, static_cast<QMouseEvent *>(event)->position()),
                                    static_cast<QMouseEvent *>(event));
            if (auto *widget = qobject_cast<QWidget *>(watched))
                return outsidePress(widget, static_cast<QMouseEvent *>(event));
            return false;
        case QEvent::KeyPress:
            if (auto *widget = qobject_cast<QWidget *>(watched))
                return escape(widget, static_cast<QKeyEvent *>(event));
            return false;
        default:
            return false;
        }
    }

private:
    explicit PopupRegistry(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

    static QWidget *widgetAt(QWindow *window, const QPointF &position)
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *topLevel : windows) {
            if (topLevel->windowHandle() != window)
                continue;
            QWidget *child = topLevel->childAt(position.toPoint());
            return child ? child : topLevel;
        }
        return nullptr;
    }

    bool outsidePress(QWidget *target, QMouseEvent *event)
    {
        // One press reaches this filter at the window and again at each widget
        // it propagates to; only its first sight counts.
        const Press press{event->timestamp(), event->globalPosition(), event->button()};
        if (press == _lastPress)
            return false;
        _lastPress = press;
        const QList<AnchoredPopup *> popups = open();
        if (popups.isEmpty())
            return false;
        QList<QPointer<AnchoredPopup>> topFirst;
        for (qsizetype i = popups.size() - 1; i >= 0; --i)
            topFirst.append(popups.at(i));
        for (const QPointer<AnchoredPopup> &popup : std::as_const(topFirst)) {
            if (!popup || !popup->isOpen())
                continue;
            if (target && (popup == target || popup->isAncestorOf(target)))
                return false;
            const bool consume = popup->outsideTap() == AnchoredPopup::OutsideTap::Consume;
            popup->dismiss();
            if (consume)
                return true;
        }
        return false;
    }

    bool escape(QWidget *target, QKeyEvent *event)
    {
        if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
            return false;
        const QList<AnchoredPopup *> popups = open();
        for (qsizetype i = popups.size() - 1; i >= 0; --i) {
            if (popups.at(i)->window() == target->window()) {
                popups.at(i)->chainRoot()->dismiss();
                return true;
            }
        }
        return false;
    }

    struct Press
    {
        quint64 timestamp = 0;
        QPointF position;
        Qt::MouseButton button = Qt::NoButton;
        bool operator==(const Press &) const = default;
    };

    QList<QPointer<AnchoredPopup>> _stack;
    Press _lastPress;
};

} // namespace

AnchoredPopup::AnchoredPopup(QWidget *anchor)
    : QWidget(anchor)
    , _anchor(anchor)
{
    setObjectName(QStringLiteral("anchored-popup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    hide();
    if (anchor) {
        anchor->installEventFilter(this);
        // Once moved into the host the popup no longer dies with the anchor
        // as a child would.
        connect(anchor, &QObject::destroyed, this, [this](QObject *gone) { anchorDestroyed(gone); });
    }
}

// The registry holds guarded pointers: a deleted popup simply drops out of it.
AnchoredPopup::~AnchoredPopup() = default;

namespace {

// Whether `widget` is `other` or lies inside it.
bool isWithin(const QObject *widget, const QObject *other)
{
    for (const QObject *at = widget; at; at = at->parent()) {
        if (at == other)
            return true;
    }
    return false;
}

} // namespace

void AnchoredPopup::anchorDestroyed(QObject *anchor)
{
    // The anchor is being destroyed: it has already left the focus chain, yet
    // its guarded pointers still point at it. Neither it, nor what lies inside
    // it, nor a container it is going down with may take the focus back; the
    // focus goes back only to a widget that has nothing to do with it.
    _anchor = nullptr;
    if (_focusBefore && (isWithin(_focusBefore, anchor) || isWithin(anchor, _focusBefore)))
        _focusBefore = nullptr;
    dismiss();
    deleteLater();
}

void AnchoredPopup::setTakesFocus(bool takesFocus)
{
    _takesFocus = takesFocus;
    if (!takesFocus)
        keepFocusOut(this);
}

void AnchoredPopup::keepFocusOut(QWidget *widget)
{
    // Qt gives the focus on a press to the nearest widget that accepts a
    // click; with none inside the popup the press leaves it where it was.
    // Widgets set their policy in their constructors, so children are caught
    // once they are polished, just before they first show.
    widget->setFocusPolicy(Qt::NoFocus);
    widget->installEventFilter(this);
    const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        keepFocusOut(child);
}

AnchoredPopup *AnchoredPopup::chainRoot()
{
    AnchoredPopup *root = this;
    // A visited set would be overkill: a chain is a few submenus deep, and a
    // loop is cut by the bound.
    for (int depth = 0; depth < 64 && root->_chainParent && root->_chainParent->isOpen(); ++depth)
        root = root->_chainParent;
    return root;
}

void AnchoredPopup::setContent(QWidget *content)
{
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (content)
        layout()->addWidget(content);
}

void AnchoredPopup::open()
{
    QWidget *host = resolveHost();
    if (!host || !_anchor)
        return;
    if (parentWidget() != host)
        setParent(host);
    watchHost(host);
    if (!_open)
        _focusBefore = QApplication::focusWidget();
    _open = true;
    PopupRegistry::instance().add(this);
    reposition();
    show();
    raise();
    emit opened();
}

void AnchoredPopup::dismiss()
{
    if (!_open)
        return;
    _open = false;
    PopupRegistry::instance().remove(this);
    disconnect(_routeConnection);
    if (_host)
        _host->removeEventFilter(this);
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused)) {
        QWidget *back = _focusBefore ? _focusBefore.data() : _anchor.data();
        if (back && back->isVisible())
            back->setFocus(Qt::PopupFocusReason);
        else
            focused->clearFocus();
    }
    hide();
    emit closed();
}

void AnchoredPopup::reposition()
{
    QWidget *host = parentWidget();
    if (!host || !_anchor)
        return;
    const QRect anchorRect(_anchor->mapTo(host, QPoint(0, 0)), _anchor->size());
    QSize size = sizeHint();
    if (_placement.matchAnchorWidth)
        size.setWidth(anchorRect.width());
    if (hasHeightForWidth())
        size.setHeight(heightForWidth(size.width()));
    if (_placement.custom)
        setGeometry(_placement.custom(size, anchorRect, host->size()));
    else
        setGeometry(placeNextTo(anchorRect, size, host->size(), _placement));
}

QRect AnchoredPopup::placeNextTo(const QRect &anchor, QSize size, QSize hostSize, const Placement &placement)
{
    const int margin = placement.margin;
    if (placement.overAnchor) {
        const int width = std::clamp(placement.matchAnchorWidth ? anchor.width() : size.width(), 0,
                                     std::max(0, hostSize.width() - 2 * margin));
        const QPoint wanted = anchor.topLeft() + placement.offset;
        const int y = std::clamp(wanted.y(), margin, std::max(margin, hostSize.height() - margin - size.height()));
        const int height = std::min(size.height(), std::max(0, hostSize.height() - margin - y));
        const int x = std::clamp(wanted.x(), margin, std::max(margin, hostSize.width() - width - margin));
        return QRect(x, y, width, height);
    }
    const int width = std::clamp(placement.matchAnchorWidth ? anchor.width() : size.width(), 0,
                                 std::max(0, hostSize.width() - 2 * margin));
    const int belowTop = anchor.y() + anchor.height() + placement.gap;
    const int spaceBelow = std::max(0, hostSize.height() - margin - belowTop);
    const int spaceAbove = std::max(0, anchor.y() - placement.gap - margin);
    const int wanted = size.height();
    bool above;
    if (placement.preferAbove)
        above = wanted <= spaceAbove || spaceAbove >= spaceBelow;
    else
        above = wanted > spaceBelow && spaceAbove > spaceBelow;
    const int height = std::min(wanted, above ? spaceAbove : spaceBelow);
    const int y = above ? anchor.y() - placement.gap - height : belowTop;
    const int x = std::clamp(anchor.x(), margin, std::max(margin, hostSize.width() - width - margin));
    return QRect(x, y, width, height).translated(placement.offset);
}

AnchoredPopup *AnchoredPopup::topmostIn(const QWidget *host)
{
    if (!host)
        return nullptr;
    const QList<AnchoredPopup *> popups = PopupRegistry::instance().open();
    for (qsizetype i = popups.size() - 1; i >= 0; --i) {
        AnchoredPopup *popup = popups.at(i);
        if (popup->parentWidget() == host || host->isAncestorOf(popup))
            return popup;
    }
    return nullptr;
}

bool AnchoredPopup::isInOpenPopup(const QWidget *widget)
{
    if (!widget)
        return false;
    const QList<AnchoredPopup *> popups = PopupRegistry::instance().open();
    for (AnchoredPopup *popup : popups) {
        if (popup == widget || popup->isAncestorOf(widget))
            return true;
    }
    return false;
}

bool AnchoredPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (!_takesFocus && event->type() == QEvent::ChildPolished && watched != _anchor && watched != _host) {
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            keepFocusOut(child);
        return false;
    }
    if (!_open)
        return false;
    if (watched == _anchor && event->type() == QEvent::Hide)
        dismiss();
    else if (watched == _host && event->type() == QEvent::Resize)
        dismiss();
    return false;
}

QWidget *AnchoredPopup::resolveHost() const
{
    if (!_anchor)
        return nullptr;
    if (RootNavigator *navigator = RootNavigator::of(_anchor))
        return navigator;
    return _anchor->window();
}

void AnchoredPopup::watchHost(QWidget *host)
{
    if (_host && _host != host)
        _host->removeEventFilter(this);
    _host = host;
    host->installEventFilter(this);
    disconnect(_routeConnection);
    if (auto *navigator = qobject_cast<RootNavigator *>(host))
        _routeConnection = connect(navigator, &RootNavigator::topRouteChanged, this, [this] { dismiss(); });
}

} // namespace quorvine::foundation
