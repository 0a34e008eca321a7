#include "foundation/components/dialogs/admin_password_dialog.h"

#include "foundation/components/panels/themed_label.h"

#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/workspace_appearance.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorvine::foundation {

namespace {

constexpr int stripHeight = 58;
constexpr int headerGap = 28;
constexpr int buttonGap = 32;
constexpr int regularPadding = 32;
constexpr int compactPadding = 20;
constexpr int regularBoxSpacing = 20;
constexpr int compactBoxSpacing = 10;
constexpr qreal boxRadius = 5;
constexpr qreal frameRadius = 8;
const QColor confirmInk = QColor::fromRgba(0xFF222222u);

bool isSixDigits(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern.match(text).hasMatch();
}

// The field that receives the keyboard. It paints nothing: the boxes above
// it show its content, so neither the text nor a caret may show through.
class HiddenPasswordField final : public QLineEdit
{
public:
    explicit HiddenPasswordField(QWidget *parent)
        : QLineEdit(parent)
    {
        setObjectName(QStringLiteral("admin-password-field"));
        setEchoMode(QLineEdit::Password);
        setFrame(false);
        setTextMargins(0, 0, 0, 0);
        setContextMenuPolicy(Qt::DefaultContextMenu);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText
                            | Qt::ImhNoAutoUppercase | Qt::ImhNoTextHandles);
        setAccessibleName(QStringLiteral("管理员密码，6位数字"));
    }

    std::function<void()> onFocusChange;

protected:
    void paintEvent(QPaintEvent *) override {}

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        notifyFocus();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        notifyFocus();
    }

    // Only the gaps between the boxes reach the field; a press there focuses
    // it without moving the caret through text nobody can see.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return;
        }
        QLineEdit::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }

private:
    void notifyFocus()
    {
        if (onFocusChange)
            onFocusChange();
    }
};

// One of the six boxes: shows a dot for a typed digit and the active border;
// a press on it moves the selection of the field beneath.
class DigitBox final : public QWidget
{
public:
    DigitBox(AdminPasswordDialog *dialog, int index, QWidget *parent)
        : QWidget(parent)
        , _dialog(dialog)
        , _index(index)
    {
        setObjectName(QStringLiteral("admin-password-digit-%1").arg(index));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::IBeamCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!_dialog)
            return;
        const Theme &theme = AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), boxRadius, boxRadius);
        painter.fillPath(shape, theme.colors.surface);
        painter.setPen(QPen(_dialog->boxBorderColor(_index), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
        if (!_dialog->boxFilled(_index))
            return;
        AppTextStyle dot;
        dot.size = 28;
        dot.weight = 600;
        painter.setFont(dot.font(theme.font()));
        painter.setPen(theme.colors.onSurface);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("•"));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        if (event->button() == Qt::LeftButton && _dialog)
            _dialog->selectDigit(_index);
    }

    // The boxes cover the field, so its menu (paste, select all) is offered
    // from them.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        if (!_dialog || !_dialog->field())
            return;
        QLineEdit *field = _dialog->field();
        field->setFocus(Qt::MouseFocusReason);
        QContextMenuEvent forwarded(event->reason(), field->mapFromGlobal(event->globalPos()), event->globalPos(),
                                    event->modifiers());
        QCoreApplication::sendEvent(field, &forwarded);
        event->accept();
    }

private:
    QPointer<AdminPasswordDialog> _dialog;
    int _index;
};

// The 58-high strip; its children are placed by the dialog.
class InputStrip final : public QWidget
{
public:
    explicit InputStrip(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("admin-password-strip"));
        setFixedHeight(stripHeight);
    }

    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (onResize)
            onResize();
    }
};


AppTextStyle titleStyle(const Theme &theme)
{
    AppTextStyle style;
    style.size = 20;
    style.weight = 600;
    style.color = theme.colors.onSurface;
    return style;
}

AppButtonStyle confirmStyle(const Theme &theme)
{
    AppTextStyle label;
    label.size = 16;
    label.weight = 500;
    const QColor secondary = theme.colors.secondary;
    const QColor disabledInk = withOpacity(theme.colors.onSurface, 0.38);
    AppButtonStyle style;
    style.textStyle = label.mergedOver(theme.labelLarge);
    style.background = StateColor([secondary](const InteractionStates &states) {
        return states.disabled ? withOpacity(secondary, 0.22) : secondary;
    });
    style.foreground = StateColor([disabledInk](const InteractionStates &states) {
        return states.disabled ? disabledInk : confirmInk;
    });
    style.overlay = StateColor([](const InteractionStates &states) {
        if (states.pressed)
            return withOpacity(confirmInk, 0.16);
        if (states.hovered || states.focused)
            return withOpacity(confirmInk, 0.08);
        return QColor(Qt::transparent);
    });
    style.border = StateColor(QColor(Qt::transparent));
    style.borderWidth = 0;
    style.padding = QMargins(26, 12, 26, 12);
    style.minimumSize = QSize(84, 44);
    return style;
}

} // namespace

