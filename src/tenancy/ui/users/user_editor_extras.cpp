/*
 * Fills the extra part of the user editor dialog from the state of the two view models and refills
 * it whenever they or the form report a change. build() makes a fresh container and points the
 * shared layout at it; fill() then empties that layout and lays out the content again in a fixed
 * order, reusing the assignment editor and the roles box. Edits flow back through callbacks into
 * the editor view model. The widgets and view models are held by guarded pointers, since the
 * dialog, its content or the models may go away first.
 */
#include "tenancy/ui/users/user_editor_extras.h"

#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/input_error_text.h"
#include "foundation/components/panels/themed_label.h"
#include "foundation/ui/theme.h"
#include "tenancy/models/user_editor_view_model.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/ui/common/editor_dialog.h"
#include "tenancy/ui/users/user_assignments_editor.h"
#include "tenancy/ui/users/user_assignments_value.h"
#include "tenancy/ui/users/user_roles_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvine::tenancy {

using namespace foundation;

namespace {

ThemedLabel *mutedText(const QString &text, const QString &key)
{
    auto *label = new ThemedLabel(text, key, [](const Theme &theme) {
        AppTextStyle style = theme.bodyMedium;
        style.color = theme.colors.onSurfaceVariant;
        return style;
    });
    label->setWordWrap(true);
    return label;
}

} // namespace

UserEditorExtras::UserEditorExtras(UsersViewModel *users, UserEditorViewModel *editor, QObject *parent)
    : QObject(parent)
    , _users(users)
    , _editor(editor)
{
    // All three sources feed the same sync(): fill() reads the organization error from the users
    // model, permissions and options from the editor, and the busy state from the form. Passing
    // this as context ends the connections with this object.
    connect(users, &ChangeNotifier::changed, this, [this] { sync(); });
    connect(editor, &ChangeNotifier::changed, this, [this] { sync(); });
    connect(editor->form(), &ChangeNotifier::changed, this, [this] { sync(); });
}

void UserEditorExtras::setDialog(EditorDialog *dialog)
{
    // Syncing at once gives the new dialog the right Save state without waiting for the next
    // change.
    _dialog = dialog;
    sync();
}

QWidget *UserEditorExtras::build(bool busy)
{
    _busy = busy;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("user-editor-extras"));
    // From here on the layout and content pointers mean the new container, so later syncs fill
    // this one and no longer the previous one. Both must be set before fill(), which returns early
    // without a layout. The container has no parent yet; the caller places it.
    _layout = new QVBoxLayout(content);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(8);
    _content = content;
    fill();
    return content;
}

void UserEditorExtras::sync()
{
    if (!_editor)
        return;
    // Save follows readiness even while no content exists, so this does not depend on the check
    // below.
    if (_dialog)
        _dialog->setSaveEnabled(_editor->ready());
    if (_content)
        fill();
}

