/*
 * Turns instants into the date and time texts of the finance screens, and typed texts back into
 * UTC instants. Output builds on financeWallTime, which converts to the display zone once; the
 * form and list variants cut or reshape its text. Input is matched against a pattern first, so
 * later code can slice it by position. A typed form time goes through completeFinanceFormTime and
 * then parseFinanceWallTime, while autoFormatFinanceTime works on the text during typing.
 */
#include "finance/models/finance_time.h"

#include "finance/models/finance_trim.h"
#include "foundation/app_time.h"
#include "foundation/failure.h"

#include <QStringList>

namespace quorvine::finance {

using namespace foundation;

namespace {

// The patterns keep their written form; anchoredPattern adds \A and \z around
// them, because PCRE2's $ also matches before a final line feed. No Unicode
// properties, so \d stays the ASCII digits.
QRegularExpression anchored(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

const QRegularExpression &datePattern()
{
    static const QRegularExpression pattern = anchored(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    return pattern;
}

const QRegularExpression &wallTimePattern()
{
    static const QRegularExpression pattern
        = anchored(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}(?::\d{2}(?:\.\d{3})?)?$)"));
    return pattern;
}

const QRegularExpression &datePrefixPattern()
{
    // Group 2 takes digits and colons in any arrangement, so "9::" or "1:2:3:4" still match here;
    // completeFinanceFormTime sorts those out part by part.
    static const QRegularExpression pattern = anchored(QStringLiteral(R"(^(\d{4}-\d{2}-\d{2})(?: ([0-9:]*))?$)"));
    return pattern;
}

const QRegularExpression &timePartPattern()
{
    static const QRegularExpression pattern = anchored(QStringLiteral(R"(^\d{1,2}$)"));
    return pattern;
}

QString padded(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

[[noreturn]] void failWallTimeShape(const QString &text)
{
    throw FormatFailure(QStringLiteral("请参考：2026-01-01 12:30:00的格式"), text);
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar unit : text) {
        if (isAsciiDigit(unit))
            digits.append(unit);
    }
    return digits;
}

// A separator goes in front of the digits at 4 and 6 ("-"), 8 (a blank), 10
// and 12 (":").
QString maskFinanceTime(const QString &digits)
{
    // A separator is written just before the digit that follows it, so "2026" stays "2026" and
    // "20260" becomes "2026-0".
    QString masked;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i == 4 || i == 6)
            masked.append(QLatin1Char('-'));
        else if (i == 8)
            masked.append(QLatin1Char(' '));
        else if (i == 10 || i == 12)
            masked.append(QLatin1Char(':'));
        masked.append(digits.at(i));
    }
    return masked;
}

} // namespace

const QRegularExpression &financeFormTimeInput()
{
    // The optional groups are nested: a part can appear once the separators before it are there.
    // "", "2026-1" and "2026-01-01 12:" match, "2026 12" does not. Ranges are not checked, so
    // "2026-99" matches too.
    static const QRegularExpression pattern = anchored(QStringLiteral(
        "^[0-9]{0,4}(?:-[0-9]{0,2}(?:-[0-9]{0,2}(?: [0-9]{0,2}(?::[0-9]{0,2}){0,2})?)?)?$"));
    return pattern;
}

QString financeDate(const QDateTime &value)
{
    const QDate date = value.date();
    return padded(date.year(), 4) + QLatin1Char('-') + padded(date.month(), 2) + QLatin1Char('-')
        + padded(date.day(), 2);
}

