/*
 * Builds a modal form from an options struct and keeps it in step with a view model. Construction
 * lays out the widgets once; after that the view model's `changed` signal runs sync(), which
 * pushes errors, enabled state and the save button's state into them and rebuilds the extra
 * widgets when the busy flag flips. Saving goes the other way: runSave() validates, reads
 * values(), submits them and closes the dialog on success. Text fields hold their own text, while
 * choice fields keep theirs in `_choices`. Widget callbacks and the save coroutine hold the dialog
 * through a QPointer, since it can be deleted while they are pending.
 */
#include "tenancy/ui/common/editor_dialog.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/dialog_action_button.h"
#include "foundation/components/dialogs/app_alert_dialog.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/failure.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/form_scope.h"
#include "foundation/ui/navigator_route.h"
#include "foundation/ui/root_navigator.h"
#include "tenancy/ui/common/lined_box.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

//! A vertical scroll area that asks for its content's full height, so the
//! dialog is as tall as its fields and scrolls only where the window is lower.
class FittingScroll final : public QScrollArea
{
public:
    explicit FittingScroll(QWidget *content)
    {
        setFrameShape(QFrame::NoFrame);
        // The body follows the viewport's width, so with the horizontal bar off nothing is cut to
        // a stale size.
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        // The viewport and the body show the dialog's surface, not the palette's base.
        setStyleSheet(QStringLiteral("QScrollArea, QWidget#qt_scrollarea_viewport, QWidget#editor-body "
                                     "{ background: transparent; }"));
        content->setAutoFillBackground(false);
        setWidget(content);
        // Needed for eventFilter() below to see the body's layout requests.
        content->installEventFilter(this);
    }

    // Returns the content's own hint, because QScrollArea's version caps its hint at a size
    // derived from the font height and a long form would scroll too early.
    QSize sizeHint() const override
    {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width(), content.height()};
    }
    // A zero minimum lets the surrounding layout squeeze the area below its hint; that is when
    // scrolling starts.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An error line appearing or going changes the height asked for.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The base class must still see the event: it resizes the content and its scroll range
        // from the same notifications.
        return QScrollArea::eventFilter(watched, event);
    }
};

// A spacer as a widget rather than as layout spacing, so that a gap can be hidden together with
// its neighbour, as `_errorGap` is.
QWidget *gap(int height)
{
    auto *space = new QWidget;
    space->setFixedHeight(height);
    return space;
}

} // namespace

