#pragma once

#include "tenancy/models/editor_view_model.h"
#include "tenancy/ui/common/edit_field.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace quorvine::foundation {
class AppDialogHeader;
class AppTextField;
class DialogActionButton;
class FlowLayout;
class FormScope;
class InputErrorText;
template<typename T>
class AppDropdownField;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! What the caller of an editor dialog describes.
struct EditorDialogOptions
{
    QString title;
    //! In display order; keys unique within the dialog.
    QList<EditField> fields;
    std::optional<QString> note;
    //! The save the dialog builds its own view model from; needed unless
    //! `viewModel` is given.
    EditorViewModel::Save onSave;
    //! The caller's view model, used instead of one built from `onSave`. The
    //! dialog disposes it when it goes away but never deletes it.
    QPointer<EditorViewModel> viewModel;
    //! Content under the fields, built for the busy flag (rebuilt when it changes).
    std::function<QWidget *(bool busy)> extraContent;
    //! Action controls left of the save button, built for the busy flag.
    std::function<QList<QWidget *>(bool busy)> extraActions;
    //! Dividers between header, fields, extra content and actions.
    bool sectioned = false;
    //! No save button; fields disabled.
    bool readOnly = false;
    //! Fields disabled and not validated; the save stays possible.
    bool lockFields = false;
    bool saveEnabled = true;
    //! Called last when the dialog goes away.
    std::function<void()> onDispose;
};

//! The one add and edit form of the organisation screens. It owns the
//! fields' texts, validates them, hands them untrimmed and in field order to
//! its `EditorViewModel`, shows the errors that come back under the fields
//! ("edit-" + key) or above them ("editor-error"), and closes itself with
//! true after a successful save. The header's close control closes it with
//! false at any time, also during a save, which then runs on with its outcome
//! dropped.
class EditorDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 460;

    //! Throws `ArgumentFailure` when neither `viewModel` nor `onSave` is given.
    explicit EditorDialog(EditorDialogOptions options, QWidget *parent = nullptr);
    ~EditorDialog() override;

    EditorViewModel *viewModel() const { return _viewModel; }
    //! The texts now, in field order, exactly as entered.
    EditorValues values() const;
    //! No operation runs and the dialog is not read-only.
    bool editable() const;
    bool busy() const;
    //! Replaces `saveEnabled`, for a caller whose readiness changes while the dialog shows.
    void setSaveEnabled(bool enabled);
    //! Drops the texts, disposes the view model, then calls `onDispose`; once.
    void dispose();
    //! Closes the dialog, with whatever stands above it, once `list` is destroyed: the editor works on the
    //! list's view models, and a save with them gone would do nothing.
    void closeWith(QObject *list);

    foundation::AppDialogHeader *header() const { return _header; }
    foundation::DialogActionButton *saveButton() const { return _save; }

private:
    struct Input
    {
        EditField field;
        foundation::AppTextField *text = nullptr;
        foundation::AppDropdownField<QString> *choice = nullptr;
    };

    void build();
    QWidget *buildField(Input &input);
    void sync();
    void syncExtras();
    void choose(const QString &key, const QString &value);
    void clearErrorsOf(const QString &key);
    static QCoro::Task<> runSave(QPointer<EditorDialog> self);

    EditorDialogOptions _options;
    QPointer<EditorViewModel> _viewModel;
    bool _ownsViewModel = false;
    QList<Input> _inputs;
    //! The chosen value of each choice field: the store of its text.
    QHash<QString, QString> _choices;
    foundation::AppDialogHeader *_header = nullptr;
    foundation::InputErrorText *_error = nullptr;
    QWidget *_errorGap = nullptr;
    foundation::FormScope *_form = nullptr;
    QVBoxLayout *_extraContentBox = nullptr;
    QPointer<QWidget> _extraContent;
    QWidget *_actionsArea = nullptr;
    QWidget *_extraActionsRow = nullptr;
    foundation::FlowLayout *_extraActionsLayout = nullptr;
    foundation::DialogActionButton *_save = nullptr;
    std::optional<bool> _extrasBuiltFor;
    bool _disposed = false;
};

//! Opens `options` as a modal editor dialog: true after a successful save,
//! false when closed with the header's close control, none when dismissed by
//! a click outside it or when `context` (the list it edits) is destroyed.
QCoro::Task<std::optional<bool>> showEditorDialog(QWidget *context, EditorDialogOptions options);

} // namespace quorvine::tenancy
