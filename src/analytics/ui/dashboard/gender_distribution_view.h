#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QChartView;
class QPieSeries;

namespace quorvine::analytics {

//! The gender pie of the period's new users with its legend, 181/220 of its
//! height wide. The slices are the service's shares of the three groups
//! (each kept to 0..100 %), titled as shares of their sum; nothing to show
//! gives "暂无数据". The pie animates once, when it is made.
class GenderDistributionView final : public QFrame
{
    Q_OBJECT

public:
    static inline const QString noDataText = QStringLiteral("暂无数据");

    GenderDistributionView(double height, double malePercentage, double femalePercentage, double unknownPercentage,
                           QWidget *parent = nullptr);

    //! Titles of the unknown, female and male slices, in slice order.
    static QList<QString> sliceTitles(double malePercentage, double femalePercentage, double unknownPercentage);

    //! Resizes the card and the pie for a row `height` high; builds nothing.
    void setChartHeight(double height);

    //! None when there is nothing to show.
    QChartView *chartView() const { return _chartView; }
    QPieSeries *series() const { return _series; }

private:
    QWidget *_pie = nullptr; // the chart view, from the charts module
    QChartView *_chartView = nullptr;
    QPieSeries *_series = nullptr;
};

} // namespace quorvine::analytics
