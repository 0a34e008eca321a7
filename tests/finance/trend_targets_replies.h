#pragma once

// Daily targets as the service sends them, and a route that answers each
// request to "/api/finance/targets" in turn.

#include "foundation/json.h"
#include "support/fake_service.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::testing {

inline const QString targetsPath = QStringLiteral("/api/finance/targets");

inline foundation::Json targetJson(const char *date, std::optional<qint64> income, std::optional<qint64> expense)
{
    foundation::Json day = foundation::Json::object();
    day["target_date"] = date;
    day["target_income_cent"] = income ? foundation::Json(*income) : foundation::Json(nullptr);
    day["target_expense_cent"] = expense ? foundation::Json(*expense) : foundation::Json(nullptr);
    return day;
}

//! Answers the n-th request with the n-th reply and every later one with the last.
inline FakeService::Handler inTurn(QList<FakeReply> replies)
{
    auto next = std::make_shared<qsizetype>(0);
    return [replies, next](const RecordedRequest &) {
        const qsizetype index = std::min(*next, replies.size() - 1);
        ++*next;
        return replies.at(index);
    };
}

} // namespace quorvine::testing
