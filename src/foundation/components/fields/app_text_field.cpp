/*
 * Wraps either a one-line or a multi-line Qt editor behind one text field, and passes what the
 * user types through formatters, validation and the owner's callbacks. A user edit arrives in
 * `edited`, which compares the editor with `_lastValue`, lets the formatters rewrite the result,
 * writes it back if needed and then reports it. Text written by the code itself is marked with
 * `_applying`, so the editor's signals are not mistaken for typing. Exactly one of `_lineEditor`
 * and `_plainEditor` is set, by `buildEditor`, which has to run before anything that reads the
 * text or styles the field. `refreshState` carries emptiness, focus, hint and counter to the
 * decorator, while `restyle` handles fonts and colours.
 */
#include "foundation/components/fields/app_text_field.h"

#include "foundation/ui/app_palette.h"
#include "foundation/ui/workspace_appearance.h"
#include "foundation/logging.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <exception>

namespace quorvine::foundation {

namespace {

// Hides the toolkit's own caret so the field can draw one in its own colour.
class NoCaretStyle final : public QProxyStyle
{
public:
    // The line edit asks the style for its caret width, so zero makes it paint none; other metrics
    // pass through unchanged.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A line edit that paints its own blinking caret once a colour is given. Until `setCaretColor` is
// called `_caret` is null, and the overrides leave the toolkit's caret in place.
class FieldLineEdit final : public QLineEdit
{
public:
    explicit FieldLineEdit(QWidget *parent)
        : QLineEdit(parent)
    {
    }

    void setCaretColor(const QColor &color)
    {
        // The timer doubles as the mark that the set-up is done, so the first colour stays and a
        // later call changes nothing.
        if (_caret)
            return;
        _caretColor = color;
        _noCaret = new NoCaretStyle;
        // `setStyle` does not take ownership, so the parent link is what deletes the style with
        // the editor.
        _noCaret->setParent(this);
        setStyle(_noCaret);
        _caret = new QTimer(this);
        const int flash = QApplication::cursorFlashTime();
        // The flash time covers a full on and off cycle, so each phase gets half: 1000 ms gives a
        // toggle every 500 ms. Zero or a negative value falls back to 500.
        _caret->setInterval(flash > 0 ? flash / 2 : 500);
        connect(_caret, &QTimer::timeout, this, [this] {
            _caretOn = !_caretOn;
            update();
        });
        // Restarting on each move keeps the caret visible while typing instead of letting it
        // vanish in mid-blink.
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartCaret(); });
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        restartCaret();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (_caret)
            _caret->stop();
        update();
    }
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        // The caret goes on top of the finished text, and is left out while a selection marks the
        // position.
        if (!_caret || !hasFocus() || !_caretOn || hasSelectedText())
            return;
        QPainter painter(this);
        // The bar starts at the middle of the cursor rectangle: for one 9 px wide starting at x =
        // 20 it covers x = 24 and 25.
        const QRect around = cursorRect();
        painter.fillRect(QRect(around.center().x(), around.top(), 2, around.height()), _caretColor);
    }

private:
    void restartCaret()
    {
        if (!_caret)
            return;
        _caretOn = true;
        // Starting a running timer resets its interval, so the caret gets a full visible phase
        // after each move. Without focus it stays stopped.
        if (hasFocus())
            _caret->start();
        update();
    }

    QColor _caretColor;
    QProxyStyle *_noCaret = nullptr;
    QTimer *_caret = nullptr;
    bool _caretOn = true;
};

// Builds the hints for on-screen keyboards and input methods. They do not filter what a hardware
// keyboard types; restricting the text is left to the formatters.
Qt::InputMethodHints hintsFor(InputKind kind, const AppTextFieldOptions &options)
{
    Qt::InputMethodHints hints;
    switch (kind) {
    case InputKind::Number:
        hints |= Qt::ImhDigitsOnly;
        break;
    case InputKind::Decimal:
        hints |= Qt::ImhFormattedNumbersOnly;
        break;
    case InputKind::Phone:
        hints |= Qt::ImhDialableCharactersOnly;
        break;
    case InputKind::Email:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    case InputKind::Url:
        hints |= Qt::ImhUrlCharactersOnly;
        break;
    case InputKind::Text:
    case InputKind::Multiline:
        break;
    }
    if (options.obscureText)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    if (!options.autocorrect || !options.enableSuggestions)
        hints |= Qt::ImhNoPredictiveText;
    return hints;
}

} // namespace

