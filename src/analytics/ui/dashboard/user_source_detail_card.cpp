/*
 * Builds a card of three stacked-bar sections and a row of person icons for the viral index.
 * sections() turns the service's figures into texts, items and colours, DashboardGeometry turns
 * the items into segments, and small painted widgets draw them. Colours depend on the light or
 * dark appearance and are fixed when a widget is made, so an appearance change rebuilds the whole
 * content. The origin data and login count are kept as members to make that possible without new
 * data.
 */
#include "analytics/ui/dashboard/user_source_detail_card.h"
#include "analytics/ui/dashboard/dashboard_card.h"

#include "analytics/ui/dashboard/dashboard_texts.h"
#include "analytics/ui/users/user_asset.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace quorvine::analytics {

namespace {

constexpr int iconSide = 24;
// One colour for both appearances, shared by the invited users' icons and their legend entry; the
// inviter's colour varies instead.
const QColor invitedColour(0xFF, 0x94, 0xF8);

QColor pick(bool light, QColor lightColour, QColor darkColour)
{
    return light ? lightColour : darkColour;
}

//! The rounded track with the items' segments side by side from the left.
class StackedBar final : public QWidget
{
public:
    // Segments arrive as fractions of the width, so the bar can be resized without computing them
    // again. With drawSegments false only the track is painted.
    StackedBar(QList<BarSegment> segments, bool drawSegments, bool light, QWidget *parent)
        : QWidget(parent)
        , _segments(std::move(segments))
        , _draw(drawSegments)
        , _light(light)
    {
        setFixedHeight(20);
    }

    const QList<BarSegment> &segments() const { return _segments; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(rect(), 4, 4);
        // The dark track is a nearly transparent white, letting the card behind it show through.
        painter.fillPath(track, pick(_light, QColor(0xEE, 0xEE, 0xEE), QColor(255, 255, 255, 0x14)));
        if (!_draw)
            return;
        // Segments are plain rectangles; clipping them to the track gives the bar its rounded
        // ends.
        painter.setClipPath(track);
        const double w = width();
        // On a bar 300 wide, a segment with left 0.6 and width 0.3 covers 180 to 270.
        for (const BarSegment &segment : _segments)
            painter.fillRect(QRectF(segment.left * w, 0, segment.width * w, height()), segment.colour);
    }

private:
    QList<BarSegment> _segments;
    bool _draw;
    bool _light;
};

//! The person silhouette in `colour`, the left `fraction` of it laid over
//! an empty-coloured one when `fraction` is below 1.
class PersonIcon final : public QWidget
{
public:
    // The fraction is the filled part from the left: 1 draws the coloured figure alone, and 0 the
    // empty one alone.
    PersonIcon(QColor colour, QColor empty, double fraction, QWidget *parent)
        : QWidget(parent)
        , _colour(colour)
        , _empty(empty)
        , _fraction(fraction)
    {
        setFixedSize(iconSide, iconSide);
    }

    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The pixmap is requested for the screen's pixel ratio so that it stays sharp on a scaled
        // display.
        const qreal ratio = devicePixelRatioF();
        // The empty figure goes down first, since the coloured part is painted over it.
        if (_fraction < 1)
            painter.drawPixmap(0, 0, analyticsSvg(QStringLiteral("ic_person.svg"), iconSide, _empty, ratio));
        if (_fraction <= 0)
            return;
        // The whole figure is drawn but only its left part passes the clip: a fraction of 0.5
        // shows 12 of the 24 pixels.
        painter.setClipRect(QRectF(0, 0, iconSide * _fraction, iconSide));
        painter.drawPixmap(0, 0, analyticsSvg(QStringLiteral("ic_person.svg"), iconSide, _colour, ratio));
    }

private:
    QColor _colour;
    QColor _empty;
    double _fraction;
};

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a label from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QWidget *legendEntry(const QColor &colour, const QString &text, const QString &textColour, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *layout = new QHBoxLayout(entry);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *swatch = new QFrame(entry);
    swatch->setFixedSize(8, 8);
    // The colour is written with its alpha, because the dark appearance uses a translucent one for
    // some entries; a plain name would make it opaque.
    swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name(QColor::HexArgb)));
    layout->addWidget(swatch);
    layout->addWidget(plainLabel(text, QStringLiteral("font-size: 11px; color: %1;").arg(textColour), entry));
    return entry;
}

} // namespace

QString UserSourceDetailCard::viralIndexTitle(double viralIndex)
{
    // Prints the index as the service gave it, without the limit that applies to the icons.
    return QStringLiteral("病毒指数 K=") + DashboardTexts::oneDecimal(viralIndex);
}

