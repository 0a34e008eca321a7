/*
 * Turns one set of KPI figures into a band of six tiles with thin dividers between them. The
 * numbers, badges and hint texts are formatted once, in the constructor, and kept as a list; the
 * widgets are built from that list at the start and again on each appearance change. Colours and
 * icons are fixed into the widgets as they are made, so a new appearance replaces the tiles
 * instead of recolouring them. The order of the list sets where a tile stands, while its type
 * picks its look.
 */
#include "analytics/ui/dashboard/user_statistics_layout.h"
#include "analytics/ui/dashboard/dashboard_card.h"

#include "analytics/ui/dashboard/dashboard_texts.h"
#include "analytics/ui/orvik_figure_style.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "analytics/ui/users/user_asset.h"
#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QLabel>

namespace quorvine::analytics {

namespace {

// Icons and colours of a tile for both appearances. The light one pairs an image with a faint
// badge tint, while the dark one uses the accent twice, to colour the SVG and to fill the badge.
// The char pointers refer to string literals, so a copy of the struct stays valid.
struct TileLook
{
    const char *lightIcon;
    QColor lightBadge;
    const char *darkIcon;
    QColor accent;
};

// The table is indexed by the enum value, so its rows must keep the order of UserCountType:
// todayActiveUsers is 2 and gets the third row. A type added to the enum needs its row at the same
// position.
TileLook lookOf(UserCountType type)
{
    static const TileLook looks[] = {
        {"icon_leiji_light", QColor(0x73, 0x53, 0xFF, 0x1A), "ic_people.svg", QColor(0xAC, 0x99, 0xFF)},
        {"icon_xinzeng_light", QColor(0x00, 0x9D, 0xFF, 0x1A), "ic_people.svg", QColor(0x67, 0xE1, 0xFF)},
        {"icon_rihuo_light", QColor(0x4C, 0xB7, 0x00, 0x1A), "ic_people.svg", QColor(0xA3, 0xFF, 0x91)},
        {"icon_renjun_light", QColor(0x00, 0xCB, 0xCB, 0x1A), "ic_share_count.svg", QColor(0x00, 0xFF, 0xB5)},
        {"icon_fufeirenshu_light", QColor(0xA0, 0x78, 0x00, 0x1A), "ic_payment_users.svg", QColor(0xFF, 0xEA, 0x00)},
        {"icon_fufeijine_light", QColor(0xD7, 0x78, 0x13, 0x1A), "ic_payment.svg", QColor(0xFF, 0xA3, 0x41)},
    };
    return looks[int(type)];
}

// Writes a colour for a style sheet, with alpha as a fraction of three decimals: QColor(0x73,
// 0x53, 0xFF, 0x1A) becomes rgba(115, 83, 255, 0.102).
QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// Builds one column, centred vertically by the stretches at its two ends. The index only numbers
// the object names; the look comes from info.type.
QWidget *tile(const UserCountInfo &info, int index, bool light, QWidget *parent)
{
    const TileLook look = lookOf(info.type);
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(10);
    layout->addStretch();

    // The icon and the figure share one bubble, the label and badge another.
    auto *figure = new QWidget(column);
    figure->setObjectName(QStringLiteral("dashboard-kpi-value-%1").arg(index));
    auto *figureLayout = new QVBoxLayout(figure);
    figureLayout->setContentsMargins(0, 0, 0, 0);
    figureLayout->setSpacing(8);
    auto *icon = new QLabel(figure);
    icon->setFixedSize(24, 24);
    // The scale is read once, as the tile is built, and the pixmap keeps it until the next
    // restyle.
    const qreal ratio = column->devicePixelRatioF();
    icon->setPixmap(light ? analyticsImage(QString::fromLatin1(look.lightIcon), 24, ratio)
                          : analyticsSvg(QString::fromLatin1(look.darkIcon), 24, look.accent, ratio));
    figureLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *value = new QLabel(info.value, figure);
    value->setObjectName(QStringLiteral("dashboard-kpi-figure-%1").arg(index));
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignCenter);
    value->setFont(orvikFigureStyle(30).font(value->font()));
    // The style sheet sets the colour alone, because a font rule in it would override the font
    // given by setFont.
    value->setStyleSheet(QStringLiteral("color: %1;").arg(light ? QStringLiteral("#222222") : QStringLiteral("white")));
    figureLayout->addWidget(value, 0, Qt::AlignHCenter);
    MetricTooltip::attach(figure, info.valueTitle, info.valueHint, false);
    layout->addWidget(figure, 0, Qt::AlignHCenter);