AppTextField::AppTextField(AppTextFieldOptions options, QWidget *parent)
    : AppFormField(parent)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("app-text-field"));
    // The editor comes first: `setDecoration`, `restyle` and `refreshState` all reach into it, and
    // `text()` would dereference a null pointer without it.
    buildEditor();
    setDecoration(_options.decoration);
    setOnClearError(_options.onClearError);
    AppFormField::setAutovalidateMode(_options.autovalidateMode);
    if (_options.errorText)
        setErrorText(_options.errorText);
    setFieldEnabled(_options.enabled);
    // The editor carries the field's key, so tests type into it by that key.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        if (QWidget *input = editor())
            input->setObjectName(name);
    });
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    restyle();
    refreshState();
}

void AppTextField::buildEditor()
{
    const InputKind kind = inputKind();
    // Either condition selects the multi-line editor, so a `Multiline` keyboard type gets it even
    // with `maxLines` at 1, and so does a `maxLines` of 0, which `fitLines` treats as no upper
    // limit.
    const bool lines = _options.maxLines != 1 || kind == InputKind::Multiline;
    Qt::Alignment vertical = _options.textAlignVertical.value_or(lines ? Qt::AlignTop : Qt::AlignVCenter);
    if (!lines) {
        auto *edit = new FieldLineEdit(decorator());
        _lineEditor = edit;
        edit->setFrame(false);
        edit->setText(_options.initialValue);
        edit->setEchoMode(_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        edit->setAlignment((_options.textAlign & Qt::AlignHorizontal_Mask) | vertical);
        edit->setInputMethodHints(hintsFor(kind, _options));
        if (_options.cursorColor)
            edit->setCaretColor(*_options.cursorColor);
        // `textEdited` fires for user edits but not for `setText`, so this path needs no
        // `_applying` check; `textChanged` covers both and just refreshes the display.
        connect(edit, &QLineEdit::textEdited, this, [this] { edited(); });
        connect(edit, &QLineEdit::textChanged, this, [this] { refreshState(); });
        connect(edit, &QLineEdit::returnPressed, this, [this] { submit(); });
        const auto caretMoved = [this] {
            // Caret moves between edits; an edit in progress is read in `edited`.
            if (!_applying && _lineEditor->text() == _lastValue.text)
                _lastValue = currentValue();
        };
        connect(edit, &QLineEdit::cursorPositionChanged, this, caretMoved);
        connect(edit, &QLineEdit::selectionChanged, this, caretMoved);
    } else {
        auto *edit = new QPlainTextEdit(decorator());
        _plainEditor = edit;
        edit->setFrameShape(QFrame::NoFrame);
        edit->setPlainText(_options.initialValue);
        edit->setInputMethodHints(hintsFor(kind, _options));
        // Tab moves on to the next widget instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // `fitLines` works out the height from whole text lines and allows for no document margin.
        edit->document()->setDocumentMargin(0);
        // This editor has a single change signal for typing and for code, so `_applying` has to
        // tell them apart. Height and state are refreshed in both cases.
        connect(edit, &QPlainTextEdit::textChanged, this, [this] {
            if (!_applying)
                edited();
            refreshState();
            fitLines();
        });
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            if (!_applying && _plainEditor->toPlainText() == _lastValue.text)
                _lastValue = currentValue();
        });
        edit->installEventFilter(this);
        // Mouse presses arrive at the viewport, not at the editor around it, so both need the
        // filter.
        edit->viewport()->installEventFilter(this);
    }
    // The limit is a formatter rather than QLineEdit's own, which cuts a surrogate pair in half and shortens a
    // longer text set from outside.
    if (_options.maxLength)
        _options.inputFormatters.append(lengthLimitFormatter(*_options.maxLength));
    QWidget *input = editor();
    input->setObjectName(objectName());
    input->installEventFilter(this);
    watchFocus(input);
    decorator()->setInput(input);
    // The first edit is compared with this value, so it must be taken after the initial text is in
    // place.
    _lastValue = currentValue();
}

