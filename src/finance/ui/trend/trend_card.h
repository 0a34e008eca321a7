#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace quorvine::foundation {
class AppButton;
}

namespace quorvine::finance {

class FinanceTrendTargets;
class FinanceViewModel;
class TrendGranularityBar;
class TrendPlot;

//! The trend panel of the finance page: title, legend, the day/week/month
//! switch and, for operators who may write flows, the daily targets button
//! over a 171 px area holding a spinner while the page loads, "重试" without
//! a dashboard, else the plot with the target lines of the trend's range.
//! It listens to the view model itself and rebuilds nothing but its own parts.
class TrendCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentHeight = 171;

    //! `model` must outlive the card.
    explicit TrendCard(FinanceViewModel &model, QWidget *parent = nullptr);
    ~TrendCard() override;

    TrendPlot *plot() const { return _plot; }
    FinanceTrendTargets &targets() const { return *_targets; }
    //! "每周财务趋势" for "WEEK", "每月财务趋势" for "MONTH", else "每日财务趋势".
    static QString title(const QString &granularity);

private:
    void sync();
    QCoro::Task<> openTargets();

    FinanceViewModel &_model;
    FinanceTrendTargets *_targets;
    QLabel *_title;
    TrendGranularityBar *_granularity;
    foundation::AppButton *_targetsButton;
    QStackedWidget *_content;
    TrendPlot *_plot;
};

} // namespace quorvine::finance
