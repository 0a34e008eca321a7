#include "analytics/data/repositories/remote_orvik_users_repository.h"

#include "foundation/api_failure.h"
#include "foundation/record_fields.h"

#include <utility>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// Reads the reply of `request` with `read`. The API service holds the
// client only, so a call may outlive the repository once it has been sent.
template<typename Reader>
auto readReply(QCoro::Task<Json> request, Reader read) -> QCoro::Task<decltype(read(std::declval<const Json &>()))>
{
    const Json data = co_await std::move(request);
    co_return read(data);
}

} // namespace

OrvikAiContentCounter::~OrvikAiContentCounter() = default;
OrvikUsersRepository::~OrvikUsersRepository() = default;

RemoteOrvikUsersRepository::RemoteOrvikUsersRepository(std::shared_ptr<OrvikUsersApiService> api)
    : _api(std::move(api))
{
}

RemoteOrvikUsersRepository::RemoteOrvikUsersRepository(HttpApiClient &client)
    : RemoteOrvikUsersRepository(std::make_shared<OrvikUsersApiService>(client))
{
}

RemoteOrvikUsersRepository::~RemoteOrvikUsersRepository() = default;

QCoro::Task<qint64> RemoteOrvikUsersRepository::missingAiContentUsers()
{
    return _api->aiContentSummary();
}

QCoro::Task<UsersPage> RemoteOrvikUsersRepository::users(OrvikUsersQuery query)
{
    return readReply(_api->users(std::move(query)), &UsersPage::fromJson);
}

QCoro::Task<UsersOverview> RemoteOrvikUsersRepository::overview()
{
    return readReply(_api->overview(), &UsersOverview::fromJson);
}

QCoro::Task<QList<PaymentSku>> RemoteOrvikUsersRepository::paymentSkus()
{
    return readReply(_api->paymentSkus(), [](const Json &list) { return readObjects<PaymentSku>(list); });
}

QCoro::Task<OrvikUserDetail> RemoteOrvikUsersRepository::detail(DomainId user)
{
    return readReply(_api->detail(std::move(user)), &OrvikUserDetail::fromJson);
}

QCoro::Task<UserOrdersPage> RemoteOrvikUsersRepository::paymentOrders(DomainId user, qint64 page)
{
    return readReply(_api->paymentOrders(std::move(user), page), &UserOrdersPage::fromJson);
}

QCoro::Task<UserRecords<UserInvitee>> RemoteOrvikUsersRepository::invitees(DomainId user, qint64 page,
                                                                           qint64 pageSize)
{
    return readReply(_api->invitees(std::move(user), page, pageSize), &UserRecords<UserInvitee>::fromJson);
}

QCoro::Task<OrvikOrderRefund> RemoteOrvikUsersRepository::refundOrder(DomainId user, DomainId order,
                                                                      AdminPassword password,
                                                                      std::optional<QString> recoveryBatchId)
{
    return readReply(_api->refundOrder(std::move(user), std::move(order), std::move(password),
                                       std::move(recoveryBatchId)),
                     &OrvikOrderRefund::fromJson);
}

QCoro::Task<OrvikRefundRecoveryPreview> RemoteOrvikUsersRepository::previewRefundRecovery(DomainId user,
                                                                                          DomainId order,
                                                                                          AdminPassword password)
{
    return readReply(_api->previewRefundRecovery(std::move(user), std::move(order), std::move(password)),
                     &OrvikRefundRecoveryPreview::fromJson);
}

QCoro::Task<> RemoteOrvikUsersRepository::deleteUser(DomainId user, AdminPassword password)
{
    const QString expected = user.value();
    auto request = _api->deleteUser(std::move(user), std::move(password));
    const Json reply = co_await std::move(request);
    const Json &id = fieldOf(reply, "id");
    // Only the id as the same text confirms it: 123 for "123" does not.
    if (!id.is_string() || QString::fromStdString(id.get_ref<const std::string &>()) != expected)
        throw ApiFailure(QStringLiteral("未能确认删除结果，请刷新用户列表后核对"));
}

QCoro::Task<OrvikAiAvatarsPage> RemoteOrvikUsersRepository::aiAvatars(DomainId user, qint64 page)
{
    return readReply(_api->aiAvatars(std::move(user), page), &OrvikAiAvatarsPage::fromJson);
}

QCoro::Task<OrvikAiAvatarDetail> RemoteOrvikUsersRepository::aiAvatarDetail(DomainId user, DomainId avatar)
{
    return readReply(_api->aiAvatarDetail(std::move(user), std::move(avatar)), &OrvikAiAvatarDetail::fromJson);
}

QCoro::Task<std::optional<OrvikAiAvatarDetail>> RemoteOrvikUsersRepository::latestAiAvatar(DomainId user)
{
    return readReply(_api->latestAiAvatar(std::move(user)), [](const Json &data) {
        return data.is_null() ? std::optional<OrvikAiAvatarDetail>() : OrvikAiAvatarDetail::fromJson(data);
    });
}

QCoro::Task<OrvikAiTaskHistory> RemoteOrvikUsersRepository::aiTaskHistory(DomainId user, DomainId avatar,
                                                                          DomainId task)
{
    return readReply(_api->aiTaskHistory(std::move(user), std::move(avatar), std::move(task)),
                     &OrvikAiTaskHistory::fromJson);
}

QCoro::Task<OrvikAiTaskContent> RemoteOrvikUsersRepository::aiTaskContent(DomainId user, DomainId avatar,
                                                                          DomainId task)
{
    return readReply(_api->aiTaskContent(std::move(user), std::move(avatar), std::move(task)),
                     &OrvikAiTaskContent::fromJson);
}

QCoro::Task<OrvikAiRerunResult> RemoteOrvikUsersRepository::rerunAiTask(DomainId user, DomainId task,
                                                                        AdminPassword password)
{
    return readReply(_api->rerunAiTask(std::move(user), std::move(task), std::move(password)),
                     &OrvikAiRerunResult::fromJson);
}

QCoro::Task<QList<OrvikAiBalance>> RemoteOrvikUsersRepository::aiBalances()
{
    return readReply(_api->aiBalances(), &OrvikAiBalance::listFromJson);
}

} // namespace quorvine::analytics
