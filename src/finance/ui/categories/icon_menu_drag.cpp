/*
 * Follows one lifted tile from `start` through `move` calls to `end`, and tells which slot lies
 * under the pointer. Every move during a drag passes through `scrollAtPointer`, which updates the
 * hover slot and starts or stops the scroll timer; a timer step that scrolls goes through it
 * again, as the slots then shift under a still pointer. Neither `dropSlot` nor the event filter
 * ends the drag: the owner must call `end`.
 */
#include "finance/ui/categories/icon_menu_drag.h"

#include "finance/ui/categories/icon_selector.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace quorvine::finance {

namespace {

constexpr int autoScrollIntervalMs = 16;
// Pixels per step: at one step every 16 ms the menu runs about 1250 pixels a second.
constexpr int autoScrollVelocity = 20;

} // namespace

IconMenuDrag::IconMenuDrag(std::function<void()> onHover, std::function<void()> onCancel, QObject *parent)
    : QObject(parent)
    , _onHover(std::move(onHover))
    , _onCancel(std::move(onCancel))
{
}

IconMenuDrag::~IconMenuDrag()
{
    // The preview is a child of the caller's layer, not of this object, and would otherwise
    // outlive a running drag.
    end();
}

void IconMenuDrag::start(int index, int slotCount, const QPixmap &picture, QPointF global, QPoint grabOffset,
                         QWidget *area, QScrollArea *scroll, QWidget *layer)
{
    // Also empties `_slots`, which the loop below only appends to.
    end();
    _dragged = index;
    _hover = index;
    for (int slot = 0; slot < slotCount; ++slot)
        _slots.append(IconSelector::slotPosition(slot));
    _area = area;
    _scroll = scroll;
    _layer = layer;
    const qreal tall = std::min<qreal>(IconSelector::tileSide, scroll->viewport()->height());
    _pointer = global;
    // Centred on the pointer and never taller than the view. With a tile of 64 in a taller view it
    // reaches 32 pixels up and down, so scrolling starts once the pointer is within 32 pixels of
    // an edge.
    _pointerRect = QRectF(global.x() - 0.5, global.y() - tall / 2, 1, tall);
    _over = area->rect().contains(area->mapFromGlobal(global.toPoint()));

    auto *preview = new QLabel(layer);
    preview->setObjectName(IconSelector::dragPreviewKey);
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    preview->setPixmap(picture);
    preview->resize(IconSelector::tileSide, IconSelector::tileSide);
    auto *shadow = new QGraphicsDropShadowEffect(preview);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 70));
    preview->setGraphicsEffect(shadow);
    _grabOffset = grabOffset;
    preview->move(layer->mapFromGlobal(global.toPoint()) - _grabOffset);
    preview->show();
    preview->raise();
    _preview = preview;
    qApp->installEventFilter(this);
}

void IconMenuDrag::move(QPointF global)
{
    if (!_dragged)
        return;
    // Needs the old `_pointer`, so it comes before the assignment; this keeps the rectangle
    // centred on the pointer.
    _pointerRect.translate(global - _pointer);
    _pointer = global;
    if (_preview && _layer)
        _preview->move(_layer->mapFromGlobal(global.toPoint()) - _grabOffset);
    if (_area)
        _over = _area->rect().contains(_area->mapFromGlobal(global.toPoint()));
    scrollAtPointer();
}

std::optional<int> IconMenuDrag::dropSlot(QPointF global)
{
    move(global);
    return slotAtPointer();
}

std::optional<int> IconMenuDrag::end()
{
    stopScrolling();
    const std::optional<int> dragged = _dragged;
    if (!dragged)
        return std::nullopt;
    qApp->removeEventFilter(this);
    if (_preview) {
        _preview->hide();
        _preview->deleteLater();
    }
    _dragged.reset();
    _hover.reset();
    _slots.clear();
    _area = nullptr;
    _scroll = nullptr;
    _layer = nullptr;
    return dragged;
}

std::optional<int> IconMenuDrag::slotAtPointer() const
{
    if (!_over || _slots.isEmpty() || !_area)
        return std::nullopt;
    const QPointF centre = _area->mapFromGlobal(_pointerRect.center());
    // Each square reaches 4 pixels past its tile on every side: for a tile of 64, slot 0 spans -4
    // to 68. Where squares meet or overlap, the lower slot wins.
    const qreal side = IconSelector::tileSide + 8;
    for (int slot = 0; slot < _slots.size(); ++slot) {
        const QRectF square(QPointF(_slots.at(slot)) - QPointF(4, 4), QSizeF(side, side));
        if (square.contains(centre))
            return slot;
    }
    return std::nullopt;
}

void IconMenuDrag::scrollAtPointer()
{
    const std::optional<int> slot = slotAtPointer();
    if (slot != _hover) {
        // Set before the callback, which reads the new slot back through `hover`.
        _hover = slot;
        if (_onHover)
            _onHover();
    }
    int direction = 0;
    if (_scroll && _scroll->verticalScrollBar()->maximum() > 0) {
        QWidget *view = _scroll->viewport();
        const QRectF shown(QPointF(view->mapToGlobal(QPoint(0, 0))), QSizeF(view->size()));
        if (_pointerRect.top() < shown.top())
            direction = -1;
        else if (_pointerRect.bottom() > shown.bottom())
            direction = 1;
    }
    _scrollDirection = direction;
    if (direction != 0 && !_autoScroll.active())
        _autoScroll = _scheduler->periodic(std::chrono::milliseconds(autoScrollIntervalMs), this,
                                           [this] { autoScrollStep(); });
    else if (direction == 0)
        _autoScroll.cancel();
}

void IconMenuDrag::autoScrollStep()
{
    if (!_dragged || !_scroll || _scrollDirection == 0) {
        _autoScroll.cancel();
        return;
    }
    QScrollBar *bar = _scroll->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + _scrollDirection * autoScrollVelocity);
    // The bar clamps its value, so no change means the end is reached.
    if (bar->value() == before) {
        _autoScroll.cancel();
        return;
    }
    if (_area)
        _over = _area->rect().contains(_area->mapFromGlobal(_pointer.toPoint()));
    scrollAtPointer();
}

void IconMenuDrag::stopScrolling()
{
    _autoScroll.cancel();
    _scrollDirection = 0;
    _pointerRect = QRectF();
    _over = false;
}

bool IconMenuDrag::eventFilter(QObject *watched, QEvent *event)
{
    // Installed only while a drag runs.
    const bool escape = event->type() == QEvent::KeyPress
                        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (_dragged && (escape || event->type() == QEvent::ApplicationDeactivate)) {
        if (_onCancel)
            _onCancel();
        // Escape is swallowed, so it cancels the drag without also reaching the menu; deactivation
        // is passed on.
        return escape;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quorvine::finance