QCoro::Task<std::optional<QString>> showAdminPasswordDialog(QWidget *context)
{
    auto *dialog = new AdminPasswordDialog;
    AppDialogSettings settings;
    settings.key = QStringLiteral("admin-password-dialog-route");
    settings.insets = QMargins(24, 24, 24, 24);
    auto waiting = showAppDialog<QString>(context, dialog, std::move(settings));
    std::optional<QString> digits = co_await std::move(waiting);
    co_return digits;
}

AdminPasswordDialog::AdminPasswordDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("admin-password-dialog"));
    setMaximumWidth(maximumDialogWidth);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("admin-password-scroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));

    _body = new QWidget;
    _column = new QVBoxLayout(_body);
    _column->setSpacing(0);

    const QPointer<AdminPasswordDialog> self(this);
    _header = new AppDialogHeader(new ThemedLabel(QStringLiteral("请输入管理员密码"), QStringLiteral("admin-password-title"), titleStyle), [self] {
        if (self)
            closeAppDialog(self);
    });

    auto *strip = new InputStrip(_body);
    _strip = strip;
    auto *field = new HiddenPasswordField(strip);
    _field = field;
    for (int index = 0; index < digitCount; ++index)
        _boxes.append(new DigitBox(this, index, strip));
    strip->onResize = [this] { layoutStrip(); };

    _submit = new AppButton(QStringLiteral("确认"), QStringLiteral("default"));
    _submit->setObjectName(QStringLiteral("admin-password-submit"));
    _submit->setRound(true);
    _submit->setOnPressed([this] { submit(); });

    _column->addWidget(_header);
    _column->addSpacing(headerGap);
    _column->addWidget(strip);
    _column->addSpacing(buttonGap);
    _column->addWidget(_submit, 0, Qt::AlignRight);
    _column->addStretch(1);
    _scroll->setWidget(_body);
    // setWidget turns background filling on; the frame paints the surface.
    _body->setAutoFillBackground(false);

    setTabOrder(_field, _submit);
    setTabOrder(_submit, _header->closeButton());

    _formatters = {digitsOnlyFormatter(), lengthLimitFormatter(digitCount)};
    connect(_field, &QLineEdit::textEdited, this, [this] { edited(); });
    connect(_field, &QLineEdit::textChanged, this, [this] { sync(); });
    connect(_field, &QLineEdit::cursorPositionChanged, this, [this] { caretMoved(); });
    connect(_field, &QLineEdit::selectionChanged, this, [this] { caretMoved(); });
    connect(_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    field->onFocusChange = [this] { sync(); };

    setCompact(false);
    WorkspaceAppearance::watch(this, [this] { restyle(); });
    restyle();
    _last = fieldValue();
    sync();
}

AdminPasswordDialog::~AdminPasswordDialog()
{
    // Ended without passing through a pop (the navigator went away with it).
    clearEntry();
}

int AdminPasswordDialog::activeIndex() const
{
    int base = _field->cursorPosition();
    if (_field->hasSelectedText()) {
        // The anchor is the end of the selection the caret is not at.
        base = _field->cursorPosition() == _field->selectionStart() ? _field->selectionEnd()
                                                                     : _field->selectionStart();
    }
    return std::clamp(base, 0, digitCount - 1);
}

bool AdminPasswordDialog::entryFocused() const
{
    return _field->hasFocus();
}

bool AdminPasswordDialog::boxFilled(int index) const
{
    return index >= 0 && index < _field->text().size();
}

QColor AdminPasswordDialog::boxBorderColor(int index) const
{
    const Theme &theme = AppPalette::of(this);
    if (entryFocused() && index == activeIndex())
        return withOpacity(theme.colors.onSurface, 0.65);
    return theme.colors.outline;
}

void AdminPasswordDialog::selectDigit(int index)
{
    _field->setFocus(Qt::MouseFocusReason);
    const int digits = int(_field->text().size());
    if (index >= 0 && index < digits)
        _field->setSelection(index, 1);
    else
        _field->setCursorPosition(digits);
    sync();
}

void AdminPasswordDialog::submit()
{
    if (_submitted)
        return;
    if (!isSixDigits(_field->text()))
        return;
    _submitted = true;
    QString digits = _field->text();
    clearEntry();
    closeAppDialog(this, std::move(digits));
}

int AdminPasswordDialog::heightForWidth(int width) const
{
    const int pad = width < compactWidth ? compactPadding : regularPadding;
    const int inner = std::max(0, width - 2 * pad);
    const int header = _header->hasHeightForWidth() ? _header->heightForWidth(inner) : _header->sizeHint().height();
    const int button = std::max(_submit->sizeHint().height(), _submit->minimumSizeHint().height());
    return 2 * pad + header + headerGap + stripHeight + buttonGap + button;
}

QSize AdminPasswordDialog::sizeHint() const
{
    return QSize(maximumDialogWidth, heightForWidth(maximumDialogWidth));
}

void AdminPasswordDialog::paintEvent(QPaintEvent *)
{
    const Theme &theme = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), frameRadius, frameRadius);
    painter.fillPath(shape, theme.colors.surface);
    painter.setPen(QPen(theme.colors.outlineVariant, 1));
    painter.drawPath(shape);
}

