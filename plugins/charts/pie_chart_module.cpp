// The charts library: Qt Charts behind one C entry, loaded by
// analytics::PieChartLibrary the first time a pie is made.

#include "analytics/ui/dashboard/pie_chart_library.h"

#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QTimer>

#include <chrono>
#include <type_traits>

namespace quorvine::analytics {

namespace {

// Builds a frameless, transparent pie chart widget from a list of slices and hands it out through
// a table of function pointers. A caller gets the table from the exported C function, calls
// makePie, and keeps the view and series it returns through the out parameters. It then calls
// resizePie for each new size, since makePie sets neither a size nor a plot area. Ownership forms
// a chain: the series owns its slices, the chart the series, the view the chart, and parent, if
// given, the view.
QWidget *makePie(const QList<PieSlice> *slices, int labelPixels, int animationMs, QWidget *parent,
                 QChartView **view, QPieSeries **series)
{
    auto *pie = new QPieSeries;
    pie->setPieSize(1.0);
    pie->setHoleSize(0);
    for (const PieSlice &part : *slices) {
        auto *slice = new QPieSlice(part.title, part.value);
        slice->setColor(part.colour);
        slice->setBorderWidth(0);
        slice->setBorderColor(part.colour);
        slice->setLabelColor(Qt::white);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        // A slice of value 0 has no area, so its label would lie on top of a neighbour's.
        slice->setLabelVisible(part.value > 0);
        QFont font = slice->labelFont();
        font.setPixelSize(labelPixels);
        slice->setLabelFont(font);
        pie->append(slice);
    }
    auto *chart = new QChart;
    chart->addSeries(pie);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins());
    chart->setBackgroundRoundness(0);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    if (animationMs > 0) {
        chart->setAnimationDuration(animationMs);
        chart->setAnimationEasingCurve(QEasingCurve::Linear);
        chart->setAnimationOptions(QChart::SeriesAnimations);
        // Switched off once played, so that a resize never plays it again.
        QTimer::singleShot(std::chrono::milliseconds(animationMs), chart,
                           [chart] { chart->setAnimationOptions(QChart::NoAnimation); });
    }
    auto *chartView = new QChartView(chart, parent);
    chartView->setRenderHint(QPainter::Antialiasing);
    chartView->setFrameShape(QFrame::NoFrame);
    chartView->setStyleSheet(QStringLiteral("background: transparent;"));
    chartView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chartView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    *view = chartView;
    *series = pie;
    return chartView;
}

void resizePie(QChartView *view, int side)
{
    view->setFixedSize(side, side);
    // The whole square is the plot area, so the pie meets its edges.
    view->chart()->setPlotArea(QRectF(0, 0, side, side));
}

// Static storage keeps the table valid while the library stays loaded; callers must not free it.
constexpr PieChartLibrary library{&makePie, &resizePie};

} // namespace

} // namespace quorvine::analytics

// C linkage keeps the symbol name unmangled for lookup by name, and default visibility exports it
// even in a build that hides symbols.
extern "C" __attribute__((visibility("default"))) const quorvine::analytics::PieChartLibrary *
quorvine_pie_chart_library()
{
    return &quorvine::analytics::library;
}

// A lookup by name checks no types, so a signature that drifts from Entry is caught here at
// compile time.
static_assert(std::is_same_v<decltype(&quorvine_pie_chart_library), quorvine::analytics::PieChartLibrary::Entry>);
