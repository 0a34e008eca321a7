#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace quorvine::finance {

// Dates and wall times of the finance screens. Operators read and type wall
// times of the business zone "Asia/Shanghai"; the service keeps UTC instants.
// Failures are FormatFailures with the message the form shows unchanged.

//! Any prefix-shaped partial entry of a form time (the flow form's input filter
//! accepts every text it matches).
const QRegularExpression &financeFormTimeInput();

//! YYYY-MM-DD from the date fields of `value` in its own zone, unconverted.
QString financeDate(const QDateTime &value);
//! The UTC midnight of a date written YYYY-MM-DD: "请参考：2026-01-01的格式"
//! for another shape (untrimmed), "日期无效" for a day the calendar lacks or a
//! year below 1000.
QDateTime parseFinanceDate(const QString &text);

//! The instant as Beijing wall time, YYYY-MM-DD HH:MM:SS.mmm.
QString financeWallTime(const QDateTime &instant);
//! The first 19 characters of financeWallTime: the form text of a paid time.
QString financeFormTime(const QDateTime &instant);
//! The flow list's short time: 2026-1-5 00:07.
QString financeListTime(const QDateTime &instant);

//! The UTC instant of a Beijing wall time written YYYY-MM-DD HH:MM[:SS[.mmm]]
//! (trimmed first). Fails with "请参考：2026-01-01 12:30:00的格式", the
//! instant parser's messages, or "当地时间不存在或有歧义，请选择明确的时间点"
//! for a wall time the zone skipped or showed twice.
QDateTime parseFinanceWallTime(const QString &text);
//! The paid-time field of the flow form: "请填写支付时间" when empty, else the
//! completed text read as a wall time of exactly YYYY-MM-DD HH:MM:SS.
QDateTime parseFinanceFormTime(const QString &text);
//! A date with a partial time completed to YYYY-MM-DD HH:MM:SS (2026-01-01 9:5
//! gives 2026-01-01 09:05:00); any other text comes back unchanged.
QString completeFinanceFormTime(const QString &text);
//! The time field re-masked after digits were typed at the end of a cleanly
//! masked text (2026-0 then 2026-01 gives 2026-01, then 2026-012 gives
//! 2026-01-2); none where the aid does not apply.
std::optional<QString> autoFormatFinanceTime(const QString &oldText, const QString &newText);

} // namespace quorvine::finance
