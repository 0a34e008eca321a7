#pragma once

#include "analytics/data/orvik_dashboard.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

namespace quorvine::analytics {

//! One step inside a funnel stage.
struct ConversionMetric
{
    QString label;
    qint64 count = 0;
    double percentage = 0;
};

//! One stage of the funnel over the period's logged-in users.
struct ConversionGroup
{
    QString title;
    qint64 base = 0;
    qint64 stageCount = 0;
    QList<ConversionMetric> metrics;
};

//! The colours of a stage: the trapezoid, the metric panel and the
//! progress fill (transparent white up to half the width, then this).
struct StagePalette
{
    QColor accent;
    QColor tint;
    QColor gradient;
};

//! The trapezoid of a stage: it narrows by 10 from stage to stage.
struct TrapezoidSize
{
    int top = 0;
    int bottom = 0;
};

//! The four-stage conversion funnel of the users who logged in during the
//! period: each stage a trapezoid with its rate beside three step metrics.
class UserTransformCard final : public QFrame
{
    Q_OBJECT

public:
    explicit UserTransformCard(const DashboardConversionFunnel &funnel, QWidget *parent = nullptr);

    static QList<ConversionGroup> groups(const DashboardConversionFunnel &funnel);
    static StagePalette palette(int index, bool light);
    static TrapezoidSize trapezoidSize(int index);
    //! White from the fourth stage on, dark above it.
    static QColor stageTextColour(int index);
    //! "33%": the stage count over the base, whole percent.
    static QString rateText(qint64 stageCount, qint64 base);

private:
    void rebuild();

    DashboardConversionFunnel _funnel;
};

} // namespace quorvine::analytics