void UserEditorExtras::fill()
{
    if (!_editor || !_users || !_layout)
        return;
    const bool isNew = !_editor->user();
    // Either source locks the controls: the flag the content was built with, or a form that became
    // busy since.
    const bool busy = _busy || _editor->form()->busy();
    // Text lines are made anew. The kept controls stay where they are,
    // shown and parented, so the field the operator is in keeps the
    // focus; they only take their place in the layout again.
    while (QLayoutItem *item = _layout->takeAt(0)) {
        // takeAt() hands over the layout item but leaves the widget with its parent, so both need
        // their own clean-up. The widget is hidden now and deleted later because it may hold the
        // retry button whose press handler led to this very call.
        QWidget *widget = item->widget();
        if (widget && widget != _assignments && widget != _rolesBox) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }

    if (_editor->loadingAssignments())
        _layout->addWidget(mutedText(QStringLiteral("正在加载部门岗位…"), QStringLiteral("user-editor-loading-assignments")));
    if (const std::optional<OrganizationOptions> &options = _editor->options()) {
        // Created only while none is kept, so a refill does not reset lines the operator has
        // changed. The stored assignments are just the starting value, and a new user starts with
        // an empty list.
        if (!_assignments) {
            const QPointer<UserEditorViewModel> editor(_editor);
            _assignments = new UserAssignmentsEditor(
                *options, _editor->user() ? _editor->user()->assignments : QList<UserAssignment>(),
                [editor](QList<AssignmentDraft> drafts) {
                    if (editor)
                        editor->setAssignments(std::move(drafts));
                });
        }
        // Applied on every fill, as the permission and busy state can change while the editor is
        // kept.
        _assignments->setChangesEnabled(_editor->canEdit() && !busy);
        // Adding the editor to the layout of a new container also moves it there. Qt hides a
        // widget when its parent changes, hence the explicit show() afterwards.
        _layout->addWidget(_assignments);
        _assignments->show();
    } else if (!isNew) {
        // Without options an existing user's assignments are shown read-only; a new user has none
        // to show.
        _layout->addWidget(new UserAssignmentsValue(_editor->user()->assignments));
    }
    if (_editor->loadingRoles())
        _layout->addWidget(mutedText(QStringLiteral("正在加载角色…"), QStringLiteral("user-editor-loading-roles")));
    if (const std::optional<QString> &error = _editor->rolesError()) {
        auto *line = new QWidget;
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *text = new InputErrorText(*error);
        text->setObjectName(QStringLiteral("user-editor-roles-error"));
        row->addWidget(text, 1);
        AppButton *retry = AppButton::textButton(QStringLiteral("重试加载角色"), QStringLiteral("primary"));
        retry->setObjectName(QStringLiteral("user-editor-retry-roles"));
        const QPointer<UserEditorViewModel> editor(_editor);
        // The guard covers a press that arrives after the view model is gone. The load runs
        // detached, and its outcome comes back here through the change signal.
        retry->setOnPressed([editor] {
            if (editor)
                detach(editor->loadRoles(), "user editor role retry");
        });
        row->addWidget(retry);
        _layout->addWidget(line);
    }
    if (const std::optional<QList<RoleOption>> &roles = _editor->roleOptions()) {
        // Role options arrive once: the retry shows only after a failed load, which leaves none.
        if (!_rolesBox) {
            // The box adds the space above the field and is what enters the layout, so the checks
            // for kept widgets compare against the box and not the field inside it.
            _rolesBox = new QWidget;
            _rolesBox->setObjectName(QStringLiteral("user-editor-roles"));
            auto *box = new QVBoxLayout(_rolesBox);
            box->setContentsMargins(0, 12, 0, 0);
            const QPointer<UserEditorViewModel> editor(_editor);
            _roles = new UserRolesField(*roles, isNew, [editor](UserRolesField::Ids ids) {
                if (editor)
                    editor->setRoleIds(std::move(ids));
            });
            box->addWidget(_roles);
        }
        _roles->setChangesEnabled(_editor->canAssignRoles() && !busy);
        _layout->addWidget(_rolesBox);
        _rolesBox->show();
    }
    // Shown when editing is permitted but the options are absent, loading has ended and the
    // organization data reported an error, so the read-only list above is explained.
    if (_editor->canEdit() && !_editor->loadingAssignments() && !_editor->options()
        && _users->organizationFiltersError())
        _layout->addWidget(mutedText(QStringLiteral("任职选项读取失败，保存资料将保留当前任职。"),
                                     QStringLiteral("user-editor-assignments-kept")));
    // A kept control that has no place now (its options went away) is
    // made anew when they come back.
    if (_rolesBox && _layout->indexOf(_rolesBox) < 0)
        delete _rolesBox.data();
    // Deleting clears the guarded pointer, which is what makes a later fill() create the editor
    // again, then from the user's stored assignments.
    if (_assignments && _layout->indexOf(_assignments) < 0)
        delete _assignments.data();
}

} // namespace quorvine::tenancy