// The order matters: `_inputs` is filled before build(), which stores the control pointers in its
// entries, and sync() runs after build() because it writes to the widgets made there. The closing
// sync() applies the starting state, as no `changed` signal has arrived yet, and also builds the
// extra content and actions for the first time.
EditorDialog::EditorDialog(EditorDialogOptions options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    // Checked before any child is made; a view model wins when both are given.
    if (!_options.viewModel && !_options.onSave)
        throw ArgumentFailure(QStringLiteral("编辑对话框需要保存操作或视图模型"));
    setObjectName(QStringLiteral("editor-dialog"));
    if (_options.viewModel) {
        _viewModel = _options.viewModel;
    } else {
        _viewModel = new EditorViewModel(_options.onSave, this);
        _ownsViewModel = true;
    }
    for (const EditField &field : std::as_const(_options.fields)) {
        _inputs.append(Input{field});
        // An entry here also marks the key as a choice field: choose() ignores keys that are
        // missing.
        if (field.options)
            _choices.insert(field.key, field.initialValue);
    }
    build();
    connect(_viewModel, &ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

EditorDialog::~EditorDialog()
{
    dispose();
}

// Runs from showEditorDialog() as soon as the dialog has closed and again from the destructor; the
// flag turns the second run into a no-op.
void EditorDialog::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    // The text stores first, then the view model (also one handed in, which
    // its owner keeps to await its pending work), then the caller's hook.
    _choices.clear();
    if (_viewModel) {
        // Disconnected first, so that nothing the view model signals while it is being disposed
        // reaches sync().
        disconnect(_viewModel, nullptr, this, nullptr);
        _viewModel->dispose();
    }
    // Works on a copy, so the callable stays alive through its own call even if the hook destroys
    // the dialog.
    if (const std::function<void()> onDispose = _options.onDispose)
        onDispose();
}

// Stacks header, scrolling body and actions in one column. When sectioned, the surface has no side
// margins, so the dividers run from edge to edge and header, body and actions each bring their own
// 24 px at the sides; otherwise those paddings are 0 and the surface keeps its own.
void EditorDialog::build()
{
    const bool sectioned = _options.sectioned;
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const QPointer<EditorDialog> self(this);
    _header = new AppDialogHeader(_options.title, [self] {
        if (self)
            closeAppDialog(self, false);
    });
    if (sectioned) {
        auto *headerBox = new QWidget;
        auto *headerRow = new QHBoxLayout(headerBox);
        headerRow->setContentsMargins(24, 0, 24, 0);
        headerRow->addWidget(_header);
        column->addWidget(headerBox);
        column->addWidget(gap(12));
        column->addWidget(LinedBox::divider());
    } else {
        column->addWidget(_header);
        column->addWidget(gap(16));
    }

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("editor-body"));
    body->setMinimumWidth(bodyWidth);
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);
    _form = new FormScope(body);
    if (_options.note) {
        auto *note = new QLabel(*_options.note);
        note->setObjectName(QStringLiteral("editor-note"));
        // Plain text, so that markup characters in the note are shown as they are.
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        fields->addWidget(note);
        fields->addWidget(gap(20));
    }
    _error = new InputErrorText;
    _error->setObjectName(QStringLiteral("editor-error"));
    fields->addWidget(_error);
    // Kept as a member because sync() hides it with the error line; otherwise a form without an
    // error would start with 16 px of empty space.
    _errorGap = gap(16);
    fields->addWidget(_errorGap);
    // Iterates by reference, since buildField() records the created control in the entry that
    // sync() and values() read later.
    for (Input &input : _inputs) {
        fields->addWidget(buildField(input));
        fields->addWidget(gap(18));
    }
    if (_options.extraContent) {
        if (sectioned) {
            fields->addWidget(LinedBox::divider());
            fields->addWidget(gap(12));
        }
        // Left empty here: syncExtras() fills it once the busy flag is known.
        _extraContentBox = new QVBoxLayout;
        _extraContentBox->setContentsMargins(0, 0, 0, 0);
        fields->addLayout(_extraContentBox);
    }

    auto *scroll = new FittingScroll(body);
    scroll->setObjectName(QStringLiteral("editor-scroll"));
    scroll->setFixedWidth(bodyWidth);
    auto *bodyBox = new QWidget;
    auto *bodyRow = new QHBoxLayout(bodyBox);
    bodyRow->setContentsMargins(sectioned ? 24 : 0, sectioned ? 16 : 0, sectioned ? 24 : 0, 0);
    bodyRow->addWidget(scroll);
    column->addWidget(bodyBox);

    // Actions: the extra actions wrap on the left, the save button on the right.
    const bool hasSave = !_options.readOnly;
    if (hasSave) {
        // A click handler cannot await, so the save runs detached. It gets the QPointer rather
        // than `this` because it may outlive the dialog.
        _save = new DialogActionButton(QStringLiteral("保存"), [self] {
            if (self)
                detach(runSave(self), "editor save");
        }, QStringLiteral("default"), true, false, true);
        _save->setObjectName(QStringLiteral("editor-save"));
    }
    // A read-only dialog without extra actions gets no action area at all, and `_save` stays null,
    // which sync() checks for.
    if (_options.extraActions || hasSave) {
        _actionsArea = new QWidget;
        _actionsArea->setObjectName(QStringLiteral("editor-actions"));
        auto *area = new QVBoxLayout(_actionsArea);
        area->setContentsMargins(sectioned ? 24 : 0, 0, sectioned ? 24 : 0, 0);
        area->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (_options.extraActions) {
            _extraActionsRow = new QWidget;
            _extraActionsRow->setObjectName(QStringLiteral("editor-extra-actions"));
            _extraActionsLayout = new FlowLayout(_extraActionsRow, 4, 4);
            row->addWidget(_extraActionsRow, 1);
            if (hasSave)
                row->addSpacing(16);
        } else {
            // Takes the place of the extra actions and keeps the save button at the right.
            row->addStretch(1);
        }
        if (hasSave)
            row->addWidget(_save, 0, Qt::AlignRight | Qt::AlignBottom);
        area->addLayout(row);
        if (sectioned) {
            column->addWidget(gap(16));
            column->addWidget(LinedBox::divider());
        }
        column->addWidget(gap(16));
        auto *actionsBox = new QWidget;
        auto *actionsRow = new QHBoxLayout(actionsBox);
        actionsRow->setContentsMargins(0, 0, 0, 0);
        actionsRow->addStretch(1);
        // Keeps the buttons in line with the fields: when sectioned, 460 + 48 = 508 px wide, of
        // which the 24 px margins on both sides leave 460, the width of the body.
        _actionsArea->setFixedWidth(bodyWidth + (sectioned ? 48 : 0));
        actionsRow->addWidget(_actionsArea);
        column->addWidget(actionsBox);
    }

    auto *surface = new AppAlertDialog(nullptr, frame, {});
    surface->setObjectName(QStringLiteral("editor-surface"));
    if (sectioned)
        surface->layout()->setContentsMargins(0, 24, 0, 24);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);
}

