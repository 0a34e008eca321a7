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
    _sweep->setLoopCount(-1);
    connect(_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant &phase) {
        _phase = phase.toReal();
        update();
    });
    WorkspaceAppearance::watch(this, [this] { update(); });
}

void AppProgressBar::setValue(std::optional<qreal> value)
{
    if (value)
        value = std::clamp<qreal>(*value, 0.0, 1.0);
    if (value == _value)
        return;
    _value = value;
    updateAnimation();
    update();
}

QSize AppProgressBar::sizeHint() const
{
    return {200, 6};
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
    const bool run = indeterminate() && isVisible() && !UiMetrics::instance().reducedMotion();
    if (run && _sweep->state() != QAbstractAnimation::Running)
        _sweep->start();
    else if (!run && _sweep->state() == QAbstractAnimation::Running)
        _sweep->stop();
}

void AppProgressBar::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0, (height() - 6) / 2.0, width(), 6);
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, 3, 3);
    painter.fillPath(trackShape, withOpacity(theme.colors.primary, 0.16));
    QRectF bar = track;
    if (_value) {
        bar.setWidth(track.width() * *_value);
    } else {
        // A third of the track sweeping across; a fixed middle third when
        // motion is reduced.
        const qreal segment = track.width() / 3;
        const qreal phase = UiMetrics::instance().reducedMotion() ? 0.5 : _phase;
        bar = QRectF(track.left() - segment + phase * (track.width() + segment), track.top(), segment, track.height())
                  .intersected(track);
    }
    if (bar.width() <= 0)
        return;
    painter.setClipPath(trackShape);
    QPainterPath barShape;
    barShape.addRoundedRect(bar, 3, 3);
    painter.fillPath(barShape, theme.colors.primary);
}

} // namespace quorvine::foundation
