/*
 * Counts left presses on a label and runs a callback at the fifth; too long a pause, or a press
 * elsewhere in the same window, sets the count back to zero.
 */
#include "finance/ui/flows/raw_data_title.h"

#include <QApplication>
#include <QMouseEvent>

namespace quorvine::finance {

RawDataTitle::RawDataTitle(const QString &title, std::function<void()> onTrigger, foundation::Scheduler *scheduler,
                           QWidget *parent)
    : QLabel(title, parent)
    , _onTrigger(std::move(onTrigger))
    , _scheduler(scheduler ? *scheduler : foundation::Scheduler::system())
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // The tap target is no control of its own to assistive tools.
    setAccessibleName(title);
    setAccessibleDescription(QString());
    // Presses elsewhere in the window reset the count.
    qApp->installEventFilter(this);
}

RawDataTitle::~RawDataTitle()
{
    _resetTimer.cancel();
}

void RawDataTitle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tap();
    event->accept();
}

bool RawDataTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched != this && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Presses in other windows leave the count alone, as do those on the label's own children.
        if (widget->window() == window() && !isAncestorOf(widget))
            reset();
    }
    return QLabel::eventFilter(watched, event);
}

void RawDataTitle::tap()
{
    _resetTimer.cancel();
    ++_count;
    if (_count >= taps) {
        // Cleared before the callback, so a press handled while it still runs starts a new count.
        _count = 0;
        if (_onTrigger)
            _onTrigger();
        return;
    }
    // Each press restarts the wait: presses at 0, 400, 800, 1200 and 1600 ms trigger, while after
    // a 600 ms gap the next press counts as the first.
    _resetTimer = _scheduler.singleShot(tapWindow, this, [this] { _count = 0; });
}

void RawDataTitle::reset()
{
    _resetTimer.cancel();
    _count = 0;
}

} // namespace quorvine::finance
