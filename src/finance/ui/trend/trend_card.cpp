/*
 * Lays out the trend panel and keeps it in step with two notifiers, the view model and the target
 * store. Either one's change runs sync(), which rereads the whole state and picks one of three
 * stacked pages, so no handler passes data along itself. User actions go the other way: they start
 * coroutines on the model or the dialog, and the display follows from the resulting notifications.
 * The constructor builds all widgets before it connects, because sync() uses them without null
 * checks.
 */
#include "finance/ui/trend/trend_card.h"

#include "finance/data/finance_targets.h"
#include "finance/data/repositories/remote_finance_repository.h"
#include "finance/models/flows/finance_detail_view_model.h"
#include "finance/models/flows/finance_view_model.h"
#include "finance/models/targets/finance_trend_targets.h"
#include "finance/ui/card_surface.h"
#include "finance/ui/targets/finance_target_dialog.h"
#include "finance/ui/trend/trend_geometry.h"
#include "finance/ui/trend/trend_granularity_bar.h"
#include "finance/ui/trend/trend_legend_mark.h"
#include "finance/ui/trend/trend_plot.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/indicators/app_spinner.h"
#include "foundation/failure.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/app_text_style.h"
#include "foundation/ui/flow_layout.h"
#include "foundation/ui/theme.h"
#include "foundation/ui/workspace_appearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvine::finance {

namespace {

// The values double as indices into the stacked widget, so the constructor must insert the pages
// in this order.
enum Page { LoadingPage, RetryPage, PlotPage };

QFont sized(const QWidget *widget, qreal size, int weight = 400)
{
    foundation::AppTextStyle style;
    style.size = size;
    style.weight = weight;
    return style.font(foundation::AppPalette::of(widget).font());
}

// QLabel draws its text in the WindowText role. The colour is copied into the widget's own
// palette.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

//! The targets button's picture: a pencil over an open ring, 16 x 16.
QIcon targetsIcon(const QColor &color)
{
    // 32 device pixels at ratio 2 give a 16 x 16 canvas, so the coordinates below are logical and
    // the picture stays sharp on dense screens.
    QPixmap picture(32, 32);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen ring(color, 1.4);
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    // The ring opens at the upper right, where the pencil leaves it.
    painter.drawArc(QRectF(1.5, 1.5, 13, 13), 80 * 16, 280 * 16);
    QPainterPath pencil;
    pencil.moveTo(6.2, 10.8);
    pencil.lineTo(6.8, 8.4);
    pencil.lineTo(13.2, 2.0);
    pencil.lineTo(15.0, 3.8);
    pencil.lineTo(8.6, 10.2);
    pencil.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(pencil);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

QWidget *legend(QWidget *parent)
{
    auto *entries = new QWidget(parent);
    entries->setObjectName(QStringLiteral("finance-trend-legend"));
    auto *flow = new foundation::FlowLayout(entries, 12, 6);
    flow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
    const QColor text = foundation::AppPalette::of(parent).colors.onSurface;
    for (const TrendSeries &series : trendSeries()) {
        auto *entry = new QWidget(entries);
        // Qt detects rich text in tooltips by itself, so the label is escaped here, while the
        // QLabel below is set to plain text instead.
        entry->setToolTip(series.label.toHtmlEscaped());
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        row->addWidget(new TrendLegendMark(series.color, series.target, entry));
        auto *label = new QLabel(series.label, entry);
        label->setTextFormat(Qt::PlainText);
        label->setFont(sized(parent, 10));
        setTextColor(label, text);
        row->addWidget(label);
        flow->addWidget(entry);
    }
    return entries;
}

} // namespace

// The title, stack and plot start without a parent and get one when they are placed below.
// `_targetsButton` stays null when the model does not allow writing, so code outside that branch
// must check it.
TrendCard::TrendCard(FinanceViewModel &model, QWidget *parent)
    : QWidget(parent)
    , _model(model)
    , _targets(new FinanceTrendTargets(model.repository(), this))
    , _title(new QLabel)
    , _granularity(nullptr)
    , _targetsButton(nullptr)
    , _content(new QStackedWidget)
    , _plot(new TrendPlot)
{
    setObjectName(QStringLiteral("finance-trend-card"));
    const foundation::Theme &theme = foundation::AppPalette::of(this);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *header = new QWidget(body);
    auto *headerFlow = new foundation::FlowLayout(header, 16, 8);
    headerFlow->setRowAlignment(foundation::FlowLayout::RowAlignment::SpaceBetween);
    headerFlow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);

    auto *start = new QWidget(header);
    auto *startFlow = new foundation::FlowLayout(start, 16, 6);
    startFlow->setCrossAlignment(foundation::FlowLayout::CrossAlignment::Center);
    _title->setParent(start);
    _title->setObjectName(QStringLiteral("finance-trend-title"));
    _title->setFont(sized(this, 15, 600));
    setTextColor(_title, theme.colors.onSurface);
    startFlow->addWidget(_title);
    startFlow->addWidget(legend(start));
    headerFlow->addWidget(start);

