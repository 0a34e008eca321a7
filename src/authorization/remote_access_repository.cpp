/*
 * Chains fetching the two replies to parsing them.
 */
#include "authorization/remote_access_repository.h"

#include "authorization/access_api_service.h"

namespace quorvine::authorization {

RemoteAccessRepository::RemoteAccessRepository(AccessApiService &service)
    : _service(service)
{
}

QCoro::Task<AccessSnapshot> RemoteAccessRepository::load()
{
    // No member is touched after this suspension; the reply lives in the coroutine frame until
    // parsing ends.
    const AccessApiService::Reply reply = co_await _service.read();
    co_return AccessSnapshot::fromJson(reply.context, reply.modules);
}

} // namespace quorvine::authorization
