#pragma once

#include "analytics/data/orvik_ai_avatar_detail.h"
#include "analytics/data/orvik_ai_balance.h"
#include "analytics/data/orvik_ai_content_counter.h"
#include "analytics/data/orvik_ai_task_content.h"
#include "analytics/data/orvik_order_refund.h"
#include "analytics/data/orvik_refund_recovery_preview.h"
#include "analytics/data/orvik_user_detail.h"
#include "analytics/data/payment_sku.h"
#include "analytics/data/services/orvik_users_api_service.h"
#include "analytics/data/user_invitee.h"
#include "analytics/data/user_orders_page.h"
#include "analytics/data/users_overview.h"
#include "analytics/data/users_page.h"
#include "foundation/admin_password.h"
#include "foundation/domain_id.h"

#include <QCoroTask>
#include <QList>

#include <optional>

namespace quorvine::analytics {

//! All data of the project users: the list and its overview, details,
//! orders, invitees, refunds and their recovery, deletion, AI analyses,
//! reruns and balances. Every view model of the area but the dashboard's
//! receives it. Failures of the service and of the records reach the caller
//! unchanged; nothing is cached.
class OrvikUsersRepository : public OrvikAiContentCounter
{
public:
    ~OrvikUsersRepository() override;

    virtual QCoro::Task<UsersPage> users(OrvikUsersQuery query) = 0;
    virtual QCoro::Task<UsersOverview> overview() = 0;
    virtual QCoro::Task<QList<PaymentSku>> paymentSkus() = 0;
    virtual QCoro::Task<OrvikUserDetail> detail(foundation::DomainId user) = 0;
    //! 100 orders a page.
    virtual QCoro::Task<UserOrdersPage> paymentOrders(foundation::DomainId user, qint64 page) = 0;
    virtual QCoro::Task<UserRecords<UserInvitee>> invitees(foundation::DomainId user, qint64 page,
                                                           qint64 pageSize) = 0;

    virtual QCoro::Task<OrvikOrderRefund> refundOrder(foundation::DomainId user, foundation::DomainId order,
                                                      foundation::AdminPassword password,
                                                      std::optional<QString> recoveryBatchId) = 0;
    virtual QCoro::Task<OrvikRefundRecoveryPreview> previewRefundRecovery(foundation::DomainId user,
                                                                          foundation::DomainId order,
                                                                          foundation::AdminPassword password) = 0;
    //! Completes only when the service confirmed the user's id as text:
    //! otherwise "未能确认删除结果，请刷新用户列表后核对".
    virtual QCoro::Task<> deleteUser(foundation::DomainId user, foundation::AdminPassword password) = 0;

    //! 100 analyses a page.
    virtual QCoro::Task<OrvikAiAvatarsPage> aiAvatars(foundation::DomainId user, qint64 page) = 0;
    virtual QCoro::Task<OrvikAiAvatarDetail> aiAvatarDetail(foundation::DomainId user,
                                                            foundation::DomainId avatar) = 0;
    //! None when the user has no analysis.
    virtual QCoro::Task<std::optional<OrvikAiAvatarDetail>> latestAiAvatar(foundation::DomainId user) = 0;
    virtual QCoro::Task<OrvikAiTaskHistory> aiTaskHistory(foundation::DomainId user, foundation::DomainId avatar,
                                                          foundation::DomainId task) = 0;
    virtual QCoro::Task<OrvikAiTaskContent> aiTaskContent(foundation::DomainId user, foundation::DomainId avatar,
                                                          foundation::DomainId task) = 0;
    virtual QCoro::Task<OrvikAiRerunResult> rerunAiTask(foundation::DomainId user, foundation::DomainId task,
                                                        foundation::AdminPassword password) = 0;
    virtual QCoro::Task<QList<OrvikAiBalance>> aiBalances() = 0;
};

} // namespace quorvine::analytics
