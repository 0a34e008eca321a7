/*
 * Makes a stock checkbox display a state that its owner holds. Qt's click handling still runs and
 * emits clicked, but nextCheckState is empty, so a click leaves the mark alone and ends in
 * _onToggle. The enabled state is worked out in syncEnabled from the handler and the usable flag.
 * Painting takes the geometry and the text label from the style and draws the box and its mark by
 * hand.
 */
#include "foundation/components/toggles/model_check_box.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quorvine::foundation {

ModelCheckBox::ModelCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(Qt::Unchecked);
    setFocusPolicy(Qt::StrongFocus);
    // Qt calls nextCheckState before it emits clicked, so the handler still reads the state from
    // before the click.
    connect(this, &QCheckBox::clicked, this, [this] {
        if (_onToggle)
            _onToggle();
    });
    // There is no handler yet, so the box starts out disabled.
    syncEnabled();
}

void ModelCheckBox::setState(std::optional<bool> state)
{
    // The empty case is tested first, because reading *state without a value is undefined.
    setCheckState(!state ? Qt::PartiallyChecked : (*state ? Qt::Checked : Qt::Unchecked));
}

std::optional<bool> ModelCheckBox::state() const
{
    switch (checkState()) {
    case Qt::Checked:
        return true;
    case Qt::Unchecked:
        return false;
    default:
        return std::nullopt;
    }
}

void ModelCheckBox::setOnToggle(std::function<void()> onToggle)
{
    _onToggle = std::move(onToggle);
    syncEnabled();
}

void ModelCheckBox::setUsable(bool usable)
{
    _usable = usable;
    syncEnabled();
}

void ModelCheckBox::nextCheckState()
{
    // The state is the model's: a click asks, the owner answers with setState.
}

bool ModelCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void ModelCheckBox::paintEvent(QPaintEvent *)
{
    QStyleOptionButton option;
    initStyleOption(&option);
    QStylePainter painter(this);
    if (!text().isEmpty()) {
        option.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        painter.drawControl(QStyle::CE_CheckBoxLabel, option);
        // The label's rectangle replaced option.rect above; the indicator has to be placed from
        // the whole widget again.
        initStyleOption(&option);
    }
    // The inset is half the 1.5 px pen, which keeps the stroke of an empty box inside the
    // indicator's rectangle. The filled box has no pen and is grown back by the same amount.
    const QRectF box = QRectF(style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this))
                           .adjusted(0.75, 0.75, -0.75, -0.75);
    const ColorScheme &colors = AppPalette::of(this).colors;
    const qreal opacity = isEnabled() ? 1.0 : 0.38;
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(colors.primary, 0.5), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(-2, -2, 2, 2), 4, 4);
    }
    const Qt::CheckState state = checkState();
    if (state == Qt::Unchecked) {
        // The outline role is a divider's colour, too faint for a box's only
        // edge: the muted text colour keeps the box plain in both themes,
        // also when it cannot change.
        const QColor edge = colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.outline;
        painter.setPen(QPen(withOpacity(edge, isEnabled() ? 1.0 : 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 2, 2);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(colors.primary, opacity));
    painter.drawRoundedRect(box.adjusted(-0.75, -0.75, 0.75, 0.75), 2, 2);
    painter.setPen(QPen(colors.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The marks are placed in fractions of the width, for the vertical too, so the box is taken to
    // be square. With a width of 16 the tick runs from (3.5, 8.3) over (6.7, 11.5) to (12.5, 4.8).
    const qreal w = box.width();
    const QPointF o = box.topLeft();
    if (state == Qt::PartiallyChecked) {
        painter.drawLine(o + QPointF(w * 0.25, w * 0.5), o + QPointF(w * 0.75, w * 0.5));
        return;
    }
    QPainterPath tick;
    tick.moveTo(o + QPointF(w * 0.22, w * 0.52));
    tick.lineTo(o + QPointF(w * 0.42, w * 0.72));
    tick.lineTo(o + QPointF(w * 0.78, w * 0.3));
    // drawPath would also fill the open tick with the brush left from the box.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

void ModelCheckBox::syncEnabled()
{
    // The two inputs are kept apart, so setUsable(false) outlasts a later setOnToggle. A direct
    // setEnabled is overwritten by the next call here.
    setEnabled(_usable && _onToggle);
}

} // namespace quorvine::foundation
