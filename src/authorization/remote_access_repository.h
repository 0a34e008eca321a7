#pragma once

#include "authorization/access_snapshot.h"

#include <QCoroTask>

namespace quorvine::authorization {

class AccessApiService;

//! Loads the signed-in operator's access snapshot.
class RemoteAccessRepository
{
public:
    //! `service` must outlive the repository.
    explicit RemoteAccessRepository(AccessApiService &service);

    //! Fails with the ApiFailure of either request or the FormatFailure of a
    //! reply that does not read; never answers a partial snapshot. The
    //! repository may be destroyed while a load is running.
    QCoro::Task<AccessSnapshot> load();

private:
    AccessApiService &_service;
};

} // namespace quorvine::authorization
