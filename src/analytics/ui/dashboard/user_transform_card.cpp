/*
 * Draws the conversion funnel as a column of stage cards, each a trapezoid with the stage's rate,
 * title and count beside a tinted panel of metric lines. The stored funnel is turned into an
 * ordered list of groups, and a group's place in that list decides its colours, trapezoid width
 * and text colour. Each card is then assembled from small painted widgets and a layout of its own
 * that lets the trapezoid overlap the panel. Appearance colours are handed over at construction,
 * so a change of appearance rebuilds the whole card.
 */
#include "analytics/ui/dashboard/user_transform_card.h"
#include "analytics/ui/dashboard/dashboard_card.h"

#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "analytics/ui/dashboard/dashboard_texts.h"
#include "analytics/ui/orvik_figure_style.h"
#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quorvine::analytics {

namespace {

// The three widths belong together: the panel starts at 80 and the trapezoid box ends at 110, so
// 30 of the panel lies covered, which is the indent. The box is also as wide as the widest
// trapezoid. Changing one value means adjusting the others.
constexpr int trapezoidBox = 110;
constexpr int panelLeft = 80;
constexpr int panelIndent = 30;

//! The stage's trapezoid, centred in a box 110 wide, under its texts.
class StageTrapezoid final : public QWidget
{
public:
    StageTrapezoid(QColor colour, TrapezoidSize size, QWidget *parent)
        : QWidget(parent)
        , _colour(colour)
        , _size(size)
    {
        setFixedWidth(trapezoidBox);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Painted on an area as wide as the top edge, centred in the box.
        const double left = (width() - _size.top) / 2.0;
        // For the third stage, with a top edge of 90, the shift is (110 - 90) / 2 = 10, so the
        // shape spans 10 to 100 of the box.
        painter.translate(left, 0);
        painter.fillPath(DashboardGeometry::trapezoid(_size.top, _size.top, _size.bottom, height()), _colour);
    }

private:
    QColor _colour;
    TrapezoidSize _size;
};

//! A progress line 2 high with round ends: a faint track and the
//! gradient fill of the clamped share.
class ProgressLine final : public QWidget
{
public:
    // Expects a fraction from 0 to 1 and does not clamp it; metricRow does that before the call.
    ProgressLine(double fraction, QColor gradient, bool light, QWidget *parent)
        : QWidget(parent)
        , _fraction(fraction)
        , _gradient(gradient)
        , _light(light)
    {
        setFixedHeight(2);
        // Makes the share readable from outside through the property system, as the class has no
        // accessor for it.
        setProperty("fraction", fraction);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(rect(), 1, 1);
        painter.fillPath(track, _light ? QColor(0x44, 0x44, 0x44, 0x0D) : QColor(255, 255, 255, 0x0D));
        const double filled = width() * _fraction;
        // A share of zero shows the bare track, and the gradient below is never built with no
        // length.
        if (filled <= 0)
            return;
        // The gradient spans the filled part, not the whole track. At a width of 200 and a
        // fraction of 0.25 the fill is 50 long: it fades in from transparent up to 25 and has the
        // full colour from there to 50.
        QLinearGradient brush(0, 0, filled, 0);
        brush.setColorAt(0, QColor(255, 255, 255, 0));
        brush.setColorAt(0.5, _gradient);
        brush.setColorAt(1, _gradient);
        QPainterPath fill;
        fill.addRoundedRect(QRectF(0, 0, filled, height()), 1, 1);
        painter.fillPath(fill, brush);
    }

private:
    double _fraction;
    QColor _gradient;
    bool _light;
};

// Plain text is set explicitly because a QLabel by default guesses the format and could read a
// text with tags as rich text.
QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

//! An elided one-line label: the label takes the free width of its row.
class ElidedLabel final : public QLabel
{
public:
    ElidedLabel(QString text, QWidget *parent)
        : QLabel(parent)
        , _full(std::move(text))
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(20);
        // With the Ignored policy the layout disregards the width of the text. Otherwise each
        // shortened text would change the size hint and so influence the width it was fitted to.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        refit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        refit();
    }

private:
    // Always shortens from the full text, never from the text on display, so a label that grows
    // wider gets its lost characters back.
    void refit()
    {
        const QString shown = fontMetrics().elidedText(_full, Qt::ElideRight, width());
        setText(shown);
        // The tooltip appears only while something is cut off, and an empty string removes an
        // earlier one. The qt tag makes Qt treat it as rich text, which wraps long lines, so the
        // text itself has to be escaped.
        setToolTip(shown == _full ? QString() : _full.toHtmlEscaped().prepend(QStringLiteral("<qt>")));
    }