QString AppTextField::text() const
{
    return _lineEditor ? _lineEditor->text() : _plainEditor->toPlainText();
}

void AppTextField::setText(const QString &text)
{
    // Setting the same text again would move the caret and drop the undo history for nothing.
    if (text == this->text())
        return;
    // Without the flag the multi-line editor would treat this text as typed and run the formatters
    // and `onChanged`.
    _applying = true;
    if (_lineEditor)
        _lineEditor->setText(text);
    else
        _plainEditor->setPlainText(text);
    _applying = false;
    // Makes the new text the baseline, so the next edit is measured against it and not against
    // what was there before.
    _lastValue = currentValue();
    refreshState();
}

void AppTextField::setFieldEnabled(bool enabled)
{
    _options.enabled = enabled;
    // A real change of state comes back through `changeEvent`, which recolours the text.
    setEnabled(enabled);
}

void AppTextField::setReadOnly(bool readOnly)
{
    _readOnly = readOnly;
    if (_lineEditor)
        _lineEditor->setReadOnly(readOnly);
    if (_plainEditor)
        _plainEditor->setReadOnly(readOnly);
}

void AppTextField::setDecoration(InputDecoration decoration)
{
    _options.decoration = decoration;
    // Controls in the affixes (a reveal button) are inside the field too.
    for (QWidget *icon : {decoration.prefixIcon, decoration.suffixIcon}) {
        if (!icon)
            continue;
        watchFocus(icon);
        const QList<QWidget *> inner = icon->findChildren<QWidget *>();
        for (QWidget *child : inner)
            watchFocus(child);
    }
    // The parameter is moved from here, so the icons have to be read before; `refreshState` works
    // from the copy in `_options`.
    decorator()->setDecoration(std::move(decoration));
    refreshState();
}

void AppTextField::setValidator(std::function<std::optional<QString>(const QString &)> validator)
{
    // Replacing the validator does not judge the current text; the verdict changes the next time
    // validation runs.
    _options.validator = std::move(validator);
}

void AppTextField::setOnChanged(std::function<void(const QString &)> onChanged)
{
    _options.onChanged = std::move(onChanged);
}

void AppTextField::setOnSubmitted(std::function<void(const QString &)> onSubmitted)
{
    _options.onSubmitted = std::move(onSubmitted);
}

QWidget *AppTextField::editor() const
{
    return _lineEditor ? static_cast<QWidget *>(_lineEditor) : static_cast<QWidget *>(_plainEditor);
}

InputKind AppTextField::inputKind() const
{
    if (_options.keyboardType)
        return *_options.keyboardType;
    return _options.maxLines == 1 ? InputKind::Text : InputKind::Multiline;
}

std::optional<QString> AppTextField::runValidator() const
{
    // A field without a validator counts as valid.
    return _options.validator ? _options.validator(text()) : std::nullopt;
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event)
{
    const bool onEditor = watched == editor() || (_plainEditor && watched == _plainEditor->viewport());
    // The filter sees the event before the editor has handled it, so the state is read on the next
    // pass of the event loop. Giving `this` as context cancels the call if the field is destroyed
    // first.
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        QTimer::singleShot(0, this, [this] { refreshState(); });
    if (onEditor && event->type() == QEvent::MouseButtonPress && isEnabled()) {
        // Every press counts, also into the field that already has the focus.
        clearError();
    }
    if (_plainEditor && watched == _plainEditor && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The multi-line editor has no `returnPressed` signal, so plain Enter is caught here. With
        // an unspecified action it inserts a line break as usual; with Next or Done it submits,
        // and Shift+Enter still breaks the line.
        if (enter && key->modifiers() == Qt::NoModifier && _options.textInputAction != TextInputAction::Unspecified) {
            submit();
            // Returning true stops the key, so the submitted text gains no trailing line break.
            return true;
        }
    }
    return AppFormField::eventFilter(watched, event);
}

