#pragma once

#include "analytics/data/orvik_user.h"
#include "analytics/data/orvik_user_formats.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! A coupon kind of a user with how many are left and used.
struct UserCoupon
{
    QString name;
    qint64 available = 0;
    qint64 used = 0;

    static UserCoupon fromJson(const foundation::Json &map);

    friend bool operator==(const UserCoupon &, const UserCoupon &) = default;
};

//! A step of the user's journey and when it happened.
struct UserMilestone
{
    QString label;
    std::optional<QDateTime> occurredAt;

    static UserMilestone fromJson(const foundation::Json &map);

    friend bool operator==(const UserMilestone &, const UserMilestone &) = default;
};

//! The user detail: the user row with its inviter, revenue, refunds, AI use,
//! coupons and milestones.
struct OrvikUserDetail
{
    OrvikUser user;
    std::optional<foundation::DomainId> inviterId{};
    std::optional<QString> sourceType{};
    //! Not trimmed here.
    std::optional<QString> inviterNickname{};
    qint64 inviteVisitors = 0;
    qint64 revenueCent = 0;
    qint64 refundCent = 0;
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    qint64 unpricedCalls = 0;
    //! As sent, 0 when absent or null.
    OrvikNumber aiCostCent = qint64(0);
    QList<UserCoupon> coupons{};
    QList<UserMilestone> milestones{};

    //! Throws FormatFailure.
    static OrvikUserDetail fromJson(const foundation::Json &map);

    //! A copy whose user holds `payments` (OrvikUser::withPayments) and whose
    //! refund total is `refund` when given.
    static OrvikUserDetail withPayments(const OrvikUserDetail &source, QList<UserOrder> payments,
                                        std::optional<qint64> refund = std::nullopt);

    friend bool operator==(const OrvikUserDetail &, const OrvikUserDetail &) = default;
};

} // namespace quorvine::analytics
