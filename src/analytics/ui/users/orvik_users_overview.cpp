/*
 * Displays business metrics as a horizontal strip of columns inside a scroll area, or a grey
 * skeleton while there is no data. New data first tries to update the labels of the strip on show
 * and falls back to a full rebuild when more than figures and texts changed. Both ways rely on the
 * stored metric list matching what is on screen, and on the numbered object names given to the
 * labels at build time. A change of appearance always rebuilds, since colours are fixed into the
 * widgets when they are made.
 */
#include "analytics/ui/users/orvik_users_overview.h"

#include "analytics/ui/orvik_figure_style.h"
#include "analytics/ui/users/metric_tooltip.h"
#include "analytics/ui/users/overview_metrics.h"
#include "analytics/ui/users/user_asset.h"
#include "foundation/ui/workspace_appearance.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>

namespace quorvine::analytics {

namespace {

// Compared with a metric's value to tell a missing figure from a real one, so it has to equal the
// text that metrics carry for none.
const QString noData = QStringLiteral("暂无数据");

QString rgba(const QColor &color, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

//! The font of a metric's figure over the column's `base` font.
QFont figureFont(const Metric &metric, const QFont &base)
{
    // A real figure gets the 30 style over the column's font. The placeholder words get a smaller
    // bold font that starts from the default one.
    if (metric.value != noData)
        return orvikFigureStyle(30).font(base);
    QFont figure;
    figure.setPixelSize(21);
    figure.setWeight(QFont::Bold);
    return figure;
}

void setTooltipTexts(QWidget *child, const QString &title, const QString &message)
{
    // attach() makes the tooltip a direct child of the widget it decorates, so it can be found
    // here without keeping a pointer. A widget without one is left alone.
    if (auto *tooltip = child->findChild<MetricTooltip *>(QString(), Qt::FindDirectChildrenOnly))
        tooltip->setTexts(title, message);
}

QFrame *divider(QWidget *parent, bool light)
{
    auto *line = new QFrame(parent);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(light ? QStringLiteral("#EEEEEE")
                                                                    : QStringLiteral("#383838")));
    return line;
}

QFrame *block(QWidget *parent, int width, int height, bool light)
{
    auto *frame = new QFrame(parent);
    frame->setFixedSize(width, height);
    frame->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                             .arg(light ? QStringLiteral("#F0F0F0") : QStringLiteral("#333333")));
    return frame;
}

// `index` counts from 1 and becomes part of the object names. refigure() finds the value and badge
// by those names, so both places must number alike.
QWidget *metricColumn(const Metric &metric, int index, bool light, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(13);
    // Together with the stretch at the end, this centres the content vertically.
    layout->addStretch();
    const QColor color = light ? metric.lightColor : metric.darkColor;
    const qreal ratio = column->devicePixelRatioF();

    auto *icon = new QLabel(column);
    icon->setObjectName(QStringLiteral("users-overview-icon-%1").arg(index));
    icon->setFixedSize(24, 24);
    // The SVG wins when a metric has one; otherwise the image is used, tinted in the same colour.
    icon->setPixmap(metric.svg.isEmpty() ? tinted(userAsset(metric.image, 24, ratio), color)
                                         : userSvgAsset(metric.svg, 24, color, ratio));
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    const QString figureColor = light ? QStringLiteral("#444444") : QStringLiteral("white");
    auto *value = new QLabel(metric.value, column);
    value->setObjectName(QStringLiteral("users-overview-value-%1").arg(index));
    value->setTextFormat(Qt::PlainText);
    // The height is fixed so that the title rows of all columns line up, whether a figure uses the
    // large font or the smaller placeholder font.
    value->setFixedHeight(30);
    value->setAlignment(Qt::AlignCenter);
    value->setFont(figureFont(metric, column->font()));
    value->setStyleSheet(QStringLiteral("color: %1;").arg(figureColor));
    MetricTooltip::attach(value, metric.title, metric.valueHint);
    layout->addWidget(value, 0, Qt::AlignHCenter);

    auto *row = new QWidget(column);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    auto *title = new QLabel(metric.title, row);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(figureColor));
    auto *badge = new QLabel(metric.detail, row);
    badge->setObjectName(QStringLiteral("users-overview-badge-%1").arg(index));
    badge->setTextFormat(Qt::PlainText);
    // The light form passes the metric's colour with an alpha of 0.1, the dark form uses it solid;
    // the text colour is the same on both.
    badge->setStyleSheet(QStringLiteral("font-size: 9px; color: rgba(0, 0, 0, 0.87); background: %1;"
                                        " border-radius: 2px; padding: 1px 3px;")
                             .arg(light ? rgba(color, 0.1) : color.name()));
    MetricTooltip::attach(badge, metric.detailLabel, metric.detailHint);
    rowLayout->addWidget(title);
    rowLayout->addWidget(badge);
    layout->addWidget(row, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

} // namespace

OrvikUsersOverview::OrvikUsersOverview(QWidget *parent)
    : OrvikUsersOverview(std::nullopt, parent)
{
}

OrvikUsersOverview::OrvikUsersOverview(std::optional<UsersOverview> overview, QWidget *parent)
    : QScrollArea(parent)
    , _overview(std::move(overview))
    , _pages(new QStackedWidget)
{
    setObjectName(QStringLiteral("users-overview"));
    setFrameShape(QFrame::NoFrame);
    // The pages follow the width of the viewport down to their minimum of 957. In a narrower
    // window they keep that width and the sideways scroll bar appears.
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Room for the sideways scroll bar, so a narrow window never clips the strip.
    setFixedHeight(stripHeight + horizontalScrollBar()->sizeHint().height());
    _pages->setMinimumWidth(minimumStripWidth);
    _pages->setFixedHeight(stripHeight);
    // The scroll area takes ownership of the pages here, which were created without a parent.
    setWidget(_pages);
    // Style sheets and tinted icons hold the colours of the appearance they were built for, so a
    // switch needs new widgets.
    foundation::WorkspaceAppearance::watch(this, [this] { rebuild(); });
    rebuild();
}

void OrvikUsersOverview::setOverview(const std::optional<UsersOverview> &overview)
{
    // Equal data leaves the widgets untouched, along with any bubble that is open.
    if (overview == _overview && _strip)
        return;
    // Worked out before _overview is replaced: updating in place needs data both before and after.
    // Going from or to the skeleton always rebuilds.
    const bool shown = overview && _overview && _strip;
    _overview = overview;
    if (shown && refigure())
        return;
    rebuild();
}

// Works in two passes. The first changes nothing and looks for differences that need a new strip;
// the second writes the new texts. Needs a loaded overview and the data strip on show.
bool OrvikUsersOverview::refigure()
{
    const QList<Metric> metrics = overviewMetrics(*_overview);
    if (metrics.size() != _metrics.size())
        return false;
    for (qsizetype i = 0; i < metrics.size(); ++i) {
        const Metric &next = metrics.at(i);
        const Metric &shown = _metrics.at(i);
        // The icon, its colours and the title are set only when a column is built, so a difference
        // in any of them calls for a rebuild.
        if (next.image != shown.image || next.svg != shown.svg || next.lightColor != shown.lightColor
            || next.darkColor != shown.darkColor || next.title != shown.title)
            return false;
    }
    // Only the figures and texts that changed: the strip repaints just those.
    for (qsizetype i = 0; i < metrics.size(); ++i) {
        const Metric &next = metrics.at(i);
        const Metric &shown = _metrics.at(i);
        if (next == shown)
            continue;
        auto *value = _strip->findChild<QLabel *>(QStringLiteral("users-overview-value-%1").arg(i + 1));
        auto *badge = _strip->findChild<QLabel *>(QStringLiteral("users-overview-badge-%1").arg(i + 1));
        // Earlier columns may already hold new texts at this point. That does no harm, because the
        // caller answers false by replacing the whole strip.
        if (!value || !badge)
            return false;
        // The font depends only on whether there is a figure, so it changes just when a metric
        // goes from none to some or back. The parent is the column, whose font was the base at
        // build time too.
        if ((next.value == noData) != (shown.value == noData))
            value->setFont(figureFont(next, value->parentWidget()->font()));
        value->setText(next.value);
        badge->setText(next.detail);
        // Reaches a bubble that is open right now as well, and renews the label's accessible name.
        setTooltipTexts(value, next.title, next.valueHint);
        setTooltipTexts(badge, next.detailLabel, next.detailHint);
    }
    // Stored last, as the loop compares with the old list through references. The next update then
    // compares with what is now on screen.
    _metrics = metrics;
    return true;
}

void OrvikUsersOverview::rebuild()
{
    while (_pages->count() > 0) {
        QWidget *page = _pages->widget(0);
        _pages->removeWidget(page);
        // removeWidget() does not delete the page. Hiding a visible page also sends Hide to its
        // labels, which closes an open bubble without waiting for the deletion.
        page->hide();
        page->deleteLater();
    }
    // Emptied before building, because buildStrip() fills the list again while the skeleton leaves
    // it empty.
    _metrics.clear();
    _strip = _overview ? buildStrip() : buildSkeleton();
    _pages->addWidget(_strip);
    _pages->setCurrentWidget(_strip);
}

// Reads _overview without a check, so call it only while one is set. It also records the metrics
// shown, for refigure() to compare with.
QWidget *OrvikUsersOverview::buildStrip()
{
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("users-overview-strip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    // The selector names the object because the labels and dividers inside are QFrames too and
    // would otherwise get the same background.
    strip->setStyleSheet(QStringLiteral("QFrame#users-overview-strip { background: %1; border-radius: 8px; }")
                             .arg(light ? QStringLiteral("white") : QStringLiteral("#242424")));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 15, 0, 15);
    layout->setSpacing(0);
    const QList<Metric> metrics = overviewMetrics(*_overview);
    _metrics = metrics;
    for (int i = 0; i < metrics.size(); ++i) {
        if (i > 0)
            layout->addWidget(divider(strip, light));
        // An equal stretch shares the width evenly among the columns, while the dividers keep
        // their single pixel.
        layout->addWidget(metricColumn(metrics.at(i), i + 1, light, strip), 1);
    }
    return strip;
}

// Uses the same margins, dividers and background as the data strip, so little moves when the
// figures replace it.
QWidget *OrvikUsersOverview::buildSkeleton()
{
    const bool light = foundation::WorkspaceAppearance::isLight(this);
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("users-overview-loading"));
    // The blocks carry no text, so this name is what tells assistive technology that data is
    // loading.
    strip->setAccessibleName(QStringLiteral("正在加载"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("QFrame#users-overview-loading { background: %1; border-radius: 8px; }")
                             .arg(light ? QStringLiteral("white") : QStringLiteral("#242424")));
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(0, 15, 0, 15);
    layout->setSpacing(0);
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            layout->addWidget(divider(strip, light));
        auto *column = new QWidget(strip);
        auto *blocks = new QVBoxLayout(column);
        blocks->setSpacing(13);
        blocks->addStretch();
        // The heights of 24 and 30 and the spacing of 13 repeat those of the icon and figure in
        // metricColumn(); change them together.
        blocks->addWidget(block(column, 24, 24, light), 0, Qt::AlignHCenter);
        blocks->addWidget(block(column, 88, 30, light), 0, Qt::AlignHCenter);
        blocks->addWidget(block(column, 120, 14, light), 0, Qt::AlignHCenter);
        blocks->addStretch();
        layout->addWidget(column, 1);
    }
    return strip;
}

} // namespace quorvine::analytics