    QString _full;
};

// Stacks a line of label and figures over its progress line. The key is the prefix of the object
// names, so the first metric of the first stage yields dashboard-stage-0-metric-0-text and
// dashboard-stage-0-metric-0-line.
QWidget *metricRow(const ConversionMetric &metric, const StagePalette &palette, bool light, const QString &key,
                   QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    auto *line = new QWidget(row);
    auto *lineLayout = new QHBoxLayout(line);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->setSpacing(6);
    auto *label = new ElidedLabel(metric.label, line);
    label->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                             .arg(light ? QStringLiteral("#444444") : QStringLiteral("#DDDDDD")));
    lineLayout->addWidget(label, 1);
    // The finite check has to precede the clamp, because std::clamp hands NaN back unchanged. NaN
    // and infinity become 0 and 130 becomes 100; text and line both use this value, while the
    // count is shown as received.
    const double clamped = std::clamp(std::isfinite(metric.percentage) ? metric.percentage : 0.0, 0.0, 100.0);
    auto *figures = new QLabel(line);
    figures->setObjectName(key + QStringLiteral("-text"));
    figures->setTextFormat(Qt::RichText);
    figures->setText(QStringLiteral("<span style=\"color:#999999\">%1/</span><b>%2</b>")
                         .arg(metric.count)
                         .arg(DashboardTexts::percentage(clamped)));
    figures->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                               .arg(light ? QStringLiteral("#222222") : QStringLiteral("white")));
    lineLayout->addWidget(figures);
    layout->addWidget(line);
    // Percentages run from 0 to 100 and the line wants a fraction, so 37.5 is passed as 0.375.
    auto *progress = new ProgressLine(clamped / 100, palette.gradient, light, row);
    progress->setObjectName(key + QStringLiteral("-line"));
    layout->addWidget(progress);
    return row;
}

