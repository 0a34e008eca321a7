#pragma once

#include "foundation/async/scheduler.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QScrollArea;
class QWidget;

namespace quorvine::finance {

//! One tile drag inside the icon menu, tracked by hand: the picture that
//! follows the pointer, the slot under it (a 72 × 72 square around each
//! slot, tested only over the tile area), and the scrolling near the menu's
//! edges. It knows slots by number; the selector knows the icons.
class IconMenuDrag final : public QObject
{
    Q_OBJECT

public:
    //! `onHover` runs whenever the hover slot changes, `onCancel` when
    //! Escape or leaving the application ends the drag.
    IconMenuDrag(std::function<void()> onHover, std::function<void()> onCancel, QObject *parent = nullptr);
    ~IconMenuDrag() override;

    void setScheduler(foundation::Scheduler &scheduler) { _scheduler = &scheduler; }

    bool active() const { return _dragged.has_value(); }
    std::optional<int> dragged() const { return _dragged; }
    std::optional<int> hover() const { return _hover; }
    bool isAutoScrolling() const { return _autoScroll.active(); }

    //! Lifts the tile of slot `index` (`picture` shown over `layer`) out of
    //! `slotCount` slots of `area`, which `scroll` scrolls.
    void start(int index, int slotCount, const QPixmap &picture, QPointF global, QPoint grabOffset, QWidget *area,
               QScrollArea *scroll, QWidget *layer);
    void move(QPointF global);
    //! The slot under `global`, if any; the drag stays until `end`.
    std::optional<int> dropSlot(QPointF global);
    //! Forgets the drag; answers the slot that was dragged.
    std::optional<int> end();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<int> slotAtPointer() const;
    void scrollAtPointer();
    void autoScrollStep();
    void stopScrolling();

    std::function<void()> _onHover;
    std::function<void()> _onCancel;
    std::optional<int> _dragged;
    std::optional<int> _hover;
    QList<QPoint> _slots;
    QPointF _pointer;
    QRectF _pointerRect;
    bool _over = false;
    QPoint _grabOffset;
    QPointer<QWidget> _area;
    QPointer<QScrollArea> _scroll;
    QPointer<QWidget> _layer;
    QPointer<QLabel> _preview;
    foundation::Scheduler *_scheduler = &foundation::Scheduler::system();
    foundation::ScheduledCall _autoScroll;
    int _scrollDirection = 0;
};

} // namespace quorvine::finance
