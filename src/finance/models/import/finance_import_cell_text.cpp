/*
 * Converts the text of import cells into checked values: a bounded JSON object, a shortened number
 * text and a clock time computed from a spreadsheet serial. The functions keep no state and do not
 * depend on each other. Unusable input gives an empty result or, for number texts, the input
 * itself, so a caller needs no exception handling for a cell that merely fails to parse.
 */
#include "finance/models/import/finance_import_cell_text.h"

#include "finance/models/finance_time.h"
#include "foundation/decimal_text.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"

#include <cmath>
#include <string>

namespace quorvine::finance {

using foundation::FormatFailure;
using foundation::Json;

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

constexpr std::size_t kStatementRowsMaximumBytes = 64 * 1024;
constexpr int kStatementRowsMaximumDepth = 32;

} // namespace

std::optional<Json> financeImportStatementObject(const QString &text)
{
    const std::string utf8 = text.toStdString();
    // Counted in UTF-8 bytes before parsing, so Chinese text reaches the limit at about a third as
    // many characters.
    if (utf8.size() > kStatementRowsMaximumBytes)
        return std::nullopt;
    struct TooDeep
    {
    };
    try {
        // The outermost bracket arrives with depth 0, so 32 nested levels pass and the 33rd
        // throws. Returning false would only discard the value and parse on; throwing stops the
        // parser at once.
        Json value = Json::parse(utf8, [](int depth, Json::parse_event_t event, Json &) {
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)
                && depth >= kStatementRowsMaximumDepth)
                throw TooDeep{};
            return true;
        });
        return foundation::jsonObject(std::move(value));
    } catch (const TooDeep &) {
        return std::nullopt;
    } catch (const Json::exception &) {
        return std::nullopt;
    } catch (const FormatFailure &) {
        return std::nullopt;
    }
}

QString financeImportNumberText(const QString &text)
{
    bool parsed = false;
    const double value = text.toDouble(&parsed);
    if (!parsed || !std::isfinite(value))
        return text;
    return foundation::shortestDecimalText(value);
}

std::optional<QString> financeImportSerialTime(const QString &text, bool date1904)
{
    bool parsed = false;
    const double serial = text.toDouble(&parsed);
    if (!parsed || !std::isfinite(serial) || serial < 1 || serial > 2958465)
        return std::nullopt;
    // Counting from 30 December 1899 allows for the 29 February 1900 of spreadsheet calendars,
    // which never existed: serial 61 gives 1 March 1900. UTC keeps daylight-saving shifts out of
    // the addition.
    const QDateTime base = date1904 ? QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)
                                    : QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Rounds to whole seconds before the time is split up, so a fraction a hair short of a second
    // is not cut off. With the 1900 base, 45000.5 gives 2023-03-15 12:00:00.
    const QDateTime instant = base.addSecs(std::llround(serial * 86400.0));
    const QTime clock = instant.time();
    return financeDate(instant) + QLatin1Char(' ') + twoDigits(clock.hour()) + QLatin1Char(':')
        + twoDigits(clock.minute()) + QLatin1Char(':') + twoDigits(clock.second());
}

} // namespace quorvine::finance