void AppTextField::changeEvent(QEvent *event)
{
    // The text colour of a disabled field fades with it.
    if (event->type() == QEvent::EnabledChange)
        restyle();
    AppFormField::changeEvent(event);
}

// Reads text and selection in one form for both editors. Without a selection both ends equal the
// caret position; with "el" selected in "hello" they are 1 and 3. The ends are in ascending order,
// so the direction of the selection is not kept.
TextEditValue AppTextField::currentValue() const
{
    TextEditValue value;
    if (_lineEditor) {
        value.text = _lineEditor->text();
        if (_lineEditor->hasSelectedText()) {
            value.selectionStart = _lineEditor->selectionStart();
            value.selectionEnd = _lineEditor->selectionEnd();
        } else {
            value.selectionStart = value.selectionEnd = _lineEditor->cursorPosition();
        }
    } else {
        const QTextCursor cursor = _plainEditor->textCursor();
        value.text = _plainEditor->toPlainText();
        value.selectionStart = cursor.selectionStart();
        value.selectionEnd = cursor.selectionEnd();
    }
    return value;
}

void AppTextField::applyValue(const TextEditValue &value)
{
    _applying = true;
    if (_lineEditor) {
        // The text goes in before the caret or selection, because `setText` moves the caret to the
        // end.
        _lineEditor->setText(value.text);
        if (value.collapsed())
            _lineEditor->setCursorPosition(value.selectionEnd);
        else
            _lineEditor->setSelection(value.selectionStart, value.selectionEnd - value.selectionStart);
    } else {
        _plainEditor->setPlainText(value.text);
        QTextCursor cursor = _plainEditor->textCursor();
        // Positions are capped at the text length, since a formatter may shorten the text:
        // position 5 in "123" becomes 3. The first call places the anchor, and the second drags
        // the caret away from it to form the selection.
        cursor.setPosition(std::min<int>(value.selectionStart, value.text.size()));
        cursor.setPosition(std::min<int>(value.selectionEnd, value.text.size()), QTextCursor::KeepAnchor);
        _plainEditor->setTextCursor(cursor);
    }
    _applying = false;
}

// Handles one user edit from start to end. If the text was "12", the user types "a" and a
// formatter drops letters, the editor is set back to "12", the text counts as unchanged, and
// neither validation nor `onChanged` runs.
void AppTextField::edited()
{
    TextEditValue value = currentValue();
    if (!_options.inputFormatters.isEmpty()) {
        const TextEditValue typed = value;
        for (const TextInputFormatter &formatter : std::as_const(_options.inputFormatters)) {
            if (formatter)
                value = formatter(_lastValue, value);
        }
        // Writing back only on a difference spares the caret and the undo history on ordinary
        // typing.
        if (value != typed)
            applyValue(value);
    }
    const bool changed = value.text != _lastValue.text;
    // Stored before any callback: a handler may call `setText`, which sets its own baseline, and a
    // later assignment here would overwrite that.
    _lastValue = value;
    if (!changed)
        return;
    // Validation comes before the owner is told, and it reads the formatted text already in the
    // editor.
    valueEdited();
    if (_options.onChanged) {
        try {
            _options.onChanged(value.text);
        } catch (const std::exception &failure) {
            qCWarning(lcFoundation) << "field change handler failed:" << failure.what();
        }
    }
}

void AppTextField::submit()
{
    // Focus moves before the handler runs, so a handler that sets the focus itself has the last
    // word.
    if (_options.textInputAction == TextInputAction::Next)
        focusNextChild();
    if (_options.onSubmitted) {
        try {
            _options.onSubmitted(text());
        } catch (const std::exception &failure) {
            qCWarning(lcFoundation) << "field submit handler failed:" << failure.what();
        }
    }
}

