#pragma once

#include "tenancy/organisation_services.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::tenancy {

class RoleRepository;
class RolesViewModel;

//! The roles screen of the organisation management page.
namespace roles_management {

inline const QString moduleCode = QStringLiteral("SYSTEM_ROLE_PERMISSION");

//! The roles view model over `roles`, the arguments' snapshot and access
//! refresh; the caller owns it and starts its first load.
foundation::DisposeGuard *createModel(std::shared_ptr<RoleRepository> roles, ManagementPageArguments arguments);
//! The roles view model behind `model`, or null when it is another screen's.
RolesViewModel *modelOf(foundation::DisposeGuard &model);
//! The first load; nothing for another screen's view model.
QCoro::Task<> initialize(foundation::DisposeGuard &model);
//! The roles screen with `header` at its top, or null for another screen's view model.
QWidget *createView(foundation::DisposeGuard &model, QWidget *header);

} // namespace roles_management

} // namespace quorvine::tenancy
