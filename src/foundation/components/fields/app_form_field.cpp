/*
 * Frames an input with a decorator, an error line and a counter, and runs its validation. Errors
 * come from the owner through setErrorText() or from the subclass through runValidator(), and both
 * reach the screen through showError(). Focus or a press on the field runs clearError(), which
 * hides the error and tells the owner. The field registers validate() with the nearest FormScope,
 * following it when the field is moved, and withdraws on destruction.
 */
#include "foundation/components/fields/app_form_field.h"

#include "foundation/components/fields/input_decorator.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/logging.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/workspace_appearance.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

namespace quorvine::foundation {

AppFormField::AppFormField(QWidget *parent)
    : QWidget(parent)
    , _decorator(new InputDecorator(this))
    , _errorLine(new InputErrorText(QString(), this))
    , _counter(new QLabel(this))
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(4);
    _layout->addWidget(_decorator);
    auto *below = new QHBoxLayout;
    below->setContentsMargins(AppPalette::of(this).input.contentPadding.left(), 0,
                              AppPalette::of(this).input.contentPadding.right(), 0);
    below->addWidget(_errorLine, 1);
    below->addWidget(_counter, 0, Qt::AlignTop | Qt::AlignRight);
    _layout->addLayout(below);
    _errorLine->hide();
    _counter->setObjectName(QStringLiteral("input-counter"));
    _counter->setTextFormat(Qt::PlainText);
    _counter->hide();
    restyleCounter();
    // Runs again on appearance changes, as the counter's font and colour are copied from the
    // theme.
    WorkspaceAppearance::watch(this, [this] { restyleCounter(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchFocus(_decorator);
    connect(_decorator, &InputDecorator::pressed, this, [this] {
        if (acceptsInput())
            clearError();
    });
}

// The form holds a callback that captures this field, so it must be withdrawn before the field is
// gone.
AppFormField::~AppFormField()
{
    if (_form)
        _form->remove(this);
}

void AppFormField::setErrorText(std::optional<QString> errorText)
{
    // Compares with the owner's last text, not with what is on screen, which validate() and
    // clearError() also change.
    if (errorText == _errorText)
        return;
    _errorText = errorText;
    showError(std::move(errorText));
}

void AppFormField::setAutovalidateMode(AutovalidateMode mode)
{
    _autovalidateMode = mode;
    if (mode == AutovalidateMode::Always)
        validate();
}

bool AppFormField::validate()
{
    // The owner's error outranks the validator, which is not run while one is set. clearError()
    // only hides that text, so it appears again here until the owner replaces it.
    if (_errorText) {
        showError(_errorText);
        return false;
    }
    std::optional<QString> verdict;
    try {
        verdict = runValidator();
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "field validator failed:" << failure.what();
    }
    showError(verdict);
    return !verdict.has_value();
}

// The owner's handler runs even when no error is shown, so it must cope with repeated calls.
void AppFormField::clearError()
{
    if (_shownError)
        showError(std::nullopt);
    if (!_onClearError)
        return;
    // Runs from focus and press handlers: the owner's failure must stay here.
    try {
        _onClearError();
    } catch (const std::exception &failure) {
        qCWarning(lcFoundation) << "field clear-error handler failed:" << failure.what();
    } catch (...) {
        qCWarning(lcFoundation) << "field clear-error handler failed";
    }
}

// The new value must be stored before this call, because validation may run at once and read it.
void AppFormField::valueEdited()
{
    _interacted = true;
    if (_autovalidateMode == AutovalidateMode::Always
        || (_autovalidateMode == AutovalidateMode::OnUserInteraction && _interacted))
        validate();
}

// Needed for an inner widget that takes the focus itself, since its focus events do not pass
// through the decorator's filter. Qt keeps a filter once per object, so a repeated call does not
// double the handling.
void AppFormField::watchFocus(QWidget *widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void AppFormField::setCounter(const QString &counter)
{
    _counter->setText(counter);
    _counter->setVisible(!counter.isEmpty());
}

void AppFormField::restyleCounter()
{
    const Theme &theme = AppPalette::of(this);
    AppTextStyle style;
    style.family = theme.fontFamily;
    style.size = 12;
    _counter->setFont(style.font(font()));
    QPalette palette = _counter->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurfaceVariant);
    _counter->setPalette(palette);
}

// Keeps _shownError, the error line and the decorator in step, so errors should be changed on
// screen only through here. An empty text counts as no error.
void AppFormField::showError(std::optional<QString> error)
{
    if (error && error->isEmpty())
        error.reset();
    _shownError = error;
    _errorLine->setText(error.value_or(QString()));
    _errorLine->setVisible(error.has_value());
    _decorator->setErrorShown(error.has_value());
}

bool AppFormField::event(QEvent *event)
{
    // ParentChange reaches only the widget that was moved itself; when an ancestor moves, the next
    // Show finds the new form.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        attachToForm();
    return QWidget::event(event);
}

bool AppFormField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Window activation and a closing overlay hand the focus back; only
        // the operator turning to the field (click, Tab, a request) counts.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && acceptsInput())
            clearError();
    }
    return QWidget::eventFilter(watched, event);
}

// The search starts at the parent. An unchanged form returns early, so repeated Show events do not
// register the field again; otherwise it leaves the old form before joining the new one, and may
// end up with none.
void AppFormField::attachToForm()
{
    FormScope *form = FormScope::of(parentWidget());
    if (form == _form)
        return;
    if (_form)
        _form->remove(this);
    _form = form;
    if (form)
        form->add(this, [this] { return validate(); });
}

} // namespace quorvine::foundation
