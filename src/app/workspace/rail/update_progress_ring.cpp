/*
 * Wraps a child widget and lays a progress ring over it while an observed value holds a
 * percentage. `setProgress` swaps the observed source, and each change of it leads to `sync`,
 * which colours, fills, shows or hides the ring.
 */
#include "app/workspace/rail/update_progress_ring.h"

#include "foundation/components/indicators/ring_progress.h"

namespace quorvine::app {

UpdateProgressRing::UpdateProgressRing(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , _child(child)
    , _ring(new foundation::RingProgress(this))
{
    _child->setParent(this);
    _ring->setObjectName(QStringLiteral("rail-update-progress"));
    _ring->setAccessibleName(QStringLiteral("正在下载更新"));
    _ring->setStrokeWidth(2.5);
    _ring->hide();
    // The size is taken from the child once, here; a later change of its hint does not resize this
    // box.
    setFixedSize(_child->sizeHint());
    sync();
}

void UpdateProgressRing::setProgress(Progress *progress)
{
    if (progress == _progress)
        return;
    // The old source must be disconnected first, or its changes would go on triggering updates
    // here.
    QObject::disconnect(_progressConnection);
    _progress = progress;
    if (progress)
        _progressConnection = connect(progress, &foundation::ObservableValueBase::changed, this, [this] { sync(); });
    sync();
}

void UpdateProgressRing::setLight(bool light)
{
    _light = light;
    sync();
}

QSize UpdateProgressRing::sizeHint() const
{
    return _child->sizeHint();
}

void UpdateProgressRing::resizeEvent(QResizeEvent *)
{
    _child->setGeometry(rect());
    _ring->setGeometry(rect());
}

void UpdateProgressRing::sync()
{
    _ring->setTrackColor(QColor::fromRgba(_light ? 0xFFDDDDDD : 0xFF444444));
    _ring->setArcColor(_light ? QColor::fromRgba(0xFF222222) : QColor(Qt::white));
    // The source is held by a `QPointer`, so a destroyed one reads as null and counts as no
    // progress.
    const std::optional<int> value = _progress ? _progress->value() : std::nullopt;
    if (!value) {
        _ring->hide();
        return;
    }
    // Values outside the percentage range are clamped: 130 becomes 100 and -5 becomes 0.
    _ring->setValue(qBound(0, *value, 100));
    _ring->setGeometry(rect());
    _ring->show();
    _ring->raise();
}

} // namespace quorvine::app
