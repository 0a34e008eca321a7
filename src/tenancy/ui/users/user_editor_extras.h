#pragma once

#include "tenancy/data/role_binding_capabilities.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QVBoxLayout;
class QWidget;

namespace quorvine::tenancy {

class EditorDialog;
class UserAssignmentsEditor;
class UserEditorViewModel;
class UserRolesField;
class UsersViewModel;

//! The parts of one user editor that outlive the dialog's rebuilds of its
//! extra content: the assignment editor and the roles field, made once when
//! their options first arrive (the roles field again when a retry replaces
//! the role options), and moved into each new content.
class UserEditorExtras final : public QObject
{
public:
    UserEditorExtras(UsersViewModel *users, UserEditorViewModel *editor, QObject *parent);

    void setDialog(EditorDialog *dialog);
    //! A new content for the busy flag; the kept controls move into it.
    QWidget *build(bool busy);

private:
    void sync();
    void fill();

    QPointer<UsersViewModel> _users;
    QPointer<UserEditorViewModel> _editor;
    QPointer<EditorDialog> _dialog;
    QPointer<QWidget> _content;
    QPointer<QVBoxLayout> _layout;
    QPointer<UserAssignmentsEditor> _assignments;
    QPointer<QWidget> _rolesBox;
    QPointer<UserRolesField> _roles;
    bool _busy = false;
};

} // namespace quorvine::tenancy
