#pragma once

#include "finance/data/finance_targets.h"
#include "finance/data/finance_trend.h"
#include "finance/ui/trend/trend_geometry.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QWidget>

class QLabel;

#include <array>
#include <optional>

namespace quorvine::finance {

class TrendHoverTooltip;

//! The trend chart of the finance page: actual income, expense and profit of
//! the buckets up to today, the target lines that have any value, and a
//! tooltip with the six values of the bucket under the pointer. It paints
//! its own opaque background, so hovering repaints the plot and nothing
//! behind it.
class TrendPlot : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("所选期间暂无实际收付款");
    static constexpr int bottomLabelHeight = 26;

    explicit TrendPlot(QWidget *parent = nullptr);

    //! `today` is YYYY-MM-DD in the business zone; `targets` one entry per
    //! point in each list, as bucketFinanceTargets gives them.
    void setData(FinanceTrend trend, QString today, FinanceTargetSeries targets);

    const FinanceTrend &trend() const { return _trend; }
    const TrendAxis &axis() const { return _axis; }
    //! The series of trendSeries() that draw a line: the actuals always
    //! (empty where nothing is observed), the targets with any value.
    bool shows(int series) const { return _shown[std::size_t(series)]; }
    //! The values a series draws, one per bucket.
    const QList<std::optional<qint64>> &values(int series) const { return _values[std::size_t(series)]; }
    //! Whether a line draws its dots: every line with one bucket, a target
    //! line with exactly one value.
    bool dotted(int series) const;
    //! -1 while nothing is hovered.
    int hoveredIndex() const { return _hovered; }
    TrendHoverTooltip *tooltip() const { return _tooltip; }
    qreal leftWidth() const { return _axis.leftWidth(); }

    //! Takes the bucket under `position` as hovered; answers whether the
    //! hover changed. The mouse handlers run this; the benchmark too.
    bool hoverAt(QPointF position);
    void clearHover();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF chartArea() const;
    QPointF toPixels(QPointF spot) const;
    void rebuildPaths();
    void syncTooltip();

    FinanceTrend _trend;
    QString _today;
    FinanceTargetSeries _targets;
    std::array<QList<std::optional<qint64>>, 6> _values;
    std::array<bool, 6> _shown{};
    QList<bool> _observed;
    TrendAxis _axis;
    int _hovered = -1;

    // Built for the current size and data; painting only strokes them.
    bool _pathsValid = false;
    std::array<QPainterPath, 6> _paths;
    QList<QString> _bottomLabels;
    QFont _labelFont;

    TrendHoverTooltip *_tooltip;
    QLabel *_empty;
};

} // namespace quorvine::finance
