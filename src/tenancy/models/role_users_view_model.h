#pragma once

#include "authorization/access_snapshot.h"
#include "tenancy/data/repositories/role_repository.h"
#include "tenancy/models/paged_view_model.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace quorvine::tenancy {

//! The company's users as candidate members of one role, a page at a time,
//! with each user's binding and whether the operator may change it.
class RoleUsersViewModel : public PagedViewModel<RoleUserEntry>
{
    Q_OBJECT

public:
    using Refresh = std::function<QCoro::Task<>()>;

    RoleUsersViewModel(std::shared_ptr<RoleRepository> roles, RoleEntry role, authorization::AccessSnapshot snapshot,
                       Refresh refreshAccess, QObject *parent = nullptr);

    const RoleEntry &role() const { return _role; }
    const QString &keyword() const { return _keyword; }

    //! ROLE.READ and USER.READ.
    using PagedViewModel::canRead;
    //! A new trimmed keyword and page 1; ignored once disposed, while saving
    //! and without the read permissions.
    QCoro::Task<> search(QString text);
    //! Whether the operator may switch this user's binding now.
    bool canChange(const RoleUserEntry &entry) const;
    //! Binds an unbound user, unbinds a bound one, then reloads the page;
    //! the operator's own binding reloads the session's access first.
    QCoro::Task<bool> toggle(RoleUserEntry entry);

protected:
    QStringList readPermissions() const override;
    const authorization::AccessSnapshot &access() const override { return _snapshot; }
    QCoro::Task<Page> fetch() override;

private:
    std::shared_ptr<RoleRepository> _roles;
    RoleEntry _role;
    authorization::AccessSnapshot _snapshot;
    Refresh _refreshAccess;
    QString _keyword;
};

} // namespace quorvine::tenancy
