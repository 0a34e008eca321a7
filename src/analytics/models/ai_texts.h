#pragma once

#include "analytics/data/orvik_ai_task.h"
#include "analytics/data/orvik_user_formats.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! Outputs longer than this are formatted off the UI thread.
inline constexpr qsizetype largeAiOutput = 64 * 1024;

//! "2025-03-07 09:05:07" in Beijing time; "暂无记录" for none.
QString analysisTime(const std::optional<QDateTime> &instant);

//! How long ago a balance was checked: "刚刚" under a minute (and for a
//! future instant), then minutes, hours and whole days; "未检查" for none.
QString relativeCheckTime(const std::optional<QDateTime> &checkedAt, const QDateTime &now);

//! The run time of a task: "正在执行..." while it executes, "—" without
//! both instants or when it finished before it started, else "25h 1m 1s"
//! (hours are never folded into days).
QString elapsed(const OrvikAiTask &task);

//! "—" for none, else the yuan with six decimals.
QString aiCost(const std::optional<OrvikNumber> &cents);

//! The text of a model's output for reading: a fenced block loses its fences,
//! and a JSON object or list is shown again with two spaces a level, keys in
//! their order and non-ASCII kept. Anything else (a bare number, string,
//! truth value, null, no JSON at all, or JSON nested deeper than the service
//! ever sends) comes back exactly as passed. Plain values only: safe to run
//! off the UI thread.
QString formatOutput(const QString &text);

} // namespace quorvine::analytics
