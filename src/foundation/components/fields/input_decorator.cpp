/*
 * Lays out an input widget between optional icons and texts, and paints the fill, outline and
 * label around them. A new decoration or input goes through rebuild, which refills the row and
 * ends in restyle; focus, emptiness and error are flags set by the owner that merely trigger a
 * repaint. The paint code reads these flags together with the theme and the enabled state, so
 * colours are worked out anew at each paint. Room for the floating label is reserved as soon as
 * there is label text, so the layout stays still when the label moves.
 */
#include "foundation/components/fields/input_decorator.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvine::foundation {

namespace {

constexpr qreal floatingLabelSize = 12;
constexpr qreal restingLabelSize = 14;

// Wraps an icon in a holder, which becomes its parent through the layout. Deleting the holder
// therefore deletes the icon too. Without `box` the holder takes its size from the icon.
QWidget *iconBox(QWidget *icon, std::optional<QSize> box, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    if (box)
        holder->setFixedSize(*box);
    return holder;
}

} // namespace

InputDecorator::InputDecorator(QWidget *parent)
    : QWidget(parent)
    , _row(new QHBoxLayout(this))
{
    _row->setSpacing(0);
    // The height is fixed at the layout's hint, while the width takes what room there is.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    rebuild();
}

void InputDecorator::setDecoration(InputDecoration decoration)
{
    // Icons of the earlier decoration go with it.
    if (_prefixBox && _decoration.prefixIcon != decoration.prefixIcon)
        delete _prefixBox;
    if (_suffixBox && _decoration.suffixIcon != decoration.suffixIcon)
        delete _suffixBox;
    _decoration = std::move(decoration);
    rebuild();
}

void InputDecorator::setInput(QWidget *input)
{
    if (_input == input)
        return;
    // The former input is owned here and destroyed with the change. Passing null leaves the frame
    // without an input.
    delete _input;
    _input = input;
    if (input)
        input->setParent(this);
    rebuild();
}

// A repaint is enough here and in the two setters below, since none of these flags enters the
// layout. Unchanged values return early and cost no repaint.
void InputDecorator::setFocused(bool focused)
{
    if (_focused == focused)
        return;
    _focused = focused;
    update();
}

void InputDecorator::setEmpty(bool empty)
{
    if (_empty == empty)
        return;
    _empty = empty;
    update();
}

void InputDecorator::setErrorShown(bool error)
{
    if (_error == error)
        return;
    _error = error;
    update();
}

bool InputDecorator::labelFloats() const
{
    // An empty, unfocused field shows the label at rest inside the frame; focus or content lifts
    // it to the edge.
    return !_decoration.labelText.isEmpty() && (_focused || !_empty);
}

QString InputDecorator::visibleHint() const
{
    // Without a label the hint can always show. With one at rest it is held back, as both would
    // stand in the same place.
    if (_decoration.labelText.isEmpty() || labelFloats())
        return _decoration.hintText;
    return QString();
}

QMargins InputDecorator::contentPadding() const
{
    return _decoration.contentPadding.value_or(AppPalette::of(this).input.contentPadding);
}

QColor InputDecorator::borderColor() const
{
    const Theme &theme = AppPalette::of(this);
    // The order sets the priority: no outline, disabled, error, focus, plain. A field with an
    // error keeps the error colour while focused.
    if (!_decoration.bordered)
        return Qt::transparent;
    if (!isEnabled())
        return withOpacity(theme.colors.onSurface, 0.12);
    if (_error)
        return theme.input.errorBorderColor.isValid() ? theme.input.errorBorderColor : theme.colors.error;
    if (_focused)
        return theme.input.focusedBorderColor;
    return theme.input.borderColor;
}

