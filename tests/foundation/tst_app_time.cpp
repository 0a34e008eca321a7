/*
 * Checks how AppTime turns ISO 8601 text into UTC instants, writes them back as text, and converts
 * them to and from local wall-clock time. The expected wall times follow the tz database rules for
 * Asia/Shanghai: +08:00 today, +09:00 in daylight time, and +08:05:43 before 1901. Tables of rows
 * feed the parsing, writing and display checks, and a final loop joins both wall-clock directions
 * over the whole of 1986. Refused input is expected as a FormatFailure, whose message tells which
 * rule was broken.
 */
#include "foundation/app_time.h"
#include "foundation/failure.h"

#include <QTest>

using namespace quorvine::foundation;

namespace {

// Month and day count from 1. Parts that form no real date or time give an invalid QDateTime,
// which the tables below read as an expected failure, so a typing slip in a row can change its
// meaning.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// These texts are compared word for word, so a change of wording in AppTime has to be repeated
// here. This one asks for Z or an explicit offset and at most three fraction digits.
const QString shapeMessage = QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒");
const QString invalidDateMessage = QStringLiteral("无效的日期时间");
const QString offsetMessage = QStringLiteral("无效的 UTC 偏移");
const QString rangeMessage = QStringLiteral("时间点超出数据库范围");
const QString ambiguousMessage = QStringLiteral("当地时间不存在或有歧义，请选择明确的时间点");

} // namespace

// Qt Test runs a slot once for each row built by the slot of the same name plus "_data". Renaming
// one of the pair without the other leaves QFETCH with no data.
class AppTimeTest : public QObject
{
    Q_OBJECT

private slots:
    void parseInstantAccepts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");