// Makes a text field or, when the field has options, a dropdown, and stores it in the matching
// member of `input`; the other stays null, which is how the rest of the class tells the two kinds
// apart.
QWidget *EditorDialog::buildField(Input &input)
{
    const EditField &field = input.field;
    const QString key = field.key;
    const QPointer<EditorDialog> self(this);
    // Captures the key by value, because the callback outlives this call and the reference to the
    // field.
    std::function<void()> clearErrors = [self, key] {
        if (self)
            self->clearErrorsOf(key);
    };
    InputDecoration decoration;
    decoration.labelText = field.label;
    if (!field.options) {
        AppTextFieldOptions options;
        options.initialValue = field.initialValue;
        options.maxLength = field.maxLength;
        options.inputFormatters = field.inputFormatters;
        options.autovalidateMode = AutovalidateMode::OnUserInteraction;
        decoration.counterText = QString();
        options.decoration = decoration;
        // Locked fields get no validator, so a starting value the user cannot correct does not
        // block the save.
        if (!_options.lockFields)
            options.validator = field.validator;
        options.onClearError = clearErrors;
        input.text = new AppTextField(std::move(options));
        input.text->setObjectName(field.controlKey());
        return input.text;
    }
    AppDropdownFieldOptions<QString> options;
    options.initialValue = field.initialValue;
    for (const auto &[value, label] : *field.options)
        options.items.append(DropdownEntry<QString>{value, label, {}, {}, {}});
    options.decoration = decoration;
    options.onClearError = clearErrors;
    options.autovalidateMode = AutovalidateMode::OnUserInteraction;
    if (!_options.lockFields && field.validator) {
        // The dropdown reports an optional value while field validators take a string, so no
        // selection is checked as an empty string.
        options.validator = [validator = field.validator](const std::optional<QString> &value) {
            return validator(value.value_or(QString()));
        };
    }
    input.choice = new AppDropdownField<QString>(std::move(options));
    input.choice->setObjectName(field.controlKey());
    return input.choice;
}

// Follows `_inputs`, so the result has the display order of the fields. A choice whose key is no
// longer stored, as after dispose(), reads as an empty string.
EditorValues EditorDialog::values() const
{
    EditorValues values;
    values.reserve(_inputs.size());
    for (const Input &input : _inputs) {
        const QString text = input.text ? input.text->text() : _choices.value(input.field.key);
        values.append({input.field.key, text});
    }
    return values;
}

bool EditorDialog::busy() const
{
    // False once the view model has been deleted, since the pointer is then null.
    return _viewModel && _viewModel->busy();
}

bool EditorDialog::editable() const
{
    return !busy() && !_options.readOnly;
}

// An unchanged value returns early and spares the pass over the controls. runSave() tests the same
// flag, so the disabled button is not the sole guard.
void EditorDialog::setSaveEnabled(bool enabled)
{
    if (_options.saveEnabled == enabled)
        return;
    _options.saveEnabled = enabled;
    sync();
}

// Writes the view model's whole state to the controls instead of tracking what changed, so it can
// be called at any time after build().
void EditorDialog::sync()
{
    if (!_viewModel)
        return;
    const bool fieldsOpen = editable() && !_options.lockFields;
    const std::optional<QString> &error = _viewModel->error();
    _error->setText(error.value_or(QString()));
    _error->setVisible(error.has_value() && !error->isEmpty());
    // Asks for visibility relative to the dialog: isVisible() would be false for as long as the
    // dialog itself is not shown, as in the constructor's call.
    _errorGap->setVisible(_error->isVisibleTo(this));
    const QMap<QString, QString> &fieldErrors = _viewModel->fieldErrors();
    for (const Input &input : std::as_const(_inputs)) {
        const auto found = fieldErrors.constFind(input.field.key);
        const std::optional<QString> fieldError =
            found != fieldErrors.constEnd() ? std::optional<QString>(*found) : std::nullopt;
        if (input.text) {
            input.text->setFieldEnabled(fieldsOpen);
            input.text->setErrorText(fieldError);
        } else if (input.choice) {
            // A dropdown is closed by taking its handler away, so no pick reaches `_choices` while
            // an operation runs or the fields are locked.
            if (fieldsOpen) {
                const QPointer<EditorDialog> self(this);
                const QString key = input.field.key;
                input.choice->setOnChanged([self, key](std::optional<QString> value) {
                    if (self)
                        self->choose(key, value.value_or(QString()));
                });
            } else {
                input.choice->setOnChanged({});
            }
            input.choice->setErrorText(fieldError);
        }
    }
    if (_save) {
        const std::optional<EditorOperation> &operation = _viewModel->operation();
        // Any running operation disables the button, but only a save makes it look busy. With
        // another operation running it is disabled without the busy look; with none, the empty
        // optional compares unequal to Save.
        _save->setEnabled(!operation && _options.saveEnabled);
        _save->setBusy(operation == EditorOperation::Save);
    }
    syncExtras();
}

