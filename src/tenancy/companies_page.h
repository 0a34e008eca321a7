#pragma once

#include "foundation/async/scheduler.h"
#include "tenancy/organisation_services.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QWidget;

namespace quorvine::foundation {
class DisposeGuard;
}

namespace quorvine::tenancy {

class TenantRepository;

//! The companies entry of the organisation services, for the module code
//! "SYSTEM_TENANT_MANAGEMENT": the companies view model over the tenants
//! repository and the operator's snapshot, its first load, and the screen.
namespace companies_page {

inline const QString moduleCode = QStringLiteral("SYSTEM_TENANT_MANAGEMENT");

//! A new `TenantsViewModel`, owned by the caller. The refresh of the
//! arguments is not used: company changes never alter the operator's access.
foundation::DisposeGuard *createModel(std::shared_ptr<TenantRepository> tenants, const ManagementPageArguments &arguments,
                                      const foundation::Clock &clock = foundation::Clock::system());
//! Whether `model` is a view model of this entry.
bool owns(const foundation::DisposeGuard &model);
//! `PagedViewModel.initialize`: loads only with the read permission. Does
//! nothing for a model this entry did not make.
QCoro::Task<> initializeModel(foundation::DisposeGuard &model);
//! The companies screen over `model` with `header` at its top; null for a
//! model this entry did not make.
QWidget *createView(foundation::DisposeGuard &model, QWidget *header);

} // namespace companies_page

} // namespace quorvine::tenancy
