/*
 * Draws a row of segments on a rounded track, one of them filled as the selected one. The
 * selection belongs to the owner: a click only reports its key, and the look moves when setValue()
 * is called. setValue() passes the new state to the segments, each of which fades its own fill
 * fraction, and that fraction drives the painting of shadow and thumb.
 */
#include "finance/ui/flows/segments.h"

#include "finance/ui/sheet_colors.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/ui_metrics.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

namespace quorvine::finance {

using namespace foundation;

Segment::Segment(const QString &key, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , _key(key)
    , _animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("finance-segment-") + key);
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _animation->setEasingCurve(QEasingCurve::Linear);
    // Each step stores the fraction as well as repainting, so a fade that is interrupted knows
    // where it stands.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _fill = value.toReal();
        update();
    });
    WorkspaceAppearance::watch(this, [this] { update(); });
}

// The fade starts from the fill as it is now, not from the opposite end. A segment deselected
// while 0.4 filled runs from 0.4 to 0, without a jump.
void Segment::setSelected(bool selected)
{
    // Checked without a click: the state reaches accessibility, nothing else.
    setChecked(selected);
    const qreal target = selected ? 1 : 0;
    // Stopped before the branch below, or a running fade would overwrite a fill that is set at
    // once.
    _animation->stop();
    const auto duration = UiMetrics::animation(std::chrono::milliseconds(160));
    // A widget not on screen takes its end state directly; this covers the first setValue() in the
    // constructor of `Segments`.
    if (duration.count() <= 0 || !isVisible()) {
        _fill = target;
        update();
        return;
    }
    _animation->setDuration(int(duration.count()));
    _animation->setStartValue(_fill);
    _animation->setEndValue(target);
    _animation->start();
}

QSize Segment::sizeHint() const
{
    return {80, 28};
}

void Segment::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    if (_fill > 0) {
        // A soft shadow one pixel down, then the thumb.
        QPainterPath shadow;
        // The thumb ends one pixel above the bottom edge, which leaves the shadow room to show
        // inside the widget.
        shadow.addRoundedRect(box.adjusted(0.5, 1.5, -0.5, 0), 6, 6);
        // The shadow fades along with the thumb: at half fill its alpha is int(15.5) = 15, at full
        // fill 31.
        painter.fillPath(shadow, QColor(0, 0, 0, int(31 * _fill)));
        QPainterPath thumb;
        thumb.addRoundedRect(box.adjusted(0, 0, 0, -1), 6, 6);
        QColor fill = SheetColors::of(this).segmentThumb;
        // Multiplied with the colour's own alpha, so a translucent thumb colour stays translucent
        // at full fill.
        fill.setAlphaF(fill.alphaF() * _fill);
        painter.fillPath(thumb, fill);
    }
    QFont font = this->font();
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(AppPalette::forAppearance(this).textColor);
    // Leaves four pixels free on either side of the centred text: a segment 80 wide elides at 72.
    const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, width() - 8);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

Segments::Segments(QString value, Options options, std::function<void(QString)> onChanged, QWidget *parent)
    : QWidget(parent)
    , _value(std::move(value))
    , _onChanged(std::move(onChanged))
{
    setFixedHeight(32);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (const auto &[key, label] : std::as_const(options)) {
        auto *segment = new Segment(key, label);
        // The closure keeps a copy because `key` refers into the options, which end with the
        // constructor.
        const QString tapped = key;
        connect(segment, &QAbstractButton::clicked, this, [this, tapped] {
            // The look follows the owner's value, not the click.
            for (Segment *each : std::as_const(_segments))
                each->setChecked(each->key() == _value);
            if (_onChanged) {
                // Called through a local copy, so a handler that calls setOnChanged() does not
                // destroy the function while it is running.
                const std::function<void(QString)> onChanged = _onChanged;
                onChanged(tapped);
            }
        });
        row->addWidget(segment, 1);
        _segments.append(segment);
    }
    WorkspaceAppearance::watch(this, [this] { update(); });
    // Only now do the segments exist, so this is where the initial value reaches them.
    setValue(_value);
}

// Does not call _onChanged, so an owner may call it from within its own handler without a loop. A
// value that matches no key leaves all segments unselected.
void Segments::setValue(QString value)
{
    _value = std::move(value);
    for (Segment *segment : std::as_const(_segments))
        segment->setSelected(segment->key() == _value);
}

void Segments::setOnChanged(std::function<void(QString)> onChanged)
{
    _onChanged = std::move(onChanged);
}

Segment *Segments::segment(const QString &key) const
{
    for (Segment *segment : _segments) {
        if (segment->key() == key)
            return segment;
    }
    return nullptr;
}

void Segments::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(track, SheetColors::of(this).segmentTrack);
}

} // namespace quorvine::finance