// Calls the caller's builders again only when the busy flag differs from the one last built for.
// Callers must therefore not keep pointers to widgets they returned earlier.
void EditorDialog::syncExtras()
{
    const bool saving = busy();
    // The optional starts empty and compares unequal to both true and false, so the first call
    // builds in either state.
    if (_extrasBuiltFor == saving)
        return;
    _extrasBuiltFor = saving;
    if (_extraContentBox && _options.extraContent) {
        // Deleted later, not at once: a click on one of these widgets can be what started the
        // operation, and its handler would still be running.
        if (_extraContent)
            _extraContent->deleteLater();
        _extraContent = _options.extraContent(saving);
        if (_extraContent)
            _extraContentBox->addWidget(_extraContent);
    }
    if (_extraActionsLayout && _options.extraActions) {
        while (QLayoutItem *item = _extraActionsLayout->takeAt(0)) {
            if (QWidget *widget = item->widget())
                widget->deleteLater();
            // takeAt() hands over the layout item, which does not own its widget, so the two are
            // freed separately.
            delete item;
        }
        const QList<QWidget *> actions = _options.extraActions(saving);
        for (QWidget *action : actions) {
            if (action)
                _extraActionsLayout->addWidget(action);
        }
    }
}

// Stores a pick from a dropdown. Repeating the current value does nothing, and after dispose() has
// emptied the store a late pick is ignored.
void EditorDialog::choose(const QString &key, const QString &value)
{
    if (!_choices.contains(key) || _choices.value(key) == value)
        return;
    _choices.insert(key, value);
    sync();
}

// Editing one field drops the general error and that field's own; errors on other fields stay
// until they are edited too or the view model replaces them.
void EditorDialog::clearErrorsOf(const QString &key)
{
    if (!_viewModel)
        return;
    _viewModel->clearError();
    _viewModel->clearField(key);
}

// A static coroutine, so no hidden `this` is kept across the suspension; `self` is tested again
// after each step that may have destroyed the dialog.
QCoro::Task<> EditorDialog::runSave(QPointer<EditorDialog> self)
{
    // Repeats the button's conditions, so a second request during a running operation or on a
    // read-only dialog ends here.
    if (!self || !self->editable() || !self->_options.saveEnabled || !self->_viewModel)
        co_return;
    // A field being edited finishes its edit before the texts are read.
    if (QWidget *focused = QApplication::focusWidget(); focused && self->isAncestorOf(focused))
        focused->clearFocus();
    // Clearing the focus runs other handlers, hence the new test of `self`. A failed validation
    // ends the save before the view model sees it.
    if (!self || !self->_form->validate())
        co_return;
    EditorValues values = self->values();
    auto submitting = self->_viewModel->submit(std::move(values));
    const bool saved = co_await std::move(submitting);
    // An unsuccessful save leaves the dialog open with its texts, and the errors arrive through
    // sync().
    if (!self || !saved)
        co_return;
    closeAppDialog(self, true);
}

// May be called before the dialog is shown, as showEditorDialog() does: the route is looked up
// when the list goes, not here. A null list leaves the dialog without this link.
void EditorDialog::closeWith(QObject *list)
{
    if (!list)
        return;
    connect(list, &QObject::destroyed, this, [this] {
        // On the next turn: the list is in its destructor now, and closing resumes whoever awaits the dialog.
        QTimer::singleShot(0, this, [this] {
            // The timer has the dialog as its context, so this does not run if the dialog was
            // deleted in the meantime.
            const QPointer<NavigatorRoute> route = NavigatorRoute::enclosing(this);
            const QPointer<RootNavigator> navigator = route ? route->navigator() : nullptr;
            if (!navigator)
                return;
            // A confirmation the editor opened stands above it and goes first.
            while (route && route->isActive() && !navigator->isCurrent(route)) {
                if (!navigator->pop())
                    return;
            }
            if (route && navigator)
                navigator->popRoute(route);
        });
    });
}

QCoro::Task<std::optional<bool>> showEditorDialog(QWidget *context, EditorDialogOptions options)
{
    auto *dialog = new EditorDialog(std::move(options));
    dialog->closeWith(context);
    // The dialog may already be deleted when the wait ends, so the raw pointer is not used after
    // it.
    const QPointer<EditorDialog> guard(dialog);
    AppDialogSettings settings;
    settings.key = QStringLiteral("editor-dialog-route");
    auto waiting = showAppDialog<bool>(context, dialog, std::move(settings));
    const std::optional<bool> result = co_await std::move(waiting);
    // The route deletes the dialog later; its state ends now, so a save
    // still running can change nothing on screen.
    if (guard)
        guard->dispose();
    co_return result;
}

} // namespace quorvine::tenancy
