/*
 * Turns dashboard numbers and times into display text, with shares computed from the counts by
 * DashboardGeometry.
 */
#include "analytics/ui/dashboard/dashboard_texts.h"

#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "foundation/decimal_text.h"

#include <QRegularExpression>

namespace quorvine::analytics {

QString DashboardTexts::maxTwoDecimals(double value)
{
    // The match must reach the end of the text, so "100.00" loses ".00" but keeps the zeros before
    // the point, and "12.50" loses one zero.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString text = foundation::DecimalFormat(2).real(value);
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch())
        text.truncate(match.capturedStart());
    return text;
}

QString DashboardTexts::percentage(double value)
{
    return foundation::DecimalFormat(2).real(value) + u'%';
}

QString DashboardTexts::share(qint64 count, qint64 base)
{
    // 1 of 8 is 1250 hundredths of a percent, printed as "12.50%"; a base below 1 prints zero.
    return foundation::DecimalFormat(2).units(DashboardGeometry::shareHundredths(count, base), 2) + u'%';
}

QString DashboardTexts::oneDecimal(double value)
{
    return foundation::DecimalFormat(1).real(value);
}

QString DashboardTexts::dateCn(const QDateTime &wall)
{
    const QDate date = wall.date();
    return QStringLiteral("%1年%2月%3号").arg(date.year()).arg(date.month()).arg(date.day());
}

QString DashboardTexts::timeHm(const QDateTime &wall)
{
    return wall.time().toString(QStringLiteral("HH:mm"));
}

} // namespace quorvine::analytics
