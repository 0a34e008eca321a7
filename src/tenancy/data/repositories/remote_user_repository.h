#pragma once

#include "tenancy/data/repositories/user_repository.h"

#include <memory>

namespace quorvine::tenancy {

class TenancyApiService;

//! UserRepository over the tenancy service client.
class RemoteUserRepository final : public UserRepository
{
public:
    explicit RemoteUserRepository(std::shared_ptr<TenancyApiService> service);

    QCoro::Task<PageResult<UserEntry>> list(UserListQuery query) override;
    QCoro::Task<CreatedAccount> create(UserDraft draft) override;
    QCoro::Task<> update(foundation::DomainId id, UserDraft draft) override;
    QCoro::Task<> setStatus(foundation::DomainId id, QString status) override;
    QCoro::Task<> remove(foundation::DomainId id) override;
    QCoro::Task<> resetPassword(foundation::DomainId id) override;
    QCoro::Task<> assignRoles(foundation::DomainId id, OrderedSet<foundation::DomainId> roleIds) override;
    QCoro::Task<> reorder(UserListQuery list, QList<foundation::DomainId> previousIds,
                          QList<foundation::DomainId> orderedIds) override;
    QCoro::Task<QList<RoleOption>> roleOptions(foundation::DomainId id) override;
    QCoro::Task<QList<RoleOption>> newUserRoleOptions() override;
    QCoro::Task<QList<UserRoleEntry>> rolePermissions(foundation::DomainId id) override;

    //! The body of a user creation: phone (null when none), nickname,
    //! staff_no, email (null when none), assignments (only with a list) and
    //! role_ids (always).
    static foundation::Json createBody(const UserDraft &draft);
    //! The body of a user update: phone only when given, nickname, staff_no,
    //! email, assignments only with a list; never roles.
    static foundation::Json updateBody(const UserDraft &draft);

private:
    std::shared_ptr<TenancyApiService> _service;
};

} // namespace quorvine::tenancy
