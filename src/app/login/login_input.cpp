/*
 * Wraps the kit's text field in a pill-shaped login input and paints the parts it has switched off
 * in the kit. The constructor turns off the frame's fill and border and puts event filters on the
 * decorator, the error line and the editor. eventFilter() does the rest: paint events draw the
 * fill under the frame and replace the error text, while focus and appearance changes of the
 * editor refresh a label that shows the hint when the field is focused and empty.
 */
#include "app/login/login_input.h"

#include "app/login/login_appearance.h"
#include "foundation/components/fields/input_decorator.h"
#include "foundation/components/fields/input_error_text.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvine::app {

using foundation::AppTextField;
using foundation::AppTextFieldOptions;
using foundation::InputDecoration;

LoginInput::LoginInput(LoginInputOptions options, QWidget *parent)
    : QWidget(parent)
    , _fill(LoginAppearance::theme().inputFillColor)
{
    const LoginTheme &theme = LoginAppearance::theme();
    AppTextFieldOptions field;
    field.obscureText = options.obscured;
    field.keyboardType = options.keyboardType;
    field.textAlign = Qt::AlignHCenter;
    field.style = theme.bodyLarge;
    field.cursorColor = LoginAppearance::cursorColor();
    field.maxLines = 1;
    // The pill is painted here: the kit's frame draws neither fill nor line.
    InputDecoration decoration;
    decoration.hintText = options.hintText;
    decoration.filled = false;
    decoration.bordered = false;
    decoration.contentPadding = QMargins(16, 0, 16, 0);
    field.decoration = decoration;
    // The wrapper drops the text argument, which the options' callback does not take. Without a
    // callback no wrapper is installed, as it would call an empty function.
    if (options.onChanged) {
        field.onChanged = [onChanged = std::move(options.onChanged)](const QString &) { onChanged(); };
    }
    if (options.onSubmit) {
        field.onSubmitted = [onSubmit = std::move(options.onSubmit)](const QString &) { onSubmit(); };
    }
    _field = new AppTextField(std::move(field), this);
    _field->setObjectName(options.key);
    // The text line is 20 px; with 15 px above and below the pill is 50 tall.
    _field->decorator()->setMinimumHeight(minimumHeight);
    _field->decorator()->installEventFilter(this);
    _field->errorLine()->installEventFilter(this);
    if (QLineEdit *edit = editor()) {
        QPalette palette = edit->palette();
        // bodyMedium.color can be dereferenced because style() sets a colour on each text style it
        // makes.
        palette.setColor(QPalette::PlaceholderText, *theme.bodyMedium.color);
        edit->setPalette(palette);
        _focusedHint = new QLabel(edit);
        _focusedHint->setObjectName(options.key + QStringLiteral("-focused-hint"));
        _focusedHint->setTextFormat(Qt::PlainText);
        _focusedHint->setAlignment(Qt::AlignCenter);
        // Mouse presses go through the label to the editor beneath, so a click on the hint still
        // lands in the field.
        _focusedHint->setAttribute(Qt::WA_TransparentForMouseEvents);
        _focusedHint->setFocusPolicy(Qt::NoFocus);
        // Shown with the editor and emptied while it is not wanted: a child
        // shown later, under the pointer, makes Qt ask the display server
        // where the pointer is and wait for the answer, which on the first
        // focus comes only once the server has taken in the first frame.
        _focusedHint->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
        edit->installEventFilter(this);
        // Typing is not among the events the filter acts on, so this signal is what removes the
        // hint at the first character and brings it back when the text is emptied.
        connect(edit, &QLineEdit::textChanged, this, [this] { syncFocusedHint(); });
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field);
    setFixedWidth(inputWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// This body runs while the child widgets still exist; the base class deletes them afterwards. From
// here on their events no longer reach eventFilter(), which relies on _field.
LoginInput::~LoginInput()
{
    if (QLineEdit *edit = editor())
        edit->removeEventFilter(this);
    _field->decorator()->removeEventFilter(this);
    _field->errorLine()->removeEventFilter(this);
}

QLineEdit *LoginInput::editor() const
{
    return _field->lineEdit();
}

void LoginInput::setInputEnabled(bool enabled)
{
    if (_field->isEnabled() != enabled)
        _field->setFieldEnabled(enabled);
}

void LoginInput::setFillColor(const QColor &color)
{
    if (_fill == color)
        return;
    _fill = color;
    // The fill is painted on the decorator, not on this widget, so the decorator is what has to be
    // repainted.
    _field->decorator()->update();
}

bool LoginInput::eventFilter(QObject *watched, QEvent *event)
{
    // The editor's events are dealt with first and always passed on. Each type listed can change
    // whether the hint shows, or its font, colour or place. syncFocusedHint() alters only the
    // label, so it does not set off these events on the editor again.
    if (_focusedHint && watched == editor()) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::EnabledChange:
            syncFocusedHint();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Paint) {
        if (watched == _field->decorator()) {
            // Under the frame's own (empty) painting.
            paintFill(_field->decorator());
        } else if (watched == _field->errorLine()) {
            paintError(_field->errorLine());
            // Returning true stops the event, so the kit does not draw its own error text as well.
            // The decorator's paint event above is passed on instead, and the frame paints after
            // the fill.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Works from the editor's present state alone, so it may run after any event and in any order. It
// is reached only when the constructor found an editor, hence no null test.
void LoginInput::syncFocusedHint()
{
    QLineEdit *edit = editor();
    // Unfocused, the editor draws its own placeholder.
    const bool shown = edit->hasFocus() && edit->text().isEmpty() && !edit->placeholderText().isEmpty();
    if (!shown) {
        _focusedHint->clear();
        return;
    }
    const QColor color = edit->palette().color(QPalette::PlaceholderText);
    _focusedHint->setFont(edit->font());
    // The application style sheet must not recolour the hint.
    const QString style = QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color.name(QColor::HexArgb));
    // A new style sheet makes Qt restyle the label, and this runs on each focus, resize and text
    // change, so an unchanged one is not set again.
    if (_focusedHint->styleSheet() != style)
        _focusedHint->setStyleSheet(style);
    const QMargins margins = edit->textMargins();
    // The editor's text margins are taken off so that the hint is centred in the same area as
    // typed text.
    _focusedHint->setGeometry(edit->rect().marginsRemoved(margins));
    _focusedHint->setText(edit->placeholderText());
}

void LoginInput::paintFill(QWidget *frame)
{
    QPainter painter(frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(frame->rect());
    // The radius is capped at half the height: a pill 50 px tall gets 25 instead of the theme's
    // 30, so its ends are half circles. From 60 px upwards the theme's 30 applies.
    const qreal radius = std::min(LoginAppearance::theme().inputBorderRadius, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, _fill);
}

void LoginInput::paintError(QWidget *line)
{
    // The kit's error line in the login theme's error colour, laid out the
    // same way: wrapped to the width, 1.4 line height.
    auto *error = static_cast<foundation::InputErrorText *>(line);
    const QString text = error->text();
    // With no error nothing is drawn at all, since the filter holds back the kit's painting in
    // this case too.
    if (text.isEmpty())
        return;
    QPainter painter(line);
    painter.setPen(LoginAppearance::theme().colors.error);
    const qreal lineHeight = foundation::InputErrorText::fontSize * foundation::InputErrorText::lineHeight;
    QTextLayout layout(text, error->textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // createLine() returns an invalid line once the whole text is laid out, which ends the loop.
    // The width has to be set before the line's height is read and the next line is made, because
    // it decides where the text breaks.
    while (true) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(line->width());
        textLine.setPosition(QPointF(0, y + (lineHeight - textLine.height()) / 2));
        y += lineHeight;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace quorvine::app
