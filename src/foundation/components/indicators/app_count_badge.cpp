/*
 * Draws a count in a rounded red box and can keep that box over another widget's top-right corner.
 * Changes to the count, size or child end in sync, which resizes the badge, sets its visibility
 * when attached, and then calls place. An event filter on the child brings its moves, restacking,
 * visibility and reparenting back to these two methods. The badge has to share the child's parent,
 * because place works in that parent's coordinates.
 */
#include "foundation/components/indicators/app_count_badge.h"

#include "foundation/ui/app_text_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvine::foundation {

AppCountBadge::AppCountBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("app-count-badge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    sync();
}

AppCountBadge::~AppCountBadge()
{
    // _child is a QPointer, so it is null here if the child was destroyed first.
    if (_child)
        _child->removeEventFilter(this);
}

void AppCountBadge::setCount(int count)
{
    if (count == _count)
        return;
    _count = count;
    sync();
}

void AppCountBadge::setBadgeSize(qreal size)
{
    // Written as !(size > 0) so that NaN is refused along with zero and negative sizes.
    if (size == _size || !(size > 0))
        return;
    _size = size;
    sync();
}

void AppCountBadge::setOffset(QPoint offset)
{
    _offset = offset;
    place();
}

void AppCountBadge::attachTo(QWidget *child)
{
    if (_child == child)
        return;
    if (_child)
        _child->removeEventFilter(this);
    // Without this, the destruction of a former child would still delete the badge.
    disconnect(_childGone);
    _child = child;
    if (child) {
        // setParent hides a widget, so the sync below is also what makes the badge visible again.
        setParent(child->parentWidget());
        child->installEventFilter(this);
        // The badge means nothing without its child: it goes with it rather than staying over an empty place
        // (or, hidden, in a parent whose content is replaced over and over).
        _childGone = connect(child, &QObject::destroyed, this, [this] {
            hide();
            deleteLater();
        });
    }
    sync();
}

QFont AppCountBadge::badgeFont() const
{
    QFont font = this->font();
    // Scales from 10 px at size 14: size 16 gives 11.43, rounded to 11. The floor of 1 is there
    // because setPixelSize needs a positive size.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(10 * _size / 14))));
    font.setWeight(fontWeight(600));
    return font;
}

QSize AppCountBadge::sizeHint() const
{
    if (_count <= 0)
        return {0, 0};
    const qreal padding = 4 * _size / 14;
    const qreal text = QFontMetricsF(badgeFont()).horizontalAdvance(QString::number(_count));
    const int height = static_cast<int>(std::ceil(_size));
    // Never narrower than high, so a single digit gets a square box and longer numbers widen it.
    return {std::max(height, static_cast<int>(std::ceil(text + 2 * padding))), height};
}

void AppCountBadge::sync()
{
    setAccessibleName(_count > 0 ? QStringLiteral("%1 条待处理").arg(_count) : QString());
    // Must come before place, which uses the new width to align the right edge.
    setFixedSize(sizeHint());
    // Alone, the badge is shown or hidden by its caller; a count of 0 sizes it to nothing.
    if (_child)
        setVisible(_count > 0 && _child->isVisibleTo(_child->parentWidget()));
    place();
    update();
}

void AppCountBadge::place()
{
    if (!_child || !_child->parentWidget() || parentWidget() != _child->parentWidget())
        return;
    const QRect box = _child->geometry();
    // A child at x 100, 30 wide, with a 14 wide badge and offset (0, 2) puts the badge at x 116, 2
    // below the child's top.
    move(box.x() + box.width() - _offset.x() - width(), box.y() + _offset.y());
    // Raising the child would cover the badge; its ZOrderChange event leads back here.
    raise();
}

bool AppCountBadge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _child) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ZOrderChange:
            place();
            break;
        case QEvent::Show:
        case QEvent::Hide:
            sync();
            break;
        case QEvent::ParentChange:
            setParent(_child->parentWidget());
            sync();
            break;
        default:
            break;
        }
    }
    // The child's events are only observed, and go on to the child as usual.
    return QWidget::eventFilter(watched, event);
}

void AppCountBadge::paintEvent(QPaintEvent *)
{
    if (_count <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const qreal radius = _size / 7;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, QColor::fromRgba(0xFFFF6161u));
    painter.setFont(badgeFont());
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::number(_count));
}

} // namespace quorvine::foundation
