/*
 * Turns a delivered bill record into typed fields and keeps the whole object as readable text
 * beside them.
 */
#include "finance/data/finance_channel_raw_data.h"

#include "finance/models/finance_trim.h"
#include "foundation/app_time.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::finance {

using namespace foundation;

namespace {

// Platforms write up to nanoseconds; instants here hold milliseconds.
QString cutFraction(const QString &text)
{
    // Finds the first point followed by more than three digits and drops the digits past the third
    // without rounding: in "05.123456789Z" the point is at 2 and the digits end at 12, so "05.123"
    // and "Z" are joined.
    for (qsizetype point = text.indexOf(QLatin1Char('.')); point >= 0;
         point = text.indexOf(QLatin1Char('.'), point + 1)) {
        qsizetype end = point + 1;
        while (end < text.size() && isAsciiDigit(text.at(end)))
            ++end;
        if (end - point - 1 > 3)
            return text.left(point + 4) + text.mid(end);
    }
    return text;
}

} // namespace

FinanceChannelRawData FinanceChannelRawData::fromJson(const Json &map)
{
    FinanceChannelRawData raw;
    raw.channel = jsonString(map, "channel");
    raw.merchantId = jsonString(map, "merchant_id");
    // Invalid UTF-8 is replaced here, as the default error handling of dump would throw on it.
    raw.text = QString::fromStdString(map.dump(2, ' ', false, Json::error_handler_t::replace));
    raw.capturedAt = AppTime::parseInstant(cutFraction(jsonString(map, "captured_at")));
    const Json &records = checkedList(fieldOf(map, "records"));
    raw.records.reserve(qsizetype(records.size()));
    for (const Json &record : records)
        raw.records.append(checkedObject(record));
    const Json &source = fieldOf(map, "source");
    // The type is tested first because get_ref throws on a value that is not a string; such a
    // source just leaves the flag false.
    raw.fromFile = source.is_string() && source.get_ref<const std::string &>() == "FILE";
    return raw;
}

} // namespace quorvine::finance
