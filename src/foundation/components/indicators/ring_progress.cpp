/*
 * Draws a progress bar's value as a ring and describes it to assistive technology in its own
 * words. Range and value stay in QProgressBar; fraction turns them into the share that paintEvent
 * draws. The first ring constructed installs a factory through which Qt obtains the accessible
 * interface.
 */
#include "foundation/components/indicators/ring_progress.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace quorvine::foundation {

namespace {

//! Reports the value as the percentage shown ("37%"); Qt's own progress
//! interface gives the bare number.
class RingProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit RingProgressAccessible(RingProgress *ring)
        : QAccessibleWidget(ring, QAccessible::ProgressBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Reads value() directly, which is a percentage in the 0 to 100 range set by the
        // constructor.
        if (t == QAccessible::Value)
            return QString::number(ring()->value()) + QLatin1Char('%');
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is the second base class, so the cast is needed to adjust the
        // pointer before it becomes a void pointer.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return ring()->value(); }
    // The ring only displays progress, so requests to change it are ignored.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return ring()->maximum(); }
    QVariant minimumValue() const override { return ring()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    RingProgress *ring() const { return static_cast<RingProgress *>(widget()); }
};

QAccessibleInterface *ringProgressAccessible(const QString &className, QObject *object)
{
    // Must match the meta-object's full class name: after a rename of the class or namespace this
    // would stop matching without a compile error. Null leaves other classes to other factories.
    if (className == QLatin1String("quorvine::foundation::RingProgress") && object && object->isWidgetType())
        return new RingProgressAccessible(static_cast<RingProgress *>(object));
    return nullptr;
}

} // namespace

RingProgress::RingProgress(QWidget *parent)
    : QProgressBar(parent)
{
    // A function-local static, so the factory is installed once however many rings are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ringProgressAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setRange(0, 100);
    setValue(0);
    setFormat(QStringLiteral("%p%"));
    setTextVisible(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RingProgress::setStrokeWidth(qreal width)
{
    _strokeWidth = qMax<qreal>(0, width);
    update();
}

void RingProgress::setTrackColor(const QColor &color)
{
    _trackColor = color;
    update();
}

void RingProgress::setArcColor(const QColor &color)
{
    _arcColor = color;
    update();
}

qreal RingProgress::fraction() const
{
    // Widened to 64 bits, as a range from a large negative to a large positive int would overflow.
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0)
        return 0;
    // Value 30 in the range 20 to 60 gives 10 / 40 = 0.25. The bounds also catch a reset bar,
    // whose value lies below its minimum.
    return qBound<qreal>(0, qreal(qint64(value()) - minimum()) / span, 1);
}

void RingProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    // The stroke is centred on the path, so half of it lies outside the circle.
    const qreal inset = _strokeWidth / 2;
    // A 60 x 40 widget with stroke 2.5 gets a circle 37.5 across at (11.25, 1.25), so the outer
    // edge of the stroke just touches top and bottom.
    const QRectF circle(QPointF((width() - side) / 2 + inset, (height() - side) / 2 + inset),
                        QSizeF(side - _strokeWidth, side - _strokeWidth));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(_trackColor, _strokeWidth));
    painter.drawEllipse(circle);
    const qreal share = fraction();
    if (share <= 0)
        return;
    // A flat cap ends the arc exactly at its share; the pen's default square cap would overshoot.
    // The span is negative to run clockwise: 0.37 gives -2131 sixteenths.
    painter.setPen(QPen(_arcColor, _strokeWidth, Qt::SolidLine, Qt::FlatCap));
    // Qt's angles are in 1/16 degree, counter-clockwise from three o'clock.
    painter.drawArc(circle, 90 * 16, -qRound(share * 360 * 16));
}

} // namespace quorvine::foundation
