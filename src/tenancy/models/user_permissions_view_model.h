#pragma once

#include "foundation/view_models/resource_view_model.h"
#include "tenancy/data/user_role_entry.h"

#include <QCoroTask>
#include <QList>

#include <functional>

namespace quorvine::tenancy {

//! The roles of one user with what each grants, in reply order, read once
//! through the caller's loader.
class UserPermissionsViewModel : public foundation::ResourceViewModel<QList<UserRoleEntry>>
{
    Q_OBJECT

public:
    using Loader = std::function<QCoro::Task<QList<UserRoleEntry>>()>;

    explicit UserPermissionsViewModel(Loader loader, QObject *parent = nullptr);

protected:
    QCoro::Task<QList<UserRoleEntry>> fetch() override;

private:
    Loader _loader;
};

} // namespace quorvine::tenancy
