/*
 * Turns amounts in cents, order records and token counts into short display texts. Money passes
 * through one scaling helper that shifts the decimal point and drops needless zeros, and the
 * public functions differ in the unit, the sign and the suffix they put around it. Whole and real
 * cents take separate paths, so whole amounts are never turned into floating point on the way to
 * the formatter.
 */
#include "analytics/ui/users/orvik_user_texts.h"

#include "foundation/decimal_text.h"

#include <cmath>

namespace quorvine::analytics {

using foundation::DecimalFormat;

namespace {

const QString yuan = QStringLiteral("¥");

//! Drops the first run of zeros that ends the text, with a decimal point
//! right before it: "12.50" -> "12.5", "12.00" -> "12", "100" stays.
QString withoutTrailingZeros(QString text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    qsizetype end = text.size();
    // Stops just after the point, so zeros of the whole part are never touched. For "12.00" the
    // end moves from 5 to 3, right after the point at 2, and the step below then cuts the point as
    // well.
    while (end > point + 1 && text.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end == point + 1)
        end = point;
    text.truncate(end);
    return text;
}

// `unitDecimals` is how many places the point moves left: 2 turns cents into yuan, 6 into
// ten-thousands of yuan. 1250 cents with 2 give "12.50" and then "12.5".
QString scaled(const OrvikNumber &cents, int decimals, int unitDecimals)
{
    const DecimalFormat format(decimals);
    if (const auto *whole = std::get_if<qint64>(&cents))
        return withoutTrailingZeros(format.units(*whole, unitDecimals));
    return withoutTrailingZeros(format.real(std::get<double>(cents), unitDecimals));
}

bool atLeast(const OrvikNumber &cents, qint64 threshold)
{
    // Compares by size on either side of zero without taking the absolute value, which would
    // overflow for the smallest qint64.
    if (const auto *whole = std::get_if<qint64>(&cents))
        return *whole >= threshold || *whole <= -threshold;
    const double real = std::get<double>(cents);
    return std::isnan(real) ? false : std::fabs(real) >= double(threshold);
}

} // namespace

QString compactMoney(qint64 cents)
{
    return yuan + scaled(OrvikNumber(cents), 2, 2);
}

QString compactMoney(const OrvikNumber &cents)
{
    return yuan + scaled(cents, 2, 2);
}

QString amount(const std::optional<OrvikNumber> &cents, bool badge)
{
    if (!cents)
        return QStringLiteral("暂无数据");
    // Thresholds are in cents, and an amount exactly on one already takes the short form.
    // 12,340,000 cents give "¥12.3W", or "¥12.34万" as a badge.
    if (!atLeast(*cents, badge ? 1'000'000 : 10'000'000))
        return compactMoney(*cents);
    return yuan + scaled(*cents, badge ? 2 : 1, 6) + (badge ? QStringLiteral("万") : QStringLiteral("W"));
}

QString detailAmount(const std::optional<OrvikNumber> &cents)
{
    if (!cents)
        return {};
    const QString plain = compactMoney(*cents);
    // Group the digits of every run that ends the text or a non-digit.
    QString grouped;
    grouped.reserve(plain.size() + plain.size() / 3);
    qsizetype i = 0;
    while (i < plain.size()) {
        if (!plain.at(i).isDigit()) {
            grouped.append(plain.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < plain.size() && plain.at(end).isDigit())
            ++end;
        // Only the whole part is grouped: a run after the point is at most
        // two digits long.
        for (qsizetype j = i; j < end; ++j) {
            grouped.append(plain.at(j));
            // Digits still to come in this run. "1234567" gets a comma after the 1 (six left) and
            // after the 4 (three left), but none at the end, where zero are left.
            const qsizetype after = end - j - 1;
            if (after > 0 && after % 3 == 0)
                grouped.append(QLatin1Char(','));
        }
        i = end;
    }
    return grouped;
}

bool refunded(const QString &status)
{
    return status == QLatin1String("FULLY_REFUNDED") || status == QLatin1String("PARTIAL_REFUNDED");
}

QString paymentSummary(const UserOrder &order)
{
    static const QString single = QStringLiteral(" ×1");
    QString items;
    const QString &text = order.description;
    qsizetype start = 0;
    while (true) {
        const qsizetype found = text.indexOf(single, start);
        if (found < 0) {
            items.append(QStringView(text).mid(start));
            break;
        }
        const qsizetype after = found + single.size();
        // " ×1" also begins " ×12", so it is dropped only at the end of the text or before "、". "A
        // ×1、B ×12" becomes "A、B ×12".
        const bool endsItem = after == text.size() || text.at(after) == QChar(u'、');
        items.append(QStringView(text).mid(start, endsItem ? found - start : after - start));
        start = after;
    }
    QString line = items + QStringLiteral("：") + compactMoney(order.amountCent);
    if (!refunded(order.status))
        return line;
    // A missing or different channel leaves the label empty, so the note reads just "（已退款）" or
    // "（部分退款）".
    const QString channel = order.channel.value_or(QString());
    QString label;
    if (channel == QLatin1String("WXPAY") || channel == QLatin1String("WECHAT"))
        label = QStringLiteral("微信");
    else if (channel == QLatin1String("ALIPAY"))
        label = QStringLiteral("支付宝");
    const QString kind = order.status == QLatin1String("PARTIAL_REFUNDED") ? QStringLiteral("部分退款")
                                                                            : QStringLiteral("已退款");
    return line + QStringLiteral("（") + label + kind + QStringLiteral("）");
}

QString tokenCount(qint64 tokens)
{
    if (tokens < 10000)
        return QString::number(tokens);
    // Moving the point four places makes the unit ten thousand: 12,345 is 1.2345 before it is cut
    // to one decimal.
    return DecimalFormat(1).units(tokens, 4) + QStringLiteral("万");
}

} // namespace quorvine::analytics