// Pure conversion from the figures to display data, so it can be called without a card. The
// section order here is the order on the card, and the item order within a section is both the
// segment order and the legend order.
QList<DetailSection> UserSourceDetailCard::sections(const DashboardUserOriginAndPayment &o, qint64 loginUsers,
                                                    bool light)
{
    // For the groups with no further step or no payment. In the light appearance it equals the
    // track colour, so their segments look like unfilled track although they still take up room.
    const QColor blank = pick(light, QColor(0xEE, 0xEE, 0xEE), QColor(255, 255, 255, 0x4D));
    const qint64 visits = o.rangeVisitUsers;
    const DashboardVisitOrigin &v = o.visitOrigin;
    const DashboardVisitConversion &c = o.conversion;
    const DashboardPayment &p = o.payment;
    // The unpaid group is left out: paid counts of 5, 3 and 2 make 10 paying users, whatever the
    // unpaid count is.
    const qint64 paying = p.rangeMarketedFriendPaidUsers + p.rangeCommonFriendPaidUsers + p.rangeWithoutFriendPaidUsers;
    // The percentages are the service's own and are not recomputed from the counts. A count still
    // matters to the bar, where an item with a count below 1 gets no segment. In the second and
    // third sections the grey text sets the converted users against the visits, as in
    // "10付费用户/200访问用户".
    return {
        {QStringLiteral("用户访问来源"),
         {{QStringLiteral("普通受邀用户"), v.rangeInvitedUsers, v.rangeInvitedUsersPercentage,
           pick(light, QColor(0xFF, 0xE1, 0x00), QColor(0xFF, 0xFC, 0x5A))},
          {QStringLiteral("营销传播用户"), v.rangeMarketedUsers, v.rangeMarketedUsersPercentage, QColor(0xA6, 0x6B, 0xFF)},
          {QStringLiteral("自然访问用户"), v.rangeSpontaneousUsers, v.rangeSpontaneousUsersPercentage,
           QColor(0x61, 0xED, 0xFF)}},
         visits, visits, QString::number(visits) + QStringLiteral("访问用户")},
        {QStringLiteral("用户访问转化比例"),
         {{QStringLiteral("微信打开后登录"), c.rangeDirectWxUsers, c.rangeDirectWxUsersPercentage,
           pick(light, QColor(0x3A, 0xF2, 0x80), QColor(0x59, 0xFF, 0x7D))},
          {QStringLiteral("非微信打开后转微信登录"), c.rangeBrowserToWxUsers, c.rangeBrowserToWxUsersPercentage,
           QColor(0x00, 0xCD, 0x6D)},
          {QStringLiteral("非微信打开无后续"), c.rangeBrowserNoNextUsers, c.rangeBrowserNoNextUsersPercentage, blank}},
         visits, loginUsers,
         QString::number(loginUsers) + QStringLiteral("登录用户/") + QString::number(visits) + QStringLiteral("访问用户")},
        {QStringLiteral("用户付费转化比例"),
         {{QStringLiteral("有营销关联好友付费"), p.rangeMarketedFriendPaidUsers, p.rangeMarketedFriendPaidUsersPercentage,
           pick(light, QColor(0x97, 0xF5, 0x00), QColor(0xAA, 0xFF, 0x22))},
          {QStringLiteral("普通好友付费"), p.rangeCommonFriendPaidUsers, p.rangeCommonFriendPaidUsersPercentage,
           QColor(0xFF, 0xC8, 0x57)},
          {QStringLiteral("无好友付费"), p.rangeWithoutFriendPaidUsers, p.rangeWithoutFriendPaidUsersPercentage,
           QColor(0x3D, 0xDF, 0xFF)},
          {QStringLiteral("无付费"), p.rangeUnpaidUsers, p.rangeUnpaidUsersPercentage, blank}},
         visits, paying,
         QString::number(paying) + QStringLiteral("付费用户/") + QString::number(visits) + QStringLiteral("访问用户")},
    };
}

