#pragma once

#include "foundation/admin_action_guard.h"
#include "foundation/admin_password.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::analytics {

//! The filters of one users-list request; an unset one is left out.
struct OrvikUsersQuery
{
    qint64 page = 1;
    qint64 pageSize = 30;
    //! Sent unchanged when not empty (the caller trims it).
    QString nickname{};
    std::optional<QString> paymentSkuCode{};
    std::optional<bool> isKol{};
    //! true: "asc", false: "desc".
    std::optional<bool> ascending{};
};

//! The endpoints under "/data-analysis/orvik". Each builds its path, query
//! or body, makes one request and answers the reply's `data` checked only as
//! to its outer shape (an object or a list); the client's failures reach the
//! caller unchanged, except those of the administrator actions, which the
//! guard screens. Paths hold identifiers and constant segments only.
//!
//! Every call has sent its request (or failed) before it first suspends and
//! touches nothing of the service afterwards.
class OrvikUsersApiService
{
public:
    //! The fixed page size of the orders and analyses pages.
    static constexpr qint64 fullPageSize = 100;

    //! `client` must outlive every call.
    explicit OrvikUsersApiService(foundation::HttpApiClient &client);

    QCoro::Task<foundation::Json> users(OrvikUsersQuery query);
    QCoro::Task<foundation::Json> overview();
    //! A list.
    QCoro::Task<foundation::Json> paymentSkus();
    QCoro::Task<foundation::Json> detail(foundation::DomainId user);
    QCoro::Task<foundation::Json> paymentOrders(foundation::DomainId user, qint64 page);
    QCoro::Task<foundation::Json> invitees(foundation::DomainId user, qint64 page, qint64 pageSize);

    // Administrator actions: POST with `admin_password` first in the body.
    //! `recovery_batch_id` follows the password when a batch is given.
    QCoro::Task<foundation::Json> refundOrder(foundation::DomainId user, foundation::DomainId order,
                                              foundation::AdminPassword password,
                                              std::optional<QString> recoveryBatchId);
    QCoro::Task<foundation::Json> previewRefundRecovery(foundation::DomainId user, foundation::DomainId order,
                                                        foundation::AdminPassword password);
    QCoro::Task<foundation::Json> deleteUser(foundation::DomainId user, foundation::AdminPassword password);
    QCoro::Task<foundation::Json> rerunAiTask(foundation::DomainId user, foundation::DomainId task,
                                              foundation::AdminPassword password);

    QCoro::Task<foundation::Json> aiAvatars(foundation::DomainId user, qint64 page);
    QCoro::Task<foundation::Json> aiAvatarDetail(foundation::DomainId user, foundation::DomainId avatar);
    //! Null when the user has no analysis, else an object.
    QCoro::Task<foundation::Json> latestAiAvatar(foundation::DomainId user);
    QCoro::Task<foundation::Json> aiTaskHistory(foundation::DomainId user, foundation::DomainId avatar,
                                                foundation::DomainId task);
    QCoro::Task<foundation::Json> aiTaskContent(foundation::DomainId user, foundation::DomainId avatar,
                                                foundation::DomainId task);
    //! The integer `missing_users` of the AI content summary.
    QCoro::Task<qint64> aiContentSummary();
    //! The data untouched, whatever it is (null when none).
    QCoro::Task<foundation::Json> aiBalances();

    //! What the administrator actions of this area say.
    static const foundation::AdminActionTexts &adminTexts();

private:
    QCoro::Task<foundation::Json> get(QString path, foundation::Json query = nullptr);
    QCoro::Task<foundation::Json> page(QString path, qint64 page, qint64 pageSize);
    QCoro::Task<foundation::Json> adminAction(QString path, foundation::AdminPassword password,
                                              foundation::Json extraBody);

    foundation::HttpApiClient &_client;
    foundation::AdminActionGuard _guard;
};

} // namespace quorvine::analytics
