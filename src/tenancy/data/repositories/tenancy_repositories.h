#pragma once

#include "tenancy/data/repositories/directory_repository.h"
#include "tenancy/data/repositories/role_repository.h"
#include "tenancy/data/repositories/tenant_repository.h"
#include "tenancy/data/repositories/user_repository.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::tenancy {

//! The four organisation repositories the page hosts hand to the view
//! models. Shared pointers, since a view model may hold its repository across
//! awaits; the group itself never changes after construction.
class TenancyRepositories
{
public:
    TenancyRepositories(std::shared_ptr<UserRepository> users, std::shared_ptr<RoleRepository> roles,
                        std::shared_ptr<TenantRepository> tenants, std::shared_ptr<DirectoryRepository> directory);

    //! Users, roles and companies over one shared TenancyApiService over
    //! `client`, the directory from DirectoryRepository::remote. `client` must
    //! outlive every repository of the group.
    static TenancyRepositories remote(foundation::HttpApiClient &client);

    const std::shared_ptr<UserRepository> &users() const { return _users; }
    const std::shared_ptr<RoleRepository> &roles() const { return _roles; }
    const std::shared_ptr<TenantRepository> &tenants() const { return _tenants; }
    const std::shared_ptr<DirectoryRepository> &directory() const { return _directory; }

private:
    std::shared_ptr<UserRepository> _users;
    std::shared_ptr<RoleRepository> _roles;
    std::shared_ptr<TenantRepository> _tenants;
    std::shared_ptr<DirectoryRepository> _directory;
};

} // namespace quorvine::tenancy