    auto *caption = new QWidget(column);
    caption->setObjectName(QStringLiteral("dashboard-kpi-caption-%1").arg(index));
    auto *captionLayout = new QHBoxLayout(caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->setSpacing(6);
    auto *label = new QLabel(info.label, caption);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;")
                             .arg(light ? QStringLiteral("#444444") : QStringLiteral("#CCCCCC")));
    auto *badge = new QLabel(info.badge, caption);
    badge->setObjectName(QStringLiteral("dashboard-kpi-badge-%1").arg(index));
    badge->setTextFormat(Qt::PlainText);
    badge->setStyleSheet(QStringLiteral("font-size: 10px; color: black; background: %1;"
                                        " border-radius: 2px; padding: 1px 3px;")
                             .arg(rgba(light ? look.lightBadge : look.accent)));
    captionLayout->addWidget(label);
    captionLayout->addWidget(badge);
    MetricTooltip::attach(caption, info.badgeTitle, info.badgeHint, false);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

} // namespace

// Pairs each figure with its badge and both hints. Percentages and averages are taken from the KPI
// data as they are and only formatted here, so no division by an empty user count can arise.
QList<UserCountInfo> UserCountInfo::fromKpi(const DashboardKpi &kpi, const DashboardPeriod &period,
                                            const QDateTime &now)
{
    const QString range = QStringLiteral("所选 ") + period.label() + QStringLiteral(" 范围内");
    // Runs from 00:00 to the time in now, whatever period is chosen, so the active-user tile does
    // not use the range text.
    const QString today = DashboardTexts::dateCn(now) + QStringLiteral("00:00点至") + DashboardTexts::timeHm(now);
    const auto number = [](qint64 value) { return QString::number(value); };
    // In the share and payment tiles the figure and the badge count different people. The figure
    // covers the whole range, while the badge hint speaks of new users only: with 200 new users of
    // whom 30 shared, it names 200 and 30, even if the figure above says 90.
    return {
        {UserCountType::totalUsers, QStringLiteral("累计用户"), number(kpi.totalUsers),
         QStringLiteral("日均增") + DashboardTexts::maxTwoDecimals(kpi.totalDailyAverageNewUsers),
         QStringLiteral("累计用户"), QStringLiteral("累计微信注册用户，不受所选日期范围限制"),
         QStringLiteral("累计日均新增"), QStringLiteral("累计日均新增微信注册用户，按服务端统计起点计算")},
        {UserCountType::rangeNewUsers, QStringLiteral("新增用户"), number(kpi.rangeNewUsers),
         QStringLiteral("日均") + DashboardTexts::maxTwoDecimals(kpi.rangeDailyAverageNewUsers),
         QStringLiteral("新增用户"), range + QStringLiteral("新增微信注册用户"), QStringLiteral("所选范围日均新增"),
         range + QStringLiteral("平均每日新增微信注册用户")},
        {UserCountType::todayActiveUsers, QStringLiteral("今日活跃"), number(kpi.todayActiveUsers),
         QStringLiteral("付费") + DashboardTexts::percentage(kpi.todayActivePaidUsersPercentage),
         QStringLiteral("今日活跃"), today + QStringLiteral("活跃的微信注册用户"), QStringLiteral("今日活跃付费"),
         today + QStringLiteral("活跃的付费用户")},
        {UserCountType::rangeSharedUsers, QStringLiteral("分享人数"), number(kpi.rangeSharedUsers),
         QStringLiteral("占比") + DashboardTexts::percentage(kpi.rangeSharedUsersPercentage),
         QStringLiteral("分享人数"), range + QStringLiteral("累计触发分享行为用户"),
         QStringLiteral("所选范围新增用户的分享新占"),
         range + QStringLiteral("新增") + number(kpi.rangeNewUsers) + QStringLiteral("用户中分享")
             + number(kpi.rangeSharedNewUsers) + QStringLiteral("人的比例")},
        {UserCountType::rangePaidUsers, QStringLiteral("付费人数"), number(kpi.rangePaidUsers),
         QStringLiteral("占比") + DashboardTexts::percentage(kpi.rangePaidUsersPercentage),
         QStringLiteral("付费人数"), range + QStringLiteral("累计付费用户"),
         QStringLiteral("所选范围新增用户的付费新占"),
         range + QStringLiteral("新增") + number(kpi.rangeNewUsers) + QStringLiteral("用户中付费")
             + number(kpi.rangePaidNewUsers) + QStringLiteral("人的比例")},
        {UserCountType::rangePaidAmount, QStringLiteral("付费金额"), DashboardTexts::maxTwoDecimals(kpi.rangePaidAmount),
         QStringLiteral("人均¥") + DashboardTexts::maxTwoDecimals(kpi.rangePaidAmountPerUser),
         QStringLiteral("付费金额"), range + QStringLiteral("累计付费金额"), QStringLiteral("所选范围人均付费金额"),
         range + QStringLiteral("累计付费金额除以该范围的付费用户")},
    };
}

UserStatisticsLayout::UserStatisticsLayout(const DashboardKpi &kpi, const DashboardPeriod &period,
                                           const QDateTime &now, QWidget *parent)
    : QFrame(parent)
    , _infos(UserCountInfo::fromKpi(kpi, period, now))
{
    setObjectName(QStringLiteral("dashboard-kpi"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(bandHeight);
    // Later appearance changes come through this callback; the first build is the direct call
    // below.
    foundation::WorkspaceAppearance::watch(this, [this] { restyle(); });
    restyle();
}

// Builds the whole row anew from the stored texts. The reset has to come first, since a widget
// accepts one layout at a time and the new row is installed on the band itself.
void UserStatisticsLayout::restyle()
{
    DashboardCard::reset(this, QStringLiteral("rgba(0, 0, 0, 0.3)"));
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 15, 0, 15);
    row->setSpacing(0);
    for (int i = 0; i < _infos.size(); ++i) {
        // A divider goes before each tile but the first, so six tiles get five. With the margins
        // of 15 it is 120 high in the band of 150.
        if (i > 0) {
            auto *divider = new QFrame(this);
            divider->setFixedWidth(1);
            divider->setStyleSheet(QStringLiteral("background: %1;")
                                       .arg(light ? QStringLiteral("#EEEEEE") : QStringLiteral("#383838")));
            row->addWidget(divider);
        }
        // Equal stretch shares out what the dividers leave: a band 905 wide gives each tile 150,
        // as long as the contents fit.
        row->addWidget(tile(_infos.at(i), i, light, this), 1);
    }
}

} // namespace quorvine::analytics
