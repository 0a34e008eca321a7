/*
 * Turns status words and instants into the text that the marketing dialogs show.
 */
#include "marketing/ui/marketing_texts.h"

#include "foundation/app_time.h"

#include <QHash>

namespace quorvine::marketing {

QString marketingStatusText(const std::optional<QString> &status)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("ENABLED"), QStringLiteral("启用")},
        {QStringLiteral("DISABLED"), QStringLiteral("停用")},
        {QStringLiteral("CREATED"), QStringLiteral("已创建")},
        {QStringLiteral("UNPAID"), QStringLiteral("待支付")},
        {QStringLiteral("PAID"), QStringLiteral("已支付")},
        {QStringLiteral("CLOSED"), QStringLiteral("已关闭")},
        {QStringLiteral("PARTIAL_REFUNDED"), QStringLiteral("部分退款")},
        {QStringLiteral("FULLY_REFUNDED"), QStringLiteral("全额退款")},
    };
    if (!status)
        return QString();
    // The word is its own default, so an unlisted status such as "FOO" shows as "FOO" instead of a
    // blank.
    return texts.value(*status, *status);
}

QString marketingTime(const std::optional<QDateTime> &instant)
{
    // An instant that is set but invalid counts as none.
    if (!instant || !instant->isValid())
        return QString();
    const QDateTime wall = foundation::AppTime::toDisplay(*instant);
    const QDate date = wall.date();
    const QTime time = wall.time();
    // Each arg() fills the lowest place marker left, so the calls must keep the order of the
    // numbers. All parts but the year are zero-filled to two digits: month 3 becomes 03.
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

} // namespace quorvine::marketing
