/*
 * Tests the functions that turn finance times into text and back, where wall times are Beijing
 * times, and the helpers that assist typing into the form field. Each slot ending in _data fills a
 * table first; Qt Test then calls its namesake once per row, which fetches the columns by name and
 * type. The parsers share one path: parseRow writes a row that expects either an instant or a
 * failure message, and checkParsed runs the parser and judges the result against that row.
 */
#include "finance/models/finance_time.h"
#include "foundation/failure.h"

#include <QTest>

#include <optional>

using namespace quorvine::finance;
using namespace quorvine::foundation;

namespace {

// These texts are compared character for character, so they must change together with the parsers'
// messages. They also tell the stages apart: a shape message means the text did not fit the
// pattern, an invalid message means it fitted but names no usable date or time.
const QString dateShape = QStringLiteral("请参考：2026-01-01的格式");
const QString invalidDate = QStringLiteral("日期无效");
const QString wallShape = QStringLiteral("请参考：2026-01-01 12:30:00的格式");
const QString invalidDateTime = QStringLiteral("无效的日期时间");
const QString outsideRange = QStringLiteral("时间点超出数据库范围");
const QString ambiguous = QStringLiteral("当地时间不存在或有歧义，请选择明确的时间点");
const QString missingTime = QStringLiteral("请填写支付时间");

// The trailing Z in the text makes the result a UTC time. Text that does not parse gives an
// invalid QDateTime without a warning, so a slip in a row shows up only as a failed comparison.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Runs a parser and gives the instant in ISO form, or the failure's message.
template<typename Parse>
void checkParsed(Parse parse, const QString &text, const QString &instant, const QString &failure)
{
    // A parsed value fails the row if a message was expected, and the instant is printed to show
    // what was accepted. A FormatFailure thrown where success was expected is compared with the
    // empty string, so it fails too and shows its message. Other exception types are not caught
    // here.
    try {
        const QDateTime parsed = parse(text);
        QVERIFY2(failure.isEmpty(), qPrintable(parsed.toString(Qt::ISODateWithMs)));
        // QDateTime equality compares instants, so a result in local time or with an offset could
        // still pass the next comparison. This line is what demands UTC.
        QCOMPARE(parsed.timeSpec(), Qt::UTC);
        QCOMPARE(parsed, utc(instant.toLatin1().constData()));
    } catch (const FormatFailure &caught) {
        QCOMPARE(caught.message(), failure);
    }
}

void addParseColumns()
{
    // parseRow streams its values by position, so these columns must keep this order and exist
    // before the first row.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("instant");
    QTest::addColumn<QString>("failure");
}

// Leaving out the failure marks the row as one that must parse. Failing rows pass "" as the
// instant; it is never converted, because checkParsed stops at the message check first.
void parseRow(const char *name, const QString &text, const char *instant, const QString &failure = {})
{
    QTest::newRow(name) << text << QString::fromLatin1(instant) << failure;
}

} // namespace

