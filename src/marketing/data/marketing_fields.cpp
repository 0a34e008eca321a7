/*
 * Reads the two value kinds that marketing records share, money and instants, out of a JSON object
 * by key. Money becomes display text at once, so no binary fraction travels further; an optional
 * instant stays absent when the key holds nothing.
 */
#include "marketing/data/marketing_fields.h"

#include "foundation/app_time.h"
#include "foundation/decimal_text.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"

#include <cmath>
#include <limits>

namespace quorvine::marketing {

using foundation::Json;

QString marketingMoney(const Json &map, std::string_view key)
{
    static constexpr foundation::DecimalFormat twoDecimals(2);
    const Json *value = foundation::jsonMember(map, key);
    // Signed integers skip double, which is exact only up to 2^53: 9007199254740993 would
    // otherwise come out ending in 992.
    if (value && value->is_number_integer() && !value->is_number_unsigned())
        return twoDecimals.units(value->get<std::int64_t>(), 0);
    // The bound keeps the cast from wrapping negative; a larger unsigned value falls through to
    // the double branch.
    if (value && value->is_number_unsigned()
        && value->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return twoDecimals.units(qint64(value->get<std::uint64_t>()), 0);
    if (value && value->is_number()) {
        const double number = value->get<double>();
        if (std::isfinite(number))
            return twoDecimals.real(number);
    }
    throw foundation::FormatFailure(QStringLiteral("无效金额 ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

std::optional<QDateTime> marketingTime(const Json &map, std::string_view key)
{
    const std::optional<QString> text = foundation::jsonOptionalString(map, key);
    if (!text)
        return std::nullopt;
    return foundation::AppTime::parseInstant(*text);
}

} // namespace quorvine::marketing
