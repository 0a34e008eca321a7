/*
 * Shows how many new users have a known marital status, then one bar for each of four statuses.
 * The headline measures known users against new users, while each bar's fill measures its status
 * against the known users. The bars are custom-painted and ask the view's static functions for
 * fill and label colour, so those rules hold no widget state. An event filter on the headline
 * shortens its text whenever the label is resized.
 */
#include "analytics/ui/dashboard/married_distribution_view.h"

#include "analytics/ui/dashboard/dashboard_texts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quorvine::analytics {

namespace {

const QColor dark(0x22, 0x22, 0x22);

//! A 20-high track with its fill, the status at the left and its share at
//! the right.
class MarriageBar final : public QWidget
{
public:
    // The known users are kept as the base of the fill, which is worked out anew at each paint
    // from the current width.
    MarriageBar(MarriageItem item, qint64 knownUsers, QWidget *parent)
        : QWidget(parent)
        , _item(std::move(item))
        , _known(knownUsers)
    {
        setFixedHeight(20);
        setMinimumWidth(60);
        setToolTip(QString());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = rect();
        const double radius = 4;
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, radius, radius);
        painter.fillPath(trackPath, QColor(0xEE, 0xEE, 0xEE));
        const MarriageFill fill = MarriedDistributionView::fill(_item.count, _known, track.width());
        if (fill.width > 0) {
            QPainterPath fillPath;
            // A full bar reuses the track's outline and so rounds all four corners.
            if (fill.full) {
                fillPath = trackPath;
            } else {
                // Only the left corners are rounded: clip a rounded rectangle
                // that reaches past the fill's right edge.
                painter.save();
                painter.setClipRect(QRectF(0, 0, fill.width, track.height()));
                // With a fill of 30 the rounded shape is 34 wide and the clip ends it at 30, which
                // gives a straight right edge.
                fillPath.addRoundedRect(QRectF(0, 0, fill.width + radius, track.height()), radius, radius);
            }
            painter.fillPath(fillPath, _item.colour);
            // The clip must go before the texts are drawn, or they would be cut off at the fill's
            // edge.
            if (!fill.full)
                painter.restore();
        }
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        // Both texts share one rectangle, inset by 8 at each side, and are told apart by alignment
        // alone.
        const QRectF text = track.adjusted(8, 0, -8, 0);
        painter.setPen(MarriedDistributionView::labelColour(_item));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, _item.label);
        painter.setPen(dark);
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, DashboardTexts::percentage(_item.percentage));
    }

private:
    MarriageItem _item;
    qint64 _known;
};

} // namespace

QList<MarriageItem> MarriedDistributionView::items(const DashboardMarriedDistribution &d)
{
    // This order is the order of the bars on the card. The second status asks for a dark label
    // even on its fill, the others for a white one.
    return {
        {QStringLiteral("未婚单身"), d.singleUsers, d.singleUsersPercentage, QColor(0x00, 0xA1, 0xFF), Qt::white},
        {QStringLiteral("离婚单身"), d.divorcedSingleUsers, d.divorcedSingleUsersPercentage, QColor(0x66, 0x41, 0xBD),
         dark},
        {QStringLiteral("恋爱中"), d.datingUsers, d.datingUsersPercentage, QColor(0xFF, 0x5F, 0xA7), Qt::white},
        {QStringLiteral("已婚"), d.marriedUsers, d.marriedUsersPercentage, QColor(0xFF, 0x4A, 0x4D), Qt::white},
    };
}

MarriageFill MarriedDistributionView::fill(qint64 count, qint64 knownUsers, double width)
{
    // An empty status, no known users or a width that is not positive leaves the bare track.
    if (count < 1 || knownUsers < 1 || !(width > 0))
        return {};
    // A count above the known users is held to the full track instead of running past it.
    if (count >= knownUsers)
        return {width, true};
    // The division is done in doubles, as integers would give 0 for any partial share: 30 of 120
    // on a width of 100 fills 25.
    const double part = double(count) / double(knownUsers) * width;
    if (!std::isfinite(part) || part < 0)
        return {};
    return {part, false};
}

void MarriedDistributionView::setChartHeight(double height)
{
    // A height of 220 gives a width of 172.
    setFixedSize(qRound(172 * height / 220), qRound(height));
}

bool MarriedDistributionView::eventFilter(QObject *watched, QEvent *event)
{
    auto *headline = qobject_cast<QLabel *>(watched);
    if (headline && event->type() == QEvent::Resize) {
        // The text is shortened from the stored full headline, not from the shown one, so widening
        // the card brings the lost end back.
        const QString full = headline->property("fullText").toString();
        const QString shown = headline->fontMetrics().elidedText(full, Qt::ElideRight, headline->width());
        // Setting the text only when it differs avoids needless updates during a resize.
        if (shown != headline->text())
            headline->setText(shown);
        // The tooltip appears only when something was cut. The tag makes it rich text, so the
        // headline is escaped to show literally.
        headline->setToolTip(shown == full ? QString() : QStringLiteral("<qt>") + full.toHtmlEscaped());
    }
    // The base class decides the result, so the label still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

QColor MarriedDistributionView::labelColour(const MarriageItem &item)
{
    // With no users there is no fill, and a white label would vanish on the light grey track.
    return item.count == 0 ? dark : item.labelColour;
}

MarriedDistributionView::MarriedDistributionView(double height, const DashboardMarriedDistribution &distribution,
                                                 qint64 newUsers, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboard-married"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#dashboard-married { background: white; border-radius: 8px; }"));
    setChartHeight(height);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 14, 10, 14);
    layout->setSpacing(0);
    // 50 known of 80 new users starts the headline with "62.50%"; with no new users the share
    // prints as zero.
    auto *headline = new QLabel(DashboardTexts::share(distribution.knownUsers, newUsers)
                                    + QStringLiteral("用户已知婚恋状况"),
                                this);
    headline->setObjectName(QStringLiteral("dashboard-married-headline"));
    // Stored before the filter is installed, because the filter reads it at each resize.
    headline->setProperty("fullText", headline->text());
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(false);
    headline->setStyleSheet(QStringLiteral("color: #222222; font-size: 11px; font-weight: bold;"));
    // One line: on a narrow card the end gives way to an ellipsis and the
    // whole headline shows on hover.
    headline->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The ignored width policy takes the text's length out of the layout, so this sets the floor.
    headline->setMinimumWidth(20);
    headline->installEventFilter(this);
    layout->addWidget(headline);
    layout->addSpacing(2);
    auto *sub = new QLabel(QStringLiteral("%1/%2用户").arg(distribution.knownUsers).arg(newUsers), this);
    sub->setObjectName(QStringLiteral("dashboard-married-sub"));
    sub->setTextFormat(Qt::PlainText);
    sub->setStyleSheet(QStringLiteral("color: #999999; font-size: 11px;"));
    layout->addWidget(sub);
    const QList<MarriageItem> statuses = items(distribution);
    for (int i = 0; i < statuses.size(); ++i) {
        // A stretch before each bar and one after the last spread the bars evenly over the
        // remaining height.
        layout->addStretch();
        auto *bar = new MarriageBar(statuses.at(i), distribution.knownUsers, this);
        bar->setObjectName(QStringLiteral("dashboard-married-bar-%1").arg(i));
        layout->addWidget(bar);
    }
    layout->addStretch();
}

} // namespace quorvine::analytics