class FinanceTimeTest : public QObject
{
    Q_OBJECT

private slots:
    void financeDateOfFields_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("utc") << QDateTime(QDate(2026, 1, 5), QTime(23, 59), Qt::UTC) << QStringLiteral("2026-01-05");
        // 01:00 at +08:00 is 17:00 UTC on 4 January, yet the 5th is expected: the value's own date
        // fields are used and nothing is converted. The row above shows the same from the other
        // side, since 23:59 UTC is already the 6th in Beijing.
        QTest::newRow("own offset kept")
            << QDateTime(QDate(2026, 1, 5), QTime(1, 0), Qt::OffsetFromUTC, 8 * 3600) << QStringLiteral("2026-01-05");
        QTest::newRow("padded year") << QDateTime(QDate(999, 3, 4), QTime(0, 0), Qt::UTC) << QStringLiteral("0999-03-04");
    }

    void financeDateOfFields()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(financeDate(value), expected);
    }

    void parseDate_data()
    {
        addParseColumns();
        parseRow("plain", QStringLiteral("2026-01-01"), "2026-01-01T00:00:00.000Z");
        parseRow("leap day", QStringLiteral("2024-02-29"), "2024-02-29T00:00:00.000Z");
        // Years 1000 to 9999 are accepted. 0999-12-31 below has the right shape, so it fails as an
        // invalid date and not with the shape message.
        parseRow("first year accepted", QStringLiteral("1000-01-01"), "1000-01-01T00:00:00.000Z");
        parseRow("last day", QStringLiteral("9999-12-31"), "9999-12-31T00:00:00.000Z");
        parseRow("no leap day", QStringLiteral("2026-02-29"), "", invalidDate);
        parseRow("thirtieth of February", QStringLiteral("2026-02-30"), "", invalidDate);
        parseRow("year below 1000", QStringLiteral("0999-12-31"), "", invalidDate);
        parseRow("year zero", QStringLiteral("0000-01-01"), "", invalidDate);
        parseRow("month 13", QStringLiteral("2026-13-01"), "", invalidDate);
        parseRow("month 0", QStringLiteral("2026-00-10"), "", invalidDate);
        parseRow("day 0", QStringLiteral("2026-01-00"), "", invalidDate);
        parseRow("day 32", QStringLiteral("2026-01-32"), "", invalidDate);
        parseRow("leading blank", QStringLiteral(" 2026-01-01"), "", dateShape);
        parseRow("trailing blank", QStringLiteral("2026-01-01 "), "", dateShape);
        // A plain $ in a regular expression also matches before a final line feed, so this row
        // fails if the pattern ends that loosely.
        parseRow("final line feed", QStringLiteral("2026-01-01\n"), "", dateShape);
        parseRow("one-digit month", QStringLiteral("2026-1-01"), "", dateShape);
        parseRow("slashes", QStringLiteral("2026/01/01"), "", dateShape);
        // Only the first digit is full-width. QChar::isDigit would accept it, so the parser has to
        // test for ASCII digits.
        parseRow("full-width digit", QStringLiteral("２026-01-01"), "", dateShape);
        parseRow("with a time", QStringLiteral("2026-01-01T00:00:00Z"), "", dateShape);
        parseRow("empty", QString(), "", dateShape);
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        QFETCH(QString, failure);
        checkParsed(parseFinanceDate, text, instant, failure);
    }

    void wallTimeTexts_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("wall");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("list");

        // All three texts come from one instant: 16:07:05.009 UTC plus eight hours is 00:07:05.009
        // on the next day. The wall text keeps milliseconds, the form text stops at seconds, and
        // the list text stops at minutes and drops the leading zero of month and day but not of
        // the hour.
        QTest::newRow("next day in Beijing") << utc("2026-01-04T16:07:05.009Z") << QStringLiteral("2026-01-05 00:07:05.009")
                                            << QStringLiteral("2026-01-05 00:07:05") << QStringLiteral("2026-1-5 00:07");
        QTest::newRow("new year") << utc("2026-12-31T16:00:00.000Z") << QStringLiteral("2027-01-01 00:00:00.000")
                                  << QStringLiteral("2027-01-01 00:00:00") << QStringLiteral("2027-1-1 00:00");
        // 59.999 seconds stays 59 in the form text and 11:04 in the list text: the finer part is
        // cut off, not rounded up.
        QTest::newRow("two-digit month and day") << utc("2026-11-23T03:04:59.999Z")
                                                 << QStringLiteral("2026-11-23 11:04:59.999")
                                                 << QStringLiteral("2026-11-23 11:04:59") << QStringLiteral("2026-11-23 11:04");
        // Beijing kept summer time in 1986, nine hours ahead of UTC, so 03:00 becomes 12:00. A
        // fixed offset of eight hours would give 11:00.
        QTest::newRow("daylight saving of 1986") << utc("1986-07-01T03:00:00.000Z")
                                                 << QStringLiteral("1986-07-01 12:00:00.000")
                                                 << QStringLiteral("1986-07-01 12:00:00") << QStringLiteral("1986-7-1 12:00");
    }

    void wallTimeTexts()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, wall);
        QFETCH(QString, form);
        QFETCH(QString, list);
        QCOMPARE(financeWallTime(instant), wall);
        QCOMPARE(financeFormTime(instant), form);
        QCOMPARE(financeListTime(instant), list);
    }

    void parseWallTime_data()
    {
        addParseColumns();
        parseRow("minutes", QStringLiteral("2026-01-01 08:00"), "2026-01-01T00:00:00.000Z");
        parseRow("seconds", QStringLiteral("2026-01-01 12:30:15"), "2026-01-01T04:30:15.000Z");
        parseRow("milliseconds", QStringLiteral("2026-01-01 08:00:00.123"), "2026-01-01T00:00:00.123Z");
        // QChar::isSpace does not count the byte order mark as a space, so QString::trimmed alone
        // would leave it in front and the text would miss the shape.
        parseRow("trimmed", QStringLiteral("\uFEFF 2026-01-01 08:00\u3000"), "2026-01-01T00:00:00.000Z");
        parseRow("previous day in UTC", QStringLiteral("2026-03-01 07:59:59"), "2026-02-28T23:59:59.000Z");
        parseRow("daylight saving", QStringLiteral("1986-07-01 12:00"), "1986-07-01T03:00:00.000Z");
        // Clocks moved from 02:00 to 03:00 that night. 03:30 is already summer time, and nine
        // hours back gives 18:30 UTC on the 3rd.
        parseRow("after the gap", QStringLiteral("1986-05-04 03:30"), "1986-05-03T18:30:00.000Z");
        // 02:30 lies in the skipped hour, so no instant has this wall time.
        parseRow("skipped", QStringLiteral("1986-05-04 02:30"), "", ambiguous);
        // Clocks went back from 02:00 to 01:00, so 01:30 happened twice: at 16:30 and at 17:30 UTC
        // on the 13th. The parser must refuse instead of picking one.
        parseRow("repeated", QStringLiteral("1986-09-14 01:30"), "", ambiguous);
        parseRow("one fraction digit", QStringLiteral("2026-01-01 08:00:00.5"), "", wallShape);
        parseRow("fraction without seconds", QStringLiteral("2026-01-01 08:00.123"), "", wallShape);
        parseRow("letter T", QStringLiteral("2026-01-01T08:00"), "", wallShape);
        parseRow("one-digit hour", QStringLiteral("2026-01-01 8:00"), "", wallShape);
        parseRow("date only", QStringLiteral("2026-01-01"), "", wallShape);
        parseRow("with zone", QStringLiteral("2026-01-01 08:00Z"), "", wallShape);
        parseRow("hour 25", QStringLiteral("2026-01-01 25:00"), "", invalidDateTime);
        parseRow("thirtieth of February", QStringLiteral("2026-02-30 10:00"), "", invalidDateTime);
        // A year below 1000 has its own message here, whereas parseFinanceDate calls it an invalid
        // date.
        parseRow("year 999", QStringLiteral("0999-06-01 10:00"), "", outsideRange);
    }

    void parseWallTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        QFETCH(QString, failure);
        checkParsed(parseFinanceWallTime, text, instant, failure);
    }

    void parseFormTime_data()
    {
        addParseColumns();
        parseRow("full", QStringLiteral("2026-01-01 12:30:00"), "2026-01-01T04:30:00.000Z");
        // One digit is enough for the hour here, which parseFinanceWallTime refuses. Missing
        // minutes and seconds count as zero, so 09:00 in Beijing is 01:00 UTC.
        parseRow("one-digit hour", QStringLiteral("2026-01-01 9"), "2026-01-01T01:00:00.000Z");
        // A date alone means midnight in Beijing, which is 16:00 UTC on the day before, so here
        // even the year changes.
        parseRow("date only", QStringLiteral("2026-01-01"), "2025-12-31T16:00:00.000Z");
        parseRow("trailing colon", QStringLiteral("2026-01-01 12:30:"), "2026-01-01T04:30:00.000Z");
        // Only empty text asks for the payment time. A single blank, in the next row, goes on to
        // the shape check.
        parseRow("empty", QString(), "", missingTime);
        parseRow("blank is not empty", QStringLiteral(" "), "", wallShape);
        // Hour 24 is not taken as midnight of the next day.
        parseRow("hour 24", QStringLiteral("2026-01-01 24"), "", invalidDateTime);
        parseRow("minute 60", QStringLiteral("2026-01-01 10:60"), "", invalidDateTime);
        parseRow("milliseconds", QStringLiteral("2026-01-01 12:30:00.123"), "", wallShape);
        parseRow("slashes", QStringLiteral("2026/01/01 12:30:00"), "", wallShape);
        parseRow("empty middle part", QStringLiteral("2026-01-01 12::30"), "", wallShape);
        parseRow("repeated hour", QStringLiteral("1986-09-14 01:30"), "", ambiguous);
    }

    void parseFormTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, instant);
        QFETCH(QString, failure);
        checkParsed(parseFinanceFormTime, text, instant, failure);
    }

    void completeFormTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        auto row = [](const char *name, const QString &text, const QString &expected) {
            QTest::newRow(name) << text << expected;
        };
        const QString midnight = QStringLiteral("2026-01-01 00:00:00");
        row("date alone", QStringLiteral("2026-01-01"), midnight);
        row("date and a blank", QStringLiteral("2026-01-01 "), midnight);
        row("one-digit hour", QStringLiteral("2026-01-01 9"), QStringLiteral("2026-01-01 09:00:00"));
        row("hour and minute", QStringLiteral("2026-01-01 9:5"), QStringLiteral("2026-01-01 09:05:00"));
        row("trailing colon", QStringLiteral("2026-01-01 12:30:"), QStringLiteral("2026-01-01 12:30:00"));
        row("three parts", QStringLiteral("2026-01-01 1:2:3"), QStringLiteral("2026-01-01 01:02:03"));
        // One trailing colon is dropped even after the seconds, but two in a row leave the text
        // untouched, as a later row shows.
        row("three parts and a colon", QStringLiteral("2026-01-01 1:2:3:"), QStringLiteral("2026-01-01 01:02:03"));
        // Completion pads and fills but does not judge the values. Refusing hour 24 or minute 60
        // is left to parseFinanceFormTime.
        row("large values kept", QStringLiteral("2026-01-01 25:61"), QStringLiteral("2026-01-01 25:61:00"));
        // Text that does not fit comes back exactly as it was, without an exception, from this row
        // down to the one with the line feed.
        row("four parts", QStringLiteral("2026-01-01 1:2:3:4"), QStringLiteral("2026-01-01 1:2:3:4"));
        row("empty middle part", QStringLiteral("2026-01-01 12::30"), QStringLiteral("2026-01-01 12::30"));
        row("two trailing colons", QStringLiteral("2026-01-01 12::"), QStringLiteral("2026-01-01 12::"));
        row("lone colon", QStringLiteral("2026-01-01 :"), QStringLiteral("2026-01-01 :"));
        row("three digits", QStringLiteral("2026-01-01 123"), QStringLiteral("2026-01-01 123"));
        row("slashes", QStringLiteral("2026/01/01 12"), QStringLiteral("2026/01/01 12"));
        row("two blanks", QStringLiteral("2026-01-01  9"), QStringLiteral("2026-01-01  9"));
        row("final line feed", QStringLiteral("2026-01-01 9\n"), QStringLiteral("2026-01-01 9\n"));
        row("empty", QString(), QString());
        row("complete already", QStringLiteral("2026-01-01 12:30:00"), QStringLiteral("2026-01-01 12:30:00"));
    }

    void completeFormTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(completeFinanceFormTime(text), expected);
    }

    void autoFormat_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        // An empty optional means there is nothing to reformat. That differs from returning a text
        // equal to newText, which the first row expects.
        QTest::addColumn<std::optional<QString>>("expected");
        auto row = [](const char *name, const char *oldText, const QString &newText,
                      std::optional<QString> expected) {
            QTest::newRow(name) << QString::fromUtf8(oldText) << newText << expected;
        };
        const std::optional<QString> nothing;
        row("month completed", "2026-0", QStringLiteral("2026-01"), QStringLiteral("2026-01"));
        // The digits 2026012 are regrouped as 2026, 01 and 2, which puts the dash before the new
        // digit.
        row("day begins", "2026-01", QStringLiteral("2026-012"), QStringLiteral("2026-01-2"));
        row("last second digit", "2026-01-01 12:30:0", QStringLiteral("2026-01-01 12:30:00"),
            QStringLiteral("2026-01-01 12:30:00"));
        // A full time has 4 + 2 + 2 + 2 + 2 + 2 = 14 digits, so a fifteenth has no place in the
        // mask.
        row("fifteenth digit", "2026-01-01 12:30:00", QStringLiteral("2026-01-01 12:30:001"), nothing);
        row("old text not masked", "2026/01", QStringLiteral("2026/012"), nothing);
        row("one-digit month", "2026-1", QStringLiteral("2026-12"), QStringLiteral("2026-12"));
        row("typed into empty", "", QStringLiteral("202601011230"), QStringLiteral("2026-01-01 12:30"));
        row("year only", "", QStringLiteral("2026"), QStringLiteral("2026"));
        row("seconds begin", "2026-01-01 12:30", QStringLiteral("2026-01-01 12:301"),
            QStringLiteral("2026-01-01 12:30:1"));
        row("separator typed", "2026", QStringLiteral("2026-"), nothing);
        row("pasted with separators", "", QStringLiteral("2026-01-01"), nothing);
        row("deletion", "2026-01", QStringLiteral("2026-0"), nothing);
        row("unchanged", "2026-01", QStringLiteral("2026-01"), nothing);
        // 2027-011 is longer than 2026-01 but does not continue it, so the edit was not made at
        // the end and nothing is reformatted.
        row("edit in the middle", "2026-01", QStringLiteral("2027-011"), nothing);
        row("full-width digit", "", QStringLiteral("１"), nothing);
    }

    void autoFormat()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(autoFormatFinanceTime(oldText, newText), expected);
    }

    void formTimeInput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // The expression judges text that is still being typed, so unfinished forms such as 2026-
        // must pass on the way to a complete time.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("year") << QStringLiteral("2026") << true;
        QTest::newRow("year and dash") << QStringLiteral("2026-") << true;
        QTest::newRow("short parts") << QStringLiteral("2026-1-1 1:2") << true;
        QTest::newRow("complete") << QStringLiteral("2026-01-01 12:30:00") << true;
        QTest::newRow("blank after date") << QStringLiteral("2026-01-01 ") << true;
        QTest::newRow("four time parts") << QStringLiteral("2026-01-01 12:30:00:00") << false;
        QTest::newRow("five-digit year") << QStringLiteral("20260") << false;
        QTest::newRow("slash") << QStringLiteral("2026/01") << false;
        QTest::newRow("letter T") << QStringLiteral("2026-01-01T12") << false;
        QTest::newRow("final line feed") << QStringLiteral("2026-01\n") << false;
        QTest::newRow("fraction") << QStringLiteral("2026-01-01 12:30:00.1") << false;
    }

    void formTimeInput()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // hasMatch is also true for a match inside a longer text, so the rejected rows hold only
        // if the expression is anchored at both ends.
        QCOMPARE(financeFormTimeInput().match(text).hasMatch(), accepted);
    }
};

// No widget is made here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(FinanceTimeTest)
#include "tst_time.moc"
