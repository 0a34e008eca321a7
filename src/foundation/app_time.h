#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace quorvine::foundation {

//! The console's rules for instants. On the wire an instant is ISO-8601 text
//! with "Z" or an explicit offset and at most three fraction digits; in memory
//! it is a QDateTime in UTC (millisecond precision, so no value carries a
//! microsecond part). The business time zone is "Asia/Shanghai", taken with its
//! whole history from the time-zone data built into ICU, never from the host.
//! Every failure is a FormatFailure whose source is the offending input.
class AppTime
{
public:
    AppTime() = delete;

    //! The UTC instant written as `text`.
    static QDateTime parseInstant(const QString &text);
    //! The text sent to the service: UTC, truncated to milliseconds, four-digit
    //! year, exactly three fraction digits and "Z". Years outside 1000 to 9999
    //! are refused.
    static QString toApi(const QDateTime &instant);
    //! The same instant as Beijing wall time: a QDateTime with Qt::OffsetFromUTC
    //! and the offset "Asia/Shanghai" had then, so date() and time() are the
    //! business calendar fields. For showing and reading fields only; do no
    //! calendar arithmetic on it, which would keep the fixed offset.
    static QDateTime toDisplay(const QDateTime &instant);
    //! The UTC instant at which "Asia/Shanghai" showed exactly this wall time,
    //! or a failure when it showed it never (a daylight-saving gap) or twice
    //! (an overlap): "当地时间不存在或有歧义，请选择明确的时间点".
    static QDateTime fromWallTime(QDate date, QTime time);
    //! As above with the date() and time() of `wall`, whatever zone it is set to.
    //! A Qt::LocalTime value may already have been moved by the host's zone, so
    //! build wall times with Qt::UTC or take them from toDisplay.
    static QDateTime fromWallTime(const QDateTime &wall);

private:
    struct Zone;
    static const Zone &location();
};

} // namespace quorvine::foundation