// Creates panel and trapezoid as siblings in one box, fills each through a layout of its own, and
// leaves their placement to StageLayout.
QWidget *stageCard(const ConversionGroup &group, int index, bool light, QWidget *parent)
{
    const StagePalette palette = UserTransformCard::palette(index % 4, light);
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("dashboard-stage-%1").arg(index));
    box->setMinimumHeight(40);

    auto *panel = new QFrame(box);
    panel->setObjectName(QStringLiteral("dashboard-stage-panel-%1").arg(index));
    panel->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one panel because QLabel derives from QFrame: a rule without it
    // would also give the labels inside the tint and the round corners.
    panel->setStyleSheet(QStringLiteral("QFrame#dashboard-stage-panel-%1 { background: %2; border-radius: 6px; }")
                             .arg(index)
                             .arg(QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(palette.tint.red())
                                      .arg(palette.tint.green())
                                      .arg(palette.tint.blue())
                                      .arg(palette.tint.alphaF(), 0, 'f', 3)));
    auto *panelLayout = new QVBoxLayout(panel);
    // The content begins at 80 + 30 + 8 = 118 in the box, which leaves a gap of 8 after the
    // trapezoid's box.
    panelLayout->setContentsMargins(panelIndent + 8, 4, 10, 4);
    panelLayout->setSpacing(0);
    // A stretch before each metric and one after the last spread the rows evenly over the panel's
    // height.
    for (int m = 0; m < group.metrics.size(); ++m) {
        panelLayout->addStretch();
        panelLayout->addWidget(metricRow(group.metrics.at(m), palette, light,
                                         QStringLiteral("dashboard-stage-%1-metric-%2").arg(index).arg(m), panel));
    }
    panelLayout->addStretch();

    auto *trapezoid = new StageTrapezoid(palette.accent, UserTransformCard::trapezoidSize(index), box);
    const QString colour = UserTransformCard::stageTextColour(index).name();
    // The texts are children of the trapezoid, so Qt paints them after it and they stay on top of
    // its fill.
    auto *texts = new QVBoxLayout(trapezoid);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addStretch();
    QLabel *rate = plainLabel(UserTransformCard::rateText(group.stageCount, group.base),
                              QStringLiteral("color: %1;").arg(colour), trapezoid);
    rate->setObjectName(QStringLiteral("dashboard-stage-rate-%1").arg(index));
    rate->setFont(orvikFigureStyle(16).font(rate->font()));
    rate->setAlignment(Qt::AlignCenter);
    texts->addWidget(rate);
    QLabel *title = plainLabel(group.title, QStringLiteral("color: %1; font-size: 12px;").arg(colour), trapezoid);
    title->setAlignment(Qt::AlignCenter);
    texts->addWidget(title);
    QLabel *count = plainLabel(QString::number(group.stageCount), QStringLiteral("color: %1;").arg(colour), trapezoid);
    count->setFont(orvikFigureStyle(13).font(count->font()));
    count->setAlignment(Qt::AlignCenter);
    texts->addWidget(count);
    texts->addStretch();

    // The trapezoid covers the first 30 of the panel, where it has no content.
    class StageLayout final : public QLayout
    {
    public:
        // Overlapping widgets are beyond a box layout, so this one places two fixed widgets by
        // hand. It does not own them; both are children of the box, as the layout is.
        StageLayout(QWidget *owner, QWidget *panel, QWidget *trapezoid)
            : QLayout(owner)
            , _panel(panel)
            , _trapezoid(trapezoid)
        {
            setContentsMargins(0, 0, 0, 0);
        }
        ~StageLayout() override = default;
        // QLayout passes ownership of an added item to the layout. Nothing is stored here, so the
        // item is deleted at once, which fits the count of 0.
        void addItem(QLayoutItem *item) override { delete item; }
        int count() const override { return 0; }
        QLayoutItem *itemAt(int) const override { return nullptr; }
        QLayoutItem *takeAt(int) override { return nullptr; }
        // Fixed sizes, since the layout reports no items from which a size could be derived.
        // Contents that need more room have no influence on the box.
        QSize sizeHint() const override { return {400, 60}; }
        QSize minimumSize() const override { return {panelLeft + 120, 40}; }
        void setGeometry(const QRect &rect) override
        {
            QLayout::setGeometry(rect);
            // In a box 400 wide the panel covers 80 to 400 and the trapezoid 0 to 110. Below a
            // width of 80 the panel gets 0 instead of a negative width.
            _panel->setGeometry(rect.x() + panelLeft, rect.y(), std::max(0, rect.width() - panelLeft), rect.height());
            _trapezoid->setGeometry(rect.x(), rect.y(), trapezoidBox, rect.height());
            _trapezoid->raise();
        }

    private:
        QWidget *_panel;
        QWidget *_trapezoid;
    };
    // Constructing the layout with the box as parent installs it there and gives the box
    // ownership, so the pointer need not be kept.
    new StageLayout(box, panel, trapezoid);
    return box;
}

} // namespace

// Lists the stages from top to bottom. All four share the login users as base, so a stage's rate
// is its part of everyone who logged in, not of the stage before. Metric percentages are passed on
// from the data unchanged. Reordering the stages also moves their colours and widths, which depend
// on position.
QList<ConversionGroup> UserTransformCard::groups(const DashboardConversionFunnel &f)
{
    const qint64 base = f.rangeLoginUsers;
    const auto &h = f.homePagePart;
    const auto &s = f.submitAnalysisPart;
    const auto &c = f.checkAnalysisPart;
    const auto &i = f.improveAvatarPart;
    return {
        {QStringLiteral("首页"), base, h.rangeLoginUsers,
         {{QStringLiteral("上传高清图"), h.rangeUploadHdAvatarUsers, h.rangeUploadHdAvatarUsersPercentage},
          {QStringLiteral("看历史分析"), h.rangeLookHistoryUsers, h.rangeLookHistoryUsersPercentage},
          {QStringLiteral("解锁新头像"), h.rangeUnlockNewAvatarUsers, h.rangeUnlockNewAvatarUsersPercentage}}},
        {QStringLiteral("提交分析"), base, s.rangeSubmitAnalysisUsers,
         {{QStringLiteral("选择选项"), s.rangeChosenUsers, s.rangeChosenUsersPercentage},
          {QStringLiteral("进入加载"), s.rangeLoadingUsers, s.rangeLoadingUsersPercentage},
          {QStringLiteral("联系客服"), s.rangeContactHumanUsers, s.rangeContactHumanUsersPercentage}}},
        {QStringLiteral("查看解析"), base, c.rangeCheckAnalysisUsers,
         {{QStringLiteral("付费1元看高级解析"), c.rangePaidForSeniorAnalysisUsers,
           c.rangePaidForSeniorAnalysisUsersPercentage},
          {QStringLiteral("生成分享海报"), c.rangeGenerateSharePosterUsers, c.rangeGenerateSharePosterUsersPercentage},
          {QStringLiteral("付费99改善头像"), c.rangePaidForImproveAvatarUsers,
           c.rangePaidForImproveAvatarUsersPercentage}}},
        {QStringLiteral("改善头像"), base, i.rangeImproveAvatarUsers,
         {{QStringLiteral("查看转运小知识"), i.rangeLookTipsUsers, i.rangeLookTipsUsersPercentage},
          {QStringLiteral("付费检查候选头像"), i.rangePaidForCheckAvatarUsers, i.rangePaidForCheckAvatarUsersPercentage},
          {QStringLiteral("点击邀请好友砍价"), i.rangeInviteForBargainUsers, i.rangeInviteForBargainUsersPercentage}}},
    };
}

