#pragma once

#include "foundation/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

enum class AiBalanceStatus { normal, low, failed };

//! The balance of one AI service account.
struct OrvikAiBalance
{
    QString code;
    QString name;
    //! None when the last balance query failed.
    std::optional<qint64> balanceCent;
    AiBalanceStatus status = AiBalanceStatus::normal;
    //! In UTC; a text without an offset was Beijing wall time.
    std::optional<QDateTime> checkedAt;

    //! Throws FormatFailure.
    static OrvikAiBalance fromJson(const foundation::Json &map);
    //! The data of the balances reply: an object whose "items" are accounts,
    //! in reply order.
    static QList<OrvikAiBalance> listFromJson(const foundation::Json &data);

    friend bool operator==(const OrvikAiBalance &, const OrvikAiBalance &) = default;
};

} // namespace quorvine::analytics