QDateTime parseFinanceDate(const QString &text)
{
    // The shape check fixes every position, which the slices at 0, 5 and 8 below rely on.
    if (!datePattern().match(text).hasMatch())
        throw FormatFailure(QStringLiteral("请参考：2026-01-01的格式"), text);
    // A lenient reader would roll 02-30 over to 03-02 and then differ from the
    // text; checking the calendar directly refuses the same days.
    const int year = text.left(4).toInt();
    const QDate date(year, text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid() || year < 1000)
        throw FormatFailure(QStringLiteral("日期无效"), text);
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QString financeWallTime(const QDateTime &instant)
{
    const QDateTime wall = AppTime::toDisplay(instant);
    const QTime time = wall.time();
    return financeDate(wall) + QLatin1Char(' ') + padded(time.hour(), 2) + QLatin1Char(':')
        + padded(time.minute(), 2) + QLatin1Char(':') + padded(time.second(), 2) + QLatin1Char('.')
        + padded(time.msec(), 3);
}

QString financeFormTime(const QDateTime &instant)
{
    // Cuts ".mmm" off: 2026-01-05 00:07:09.123 becomes 2026-01-05 00:07:09.
    return financeWallTime(instant).left(19);
}

QString financeListTime(const QDateTime &instant)
{
    // Going through toInt drops the leading zeros of month and day, while the hour keeps its own:
    // 2026-01-05 00:07:09.123 gives 2026-1-5 00:07.
    const QString wall = financeWallTime(instant);
    return wall.left(4) + QLatin1Char('-') + QString::number(wall.mid(5, 2).toInt()) + QLatin1Char('-')
        + QString::number(wall.mid(8, 2).toInt()) + QLatin1Char(' ') + wall.mid(11, 5);
}

QDateTime parseFinanceWallTime(const QString &text)
{
    QString wall = financeTrim(text);
    if (!wallTimePattern().match(wall).hasMatch())
        failWallTimeShape(text);
    // Sixteen characters is the form without seconds; the pattern leaves 19 and 23 as the other
    // lengths.
    if (wall.size() == 16)
        wall += QStringLiteral(":00");
    // The blank at index 10 becomes "T" and a "Z" is added so that the instant parser accepts the
    // text. The "Z" does not make it a UTC time: the parsed date and time are reused as plain
    // fields, and fromWallTime does the zone conversion.
    wall[10] = QLatin1Char('T');
    wall += QLatin1Char('Z');
    const QDateTime fields = AppTime::parseInstant(wall);
    return AppTime::fromWallTime(fields.date(), fields.time());
}

QDateTime parseFinanceFormTime(const QString &text)
{
    if (text.isEmpty())
        throw FormatFailure(QStringLiteral("请填写支付时间"));
    const QString completed = completeFinanceFormTime(text);
    // The length refuses milliseconds and dates that could not be completed; the pattern refuses
    // surrounding blanks, which parseFinanceWallTime alone would trim. The failure carries the
    // text as typed, not the completed one.
    if (completed.size() != 19 || !financeFormTimeInput().match(completed).hasMatch())
        failWallTimeShape(text);
    return parseFinanceWallTime(completed);
}

QString completeFinanceFormTime(const QString &text)
{
    const QRegularExpressionMatch match = datePrefixPattern().match(text);
    if (!match.hasMatch())
        return text;
    const QString time = match.captured(2);
    QStringList parts;
    if (!time.isEmpty())
        parts = time.split(QLatin1Char(':'));
    // A trailing colon, as in "9:", leaves one empty last part that is dropped. After "9::" an
    // empty part remains, fails the digit check below, and the text comes back unchanged.
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    if (parts.size() >= 4)
        return text;
    for (const QString &part : parts) {
        if (!timePartPattern().match(part).hasMatch())
            return text;
    }
    // Missing parts become zero before padding, so a bare date gets 00:00:00 and "2026-01-01 7:"
    // gets 07:00:00. Values are not range-checked here; an hour of 99 is left for the parser.
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    for (QString &part : parts)
        part = part.rightJustified(2, QLatin1Char('0'));
    return match.captured(1) + QLatin1Char(' ') + parts.join(QLatin1Char(':'));
}

std::optional<QString> autoFormatFinanceTime(const QString &oldText, const QString &newText)
{
    // Deletions, replacements and insertions before the end are left as typed.
    if (newText.size() <= oldText.size() || !newText.startsWith(oldText))
        return std::nullopt;
    const QString oldDigits = digitsOf(oldText);
    // The old text must be exactly what the mask makes of its digits. "2026-" with a hand-typed
    // dash differs from "2026", so the aid stays out of the way.
    if (maskFinanceTime(oldDigits) != oldText)
        return std::nullopt;
    const QString added = newText.mid(oldText.size());
    for (const QChar unit : added) {
        if (!isAsciiDigit(unit))
            return std::nullopt;
    }
    const QString digits = oldDigits + added;
    // A full time has 14 digits, four for the year and two for each other part; a fifteenth has no
    // place in the mask.
    if (digits.size() >= 15)
        return std::nullopt;
    return maskFinanceTime(digits);
}

} // namespace quorvine::finance
