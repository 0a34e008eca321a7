/*
 * Paints a rounded track with either a bar for the value or a segment that sweeps across it. The
 * looping animation only advances _phase and asks for a repaint; paintEvent turns the phase into a
 * position. updateAnimation decides whether it runs, and is called when the value changes and when
 * the widget is shown or hidden.
 */
#include "foundation/components/indicators/app_progress_bar.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace quorvine::foundation {

AppProgressBar::AppProgressBar(QWidget *parent)
    : QWidget(parent)
    , _sweep(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _sweep->setStartValue(0.0);
    _sweep->setEndValue(1.0);
    _sweep->setDuration(1400);
    // Loops without end until updateAnimation stops it.
    _sweep->setLoopCount(-1);
    connect(_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &phase) {
        _phase = phase.toReal();
        update();
    });
    WorkspaceAppearance::watch(this, [this] { update(); });
}

void AppProgressBar::setValue(std::optional<qreal> value)
{
    // Clamped before the comparison, so 1.5 set on a full bar counts as no change.
    if (value)
        value = std::clamp<qreal>(*value, 0.0, 1.0);
    if (value == _value)
        return;
    _value = value;
    updateAnimation();
    update();
}

void AppProgressBar::setBarHeight(int height, qreal radius)
{
    _barHeight = std::max(1, height);
    _radius = std::max<qreal>(0, radius);
    // The size hint carries the bar height, and the fixed vertical policy makes the layout follow
    // it.
    updateGeometry();
    update();
}

void AppProgressBar::setBarColor(std::optional<QColor> color)
{
    _barColor = std::move(color);
    update();
}

void AppProgressBar::setTrackColor(std::optional<QColor> color)
{
    _trackColor = std::move(color);
    update();
}

QColor AppProgressBar::barColor() const
{
    return _barColor.value_or(AppPalette::of(this).colors.primary);
}

QColor AppProgressBar::trackColor() const
{
    // Derived from barColor(), so a custom bar colour also tints a track that has no colour of its
    // own.
    return _trackColor.value_or(withOpacity(barColor(), 0.16));
}

QSize AppProgressBar::sizeHint() const
{
    return {200, _barHeight};
}

void AppProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void AppProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void AppProgressBar::updateAnimation()
{
    // Runs only while there is motion to see: no value, visible, and motion not reduced. The state
    // checks below let this be called repeatedly without restarting a running sweep.
    const bool run = indeterminate() && isVisible() && !UiMetrics::instance().reducedMotion();
    if (run && _sweep->state() != QAbstractAnimation::Running)
        _sweep->start();
    else if (!run && _sweep->state() == QAbstractAnimation::Running)
        _sweep->stop();
}

void AppProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the bar in a taller widget: height 10 with a 6 high bar starts at y 2.
    const QRectF track(0, (height() - _barHeight) / 2.0, width(), _barHeight);
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, _radius, _radius);
    painter.fillPath(trackShape, trackColor());
    QRectF bar = track;
    if (_value) {
        bar.setWidth(track.width() * *_value);
    } else {
        // A third of the track sweeping across; a fixed middle third when
        // motion is reduced.
        const qreal segment = track.width() / 3;
        const qreal phase = UiMetrics::instance().reducedMotion() ? 0.5 : _phase;
        // On a 300 wide track the segment is 100 wide: phase 0 puts it at -100, 0.5 at 100 and 1
        // at 300. Both ends lie outside the track, so the jump back at each loop is not seen.
        bar = QRectF(track.left() - segment + phase * (track.width() + segment), track.top(), segment, track.height())
                  .intersected(track);
    }
    if (bar.width() <= 0)
        return;
    // Keeps a bar that is narrow or partly swept in from spilling over the track's rounded ends.
    painter.setClipPath(trackShape);
    QPainterPath barShape;
    barShape.addRoundedRect(bar, _radius, _radius);
    painter.fillPath(barShape, barColor());
}

} // namespace quorvine::foundation