QColor InputDecorator::fillColor() const
{
    const Theme &theme = AppPalette::of(this);
    // The caller's `filled` overrides the theme in both directions, so false also switches off a
    // fill that the theme asks for.
    if (!_decoration.filled.value_or(theme.input.filled))
        return Qt::transparent;
    const QColor fill = _decoration.fillColor.value_or(theme.input.fillColor);
    return isEnabled() ? fill : withOpacity(fill, 0.38);
}

QColor InputDecorator::labelColor() const
{
    const Theme &theme = AppPalette::of(this);
    if (!isEnabled())
        return withOpacity(theme.colors.onSurface, 0.38);
    if (_error)
        return theme.colors.error;
    if (_focused)
        return theme.textColor;
    return theme.colors.onSurfaceVariant;
}

QColor InputDecorator::textColor() const
{
    const Theme &theme = AppPalette::of(this);
    return isEnabled() ? theme.textColor : withOpacity(theme.colors.onSurface, 0.38);
}

QColor InputDecorator::hintColor() const
{
    return AppPalette::of(this).colors.onSurfaceVariant;
}

int InputDecorator::labelInset() const
{
    if (_decoration.labelText.isEmpty())
        return 0;
    // Measured with the floating font even while the label rests, so the inset does not jump when
    // the label moves. A label height of 15 gives 7.5, rounded up to 8.
    return int(std::ceil(QFontMetricsF(labelFont(true)).height() / 2));
}

QFont InputDecorator::labelFont(bool floating) const
{
    AppTextStyle style;
    style.family = AppPalette::of(this).fontFamily;
    // The caller can change the floating size alone; the resting size is fixed.
    style.size = floating ? _decoration.floatingLabelSize.value_or(floatingLabelSize) : restingLabelSize;
    return style.font(font());
}

void InputDecorator::rebuild()
{
    // takeAt hands over the layout item, which has to be deleted. The widgets are not owned by
    // their items: they stay children of the decorator and are added again below.
    while (_row->count() > 0)
        delete _row->takeAt(0);
    const QMargins padding = contentPadding();
    QMargins margins = padding;
    if (_decoration.prefixIcon) {
        // Built only if setDecoration dropped the earlier box or there was none; otherwise the
        // existing one goes back into the row.
        if (!_prefixBox)
            _prefixBox = iconBox(_decoration.prefixIcon, _decoration.prefixIconBox, this);
        // The icon's box reaches to the frame's edge and replaces the padding on this side.
        margins.setLeft(0);
        _row->addWidget(_prefixBox);
    }
    if (!_decoration.prefixText.isEmpty()) {
        if (!_prefixText) {
            _prefixText = new QLabel(this);
            _prefixText->setTextFormat(Qt::PlainText);
        }
        _prefixText->setText(_decoration.prefixText);
        _row->addWidget(_prefixText);
    } else if (_prefixText) {
        // The label is kept for later use, but must be hidden: no longer in the layout, it would
        // stay visible at its old place.
        _prefixText->hide();
    }
    // The stretch of 1 gives the input the width that icons and texts leave over.
    if (_input)
        _row->addWidget(_input, 1);
    if (!_decoration.suffixText.isEmpty()) {
        if (!_suffixText) {
            _suffixText = new QLabel(this);
            _suffixText->setTextFormat(Qt::PlainText);
        }
        _suffixText->setText(_decoration.suffixText);
        _row->addWidget(_suffixText);
    } else if (_suffixText) {
        _suffixText->hide();
    }
    if (_decoration.suffixIcon) {
        if (!_suffixBox)
            _suffixBox = iconBox(_decoration.suffixIcon, _decoration.suffixIconBox, this);
        margins.setRight(0);
        _row->addWidget(_suffixBox);
    }
    if (_prefixText)
        _prefixText->setVisible(!_decoration.prefixText.isEmpty());
    if (_suffixText)
        _suffixText->setVisible(!_decoration.suffixText.isEmpty());
    // A label floats on the outline's top edge, so the outline starts below
    // half its height.
    margins.setTop(margins.top() + labelInset());
    // A top padding of 10 with a label inset of 8 gives a top margin of 18, which keeps the input
    // centred in the outline and not in the whole widget.
    _row->setContentsMargins(margins);
    restyle();
}

