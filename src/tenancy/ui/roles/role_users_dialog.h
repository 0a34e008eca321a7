#pragma once

#include "tenancy/models/role_users_view_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace quorvine::foundation {
class AppDialogHeader;
class ManagementToolbar;
} // namespace quorvine::foundation

namespace quorvine::tenancy {

//! Binds the company's users to one role and unbinds them: a searchable,
//! paged table with one switch per user. Starts the first load when it
//! opens and disposes the view model when it goes away.
class RoleUsersDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyWidth = 760;
    static constexpr int bodyHeight = 450;

    //! Takes over `viewModel`.
    explicit RoleUsersDialog(RoleUsersViewModel *viewModel, QWidget *parent = nullptr);
    ~RoleUsersDialog() override;

    RoleUsersViewModel *viewModel() const { return _viewModel; }
    foundation::AppDialogHeader *header() const { return _header; }
    //! Null without the read permissions.
    foundation::ManagementToolbar *toolbar() const { return _toolbar; }
    void dispose();

    static QString switchKey(const RoleUserEntry &entry);
    //! "未分配", "已分配" or "已分配（未生效）".
    static QString bindingLabel(const RoleBindingCapabilities &capabilities);

private:
    void sync();

    QPointer<RoleUsersViewModel> _viewModel;
    foundation::AppDialogHeader *_header = nullptr;
    foundation::ManagementToolbar *_toolbar = nullptr;
};

//! Opens the dialog on `viewModel` (taken over); completes once it closed.
QCoro::Task<std::optional<bool>> showRoleUsersDialog(QWidget *context, RoleUsersViewModel *viewModel);

} // namespace quorvine::tenancy