void AdminPasswordDialog::resizeEvent(QResizeEvent *)
{
    setCompact(width() < compactWidth);
    _scroll->setGeometry(rect());
}

void AdminPasswordDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _field->setFocus(Qt::OtherFocusReason);
    // The navigator focuses the route itself when the window was not active
    // while it opened; take the focus back once the route is up.
    const QPointer<QLineEdit> field(_field);
    QTimer::singleShot(0, this, [this, field] {
        if (field && isVisible() && !_submitted)
            field->setFocus(Qt::OtherFocusReason);
    });
}

void AdminPasswordDialog::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A popped route hides before it is deleted later: the digits go now.
    const NavigatorRoute *route = NavigatorRoute::enclosing(this);
    if (route && !route->isActive())
        clearEntry();
}

TextEditValue AdminPasswordDialog::fieldValue() const
{
    TextEditValue value;
    value.text = _field->text();
    if (_field->hasSelectedText()) {
        value.selectionStart = _field->selectionStart();
        value.selectionEnd = _field->selectionEnd();
    } else {
        value.selectionStart = value.selectionEnd = _field->cursorPosition();
    }
    return value;
}

void AdminPasswordDialog::applyValue(const TextEditValue &value)
{
    _applying = true;
    // setText also drops the undo history, which would otherwise keep the
    // refused characters.
    _field->setText(value.text);
    if (value.collapsed())
        _field->setCursorPosition(value.selectionStart);
    else
        _field->setSelection(value.selectionStart, value.selectionEnd - value.selectionStart);
    _applying = false;
}

void AdminPasswordDialog::edited()
{
    if (_applying)
        return;
    TextEditValue value = fieldValue();
    const TextEditValue typed = value;
    for (const TextInputFormatter &formatter : std::as_const(_formatters))
        value = formatter(_last, value);
    if (value != typed)
        applyValue(value);
    _last = value;
    sync();
}

void AdminPasswordDialog::caretMoved()
{
    // During an edit the caret signal follows the text change; the edit
    // itself is read in `edited`.
    if (!_applying && _field->text() == _last.text)
        _last = fieldValue();
    sync();
}

void AdminPasswordDialog::clearEntry()
{
    if (!_field)
        return;
    _applying = true;
    _field->setText(QString());
    _applying = false;
    _last = TextEditValue();
    sync();
}

void AdminPasswordDialog::setCompact(bool compact)
{
    const bool changed = _compact != compact;
    _compact = compact;
    const int pad = padding();
    _column->setContentsMargins(pad, pad, pad, pad);
    if (!changed)
        return;
    layoutStrip();
    updateGeometry();
}

int AdminPasswordDialog::padding() const
{
    return _compact ? compactPadding : regularPadding;
}

void AdminPasswordDialog::layoutStrip()
{
    if (!_strip)
        return;
    const QRect area = _strip->rect();
    _field->setGeometry(area);
    const int gap = _compact ? compactBoxSpacing : regularBoxSpacing;
    const qreal boxWidth = std::max<qreal>(0, (area.width() - gap * (digitCount - 1)) / qreal(digitCount));
    for (int index = 0; index < _boxes.size(); ++index) {
        const int left = int(std::lround(index * (boxWidth + gap)));
        const int right = int(std::lround(index * (boxWidth + gap) + boxWidth));
        _boxes.at(index)->setGeometry(left, 0, std::max(0, right - left), area.height());
        _boxes.at(index)->raise();
    }
}

void AdminPasswordDialog::restyle()
{
    _submit->setButtonStyle(confirmStyle(AppPalette::of(this)));
    update();
    for (QWidget *box : std::as_const(_boxes))
        box->update();
}

void AdminPasswordDialog::sync()
{
    if (!_submit)
        return;
    _submit->setEnabled(isSixDigits(_field->text()));
    for (QWidget *box : std::as_const(_boxes))
        box->update();
}

} // namespace quorvine::foundation
