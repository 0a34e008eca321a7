/*
 * Fetches one page of the users that a given user invited. The paging base holds the page number
 * and size, the constructor fixes the user and the read right, and `fetch` combines them into one
 * repository call.
 */
#include "analytics/models/orvik_user_invitees_view_model.h"

#include "foundation/api_failure.h"

#include <utility>

namespace quorvine::analytics {

OrvikUserInviteesViewModel::OrvikUserInviteesViewModel(std::shared_ptr<OrvikUsersRepository> repository,
                                                       foundation::DomainId userId, bool canRead, QObject *parent)
    : PagedResourceViewModel(parent)
    , _repository(std::move(repository))
    , _userId(std::move(userId))
    , _canRead(canRead)
{
    setInitialPageSize(initialPageSize);
}

QCoro::Task<OrvikUserInviteesViewModel::Page> OrvikUserInviteesViewModel::fetch()
{
    // Thrown inside the coroutine, so the refusal reaches whoever awaits the load and no request
    // is made.
    if (!_canRead)
        throw foundation::ApiFailure(QStringLiteral("当前角色没有Orvik用户查看权限"));
    // The repository outlives the view model's loads; only values cross the await.
    std::shared_ptr<OrvikUsersRepository> repository = _repository;
    auto request = repository->invitees(_userId, page(), pageSize());
    co_return co_await std::move(request);
}

} // namespace quorvine::analytics
