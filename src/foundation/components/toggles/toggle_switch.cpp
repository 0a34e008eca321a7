/*
 * Paints an on/off switch and turns a click into a request to the owner, leaving the shown
 * position alone. The button base is not checkable, so _value is the one record of that position
 * and setValue the one place that changes it. The handler also decides whether the switch is
 * enabled. trackRect serves both the painting and the hit test, so clicks count within the bounds
 * of the painted track.
 */
#include "foundation/components/toggles/toggle_switch.h"

#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <exception>

namespace quorvine::foundation {

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("toggle-switch"));
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(boxSize);
    // Matches the missing handler; setOnChanged enables the switch.
    setEnabled(false);
    setAccessibleDescription(QString());
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_onChanged)
            return;
        // The handler may call setOnChanged and replace _onChanged while it runs; the copy keeps
        // the running function alive.
        const auto onChanged = _onChanged;
        try {
            onChanged(!_value);
        } catch (const std::exception &failure) {
            // Qt does not support exceptions passing through its signal and event code, so a
            // failure ends here as a log entry.
            qCWarning(lcFoundation) << "switch change handler failed:" << failure.what();
        }
    });
}

void ToggleSwitch::setValue(bool value)
{
    if (value == _value)
        return;
    _value = value;
    update();
}

void ToggleSwitch::setOnChanged(std::function<void(bool)> onChanged)
{
    _onChanged = std::move(onChanged);
    setEnabled(static_cast<bool>(_onChanged));
}

QRectF ToggleSwitch::trackRect() const
{
    // The smaller ratio wins so that the track fits both ways: 40/52 = 0.77 against 28/32 = 0.875
    // gives a track of 40 x 24.6, with about 1.7 px free above and below.
    const qreal scale = std::min(qreal(boxSize.width()) / trackSize.width(),
                                 qreal(boxSize.height()) / trackSize.height());
    const QSizeF track(trackSize.width() * scale, trackSize.height() * scale);
    return QRectF(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    return trackRect().contains(pos);
}

void ToggleSwitch::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::of(this);
    // A theme without switch settings gets the default ones.
    const SwitchSettings settings = theme.switches ? *theme.switches : SwitchSettings{};
    const bool enabled = isEnabled();
    const QRectF track = trackRect();
    const qreal scale = track.width() / trackSize.width();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath trackPath;
    const qreal outline = 2 * scale;
    // Half the outline's width inwards keeps the stroke inside the track.
    const QRectF inner = track.adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
    trackPath.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.fillPath(trackPath, settings.track(_value, enabled, theme.colors));
    const QColor outlineColor = settings.trackOutline(_value, enabled, theme.colors);
    if (outlineColor.alpha() > 0) {
        painter.setPen(QPen(outlineColor, outline));
        painter.drawPath(trackPath);
    }
    const qreal diameter = thumbDiameter() * scale;
    // The thumb's centre lies half the track's height from its end, 12.3 px in a 24.6 px track.
    // That leaves the same gap to the end as above and below, for the 12.3 px thumb when off and
    // the 18.5 px one when on.
    const qreal centreX = _value ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    const QPointF centre(centreX, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(settings.thumb(_value, enabled, theme.colors));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(theme.colors.primary, 0.5), 1));
        // The ring lies one pixel outside the track, and its radius grows by one to stay parallel
        // to it.
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

} // namespace quorvine::foundation