    auto *end = new QWidget(header);
    auto *endRow = new QHBoxLayout(end);
    endRow->setContentsMargins(0, 0, 0, 0);
    endRow->setSpacing(8);
    // The callback only asks the model for the change; sync() sets the bar's selection from the
    // model's granularity, so the model remains the one source of it.
    _granularity = new TrendGranularityBar(_model.granularity(), [this](QString code) {
        foundation::detach(_model.changeGranularity(std::move(code)), "finance trend granularity");
    }, end);
    endRow->addWidget(_granularity);
    if (_model.canWrite()) {
        _targetsButton = foundation::AppButton::iconButton(0xe3c9, QStringLiteral("default"), end);
        _targetsButton->setObjectName(QStringLiteral("finance-target-open"));
        _targetsButton->setToolTip(QStringLiteral("每日目标"));
        _targetsButton->setConstraints(foundation::ButtonConstraints{QSize(28, 28), QSize(28, 28)});
        _targetsButton->setPadding(QMargins(6, 6, 6, 6));
        _targetsButton->setIconSize(16);
        // The colour is baked into the pixmap, so the icon has to be drawn again for another
        // appearance. The lambda runs once now and is also handed to watch(). It uses
        // `_targetsButton` unchecked, which holds because it exists only inside this branch.
        const auto paintIcon = [this] {
            const QColor color = foundation::WorkspaceAppearance::isLight(this) ? QColor(0xBA8162) : QColor(Qt::white);
            _targetsButton->setGlyph(std::nullopt);
            _targetsButton->setIcon(targetsIcon(color));
        };
        paintIcon();
        foundation::WorkspaceAppearance::watch(this, paintIcon);
        connect(_targetsButton, &QAbstractButton::clicked, this,
                [this] { foundation::detach(openTargets(), "finance targets dialog"); });
        endRow->addWidget(_targetsButton);
    }
    headerFlow->addWidget(end);
    column->addWidget(header);

    // One fixed height for all pages keeps the card from jumping when sync() switches between
    // them.
    _content->setFixedHeight(contentHeight);
    auto *loading = new QWidget;
    auto *loadingRow = new QVBoxLayout(loading);
    auto *spinner = new foundation::AppSpinner(loading);
    spinner->setObjectName(QStringLiteral("finance-trend-loading"));
    spinner->setColor(theme.colors.primary);
    loadingRow->addWidget(spinner, 0, Qt::AlignCenter);
    _content->insertWidget(LoadingPage, loading);
    auto *retryPage = new QWidget;
    auto *retryRow = new QVBoxLayout(retryPage);
    auto *retry = new foundation::ActionButton(QStringLiteral("重试"), [this] {
        foundation::detach(_model.refresh(), "finance page refresh");
    });
    retry->setObjectName(QStringLiteral("finance-trend-retry"));
    retryRow->addWidget(retry, 0, Qt::AlignCenter);
    _content->insertWidget(RetryPage, retryPage);
    _content->insertWidget(PlotPage, _plot);
    column->addWidget(_content);

    auto *surface = new CardSurface(QMargins(20, 20, 20, 20), body, this);
    surface->setObjectName(QStringLiteral("finance-trend-surface"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface);

    // Both notifiers lead to the same full sync(), so the order in which dashboard and targets
    // arrive does not matter. The direct call afterwards shows the state the model already has.
    connect(&_model, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    connect(_targets, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    sync();
}

// The store is a child of the card and would be deleted only in the QObject base destructor, after
// this class's part is gone; disposing it here comes before that.
TrendCard::~TrendCard()
{
    // Late reload results are dropped from here on.
    _targets->dispose();
}

// Any other code, an empty one included, gets the daily title.
QString TrendCard::title(const QString &granularity)
{
    if (granularity == QStringLiteral("WEEK"))
        return QStringLiteral("每周财务趋势");
    if (granularity == QStringLiteral("MONTH"))
        return QStringLiteral("每月财务趋势");
    return QStringLiteral("每日财务趋势");
}

void TrendCard::sync()
{
    _title->setText(title(_model.granularity()));
    _granularity->setSelected(_model.granularity());
    // A dashboard can be present while the model is loading; its range is tracked even then,
    // before the page is chosen. As changes of `_targets` also run sync(), a track() that notified
    // synchronously for a range it already has would recurse.
    const std::optional<FinanceDashboard> &dashboard = _model.loadedData();
    if (dashboard)
        _targets->track(dashboard->trend.startDate, dashboard->trend.endDate);
    // Loading is tested first, so the spinner replaces the plot during a refresh even if older
    // data is held.
    if (_model.loading()) {
        _content->setCurrentIndex(LoadingPage);
        return;
    }
    if (!dashboard) {
        _content->setCurrentIndex(RetryPage);
        return;
    }
    FinanceTargetSeries series;
    try {
        series = bucketFinanceTargets(dashboard->trend, _targets->targets());
    } catch (const foundation::Failure &) {
        // Sums past the 64-bit range show no targets rather than wrong ones.
        series = {};
    }
    // Today goes in as ISO text because trendObserved() compares dates as strings. The plot gets
    // its data before its page is raised.
    _plot->setData(dashboard->trend, _model.businessToday().toString(Qt::ISODate), std::move(series));
    _content->setCurrentIndex(PlotPage);
}

// The card can be destroyed while the dialog is open, so after the wait `self` is tested before
// any member is touched. Everything the dialog needs is read from the model before the first
// suspension. A dialog closed without a successful save leaves the targets as they are; after a
// save, the reload reaches the plot through the store's change signal and sync().
QCoro::Task<> TrendCard::openTargets()
{
    const QPointer<TrendCard> self(this);
    RemoteFinanceTargets &repository = _model.repository();
    auto showing = showFinanceTargetDialog(this, _model.canWrite(), repository, _model.businessToday());
    const bool saved = co_await std::move(showing);
    if (!self || !saved)
        co_return;
    co_await _targets->reload();
}

} // namespace quorvine::finance