        QTest::newRow("zulu") << QStringLiteral("2024-05-01T08:30:00Z") << utc(2024, 5, 1, 8, 30);
        // The fraction is a decimal part of a second, not a count of milliseconds: .5 is 500 ms.
        // The offset is subtracted, so 08:30 at +08:00 is 00:30 UTC.
        QTest::newRow("one fraction digit, +08:00")
            << QStringLiteral("2024-05-01T08:30:00.5+08:00") << utc(2024, 5, 1, 0, 30, 0, 500);
        // The leading zero counts: .05 is 50 ms, neither 5 nor 500.
        QTest::newRow("two fraction digits") << QStringLiteral("2024-05-01T08:30:00.05Z") << utc(2024, 5, 1, 8, 30, 0, 50);
        // The minus sign covers the minutes as well as the hours: 08:30 plus 3 h 30 min is 12:00
        // UTC.
        QTest::newRow("half-hour negative offset")
            << QStringLiteral("2024-05-01T08:30:00.123-03:30") << utc(2024, 5, 1, 12, 0, 0, 123);
        QTest::newRow("+00:00") << QStringLiteral("2024-05-01T08:30:00+00:00") << utc(2024, 5, 1, 8, 30);
        // 18 hours is the largest offset accepted. Taking it from 02:00 on 1 January gives 08:00
        // on 31 December of the year before.
        QTest::newRow("+18:00 crosses the year")
            << QStringLiteral("2024-01-01T02:00:00+18:00") << utc(2023, 12, 31, 8, 0);
        QTest::newRow("-18:00") << QStringLiteral("2024-12-31T23:00:00-18:00") << utc(2025, 1, 1, 17, 0);
        QTest::newRow("leap day") << QStringLiteral("2024-02-29T23:59:59.999Z") << utc(2024, 2, 29, 23, 59, 59, 999);
        QTest::newRow("leap day of 2000") << QStringLiteral("2000-02-29T12:00:00Z") << utc(2000, 2, 29, 12, 0);
        QTest::newRow("first instant in range") << QStringLiteral("1000-01-01T00:00:00Z") << utc(1000, 1, 1, 0, 0);
        QTest::newRow("last instant in range")
            << QStringLiteral("9999-12-31T23:59:59.999Z") << utc(9999, 12, 31, 23, 59, 59, 999);
        // The lower bound applies to the UTC instant, not to the year as written: 0999-12-31 23:30
        // plus one hour is 1000-01-01 00:30.
        QTest::newRow("into range by its offset")
            << QStringLiteral("0999-12-31T23:30:00-01:00") << utc(1000, 1, 1, 0, 30);
        // This instant is -1 ms from the epoch, so a negative count, and -1 in particular, must
        // not be taken for an error.
        QTest::newRow("before the epoch") << QStringLiteral("1969-12-31T23:59:59.999Z") << utc(1969, 12, 31, 23, 59, 59, 999);
    }

    void parseInstantAccepts()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);

        const QDateTime parsed = AppTime::parseInstant(text);
        // QDateTime equality compares instants and ignores how they are expressed, so the UTC form
        // needs a check of its own.
        QCOMPARE(parsed.timeSpec(), Qt::UTC);
        QCOMPARE(parsed.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(parsed, expected);
    }

    // Rows are grouped by the rule they break: shape, calendar date and time, offset, then range.
    // Where a text breaks several rules, the expected message also fixes which check wins.
    void parseInstantRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("no zone") << QStringLiteral("2024-05-01T08:30:00") << shapeMessage;
        QTest::newRow("four fraction digits") << QStringLiteral("2024-05-01T08:30:00.1234Z") << shapeMessage;
        // Only the negative zero offset is refused; +00:00 is among the accepted rows.
        QTest::newRow("-00:00") << QStringLiteral("2024-05-01T08:30:00-00:00") << shapeMessage;
        QTest::newRow("empty fraction") << QStringLiteral("2024-05-01T08:30:00.Z") << shapeMessage;
        QTest::newRow("space for T") << QStringLiteral("2024-05-01 08:30:00Z") << shapeMessage;
        QTest::newRow("lower-case z") << QStringLiteral("2024-05-01T08:30:00z") << shapeMessage;
        QTest::newRow("offset without colon") << QStringLiteral("2024-05-01T08:30:00+0800") << shapeMessage;
        QTest::newRow("hour-only offset") << QStringLiteral("2024-05-01T08:30:00+08") << shapeMessage;
        QTest::newRow("no seconds") << QStringLiteral("2024-05-01T08:30Z") << shapeMessage;
        QTest::newRow("short month") << QStringLiteral("2024-5-01T08:30:00Z") << shapeMessage;
        QTest::newRow("five-digit year") << QStringLiteral("12024-05-01T08:30:00Z") << shapeMessage;
        QTest::newRow("signed year") << QStringLiteral("+002024-05-01T08:30:00Z") << shapeMessage;
        // QChar::isDigit() is true for these characters too, so the digit test has to be limited
        // to ASCII.
        QTest::newRow("full-width digits") << QStringLiteral("２０２４-05-01T08:30:00Z") << shapeMessage;
        QTest::newRow("trailing space") << QStringLiteral("2024-05-01T08:30:00Z ") << shapeMessage;
        QTest::newRow("zone and offset") << QStringLiteral("2024-05-01T08:30:00Z+08:00") << shapeMessage;
        // A null QString equals an empty one, so the comparison with source() holds for either.
        QTest::newRow("empty") << QString() << shapeMessage;
        QTest::newRow("february 30") << QStringLiteral("2024-02-30T00:00:00Z") << invalidDateMessage;
        QTest::newRow("february 29 of 2023") << QStringLiteral("2023-02-29T00:00:00Z") << invalidDateMessage;
        // 1900 is divisible by 100 but not by 400, so it is no leap year, unlike 2000 among the
        // accepted rows.
        QTest::newRow("february 29 of 1900") << QStringLiteral("1900-02-29T00:00:00Z") << invalidDateMessage;
        QTest::newRow("april 31") << QStringLiteral("2024-04-31T00:00:00Z") << invalidDateMessage;
        QTest::newRow("month 13") << QStringLiteral("2024-13-01T00:00:00Z") << invalidDateMessage;
        QTest::newRow("month 0") << QStringLiteral("2024-00-10T00:00:00Z") << invalidDateMessage;
        QTest::newRow("day 0") << QStringLiteral("2024-05-00T00:00:00Z") << invalidDateMessage;
        // Some ISO 8601 readers take 24:00 as midnight of the next day; here the hour ends at 23.
        QTest::newRow("hour 24") << QStringLiteral("2024-05-01T24:00:00Z") << invalidDateMessage;
        QTest::newRow("minute 60") << QStringLiteral("2024-05-01T23:60:00Z") << invalidDateMessage;
        // QTime has no second 60, so a leap second cannot be represented and is refused, not
        // rolled over into the next minute.
        QTest::newRow("second 60") << QStringLiteral("2024-05-01T23:59:60Z") << invalidDateMessage;
        // Both the date and the offset are wrong here. The date message must win, which fixes the
        // order of the two checks.
        QTest::newRow("bad date before bad offset") << QStringLiteral("2024-02-30T00:00:00+18:30") << invalidDateMessage;
        // Just past the limit: the hours alone would pass, so the minutes must be part of the
        // comparison with 18:00.
        QTest::newRow("+18:30") << QStringLiteral("2024-05-01T08:30:00+18:30") << offsetMessage;
        QTest::newRow("+19:00") << QStringLiteral("2024-05-01T08:30:00+19:00") << offsetMessage;
        QTest::newRow("-99:00") << QStringLiteral("2024-05-01T08:30:00-99:00") << offsetMessage;
        // Offset minutes end at 59; +05:60 is not carried over to +06:00.
        QTest::newRow("minutes 60") << QStringLiteral("2024-05-01T08:30:00+05:60") << offsetMessage;
        QTest::newRow("year 999") << QStringLiteral("0999-12-31T23:59:59Z") << rangeMessage;
        // QDate has no year 0 and calls such a date invalid, yet the range message is expected.
        // The year therefore cannot be left to QDate's own validity check.
        QTest::newRow("year 0") << QStringLiteral("0000-01-01T00:00:00Z") << rangeMessage;
        // The year as written is in range, but 00:30 minus one hour is 23:30 on 0999-12-31 UTC.
        QTest::newRow("out of range by its offset") << QStringLiteral("1000-01-01T00:30:00+01:00") << rangeMessage;
        // 23:00 plus two hours is 01:00 on 10000-01-01 UTC, past the upper bound.
        QTest::newRow("past 9999 by its offset") << QStringLiteral("9999-12-31T23:00:00-02:00") << rangeMessage;
    }

    void parseInstantRefuses()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);

        try {
            const QDateTime parsed = AppTime::parseInstant(text);
            QFAIL(qPrintable(QStringLiteral("accepted as ") + parsed.toString(Qt::ISODateWithMs)));
        } catch (const FormatFailure &failure) {
            QCOMPARE(failure.message(), message);
            // The failure carries the text exactly as it was passed in, so the row with the
            // trailing space must keep that space.
            QCOMPARE(failure.source(), text);
        }
    }

    // A row fills either "text" or "failure" and leaves the other empty. An empty "failure" means
    // that the call must succeed.
    void toApi_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");

        QTest::newRow("milliseconds") << utc(2024, 5, 1, 8, 30, 0, 123) << QStringLiteral("2024-05-01T08:30:00.123Z")
                                      << QString();
        QTest::newRow("whole second keeps three digits")
            << utc(2024, 5, 1, 8, 30) << QStringLiteral("2024-05-01T08:30:00.000Z") << QString();
        // The input may carry any offset, but the output is in UTC: 00:30 on 2 May at +08:00 is
        // 16:30 on 1 May.
        QTest::newRow("written in UTC")
            << QDateTime(QDate(2024, 5, 2), QTime(0, 30), Qt::OffsetFromUTC, 8 * 3600)
            << QStringLiteral("2024-05-01T16:30:00.000Z") << QString();
        QTest::newRow("before the epoch")
            << utc(1969, 12, 31, 23, 59, 59, 1) << QStringLiteral("1969-12-31T23:59:59.001Z") << QString();
        QTest::newRow("four-digit year 1000")
            << utc(1000, 1, 1, 0, 0) << QStringLiteral("1000-01-01T00:00:00.000Z") << QString();
        QTest::newRow("year 999") << utc(999, 12, 31, 23, 59) << QString() << rangeMessage;
        // The two ends of the range differ: year 999 gives the range message, year 10000 the shape
        // message.
        QTest::newRow("year 10000") << utc(10000, 1, 1, 0, 0) << QString() << shapeMessage;
        QTest::newRow("invalid value") << QDateTime() << QString() << invalidDateMessage;
    }

    void toApi()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, text);
        QFETCH(QString, failure);

        try {
            const QString written = AppTime::toApi(instant);
            // Reaching this line means that toApi() returned, so a row that names a failure has to
            // stop here and show what was written.
            QVERIFY2(failure.isEmpty(), qPrintable(written));
            QCOMPARE(written, text);
            // The written text must be readable again without loss. A FormatFailure thrown by this
            // parse lands in the catch below, where its message would be compared with the row's
            // empty "failure".
            QCOMPARE(AppTime::parseInstant(written), instant.toUTC());
        } catch (const FormatFailure &caught) {
            QCOMPARE(caught.message(), failure);
        }
    }

    // Offsets are given in seconds because local mean time is no whole number of minutes from UTC.
    void toDisplay_data()
    {
        QTest::addColumn<QString>("instant");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("offsetSeconds");

        // 16:30 UTC plus 8 hours passes midnight, so the shown date is one day later than the UTC
        // date.
        QTest::newRow("next business day") << QStringLiteral("2024-05-01T16:30:00Z") << QDate(2024, 5, 2)
                                           << QTime(0, 30) << 8 * 3600;
        QTest::newRow("last minute of a month") << QStringLiteral("2024-01-31T15:59:59.999Z") << QDate(2024, 1, 31)
                                                << QTime(23, 59, 59, 999) << 8 * 3600;
        // Summer 1988 was on daylight time, so 9 hours are added; a fixed +08:00 would show 08:00.
        QTest::newRow("daylight time of 1988") << QStringLiteral("1988-07-01T00:00:00Z") << QDate(1988, 7, 1)
                                               << QTime(9, 0) << 9 * 3600;
        QTest::newRow("daylight time of 1941") << QStringLiteral("1941-06-01T00:00:00Z") << QDate(1941, 6, 1)
                                               << QTime(9, 0) << 9 * 3600;
        // The offset is 29143 seconds. Rounding it to minutes would lose the 43 seconds in the
        // shown time.
        QTest::newRow("local mean time") << QStringLiteral("1900-01-01T00:00:00Z") << QDate(1900, 1, 1)
                                         << QTime(8, 5, 43) << 8 * 3600 + 5 * 60 + 43;
    }

    void toDisplay()
    {
        QFETCH(QString, instant);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(int, offsetSeconds);

        const QDateTime parsed = AppTime::parseInstant(instant);
        const QDateTime shown = AppTime::toDisplay(parsed);
        QCOMPARE(shown.date(), date);
        QCOMPARE(shown.time(), time);
        QCOMPARE(shown.offsetFromUtc(), offsetSeconds);
        // Displaying changes the expression of the instant, not the instant itself.
        QCOMPARE(shown.toUTC(), parsed);
    }

    void fromWallTime_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDateTime>("expected");

        // An invalid QDateTime marks the rows in which the conversion must throw.
        const QDateTime fails;
        QTest::newRow("today") << QDate(2024, 5, 2) << QTime(0, 30) << utc(2024, 5, 1, 16, 30);
        QTest::newRow("milliseconds kept") << QDate(2024, 5, 2) << QTime(0, 30, 1, 7) << utc(2024, 5, 1, 16, 30, 1, 7);
        QTest::newRow("summer of 1988") << QDate(1988, 7, 1) << QTime(9, 0) << utc(1988, 7, 1, 0, 0);
        // 12:00:00 minus 8:05:43 is 03:54:17 UTC.
        QTest::newRow("local mean time") << QDate(1900, 6, 1) << QTime(12, 0) << utc(1900, 6, 1, 3, 54, 17);
        // 1986-05-04: 02:00 became 03:00; 1986-09-14: 02:00 became 01:00.
        QTest::newRow("last moment before the 1986 gap")
            << QDate(1986, 5, 4) << QTime(1, 59, 59, 999) << utc(1986, 5, 3, 17, 59, 59, 999);
        // Clocks jumped from 02:00 to 03:00, so 02:30 was never shown. The rows around it pin the
        // edges: 01:59:59.999 at +08:00 and 03:00 at +09:00 are 1 ms apart in UTC.
        QTest::newRow("in the 1986 gap") << QDate(1986, 5, 4) << QTime(2, 30) << fails;
        QTest::newRow("start of the 1986 gap") << QDate(1986, 5, 4) << QTime(2, 0) << fails;
        QTest::newRow("first moment after the 1986 gap") << QDate(1986, 5, 4) << QTime(3, 0) << utc(1986, 5, 3, 18, 0);
        QTest::newRow("last moment before the 1986 overlap")
            << QDate(1986, 9, 14) << QTime(0, 59, 59, 999) << utc(1986, 9, 13, 15, 59, 59, 999);
        // 01:30 came twice, at 16:30 UTC in daylight time and at 17:30 UTC in standard time. It is
        // refused instead of one being picked silently.
        QTest::newRow("in the 1986 overlap") << QDate(1986, 9, 14) << QTime(1, 30) << fails;
        QTest::newRow("end of the 1986 overlap") << QDate(1986, 9, 14) << QTime(1, 59, 59, 999) << fails;
        // 02:00 is the first wall time after the repeated hour, so it has one meaning again: 18:00
        // UTC at +08:00.
        QTest::newRow("after the 1986 overlap") << QDate(1986, 9, 14) << QTime(2, 0) << utc(1986, 9, 13, 18, 0);
        QTest::newRow("in the 1991 gap") << QDate(1991, 4, 14) << QTime(2, 30) << fails;
        QTest::newRow("in the 1991 overlap") << QDate(1991, 9, 15) << QTime(1, 30) << fails;
        // Leaving local mean time in 1901 turned the clocks back by 5 min 43 s.
        QTest::newRow("repeated when local mean time ended") << QDate(1900, 12, 31) << QTime(23, 58) << fails;
        // The repeated stretch starts at 23:54:17, which is midnight less 5 min 43 s. One second
        // earlier is still unique and uses the old offset: 23:54:16 minus 8:05:43 is 15:48:33.
        QTest::newRow("before the repeat of 1901")
            << QDate(1900, 12, 31) << QTime(23, 54, 16) << utc(1900, 12, 31, 15, 48, 33);
        QTest::newRow("invalid date") << QDate() << QTime(1, 0) << fails;
    }

    void fromWallTime()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QDateTime, expected);

        try {
            const QDateTime instant = AppTime::fromWallTime(date, time);
            // Returning is right only for rows with a valid expected instant; otherwise the
            // returned value is printed.
            QVERIFY2(expected.isValid(), qPrintable(instant.toString(Qt::ISODateWithMs)));
            QCOMPARE(instant.timeSpec(), Qt::UTC);
            QCOMPARE(instant, expected);
        } catch (const FormatFailure &failure) {
            QVERIFY2(!expected.isValid(), qPrintable(failure.message()));
            // An invalid date has its own message; gaps and overlaps share the other one.
            QCOMPARE(failure.message(), date.isValid() ? ambiguousMessage : invalidDateMessage);
        }
    }

    // Every hour of 1986 shown and taken back: only the two hours whose wall
    // time came twice (first in daylight time, then in standard time) fail.
    void wallTimesOf1986RoundTrip()
    {
        const QDateTime start = utc(1986, 1, 1, 0, 0);
        QList<QDateTime> refused;
        // 1986 was no leap year, so 365 days cover it, giving 8760 instants.
        for (int hour = 0; hour < 365 * 24; ++hour) {
            const QDateTime instant = start.addSecs(qint64(hour) * 3600);
            try {
                // The shown value knows its offset, yet the repeated hours are still refused: that
                // offset does not settle which of the two instants was meant. Gap times cannot
                // turn up here, since no instant is shown as one.
                QCOMPARE(AppTime::fromWallTime(AppTime::toDisplay(instant)), instant);
            } catch (const FormatFailure &) {
                refused.append(instant);
            }
        }
        // Both are shown as 01:00, the first at +09:00 and the second at +08:00. The list also
        // checks that no other hour was refused.
        const QList<QDateTime> overlap{utc(1986, 9, 13, 16, 0), utc(1986, 9, 13, 17, 0)};
        QCOMPARE(refused, overlap);
    }
};

QTEST_GUILESS_MAIN(AppTimeTest)
#include "tst_app_time.moc"
