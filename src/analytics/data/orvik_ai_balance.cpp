/*
 * Reads AI account balances from reply JSON. The list reader takes the "items" of the reply object
 * and builds each account through fromJson, which relies on two file-local helpers for the status
 * and the times. One bad account fails the whole list.
 */
#include "analytics/data/orvik_ai_balance.h"

#include "foundation/app_time.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

namespace {

// An instant with "Z" or an offset, or a Beijing wall time without one; the
// host's own zone never takes part.
std::optional<QDateTime> optionalTime(const Json &map, std::string_view key)
{
    const Json &value = fieldOf(map, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw FormatFailure(QStringLiteral("时间格式无效"));
    const QString text = QString::fromStdString(value.get_ref<const std::string &>());
    try {
        // Text with a zone is settled here; a FormatFailure leads to the wall time attempt below.
        return AppTime::parseInstant(text);
    } catch (const FormatFailure &) {
        const QDateTime wall = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Qt marks ISO text without a zone as LocalTime. Text that does carry a zone but was
        // refused above therefore rethrows the first failure instead of being taken for wall time.
        if (!wall.isValid() || wall.timeSpec() != Qt::LocalTime)
            throw;
        // Date and time are passed apart, which drops the host zone Qt attached to `wall`.
        return AppTime::fromWallTime(wall.date(), wall.time());
    }
}

// Matches exactly; null, a number or "low" equals none of the three and throws.
AiBalanceStatus statusOf(const Json &map)
{
    const Json &status = fieldOf(map, "status");
    if (status == "NORMAL")
        return AiBalanceStatus::normal;
    if (status == "LOW")
        return AiBalanceStatus::low;
    if (status == "FAILED")
        return AiBalanceStatus::failed;
    throw FormatFailure(QStringLiteral("未知的余额状态"));
}

} // namespace

OrvikAiBalance OrvikAiBalance::fromJson(const Json &map)
{
    OrvikAiBalance balance;
    balance.code = jsonString(map, "code");
    balance.name = jsonString(map, "name");
    const Json &cents = fieldOf(map, "balance_cent");
    if (!cents.is_null()) {
        // Unsigned values above INT64_MAX would not fit qint64: 9223372036854775807 passes,
        // 9223372036854775808 throws, and so does a fraction such as 12.5.
        if (!cents.is_number_integer() || (cents.is_number_unsigned() && cents.get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
            throw FormatFailure(QStringLiteral("余额必须是整数分"));
        balance.balanceCent = cents.get<qint64>();
    }
    jsonInt(map, "alert_threshold_cent");
    balance.status = statusOf(map);
    balance.checkedAt = optionalTime(map, "checked_at");
    optionalTime(map, "failed_at");
    return balance;
}

QList<OrvikAiBalance> OrvikAiBalance::listFromJson(const Json &data)
{
    const Json &map = checkedObject(data);
    return readObjects<OrvikAiBalance>(checkedList(fieldOf(map, "items")));
}

} // namespace quorvine::analytics
