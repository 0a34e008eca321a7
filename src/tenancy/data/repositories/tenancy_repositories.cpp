/*
 * Groups the four organisation repositories behind their interfaces and builds the variant that
 * talks to the service. The constructor accepts any implementations, so a caller can supply its
 * own in place of the remote ones.
 */
#include "tenancy/data/repositories/tenancy_repositories.h"

#include "tenancy/data/repositories/remote_role_repository.h"
#include "tenancy/data/repositories/remote_tenant_repository.h"
#include "tenancy/data/repositories/remote_user_repository.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

TenancyRepositories::TenancyRepositories(std::shared_ptr<UserRepository> users, std::shared_ptr<RoleRepository> roles,
                                         std::shared_ptr<TenantRepository> tenants,
                                         std::shared_ptr<DirectoryRepository> directory)
    : _users(std::move(users))
    , _roles(std::move(roles))
    , _tenants(std::move(tenants))
    , _directory(std::move(directory))
{
}

TenancyRepositories TenancyRepositories::remote(foundation::HttpApiClient &client)
{
    // Each of the three repositories below copies this pointer, so the service outlives this
    // function and is destroyed with the last of them. The directory repository is built from the
    // client instead.
    const auto service = std::make_shared<TenancyApiService>(client);
    return TenancyRepositories(std::make_shared<RemoteUserRepository>(service),
                               std::make_shared<RemoteRoleRepository>(service),
                               std::make_shared<RemoteTenantRepository>(service), DirectoryRepository::remote(client));
}

} // namespace quorvine::tenancy
