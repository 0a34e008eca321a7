/*
 * Wires the remote repository to a service of its own, held by shared pointer, while `client`
 * remains the caller's object.
 */
#include "tenancy/data/repositories/directory_repository.h"

#include "tenancy/data/repositories/remote_directory_repository.h"
#include "tenancy/data/tenancy_api_service.h"

namespace quorvine::tenancy {

std::shared_ptr<DirectoryRepository> DirectoryRepository::remote(foundation::HttpApiClient &client)
{
    return std::make_shared<RemoteDirectoryRepository>(std::make_shared<TenancyApiService>(client));
}

} // namespace quorvine::tenancy
