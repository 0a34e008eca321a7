#pragma once

#include "analytics/data/user_order.h"
#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! One project user as the users list shows it (also the user of a detail).
struct OrvikUser
{
    foundation::DomainId id;
    //! Untrimmed; empty when the service sent none.
    QString nickname{};
    //! Trimmed; empty when the service sent none.
    QString inviterNickname{};
    QString progressText{};
    //! "avatar" when the row carries that key (even null), else "avatar_url".
    std::optional<QString> avatar{};
    std::optional<QString> gender{};
    std::optional<QString> marriageStatus{};
    bool isKol = false;
    bool hasMissingAiContent = false;
    qint64 invitedCount = 0;
    qint64 visitCount = 0;
    qint64 progressPercent = 0;
    //! Every payment record of the user, which may exceed the embedded list.
    qint64 paymentRecordCount = 0;
    qint64 commissionAmountCent = 0;
    std::optional<qint64> age{};
    //! A percentage.
    std::optional<qint64> commissionRate{};
    QList<UserOrder> paymentRecords{};
    QList<QString> coupons{};
    std::optional<QDateTime> lastVisitTime{};
    std::optional<QDateTime> registeredAt{};

    //! Throws FormatFailure; the first bad key decides the message.
    static OrvikUser fromJson(const foundation::Json &map);

    //! A copy holding `payments` as its records and their number as the count.
    static OrvikUser withPayments(const OrvikUser &source, QList<UserOrder> payments);

    friend bool operator==(const OrvikUser &, const OrvikUser &) = default;
};

} // namespace quorvine::analytics
