/*
 * Converts between wire text, UTC instants and Shanghai wall time, with milliseconds since 1970 as
 * the common scale. parseInstant() checks the shape of the text, then the calendar ranges, then
 * the year in UTC; toApi() writes text and runs it back through parseInstant(), so both directions
 * obey the same limits. toDisplay() and fromWallTime() share the zone that location() loads on
 * first use: one asks for the offset at a known instant, the other tries the collected offsets to
 * find the instant. Bad input leaves through fail(), which throws.
 */
#include "foundation/app_time.h"

#include "foundation/failure.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvine::foundation {

namespace {

constexpr qint64 msPerSecond = 1000;
constexpr qint64 msPerMinute = 60 * msPerSecond;
constexpr qint64 msPerHour = 60 * msPerMinute;
constexpr qint64 msPerDay = 24 * msPerHour;

[[noreturn]] void fail(const char *message, const QString &source)
{
    throw FormatFailure(QString::fromUtf8(message), source);
}

// Proleptic Gregorian calendar with a year 0, as ISO-8601 counts years.
bool isLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(qint64 year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    // Rounds towards minus infinity for a positive divisor, where plain division rounds towards
    // zero. One millisecond before 1970 is thus day -1, not day 0: -1 / 86400000 is 0 with a
    // negative remainder, so 1 is taken off.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Days since 1970-01-01. Years are counted from March, which puts the leap day last and lets one
// formula give the month starts. For 1970-01-01 the year becomes 1969, era 4, year of era 369, day
// of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate
{
    qint64 year;
    int month;
    int day;
};

// The inverse of daysFromCivil(). Day 0 becomes 719468, which is era 4 and day of era 135080,
// hence year of era 369 and day of year 306; shifted month 10 is January, and the year goes up by
// one because January and February belong to the March-based year before: 1970-01-01.
CivilDate civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Reads `count` ASCII digits at `at`; -1 when one of them is anything else.
int digitsAt(const QString &text, qsizetype at, int count)
{
    // The caller must have checked that the text reaches at + count; nothing here tests the
    // length.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t unit = text.at(at + i).unicode();
        if (!isDigit(unit))
            return -1;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

bool hasChar(const QString &text, qsizetype at, char16_t expected)
{
    return text.at(at).unicode() == expected;
}

QDateTime utcInstant(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC);
}

// ISO-8601 as the service writes it; years beyond four digits take a sign and
// six digits, which the instant pattern then refuses.
QString isoText(qint64 msSinceEpoch)
{
    const qint64 days = floorDiv(msSinceEpoch, msPerDay);
    const qint64 msOfDay = msSinceEpoch - days * msPerDay;
    const CivilDate date = civilFromDays(days);
    const QString year = date.year >= 0 && date.year <= 9999
        ? QStringLiteral("%1").arg(date.year, 4, 10, QLatin1Char('0'))
        : (date.year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            + QStringLiteral("%1").arg(date.year < 0 ? -date.year : date.year, 6, 10, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
        .arg(year)
        .arg(date.month, 2, 10, QLatin1Char('0'))
        .arg(date.day, 2, 10, QLatin1Char('0'))
        .arg(msOfDay / msPerHour, 2, 10, QLatin1Char('0'))
        .arg(msOfDay / msPerMinute % 60, 2, 10, QLatin1Char('0'))
        .arg(msOfDay / msPerSecond % 60, 2, 10, QLatin1Char('0'))
        .arg(msOfDay % msPerSecond, 3, 10, QLatin1Char('0'));
}

} // namespace

struct AppTime::Zone
{
    std::unique_ptr<icu::BasicTimeZone> zone;
    //! Every offset the zone has used, local mean time included, in ms.
    std::vector<qint64> offsets;

    qint64 offsetAt(qint64 msSinceEpoch) const
    {
        UErrorCode status = U_ZERO_ERROR;
        int32_t raw = 0;
        int32_t dst = 0;
        // The false says that the time given is UTC, not local. ICU returns the standard offset
        // and the daylight saving part separately, both in milliseconds, and their sum is the
        // effective offset.
        zone->getOffset(UDate(msSinceEpoch), false, raw, dst, status);
        if (U_FAILURE(status))
            fail("无法读取时区 Asia/Shanghai 的偏移", QString::number(msSinceEpoch));
        return qint64(raw) + dst;
    }
};

const AppTime::Zone &AppTime::location()
{
    // ICU's own zone data is part of the library image, so no lookup reaches the
    // host's zoneinfo. A throw leaves the static unset and the next call retries.
    static const Zone loaded = [] {
        const QString zoneId = QStringLiteral("Asia/Shanghai");
        std::unique_ptr<icu::TimeZone> created(icu::TimeZone::createTimeZone(icu::UnicodeString(u"Asia/Shanghai")));
        icu::UnicodeString foundId;
        if (created)
            created->getID(foundId);
        auto *basic = dynamic_cast<icu::BasicTimeZone *>(created.get());
        // For an unknown name ICU answers with a substitute zone rather than null, so the name is
        // compared as well. The cast is needed because walking the transitions is an ability of
        // BasicTimeZone.
        if (!basic || foundId != icu::UnicodeString(u"Asia/Shanghai"))
            fail("无法加载时区 Asia/Shanghai", zoneId);
        // Ownership moves to `zone` after the last check that can fail; until then `created` frees
        // the object if fail() throws.
        created.release();

        Zone zone{std::unique_ptr<icu::BasicTimeZone>(basic), {}};
        auto addRule = [&zone](const icu::TimeZoneRule *rule) {
            if (rule)
                zone.offsets.push_back(qint64(rule->getRawOffset()) + rule->getDSTSavings());
        };
        // Well before the first transition of any zone, so the walk starts in
        // local mean time.
        UDate at = -1.0e17;
        zone.offsets.push_back(zone.offsetAt(qint64(at)));
        icu::TimeZoneTransition transition;
        // A zone with a recurring rule has transitions without end; this one
        // has none since 1991, and the bound keeps any data change finite.
        for (int step = 0; step < 4096 && zone.zone->getNextTransition(at, false, transition); ++step) {
            // Moving `at` to the transition just found advances the walk, since the false above
            // excludes a transition exactly at `at`.
            at = transition.getTime();
            addRule(transition.getFrom());
            addRule(transition.getTo());
        }
        std::sort(zone.offsets.begin(), zone.offsets.end());
        // unique() drops only neighbouring duplicates, hence the sort before it.
        zone.offsets.erase(std::unique(zone.offsets.begin(), zone.offsets.end()), zone.offsets.end());
        return zone;
    }();
    return loaded;
}

QDateTime AppTime::parseInstant(const QString &text)
{
    // ^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d{1,3})?(?:Z|[+-]\d{2}:\d{2})$ with
    // ASCII digits, read by hand: it runs for every instant of every reply.
    const qsizetype length = text.size();
    // The shortest form, "2024-01-01T08:00:00Z", has 20 characters; three fraction digits and
    // "+08:00" make 29. The length is tested first so that the fixed positions read here and below
    // exist.
    bool shaped = length >= 20 && length <= 29 && hasChar(text, 4, u'-') && hasChar(text, 7, u'-')
        && hasChar(text, 10, u'T') && hasChar(text, 13, u':') && hasChar(text, 16, u':');
    const int year = shaped ? digitsAt(text, 0, 4) : -1;
    const int month = shaped ? digitsAt(text, 5, 2) : -1;
    const int day = shaped ? digitsAt(text, 8, 2) : -1;
    const int hour = shaped ? digitsAt(text, 11, 2) : -1;
    const int minute = shaped ? digitsAt(text, 14, 2) : -1;
    const int second = shaped ? digitsAt(text, 17, 2) : -1;
    shaped = shaped && year >= 0 && month >= 0 && day >= 0 && hour >= 0 && minute >= 0 && second >= 0;

    qsizetype at = 19;
    int millisecond = 0;
    if (shaped && hasChar(text, at, u'.')) {
        ++at;
        int count = 0;
        // Up to four digits are read so that a fourth is noticed and refused by the count check.
        // For ".5" one digit gives 5, and the padding below multiplies it twice by ten to 500 ms.
        while (at < length && count < 4 && isDigit(text.at(at).unicode())) {
            millisecond = millisecond * 10 + (text.at(at).unicode() - u'0');
            ++at;
            ++count;
        }
        shaped = count >= 1 && count <= 3;
        for (; count < 3; ++count)
            millisecond *= 10;
    }

    bool zulu = false;
    int offsetSign = 0;
    int offsetHours = 0;
    int offsetMinutes = 0;
    // The suffix must end the text exactly, so anything trailing fails the shape check.
    if (shaped && at == length - 1 && hasChar(text, at, u'Z')) {
        zulu = true;
    } else if (shaped && at == length - 6 && (hasChar(text, at, u'+') || hasChar(text, at, u'-'))
               && hasChar(text, at + 3, u':')) {
        offsetSign = hasChar(text, at, u'+') ? 1 : -1;
        offsetHours = digitsAt(text, at + 1, 2);
        offsetMinutes = digitsAt(text, at + 4, 2);
        // "+00:00" is accepted as an offset, but "-00:00" is not.
        shaped = offsetHours >= 0 && offsetMinutes >= 0 && !(offsetSign < 0 && offsetHours == 0 && offsetMinutes == 0);
    } else {
        shaped = false;
    }
    if (!shaped)
        fail("时间点必须携带 Z 或明确偏移，最多三位毫秒", text);

    // The month is tested before the day because daysInMonth() uses it as an array index. Hour 24
    // and second 60 are refused.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        fail("无效的日期时间", text);

    if (!zulu && (offsetHours > 18 || offsetMinutes > 59 || (offsetHours == 18 && offsetMinutes != 0)))
        fail("无效的 UTC 偏移", text);

    const qint64 wall = daysFromCivil(year, month, day) * msPerDay + hour * msPerHour + minute * msPerMinute
        + second * msPerSecond + millisecond;
    // An offset ahead of UTC is subtracted: 08:00 at +08:00 is 00:00 UTC.
    const qint64 utc = wall - offsetSign * (offsetHours * msPerHour + offsetMinutes * msPerMinute);
    // The year is judged after conversion, not as written: "1000-01-01T00:00:00+08:00" falls in
    // the year 999 in UTC and is refused.
    const qint64 utcYear = civilFromDays(floorDiv(utc, msPerDay)).year;
    if (utcYear < 1000 || utcYear > 9999)
        fail("时间点超出数据库范围", text);
    return utcInstant(utc);
}

QString AppTime::toApi(const QDateTime &instant)
{
    if (!instant.isValid())
        fail("无效的日期时间", instant.toString(Qt::ISODateWithMs));
    QString text = isoText(instant.toMSecsSinceEpoch());
    // Called for its checks alone; it throws when the year is out of range, and the parsed value
    // is dropped.
    parseInstant(text);
    return text;
}

QDateTime AppTime::toDisplay(const QDateTime &instant)
{
    if (!instant.isValid())
        fail("无效的日期时间", instant.toString(Qt::ISODateWithMs));
    const Zone &zone = location();
    const qint64 msSinceEpoch = instant.toMSecsSinceEpoch();
    // Qt takes the offset in seconds, so 28800000 ms becomes 28800.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC,
                                          int(zone.offsetAt(msSinceEpoch) / msPerSecond));
}

QDateTime AppTime::fromWallTime(QDate date, QTime time)
{
    // UTC serves as a neutral scale without gaps, so the calendar fields become milliseconds
    // unshifted; the result is not yet the real instant.
    const QDateTime naive(date, time, Qt::UTC);
    const QString source = naive.toString(Qt::ISODateWithMs);
    if (!naive.isValid())
        fail("无效的日期时间", source);
    const Zone &zone = location();
    const qint64 wall = naive.toMSecsSinceEpoch();
    // Milliseconds are the finest field an instant holds here, so matching the
    // wall time in milliseconds matches every calendar field.
    std::vector<qint64> matches;
    for (const qint64 offset : zone.offsets) {
        // A guess counts only if the zone really had that offset then. For wall time 08:00 on
        // 2024-01-01, offset 8 h gives 00:00 UTC, which shows 08:00 again; offset 9 h gives 23:00
        // UTC the day before, which shows 07:00 and is dropped.
        const qint64 candidate = wall - offset;
        if (candidate + zone.offsetAt(candidate) == wall
            && std::find(matches.begin(), matches.end(), candidate) == matches.end())
            matches.push_back(candidate);
    }
    if (matches.size() != 1)
        fail("当地时间不存在或有歧义，请选择明确的时间点", source);
    return utcInstant(matches.front());
}

QDateTime AppTime::fromWallTime(const QDateTime &wall)
{
    return fromWallTime(wall.date(), wall.time());
}

} // namespace quorvine::foundation