void AppTextField::refreshState()
{
    InputDecorator *frame = decorator();
    frame->setEmpty(text().isEmpty());
    QWidget *input = editor();
    frame->setFocused(input && input->hasFocus());
    // Asked after the empty and focused states are passed on, so the hint reflects the current
    // ones.
    const QString hint = frame->visibleHint();
    if (_lineEditor && _lineEditor->placeholderText() != hint)
        _lineEditor->setPlaceholderText(hint);
    else if (_plainEditor && _plainEditor->placeholderText() != hint)
        _plainEditor->setPlaceholderText(hint);
    // The "x" stands in for an unset counter text, so that unset counts as wanted and an
    // explicitly empty one as hidden. With a limit of 20, "abc" shows "3/20"; `size()` counts
    // UTF-16 units, so an emoji outside the basic plane adds 2.
    if (_options.maxLength && _options.decoration.counterText.value_or(QStringLiteral("x")) != QString()) {
        const QString counter = _options.decoration.counterText.value_or(
            QStringLiteral("%1/%2").arg(text().size()).arg(*_options.maxLength));
        setCounter(counter);
    } else {
        setCounter(QString());
    }
}

void AppTextField::restyle()
{
    const Theme &theme = AppPalette::of(this);
    // The field's own style wins over the theme, and the decorator's text colour is used when
    // neither gives one.
    const AppTextStyle base = _options.style.value_or(AppTextStyle{}).mergedOver(theme.bodyMedium);
    const QColor color = base.color.value_or(decorator()->textColor());
    const QFont font = base.font(this->font());
    QWidget *input = editor();
    input->setFont(font);
    // A font sized in points reports a pixel size of -1, which would be invalid in the sheet, so
    // 14 is used. The colour is written with its alpha, so a translucent one stays translucent.
    const QString css = QStringLiteral("%1 { border: none; background: transparent; padding: 0px; margin: 0px;"
                                       " color: %2; font-size: %3px; font-weight: %4; }")
                            .arg(QLatin1String(_lineEditor ? "QLineEdit" : "QPlainTextEdit"),
                                 color.name(QColor::HexArgb))
                            .arg(font.pixelSize() > 0 ? font.pixelSize() : 14)
                            .arg(base.weight.value_or(400));
    input->setStyleSheet(css);
    // The sheet above sets no placeholder colour, so that one goes through the palette.
    QPalette palette = input->palette();
    palette.setColor(QPalette::PlaceholderText, decorator()->hintColor());
    palette.setColor(QPalette::Text, color);
    input->setPalette(palette);
    // A new font changes the line height, so the editor is measured again.
    fitLines();
}

void AppTextField::fitLines()
{
    if (!_plainEditor)
        return;
    // Grows with its content between the minimum and maximum line counts.
    const int lineHeight = QFontMetrics(_plainEditor->font()).lineSpacing();
    int lines = 0;
    // Counts lines as displayed, so a long wrapped paragraph adds several; a block not laid out
    // yet counts as one.
    for (QTextBlock block = _plainEditor->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    const int minimum = std::max(1, _options.minLines.value_or(1));
    // The maximum is raised to the minimum if it is smaller, because `std::clamp` needs ordered
    // bounds. With limits 2 and 5, 7 lines of content and a 20 px line height, 5 lines are shown
    // at 102 px, and the rest scrolls.
    const int maximum = _options.maxLines > 0 ? std::max(minimum, _options.maxLines) : std::max(minimum, lines);
    const int shown = std::clamp(lines, minimum, maximum);
    const int height = shown * lineHeight + 2;
    // The minimum is compared too, because the height may match by chance before it has been
    // fixed. Skipping equal values avoids needless layout passes while typing.
    if (_plainEditor->height() != height || _plainEditor->minimumHeight() != height)
        _plainEditor->setFixedHeight(height);
}

} // namespace quorvine::foundation
