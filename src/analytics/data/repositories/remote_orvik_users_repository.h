#pragma once

#include "analytics/data/repositories/orvik_users_repository.h"

#include <memory>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::analytics {

//! The users repository over the service: each call is one request of the
//! API service, read into its records.
class RemoteOrvikUsersRepository final : public OrvikUsersRepository
{
public:
    explicit RemoteOrvikUsersRepository(std::shared_ptr<OrvikUsersApiService> api);
    //! Over an API service of its own; `client` must outlive the repository.
    explicit RemoteOrvikUsersRepository(foundation::HttpApiClient &client);
    ~RemoteOrvikUsersRepository() override;

    QCoro::Task<qint64> missingAiContentUsers() override;

    QCoro::Task<UsersPage> users(OrvikUsersQuery query) override;
    QCoro::Task<UsersOverview> overview() override;
    QCoro::Task<QList<PaymentSku>> paymentSkus() override;
    QCoro::Task<OrvikUserDetail> detail(foundation::DomainId user) override;
    QCoro::Task<UserOrdersPage> paymentOrders(foundation::DomainId user, qint64 page) override;
    QCoro::Task<UserRecords<UserInvitee>> invitees(foundation::DomainId user, qint64 page, qint64 pageSize) override;

    QCoro::Task<OrvikOrderRefund> refundOrder(foundation::DomainId user, foundation::DomainId order,
                                              foundation::AdminPassword password,
                                              std::optional<QString> recoveryBatchId) override;
    QCoro::Task<OrvikRefundRecoveryPreview> previewRefundRecovery(foundation::DomainId user,
                                                                  foundation::DomainId order,
                                                                  foundation::AdminPassword password) override;
    QCoro::Task<> deleteUser(foundation::DomainId user, foundation::AdminPassword password) override;

    QCoro::Task<OrvikAiAvatarsPage> aiAvatars(foundation::DomainId user, qint64 page) override;
    QCoro::Task<OrvikAiAvatarDetail> aiAvatarDetail(foundation::DomainId user, foundation::DomainId avatar) override;
    QCoro::Task<std::optional<OrvikAiAvatarDetail>> latestAiAvatar(foundation::DomainId user) override;
    QCoro::Task<OrvikAiTaskHistory> aiTaskHistory(foundation::DomainId user, foundation::DomainId avatar,
                                                  foundation::DomainId task) override;
    QCoro::Task<OrvikAiTaskContent> aiTaskContent(foundation::DomainId user, foundation::DomainId avatar,
                                                  foundation::DomainId task) override;
    QCoro::Task<OrvikAiRerunResult> rerunAiTask(foundation::DomainId user, foundation::DomainId task,
                                                foundation::AdminPassword password) override;
    QCoro::Task<QList<OrvikAiBalance>> aiBalances() override;

private:
    std::shared_ptr<OrvikUsersApiService> _api;
};

} // namespace quorvine::analytics
