#pragma once

#include "foundation/admin_action_guard.h"
#include "foundation/admin_password.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "marketing/data/marketing_sort_fields.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quorvine::foundation {
class HttpApiClient;
}

namespace quorvine::marketing {

//! One operation per endpoint under "/growth-marketing/orvik": it builds the
//! path (constant segments and identifier texts only), the query or the body
//! (keys in the service's order), sends it and answers the reply's data
//! unread. The writes carry the administrator password through the shared
//! guard: a password that is not six ASCII digits fails with
//! "请输入6位数字管理员密码" before anything is sent, and a failure that
//! echoes the digits or names the password field arrives as
//! "管理员操作请求未确认，请刷新状态后重试". Every other ApiFailure passes on
//! without its data. Nothing of the service is touched once a request is on
//! its way, so it may be destroyed while one runs.
class MarketingApiService
{
public:
    //! `client` must outlive the service.
    explicit MarketingApiService(foundation::HttpApiClient &client);

    //! The texts of the marketing writes' guard.
    static foundation::AdminActionTexts adminTexts();

    //! GET ".../kols": page_no, page_size, nickname (when not empty), then
    //! sort_by and sort_order ("asc"/"desc") only with a field.
    QCoro::Task<foundation::Json> list(int pageNo, int pageSize, QString keyword, std::optional<KolSortField> sort,
                                       bool ascending);
    //! GET ".../kols/candidates": page_no, page_size, nickname (when not empty).
    QCoro::Task<foundation::Json> candidates(int pageNo, int pageSize, QString keyword);
    //! GET ".../kols/{kol}/invitees": as list, the sort always sent.
    QCoro::Task<foundation::Json> invitees(foundation::DomainId kol, int pageNo, int pageSize, QString keyword,
                                           InviteeSortField sort, bool ascending);
    //! GET ".../kols/{kol}/invitees/{invitee}/orders": page_no, page_size.
    QCoro::Task<foundation::Json> orders(foundation::DomainId kol, foundation::DomainId invitee, int pageNo,
                                         int pageSize);
    //! POST ".../kols" with user_id (text), commission_rate, admin_password.
    QCoro::Task<> create(foundation::DomainId userId, int commissionRate, foundation::AdminPassword password);
    //! PATCH ".../kols/{kol}" with commission_rate, status,
    //! expected_commission_rate and expected_status (null when none),
    //! admin_password.
    QCoro::Task<> edit(foundation::DomainId kol, int commissionRate, QString status,
                       std::optional<qint64> expectedCommissionRate, std::optional<QString> expectedStatus,
                       foundation::AdminPassword password);
    //! DELETE ".../kols/{kol}" with the body {admin_password}.
    QCoro::Task<> remove(foundation::DomainId kol, foundation::AdminPassword password);
    //! GET ".../kols/{kol}/withdraw-tasks".
    QCoro::Task<foundation::Json> withdrawRequests(foundation::DomainId kol);
    //! GET ".../withdraw-tasks/summary".
    QCoro::Task<foundation::Json> withdrawTaskSummary();
    //! POST ".../withdraw-tasks/{task}/decision" with approve, admin_password,
    //! and reason only when given.
    QCoro::Task<> decideWithdrawal(foundation::DomainId task, bool approve, foundation::AdminPassword password,
                                   std::optional<QString> reason);
    //! GET ".../withdraw-tasks/{task}/withdrawal".
    QCoro::Task<foundation::Json> withdrawalDetail(foundation::DomainId task);

private:
    QCoro::Task<foundation::Json> get(QString path, foundation::Json query);
    QCoro::Task<> write(QString method, QString path, foundation::AdminPassword password,
                        foundation::AdminActionGuard::BodyBuilder body);

    foundation::HttpApiClient &_client;
    foundation::AdminActionGuard _guard;
};

} // namespace quorvine::marketing
