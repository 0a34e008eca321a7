/*
 * Turns task times, costs and model output into display text. The functions hold no state and work
 * from their arguments alone, and missing values become a fixed placeholder. formatOutput() is the
 * one with several stages: it strips a fence, limits the nesting, parses, and writes the JSON out
 * again, falling back to its input at each stage.
 */
#include "analytics/models/ai_texts.h"

#include "foundation/app_time.h"
#include "foundation/json.h"
#include "foundation/json_depth.h"

#include <string>

namespace quorvine::analytics {

using foundation::Json;

namespace {

// Expects trimmed text, as the fences are looked for at the very ends. The whole first line goes,
// with a language tag if there is one: in "```json\n{}\n```" the line ends at 7 and the closing
// fence starts at 11, which leaves "{}".
QString fenced(const QString &trimmed)
{
    const QLatin1StringView fence("```");
    if (!trimmed.startsWith(fence) || !trimmed.endsWith(fence) || !trimmed.contains(QLatin1Char('\n')))
        return trimmed;
    const qsizetype lineEnd = trimmed.indexOf(QLatin1Char('\n'));
    const qsizetype closing = trimmed.size() - fence.size();
    if (closing <= lineEnd)
        return trimmed;
    return trimmed.mid(lineEnd + 1, closing - lineEnd - 1).trimmed();
}

} // namespace

QString analysisTime(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return userTime(instant);
    // Converted to display time like the rest of the text, then padded to two digits: 7 becomes
    // ":07".
    const int second = foundation::AppTime::toDisplay(*instant).time().second();
    return userTime(instant) + QStringLiteral(":%1").arg(second, 2, 10, QLatin1Char('0'));
}

QString relativeCheckTime(const std::optional<QDateTime> &checkedAt, const QDateTime &now)
{
    if (!checkedAt)
        return QStringLiteral("未检查");
    const qint64 seconds = checkedAt->secsTo(now);
    if (seconds < 60)
        return QStringLiteral("刚刚");
    if (seconds < 3600)
        return QStringLiteral("%1分钟前").arg(seconds / 60);
    // Days are tested before the hours fall through: 86399 s gives 23 hours, 86400 s gives 1 day.
    if (seconds >= 86400)
        return QStringLiteral("%1天前").arg(seconds / 86400);
    return QStringLiteral("%1小时前").arg(seconds / 3600);
}

QString elapsed(const OrvikAiTask &task)
{
    if (task.isExecuting())
        return QStringLiteral("正在执行...");
    if (!task.createdAt || !task.finishedAt || *task.finishedAt < *task.createdAt)
        return QStringLiteral("—");
    const qint64 micros = task.createdAt->msecsTo(*task.finishedAt) * 1000;
    // These three are totals, not remainders, so the larger unit is subtracted below. For 90061 s
    // they are 25, 1501 and 90061, giving "25h 1m 1s". As the total of minutes is tested, 3605 s
    // reads "1h 0m 5s".
    const qint64 hours = micros / 3'600'000'000LL;
    const qint64 minutes = micros / 60'000'000LL;
    const qint64 seconds = micros / 1'000'000LL;
    QStringList parts;
    if (hours > 0)
        parts << QStringLiteral("%1h").arg(hours);
    if (minutes > 0)
        parts << QStringLiteral("%1m").arg(minutes - 60 * hours);
    parts << QStringLiteral("%1s").arg(seconds - 60 * minutes);
    return parts.join(QLatin1Char(' '));
}

QString aiCost(const std::optional<OrvikNumber> &cents)
{
    if (!cents)
        return QStringLiteral("—");
    return userMoney(cents, 6);
}

QString formatOutput(const QString &text)
{
    const QString body = fenced(text.trimmed());
    const std::string bytes = body.toStdString();
    // Counted before parsing, in one pass: dumping recurses once per level.
    // (A parser callback would cap it too, but the parser then walks the
    // parent's elements after every object, which is quadratic.)
    if (!foundation::jsonNestedWithin(QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        return text;
    try {
        const Json value = Json::parse(bytes);
        // A bare number or string is valid JSON as well, so it has to be turned away here. The
        // refusals return text, not body, which keeps the fences.
        if (!value.is_object() && !value.is_array())
            return text;
        return QString::fromStdString(value.dump(2));
    } catch (const Json::exception &) {
        return text;
    }
}

} // namespace quorvine::analytics