UserSourceDetailCard::UserSourceDetailCard(const DashboardUserOriginAndPayment &origin, qint64 loginUsers,
                                           QWidget *parent)
    : QFrame(parent)
    , _origin(origin)
    , _loginUsers(loginUsers)
{
    setObjectName(QStringLiteral("dashboard-source"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(300);
    // The members are already set at this point, which rebuild() relies on. The same function
    // serves the first build below and later appearance changes.
    foundation::WorkspaceAppearance::watch(this, [this] { rebuild(); });
    rebuild();
}

// Recreates all child widgets from the stored figures. Pointers to earlier labels, bars or icons
// should not be held across a call; the object names are assigned anew each time.
void UserSourceDetailCard::rebuild()
{
    // Has to come before the new layout, as Qt does not install a second layout on a widget that
    // still has one.
    DashboardCard::reset(this, QStringLiteral("black"));
    // Read once and passed on, so the texts, sections and bars of one build agree on the
    // appearance.
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    const QString text = light ? QStringLiteral("#222222") : QStringLiteral("white");
    const QString titleStyle = QStringLiteral("font-size: 14px; font-weight: bold; color: %1;").arg(text);
    const QString greyStyle = QStringLiteral("font-size: 11px; color: #999999;");
    const QString legendText = light ? QStringLiteral("#444444") : QStringLiteral("#DDDDDD");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    auto *title = plainLabel(QStringLiteral("用户来源与付费"),
                             QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(text), this);
    layout->addWidget(title);

    const QList<DetailSection> all = sections(_origin, _loginUsers, light);
    for (int s = 0; s < all.size(); ++s) {
        const DetailSection &section = all.at(s);
        // A stretch before each section, one before the index and one at the end share out the
        // spare height.
        layout->addStretch();
        auto *head = new QWidget(this);
        auto *headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(0, 0, 0, 0);
        headLayout->setSpacing(8);
        headLayout->addWidget(plainLabel(section.title, titleStyle, head));
        QLabel *sub = plainLabel(section.subText, greyStyle, head);
        sub->setObjectName(QStringLiteral("dashboard-source-sub-%1").arg(s));
        headLayout->addWidget(sub);
        headLayout->addStretch();
        layout->addWidget(head);
        // The segments are computed even when firstNumber is 0 or below; the flag merely keeps
        // them from being painted.
        auto *bar = new StackedBar(DashboardGeometry::barSegments(section.items), section.firstNumber > 0, light, this);
        bar->setObjectName(QStringLiteral("dashboard-source-bar-%1").arg(s));
        // Publishes how many segments are really painted, hence 0 for a bar that shows just its
        // track.
        bar->setProperty("segmentsShown", section.firstNumber > 0 ? int(bar->segments().size()) : 0);
        layout->addWidget(bar);
        auto *legend = new QWidget(this);
        legend->setObjectName(QStringLiteral("dashboard-source-legend-%1").arg(s));
        auto *flow = new foundation::FlowLayout(legend, 12, 4);
        flow->setContentsMargins(0, 0, 0, 0);
        // Every item gets a legend entry, including those too small or empty to have a segment,
        // with the percentage ahead of the label.
        for (const StatisticsItem &item : section.items)
            flow->addWidget(legendEntry(item.colour, DashboardTexts::percentage(item.percentage) + item.label,
                                        legendText, legend));
        layout->addWidget(legend);
    }

    const DashboardVirusIndex &virus = _origin.virusIndex;
    // The texts print this raw value while the icon helpers limit it to 0..50: an index of 60
    // reads "60.0" beside 51 icons.
    const double k = virus.rangeVirusIndex;
    layout->addStretch();
    auto *head = new QWidget(this);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(0, 0, 0, 0);
    headLayout->setSpacing(8);
    QLabel *kTitle = plainLabel(viralIndexTitle(k), titleStyle, head);
    kTitle->setObjectName(QStringLiteral("dashboard-viral-title"));
    headLayout->addWidget(kTitle);
    headLayout->addWidget(plainLabel(QString::number(virus.rangeInviteeUsers) + QStringLiteral("被邀请用户/")
                                         + QString::number(virus.rangeInviterUsers) + QStringLiteral("发起邀请用户"),
                                     greyStyle, head));
    headLayout->addStretch();
    layout->addWidget(head);

    const QColor inviter = pick(light, QColor(0x2F, 0xDA, 0xAC), QColor(0x6E, 0xFF, 0xD8));
    const QColor empty = pick(light, QColor(0xEE, 0xEE, 0xEE), QColor(0x44, 0x44, 0x44, 0x80));
    auto *icons = new QWidget(this);
    icons->setObjectName(QStringLiteral("dashboard-viral-icons"));
    auto *iconFlow = new foundation::FlowLayout(icons, 2, 2);
    iconFlow->setContentsMargins(0, 0, 0, 0);
    // Includes the inviter. For an index of 2.3 this is 4 and the partial fill about 0.3: the
    // inviter, two full invited users and one filled to about a third.
    const int count = DashboardGeometry::personIconCount(k);
    const double partial = DashboardGeometry::partialIconFraction(k);
    for (int i = 0; i < count; ++i) {
        // The first icon is the inviter and is never treated as the partial one.
        const bool last = i == count - 1 && i > 0;
        // A whole index has a partial fraction of 0, which here means a full last icon; passing
        // the 0 on would leave the third icon of an index of 2 empty.
        auto *icon = new PersonIcon(i == 0 ? inviter : invitedColour, empty, last && partial > 0 ? partial : 1.0, icons);
        icon->setObjectName(QStringLiteral("dashboard-viral-icon-%1").arg(i));
        // Makes the painted fill readable from outside, since PersonIcon is local to this code.
        icon->setProperty("filled", icon->fraction());
        iconFlow->addWidget(icon);
    }
    layout->addWidget(icons);
    auto *legend = new QWidget(this);
    auto *legendFlow = new foundation::FlowLayout(legend, 12, 4);
    legendFlow->setContentsMargins(0, 0, 0, 0);
    // Uses the same inviter colour as the first icon, so the legend follows the appearance with
    // it.
    legendFlow->addWidget(legendEntry(inviter, QStringLiteral("1位邀请用户"), legendText, legend));
    // Repeats the index as the average number of invited users per inviter, to one decimal as in
    // the title.
    QWidget *brought = legendEntry(invitedColour,
                                   QStringLiteral("平均带来") + DashboardTexts::oneDecimal(k) + QStringLiteral("个被邀请用户"),
                                   legendText, legend);
    brought->setObjectName(QStringLiteral("dashboard-viral-legend"));
    legendFlow->addWidget(brought);
    layout->addWidget(legend);
    layout->addStretch();
}

} // namespace quorvine::analytics
