#pragma once

#include "tenancy/models/user_permissions_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quorvine::foundation {
class AppDialogHeader;
}

namespace quorvine::tenancy {

//! Read-only view of what one user may do: each role, whether it is in
//! effect, its modules and their operations, as one grouped table. Loads
//! once when it opens; closing disposes the view model, so a late reply
//! changes nothing.
class UserPermissionsDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 840;
    static constexpr int bodyHeight = 400;
    //! The height once the user turned out to have no roles.
    static constexpr int emptyBodyHeight = 72;

    UserPermissionsDialog(const QString &name, UserPermissionsViewModel::Loader loader, QWidget *parent = nullptr);
    ~UserPermissionsDialog() override;

    UserPermissionsViewModel *viewModel() const { return _viewModel; }
    //! Disposes the view model; once.
    void dispose();

private:
    void sync();

    QPointer<UserPermissionsViewModel> _viewModel;
    QWidget *_body = nullptr;
};

//! Opens the dialog titled `name` + " · 角色权限" and completes once it has closed.
QCoro::Task<> showUserPermissions(QWidget *context, QString name, UserPermissionsViewModel::Loader loader);

} // namespace quorvine::tenancy
