#pragma once

// A paged list of users the way the organisation screens build theirs on
// PagedViewModel: its own repository, snapshot and read codes.

#include "tenancy/data/repositories/user_repository.h"
#include "tenancy/models/paged_view_model.h"

#include <memory>

namespace quorvine::testing {

class UserList final : public tenancy::PagedViewModel<tenancy::UserEntry>
{
public:
    UserList(std::shared_ptr<tenancy::UserRepository> users, authorization::AccessSnapshot access,
             QStringList readCodes)
        : _users(std::move(users))
        , _access(std::move(access))
        , _readCodes(std::move(readCodes))
    {
    }

    //! Sets a user's status as the list's one write, then reloads.
    QCoro::Task<bool> setStatus(foundation::DomainId id, QString status)
    {
        Action action = [users = _users, id, status]() { return users->setStatus(id, status); };
        return mutate(std::move(action));
    }

    int pageChanges = 0;

protected:
    QStringList readPermissions() const override { return _readCodes; }
    const authorization::AccessSnapshot &access() const override { return _access; }
    QCoro::Task<Page> fetch() override
    {
        tenancy::UserListQuery query;
        query.page = static_cast<int>(page());
        query.pageSize = pageSize();
        return _users->list(std::move(query));
    }
    void onPageChanged() override { ++pageChanges; }

private:
    std::shared_ptr<tenancy::UserRepository> _users;
    authorization::AccessSnapshot _access;
    QStringList _readCodes;
};

} // namespace quorvine::testing