void InputDecorator::restyle()
{
    for (QLabel *affix : {_prefixText, _suffixText}) {
        // Both pointers are null until a decoration first brings such a text.
        if (!affix)
            continue;
        QPalette palette = affix->palette();
        palette.setColor(QPalette::WindowText, hintColor());
        affix->setPalette(palette);
        affix->setFont(labelFont(false));
    }
    update();
}

void InputDecorator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = AppPalette::of(this);
    const qreal radius = theme.input.borderRadius;
    const qreal width = theme.input.borderWidth;
    const int inset = labelInset();
    // A pen paints half its width on either side of the path, so the path moves inwards by that
    // half to stay within the widget. With a width of 2 and an inset of 8 the path's top lies at
    // 9.
    const QRectF outline = QRectF(rect()).adjusted(width / 2, inset + width / 2, -width / 2, -width / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    const QColor fill = fillColor();
    if (fill.alpha() > 0)
        painter.fillPath(shape, fill);

    const bool floating = labelFloats();
    const QMargins padding = contentPadding();
    QRectF labelRect;
    if (!_decoration.labelText.isEmpty()) {
        const QFont font = labelFont(floating);
        const QFontMetricsF metrics(font);
        const qreal textWidth = metrics.horizontalAdvance(_decoration.labelText);
        // A resting label starts after the prefix icon, a floating one at the left padding above
        // it.
        const qreal x = (_decoration.prefixIcon && !floating && _prefixBox) ? _prefixBox->geometry().right() + 1
                                                                            : qreal(padding.left());
        // The floating label is centred on the outline's top: inset 8, text height 15 and width 2
        // give y = 8 - 7.5 + 1 = 1.5, with its middle at 9. At rest it is centred below the inset:
        // a height of 56 and text of 16 give y = 8 + (56 - 8 - 16) / 2 = 24.
        if (floating)
            labelRect = QRectF(x, inset - metrics.height() / 2 + width / 2, textWidth, metrics.height());
        else
            labelRect = QRectF(x, inset + (height() - inset - metrics.height()) / 2, textWidth, metrics.height());
    }

    const QColor border = borderColor();
    if (border.alpha() > 0 && width > 0) {
        // The clip set below must be undone before the label is drawn, because the label lies in
        // the very hole that is cut out.
        painter.save();
        if (floating) {
            // The outline leaves a gap around the floating label.
            const qreal gap = theme.input.labelGap;
            QPainterPath clip;
            clip.addRect(QRectF(rect()));
            QPainterPath hole;
            // A label from x = 12 to 52 with a gap of 4 leaves the outline open from 8 to 56.
            hole.addRect(labelRect.adjusted(-gap, 0, gap, 0));
            painter.setClipPath(clip.subtracted(hole));
        }
        painter.setPen(QPen(border, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, radius, radius);
        painter.restore();
    }
    if (!_decoration.labelText.isEmpty()) {
        // Has to be the font that `labelRect` was measured with, or the text would not fit its
        // rectangle.
        painter.setFont(labelFont(floating));
        painter.setPen(labelColor());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, _decoration.labelText);
    }
}

void InputDecorator::mousePressEvent(QMouseEvent *event)
{
    // Accepting ends the event here, so parent widgets do not see the press, even one with another
    // button that emits nothing.
    event->accept();
    if (event->button() == Qt::LeftButton && isEnabled())
        emit pressed();
}

void InputDecorator::changeEvent(QEvent *event)
{
    // The frame's colours depend on isEnabled(), so a change of it needs a repaint, which restyle
    // requests.
    if (event->type() == QEvent::EnabledChange)
        restyle();
    QWidget::changeEvent(event);
}

} // namespace quorvine::foundation