// Colours repeat after four stages. The second colour of an entry is the third at alpha 0x4D,
// about 30 percent, except in the dark form of the fourth stage, the only one that depends on the
// appearance.
StagePalette UserTransformCard::palette(int index, bool light)
{
    switch (index % 4) {
    case 0:
        return {QColor(0x00, 0xE1, 0xFF), QColor(0x39, 0xA1, 0xFF, 0x4D), QColor(0x39, 0xA1, 0xFF)};
    case 1:
        return {QColor(0x4A, 0xFF, 0xC6), QColor(0x00, 0xCD, 0x6D, 0x4D), QColor(0x00, 0xCD, 0x6D)};
    case 2:
        return {QColor(0xF9, 0xFF, 0x55), QColor(0xFF, 0x8D, 0x28, 0x4D), QColor(0xFF, 0x8D, 0x28)};
    default:
        return {QColor(0x7C, 0x2F, 0xFF), light ? QColor(0xDA, 0x74, 0xFF, 0x4D) : QColor(0xE5, 0xA8, 0xFF, 0x4D),
                light ? QColor(0xDA, 0x74, 0xFF) : QColor(0xAB, 0x8D, 0xFF)};
    }
}

// Each stage's bottom edge equals the next one's top edge: 110 to 100, then 100 to 90, down to 80
// to 70. Stacked, they form one funnel with slanting sides.
TrapezoidSize UserTransformCard::trapezoidSize(int index)
{
    const int step = index % 4;
    return {110 - 10 * step, 100 - 10 * step};
}

// The fourth stage has a deep purple fill that needs white text; the first three are bright and
// take near-black.
QColor UserTransformCard::stageTextColour(int index)
{
    return index >= 3 ? QColor(Qt::white) : QColor(0x22, 0x22, 0x22);
}

// Only appends the percent sign; the division, and with it the case of a zero base, is left to
// funnelRate.
QString UserTransformCard::rateText(qint64 stageCount, qint64 base)
{
    return QString::number(DashboardGeometry::funnelRate(stageCount, base)) + u'%';
}

// Keeps the funnel data because each rebuild derives the groups from it again.
UserTransformCard::UserTransformCard(const DashboardConversionFunnel &funnel, QWidget *parent)
    : QFrame(parent)
    , _funnel(funnel)
{
    setObjectName(QStringLiteral("dashboard-funnel"));
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(300);
    foundation::WorkspaceAppearance::watch(this, [this] { rebuild(); });
    rebuild();
}

// The reset must precede the new layout, as a widget holds only one. Object names are the same
// after each rebuild, but the widgets behind them are new, so pointers to them should not be kept
// across an appearance change.
void UserTransformCard::rebuild()
{
    DashboardCard::reset(this, QStringLiteral("black"));
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(6);
    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(plainLabel(QStringLiteral("用户转化详情"),
                                       QStringLiteral("font-size: 16px; font-weight: bold; color: %1;")
                                           .arg(light ? QStringLiteral("#222222") : QStringLiteral("white")),
                                       header));
    headerLayout->addStretch();
    headerLayout->addWidget(plainLabel(QStringLiteral("按登录用户统计"),
                                       QStringLiteral("font-size: 12px; color: #999999;"), header));
    layout->addWidget(header);
    const QList<ConversionGroup> all = groups(_funnel);
    // The position i drives palette, trapezoid and object names. Equal stretch gives the stages
    // the same share of the height left under the header.
    for (int i = 0; i < all.size(); ++i)
        layout->addWidget(stageCard(all.at(i), i, light, this), 1);
}

} // namespace quorvine::analytics
