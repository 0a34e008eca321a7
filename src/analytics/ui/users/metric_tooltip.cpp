/*
 * Shows a hover bubble for one child widget by filtering that child's events. Enter builds a fresh
 * frame in the child's window, mouse moves shift it when it follows the pointer, and Leave or Hide
 * takes it down. Each showing picks a TooltipPosition from the child's rectangle, and the layout
 * step then sizes and places the frame from it. The tooltip object belongs to the child while the
 * frame belongs to the window, so the frame has to be deleted separately.
 */
#include "analytics/ui/users/metric_tooltip.h"

#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QEnterEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace quorvine::analytics {

MetricTooltip *MetricTooltip::attach(QWidget *child, QString title, QString message, bool anchored)
{
    return new MetricTooltip(child, std::move(title), std::move(message), anchored);
}

MetricTooltip::MetricTooltip(QWidget *child, QString title, QString message, bool anchored)
    : QObject(child)
    , _child(child)
    , _title(std::move(title))
    , _message(std::move(message))
    , _anchored(anchored)
{
    child->setAttribute(Qt::WA_Hover);
    // Qt sends moves without a pressed button only to widgets that track the mouse, and a bubble
    // that follows the pointer needs them.
    if (!anchored)
        child->setMouseTracking(true);
    child->installEventFilter(this);
    announce();
}

MetricTooltip::~MetricTooltip()
{
    // The bubble lives in the window, which may outlive the child.
    delete _bubble;
}

void MetricTooltip::setTexts(QString title, QString message)
{
    _title = std::move(title);
    _message = std::move(message);
    announce();
    // A bubble on screen is changed in place and laid out again, since new text changes its size.
    // With none, the next showing reads the new texts.
    if (_bubble) {
        _titleLabel->setText(_title);
        _messageLabel->setText(_message);
        layOut();
    }
}

QFrame *MetricTooltip::bubble() const
{
    return _bubble && _bubble->isVisible() ? _bubble.data() : nullptr;
}

void MetricTooltip::announce()
{
    _child->setAccessibleName(_title + QStringLiteral("，") + _message);
}

bool MetricTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _child)
        return false;
    switch (event->type()) {
    case QEvent::Enter: {
        // Stays empty for an anchored bubble. Otherwise it is the pointer's y in window
        // coordinates, the same space as the anchor rectangle built in show().
        std::optional<qreal> pointer;
        if (!_anchored) {
            const QPointF local = static_cast<QEnterEvent *>(event)->position();
            pointer = _child->mapTo(_child->window(), local.toPoint()).y();
        }
        show(pointer);
        break;
    }
    case QEvent::MouseMove:
        if (!_anchored && _bubble) {
            const QPointF local = static_cast<QMouseEvent *>(event)->position();
            _pointerY = _child->mapTo(_child->window(), local.toPoint()).y();
            layOut();
        }
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        hide();
        break;
    default:
        break;
    }
    // The filter only watches: false lets the child handle the event as usual.
    return false;
}

void MetricTooltip::show(std::optional<qreal> pointerY)
{
    _pointerY = pointerY;
    QWidget *window = _child->window();
    // A child that is itself the window has no surrounding widget to hold the bubble, so nothing
    // is shown.
    if (!window || window == _child)
        return;
    // Rebuilt on each showing: the form (wide or narrow) depends on where the
    // child is now.
    delete _bubble;
    const bool light = foundation::WorkspaceAppearance::isLight(_child);
    auto *bubble = new QFrame(window);
    bubble->setObjectName(bubbleKey);
    // Otherwise a bubble under the pointer would take it from the child, whose Leave event would
    // hide the bubble again.
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    bubble->setAttribute(Qt::WA_StyledBackground);
    bubble->setMinimumHeight(42);
    // QLabel is a QFrame too, so the selector names the object to keep this background off the two
    // labels.
    bubble->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border-radius: 5px; }").arg(bubbleKey));
    auto *shadow = new QGraphicsDropShadowEffect(bubble);
    shadow->setColor(QColor(0, 0, 0, 51));
    shadow->setBlurRadius(5);
    shadow->setOffset(0, 0);
    bubble->setGraphicsEffect(shadow);

    auto *title = new QLabel(_title, bubble);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: #444444;"));
    auto *message = new QLabel(_message, bubble);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("font-size: 12px; color: black; background: %1; border-radius: 2px;"
                                          " padding: 2px 4px;")
                               .arg(light ? QStringLiteral("#FEFFEE") : QStringLiteral("#EEEEEE")));
    _bubble = bubble;
    _titleLabel = title;
    _messageLabel = message;

    const QRect anchor(_child->mapTo(window, QPoint(0, 0)), _child->size());
    _position = TooltipPosition::create(QRectF(anchor), window->width(), _pointerY);
    QBoxLayout *layout = nullptr;
    if (_position->wideForm()) {
        layout = new QHBoxLayout(bubble);
        layout->setSpacing(10);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(title, 0, Qt::AlignVCenter);
        layout->addWidget(message, 1, Qt::AlignVCenter);
    } else {
        layout = new QVBoxLayout(bubble);
        layout->setSpacing(4);
        layout->setContentsMargins(8, 6, 8, 6);
        layout->addWidget(title, 0, Qt::AlignLeft);
        layout->addWidget(message, 0, Qt::AlignLeft);
    }
    // Runs once both labels are in the layout and before show(), so the bubble first appears at
    // its final size and place.
    layOut();
    bubble->show();
    bubble->raise();
}

void MetricTooltip::layOut()
{
    if (!_bubble || !_position)
        return;
    QWidget *window = _child->window();
    _position->pointerY = _pointerY;
    const QSize area = window->size();
    const QSizeF largest = _position->maximumSize(QSizeF(area));
    // An infinite width means no limit. It is replaced before the cast, because converting
    // infinity to int is undefined.
    const int widest = qIsInf(largest.width()) ? QWIDGETSIZE_MAX : int(largest.width());
    _bubble->setMaximumSize(QSize(widest, int(largest.height())));
    // A wrapped message is as tall as its width makes it.
    const QSize hint = _bubble->sizeHint();
    const int width = std::min(hint.width(), widest);
    const int height = _bubble->hasHeightForWidth() ? _bubble->heightForWidth(width) : hint.height();
    // The inner max keeps the upper bound from falling below 42, which std::clamp requires. With a
    // largest height of 30 both bounds are 42; with 200, a height of 60 stays 60.
    _bubble->resize(width, std::clamp(height, 42, std::max(42, int(largest.height()))));
    _bubble->move(_position->place(QSizeF(area), QSizeF(_bubble->size())).toPoint());
}

void MetricTooltip::hide()
{
    if (_bubble) {
        _bubble->hide();
        // This runs inside event handling, so the frame is freed later, from the event loop.
        _bubble->deleteLater();
    }
    // The QPointer clears itself only at the actual deletion. Until then setTexts() would still
    // reach the dismissed frame.
    _bubble = nullptr;
    _position.reset();
}

} // namespace quorvine::analytics
