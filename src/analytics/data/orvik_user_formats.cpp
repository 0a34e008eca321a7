/*
 * Reads numbers that may arrive as integers or reals, and writes times and amounts of money as
 * display text. optionalNumber sorts a JSON number into one of the two kinds;
 * optionalTruncatedNumber builds on it where whole numbers are wanted. The money functions follow
 * the same split, so integer cents are never passed through a double.
 */
#include "analytics/data/orvik_user_formats.h"

#include "foundation/app_time.h"
#include "foundation/decimal_text.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvine::analytics {

using namespace foundation;

namespace {

// Marked noreturn so that optionalNumber may end in this call without a return value.
[[noreturn]] void notANumber(std::string_view key)
{
    throw FormatFailure(QStringLiteral("无效的数值字段 ") + QString::fromUtf8(key.data(), qsizetype(key.size())));
}

} // namespace

double realOf(const OrvikNumber &number)
{
    if (const auto *integer = std::get_if<qint64>(&number))
        return double(*integer);
    return std::get<double>(number);
}

std::optional<OrvikNumber> optionalNumber(const Json &map, std::string_view key)
{
    const Json *value = jsonMember(map, key);
    if (!value || value->is_null())
        return std::nullopt;
    // The JSON library also reports unsigned values as integers, and its parser stores 12 as
    // unsigned but -5 as signed. Excluding them here leaves large ones to the range check below.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return OrvikNumber(value->get<qint64>());
    if (value->is_number_unsigned()) {
        const auto magnitude = value->get<std::uint64_t>();
        // 9223372036854775807 still fits and stays an integer; 9223372036854775808 becomes a real
        // and may lose digits.
        if (magnitude <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return OrvikNumber(qint64(magnitude));
        return OrvikNumber(double(magnitude));
    }
    if (value->is_number_float()) {
        const double real = value->get<double>();
        // Infinity and NaN fall through to the failure at the end, as text and objects do.
        if (std::isfinite(real))
            return OrvikNumber(real);
    }
    notANumber(key);
}

std::optional<qint64> optionalTruncatedNumber(const Json &map, std::string_view key)
{
    const std::optional<OrvikNumber> number = optionalNumber(map, key);
    if (!number)
        return std::nullopt;
    if (const auto *integer = std::get_if<qint64>(&*number))
        return *integer;
    // Cutting the fraction comes before the range check. The lower bound itself is allowed,
    // because -2^63 fits in a qint64 while 2^63 does not.
    const double truncated = std::trunc(std::get<double>(*number));
    // 2^63 is exact as a double; every real below it in magnitude converts.
    if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0)
        notANumber(key);
    return qint64(truncated);
}

QString userTime(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return QStringLiteral("暂无记录");
    // Converted before date and time are taken apart, since the shift can move the instant to
    // another day.
    const QDateTime wall = AppTime::toDisplay(*instant);
    const QDate date = wall.date();
    const QTime time = wall.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString userMoney(std::optional<qint64> cents, int decimals)
{
    if (!cents)
        return QStringLiteral("暂无数据");
    return QStringLiteral("¥") + DecimalFormat(decimals).units(*cents, 2);
}

QString userMoney(const std::optional<OrvikNumber> &cents, int decimals)
{
    if (!cents)
        return QStringLiteral("暂无数据");
    // Wrapping the value in optional<qint64> picks the integer overload; a bare qint64 would
    // convert equally well to both and not compile.
    if (const auto *integer = std::get_if<qint64>(&*cents))
        return userMoney(std::optional<qint64>(*integer), decimals);
    return QStringLiteral("¥") + DecimalFormat(decimals).real(std::get<double>(*cents), 2);
}

} // namespace quorvine::analytics
