/*
 * Paints a row's background and keeps its vertical place as a base top plus a shown shift. The
 * animation changes only the shift and places the row again at each step, so the base top may
 * change while a shift runs. Dimming is a child overlay made on first use and then shown or
 * hidden, and it has to follow the row's size.
 */
#include "foundation/components/table/table_row.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace quorvine::foundation {

namespace {

// Paints the dimming backdrop over a row: the row then shows at 68 % over
// the backdrop, without a per-row opacity effect.
class DimOverlay final : public QWidget
{
public:
    explicit DimOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // Lets clicks through to the cells underneath the overlay.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QColor backdrop;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = backdrop;
        color.setAlphaF(0.32f);
        painter.fillRect(rect(), color);
    }
};

} // namespace

TableRow::TableRow(QWidget *parent)
    : QWidget(parent)
{
}

void TableRow::setColors(QColor surface, std::optional<QColor> color, bool dimmed, QColor dimBackdrop)
{
    _surface = std::move(surface);
    _color = std::move(color);
    _dimmed = dimmed;
    if (dimmed) {
        if (!_dimOverlay)
            _dimOverlay = new DimOverlay(this);
        // The cast holds because this method is the only place that assigns the overlay pointer.
        static_cast<DimOverlay *>(_dimOverlay)->backdrop = dimBackdrop;
        _dimOverlay->setGeometry(rect());
        _dimOverlay->show();
        // Cells added after the overlay was made would stack above it and stay undimmed.
        _dimOverlay->raise();
        _dimOverlay->update();
    } else if (_dimOverlay) {
        _dimOverlay->hide();
    }
    update();
}

void TableRow::setTargetShift(qreal shift, int durationMs)
{
    // A settled row asked for its present target starts no animation. The same target during a
    // running animation passes this check, so a duration of 0 can still cut the movement short.
    if (shift == _targetShift && (!_shiftAnimation || _shiftAnimation->state() != QAbstractAnimation::Running)) {
        if (_shownShift != shift) {
            _shownShift = shift;
            place();
        }
        return;
    }
    _targetShift = shift;
    if (durationMs <= 0) {
        if (_shiftAnimation)
            _shiftAnimation->stop();
        _shownShift = shift;
        place();
        return;
    }
    if (!_shiftAnimation) {
        _shiftAnimation = new QVariantAnimation(this);
        _shiftAnimation->setEasingCurve(QEasingCurve::OutCubic);
        connect(_shiftAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            _shownShift = value.toReal();
            place();
        });
    }
    _shiftAnimation->stop();
    _shiftAnimation->setDuration(durationMs);
    // Starts from where the row is now, not from the old target: a row at 20 on its way to 50 that
    // is sent back to 0 travels from 20 without a jump.
    _shiftAnimation->setStartValue(_shownShift);
    _shiftAnimation->setEndValue(shift);
    _shiftAnimation->start();
}

void TableRow::resetShift()
{
    // Stopped first, or the next animation step would write a shift back. The widget itself does
    // not move until place() is called.
    if (_shiftAnimation)
        _shiftAnimation->stop();
    _targetShift = 0;
    _shownShift = 0;
}

void TableRow::place()
{
    // Rounds the sum once: a base of 100.4 and a shift of 20.3 give 121, where rounding each part
    // would give 120.
    move(0, int(std::lround(_baseTop + _shownShift)));
    if (_dimOverlay)
        _dimOverlay->setGeometry(rect());
}

void TableRow::resizeEvent(QResizeEvent *)
{
    if (_dimOverlay)
        _dimOverlay->setGeometry(rect());
}

void TableRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), _surface);
    if (_color)
        painter.fillRect(rect(), *_color);
}

} // namespace quorvine::foundation
