#pragma once

#include "tenancy/organisation_services.h"

#include <QCoroTask>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::tenancy {

class TenancyRepositories;

//! The users module ("SYSTEM_USER_MANAGEMENT") of the organisation services:
//! its view model over the users and directory repositories, its first load
//! and its screen.
namespace users_page {

inline const QString moduleCode = QStringLiteral("SYSTEM_USER_MANAGEMENT");

//! A `UsersViewModel` with the snapshot and the access refresh of `arguments`.
foundation::DisposeGuard *createModel(const TenancyRepositories &repositories, ManagementPageArguments arguments);
//! Whether `model` is one `createModel` made.
bool owns(const foundation::DisposeGuard &model);
//! The view model's `initialize`.
QCoro::Task<> initialize(foundation::DisposeGuard &model);
//! `UsersView` over `model` with `header` at its top.
QWidget *createView(foundation::DisposeGuard &model, QWidget *header);

} // namespace users_page

} // namespace quorvine::tenancy
