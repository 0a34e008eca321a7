#pragma once

#include "tenancy/models/roles_view_model.h"

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class ManagementTable;
class ManagementToolbar;
class WorkPanel;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

struct EditorDialogOptions;

//! The roles screen: a searchable table of the company's roles with their
//! type, description, status and sidebar visibility, and the actions that
//! create, switch, delete, authorise and bind users to them. Keeps no state
//! of its own; the page host owns and disposes the view model.
class RolesView : public QWidget
{
    Q_OBJECT

public:
    //! `header`, the host's own title row, is taken over.
    RolesView(RolesViewModel *viewModel, QWidget *header = nullptr, QWidget *parent = nullptr);

    RolesViewModel *viewModel() const { return _viewModel; }
    foundation::WorkPanel *panel() const { return _panel; }
    foundation::ManagementToolbar *toolbar() const { return _toolbar; }
    //! The table, or null while it is not shown.
    foundation::ManagementTable *table() const;

    static QString rowKey(const RoleEntry &role) { return QStringLiteral("role-row-") + role.id.toString(); }
    static QString statusKey(const RoleEntry &role) { return QStringLiteral("role-status-") + role.id.toString(); }
    static QString sidebarKey(const RoleEntry &role) { return QStringLiteral("role-sidebar-") + role.id.toString(); }
    static QString permissionsKey(const RoleEntry &role)
    {
        return QStringLiteral("role-permissions-") + role.id.toString();
    }
    static QString assignKey(const RoleEntry &role) { return QStringLiteral("role-assign-") + role.id.toString(); }
    static QString deleteKey(const RoleEntry &role) { return QStringLiteral("role-delete-") + role.id.toString(); }
    static QString enableQuestion(const QString &name);
    static QString disableQuestion(const QString &name);
    static QString deleteQuestion(const QString &name);
    //! The create dialog "添加角色" saving through `viewModel`.
    static EditorDialogOptions createOptions(QPointer<RolesViewModel> viewModel);

private:
    QPointer<RolesViewModel> _viewModel;
    foundation::WorkPanel *_panel = nullptr;
    foundation::ManagementToolbar *_toolbar = nullptr;
};

} // namespace quorvine::tenancy
