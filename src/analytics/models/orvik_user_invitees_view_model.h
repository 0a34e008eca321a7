/*
 * Declares the paged invitee list of a single user. Its user and read right are set at
 * construction and have no setter, so another user or a changed permission needs a new view model.
 */
#pragma once

#include "analytics/data/repositories/orvik_users_repository.h"
#include "analytics/data/user_invitee.h"
#include "foundation/domain_id.h"
#include "foundation/view_models/paged_resource_view_model.h"

#include <memory>

namespace quorvine::analytics {

//! The users one project user invited, 20 a page.
class OrvikUserInviteesViewModel final : public foundation::PagedResourceViewModel<UserRecords<UserInvitee>>
{
    Q_OBJECT

public:
    using Page = UserRecords<UserInvitee>;

    static constexpr int initialPageSize = 20;

    //! `canRead`: the operator holds "USER_MANAGEMENT_ORVIK.READ".
    OrvikUserInviteesViewModel(std::shared_ptr<OrvikUsersRepository> repository, foundation::DomainId userId,
                               bool canRead, QObject *parent = nullptr);

    const foundation::DomainId &userId() const { return _userId; }
    bool canRead() const override { return _canRead; }

protected:
    QCoro::Task<Page> fetch() override;
    // The count over all pages as the service reports it, not the number of rows on this page.
    qint64 totalOf(const Page &page) const override { return page.total; }

private:
    std::shared_ptr<OrvikUsersRepository> _repository;
    foundation::DomainId _userId;
    // Read by `fetch` before each request.
    bool _canRead;
};

} // namespace quorvine::analytics
