/*
 * Turns one UsersOverview into the six metrics of the overview strip, each with a value, a detail
 * figure and hints that explain them. Figures may be absent, so texts are chosen per field: a
 * missing number gives a placeholder or a more general sentence, and the metric itself stays in
 * the list. Phrases shared by several hints, such as the user count and the sum of the costs, are
 * prepared first and then inserted. The functions keep no state; the result depends on the
 * overview passed in.
 */
#include "analytics/ui/users/overview_metrics.h"

#include "analytics/ui/users/orvik_user_texts.h"
#include "foundation/decimal_text.h"

namespace quorvine::analytics {

namespace {

const QString noData = QStringLiteral("暂无数据");

// An integer is printed as it is; a real goes through the shortest decimal text, so fractional
// hours or months keep their fraction.
QString numberText(const OrvikNumber &number)
{
    if (const auto *whole = std::get_if<qint64>(&number))
        return QString::number(*whole);
    return foundation::shortestDecimalText(std::get<double>(number));
}

QString percentText(const OrvikNumber &number)
{
    const foundation::DecimalFormat twoDecimals(2);
    // Integers are formatted directly and not converted to double first; both branches share the
    // two-decimal format.
    if (const auto *whole = std::get_if<qint64>(&number))
        return twoDecimals.units(*whole, 0);
    return twoDecimals.real(std::get<double>(number));
}

//! The sum of the three costs as the service sent them: exact while every
//! part is an integer and the sum fits, a real otherwise.
OrvikNumber costSum(const OrvikNumber &a, const OrvikNumber &b, const OrvikNumber &c)
{
    const auto *x = std::get_if<qint64>(&a);
    const auto *y = std::get_if<qint64>(&b);
    const auto *z = std::get_if<qint64>(&c);
    qint64 sum = 0;
    // The builtin reports overflow by returning true, and the short circuit skips the second
    // addition if the first overflowed. For 1200, 300 and 500, `sum` becomes 1500 and then 2000,
    // returned as an integer.
    if (x && y && z && !__builtin_add_overflow(*x, *y, &sum) && !__builtin_add_overflow(sum, *z, &sum))
        return sum;
    // Starts again from the three parts, because `sum` may hold a wrapped value after an overflow.
    // With 1200, 300.5 and 500 the integer path is skipped and the result is 2000.5.
    return realOf(a) + realOf(b) + realOf(c);
}

} // namespace

// The order of the appends below is the order of the returned list.
QList<Metric> overviewMetrics(const UsersOverview &overview)
{
    // Used inside three hints. With 120 users it reads "累计120名用户"; without a total the shorter
    // form still fits the same sentences.
    const QString users = overview.totalUsers
                              ? QStringLiteral("累计") + QString::number(*overview.totalUsers) + QStringLiteral("名用户")
                              : QStringLiteral("累计用户");
    QString costs;
    // A sum needs all three costs, since a partial one would read as the total. Otherwise `costs`
    // stays empty and the gross profit hint ends without an amount.
    if (overview.promotionCommissionCent && overview.technologyCostCent && overview.teamCostCent)
        costs = detailAmount(costSum(*overview.promotionCommissionCent, *overview.technologyCostCent,
                                     *overview.teamCostCent));

    QList<Metric> metrics;
    metrics.reserve(6);

    // The count and the percentage fall back separately, so one can be shown while the other reads
    // as no data. QColor built from such a number ignores the alpha byte, so the colours are
    // opaque.
    metrics.append({.image = QStringLiteral("landing_tuiguang_yonghu"),
                    .lightColor = QColor(0xEA4779),
                    .darkColor = QColor(0xF2A3FF),
                    .title = QStringLiteral("推广用户"),
                    .value = overview.promotionEnabledUsers ? QString::number(*overview.promotionEnabledUsers) : noData,
                    .valueHint = QStringLiteral("有推广权限的总用户数"),
                    .detail = overview.promotionEnabledPercent
                                  ? QStringLiteral("占比") + percentText(*overview.promotionEnabledPercent)
                                        + QStringLiteral("%")
                                  : noData,
                    .detailLabel = QStringLiteral("推广用户占比"),
                    .detailHint = users + QStringLiteral("中有推广权限的比例")});

    // The hint names the number of users the commission is divided by, so a count of zero is
    // treated like a missing one and gets the general wording.
    const bool commissioned = overview.commissionUsers && *overview.commissionUsers != 0;
    metrics.append({.image = QStringLiteral("landing_tuiguang_fencheng"),
                    .lightColor = QColor(0x00A66A),
                    .darkColor = QColor(0x65DF92),
                    .title = QStringLiteral("推广分成"),
                    .value = amount(overview.promotionCommissionCent),
                    .valueHint = QStringLiteral("所有推广用户可获得的分成金额"),
                    .detail = QStringLiteral("人均") + amount(overview.netCommissionPerUserCent, true),
                    .detailLabel = QStringLiteral("人均推广分成"),
                    .detailHint = commissioned ? QStringLiteral("有分成金额的") + QString::number(*overview.commissionUsers)
                                                     + QStringLiteral("位推广用户平均获得的分成金额")
                                               : QStringLiteral("推广分成除以有分成金额的推广用户数")});

    // Metrics set either `image` or `svg` and leave the other at its default. Designated
    // initializers must follow the order in which Metric declares its members.
    metrics.append({.svg = QStringLiteral("technology"),
                    .lightColor = QColor(0x237EDD),
                    .darkColor = QColor(0x67AEFF),
                    .title = QStringLiteral("技术成本"),
                    .value = amount(overview.technologyCostCent),
                    .valueHint = QStringLiteral("财务收支中 DEVELOPMENT 本级及全部子分类的累计支出"),
                    .detail = QStringLiteral("客均") + amount(overview.technologyCostPerUserCent, true),
                    .detailLabel = QStringLiteral("客均技术成本"),
                    .detailHint = QStringLiteral("技术成本除以") + users});

    // Joined with `hours` into one phrase: 5 members and 37.5 hours give "5人共计37.5小时". Without
    // hours that part is empty, and without members a general word takes the place of the count.
    const QString members = overview.teamMembers ? QString::number(*overview.teamMembers) + QStringLiteral("人")
                                                 : QStringLiteral("团队成员");
    const QString hours = overview.teamHours
                              ? QStringLiteral("共计") + numberText(*overview.teamHours) + QStringLiteral("小时")
                              : QString();
    metrics.append({.svg = QStringLiteral("team"),
                    .lightColor = QColor(0x3687A4),
                    .darkColor = QColor(0x65DFD0),
                    .title = QStringLiteral("团队成本"),
                    .value = amount(overview.teamCostCent),
                    .valueHint = QStringLiteral("参与该项目的") + members + hours + QStringLiteral("的协作服务费总额"),
                    .detail = QStringLiteral("客均") + amount(overview.teamCostPerUserCent, true),
                    .detailLabel = QStringLiteral("客均团队成本"),
                    .detailHint = QStringLiteral("该项目团队成本除以") + users});

    // The general sentence stands unless both the launch date and the number of months are known,
    // because the detailed one needs both.
    QString monthly = QStringLiteral("总毛利润除以项目上线至今的运营月数");
    if (overview.launchDate && overview.operatingMonths) {
        const QDate &launch = *overview.launchDate;
        // Each arg() fills the lowest-numbered marker left, so the calls must stay in the order
        // year, month, day, months. Month and day are printed without a leading zero.
        monthly = QStringLiteral("总毛利润除以从%1年%2月%3日上线运营至今的%4个月")
                      .arg(launch.year())
                      .arg(launch.month())
                      .arg(launch.day())
                      .arg(numberText(*overview.operatingMonths));
    }
    // Explains the profit by its parts: net revenue, then the summed costs prepared above, both
    // written with detailAmount() so that they have the same form.
    metrics.append({.image = QStringLiteral("landing_maolirun"),
                    .lightColor = QColor(0xC78122),
                    .darkColor = QColor(0xFFEA00),
                    .title = QStringLiteral("总毛利润"),
                    .value = amount(overview.grossProfitCent),
                    .valueHint = QStringLiteral("用户净付款金额") + detailAmount(overview.netRevenueCent)
                                 + QStringLiteral("减去推广分成、技术成本和团队成本的总和") + costs,
                    .detail = QStringLiteral("月均") + amount(overview.monthlyGrossProfitCent, true),
                    .detailLabel = QStringLiteral("月均总毛利润"),
                    .detailHint = monthly});

    // As with the commission hint, the head count is the divisor being described, so zero or
    // missing members lead to the sentence without a number.
    const bool staffed = overview.teamMembers && *overview.teamMembers != 0;
    metrics.append({.svg = QStringLiteral("dividend"),
                    .lightColor = QColor(0xB96820),
                    .darkColor = QColor(0xFFA341),
                    .title = QStringLiteral("团队分红"),
                    .value = amount(overview.teamDividendCent),
                    .valueHint = QStringLiteral("总毛利润减去项目所占公司公共成本的50%"),
                    .detail = QStringLiteral("人均") + amount(overview.teamDividendPerUserCent, true),
                    .detailLabel = QStringLiteral("团队人均分红"),
                    .detailHint = staffed ? QStringLiteral("团队分红除以参与该项目的")
                                                + QString::number(*overview.teamMembers) + QStringLiteral("人")
                                          : QStringLiteral("团队分红除以参与该项目的人数")});
    return metrics;
}

} // namespace quorvine::analytics
