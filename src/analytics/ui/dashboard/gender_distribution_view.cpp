/*
 * Draws a card with a pie of three shares and a legend under it. The percentages are first clamped
 * to fractions in one fixed slice order, which titles, values and colours all follow. The pie
 * itself comes from the separately loaded charts module, so the card also has to work without one.
 * After construction only setChartHeight() changes the card, resizing it and any pie together.
 */
#include "analytics/ui/dashboard/gender_distribution_view.h"

#include "analytics/ui/dashboard/dashboard_geometry.h"
#include "analytics/ui/dashboard/dashboard_texts.h"
#include "analytics/ui/dashboard/pie_chart_library.h"
#include "foundation/ui/ui_metrics.h"

#include <QBoxLayout>
#include <QLabel>

#include <array>
#include <chrono>
#include <cmath>

namespace quorvine::analytics {

namespace {

using namespace std::chrono_literals;

const QColor unknownColour(0x22, 0x22, 0x22);
const QColor femaleColour(0xFE, 0x33, 0x6E);
const QColor maleColour(0x39, 0xA1, 0xFF);
constexpr auto pieAnimation = 150ms;

// Stacks a colour swatch over its label; the index only forms the label's object name.
QWidget *legendItem(const QString &label, const QColor &colour, int index, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *layout = new QVBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *swatch = new QFrame(item);
    swatch->setFixedSize(12, 8);
    swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name()));
    layout->addWidget(swatch, 0, Qt::AlignHCenter);
    auto *text = new QLabel(label, item);
    text->setObjectName(QStringLiteral("dashboard-gender-legend-%1").arg(index));
    text->setTextFormat(Qt::PlainText);
    text->setStyleSheet(QStringLiteral("font-size: 12px; color: #666666;"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    return item;
}

std::array<double, 3> fractions(double male, double female, double unknown)
{
    // The order changes here: the arguments come as male, female, unknown, the result as unknown,
    // female, male.
    return {DashboardGeometry::clampedFraction(unknown), DashboardGeometry::clampedFraction(female),
            DashboardGeometry::clampedFraction(male)};
}

} // namespace

QList<QString> GenderDistributionView::sliceTitles(double malePercentage, double femalePercentage,
                                                   double unknownPercentage)
{
    // Titles are shares of the sum, so they still describe the whole pie when the inputs do not
    // add up to 100: male 50, female 30 and unknown 0 give "0.0%", "37.5%" and "62.5%".
    const auto parts = fractions(malePercentage, femalePercentage, unknownPercentage);
    const double total = parts[0] + parts[1] + parts[2];
    QList<QString> titles;
    for (double part : parts)
        titles.append(total > 0 ? DashboardTexts::oneDecimal(part / total * 100) + u'%' : QString());
    return titles;
}

GenderDistributionView::GenderDistributionView(double height, double malePercentage, double femalePercentage,
                                               double unknownPercentage, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboard-gender"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this one object: labels and swatches are QFrames too, and a bare QFrame
    // rule would paint them as cards.
    setStyleSheet(QStringLiteral("QFrame#dashboard-gender { background: white; border-radius: 8px; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // This stretch and the one after the legend keep the content vertically centred.
    layout->addStretch();

    const auto parts = fractions(malePercentage, femalePercentage, unknownPercentage);
    const double total = parts[0] + parts[1] + parts[2];
    if (!(total > 0)) {
        auto *empty = new QLabel(noDataText, this);
        empty->setObjectName(QStringLiteral("dashboard-gender-empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setFixedHeight(120);
        empty->setStyleSheet(QStringLiteral("color: #999999; font-size: 14px;"));
        layout->addWidget(empty);
    } else {
        const QList<QString> titles = sliceTitles(malePercentage, femalePercentage, unknownPercentage);
        // Must keep the order of fractions(), since the loop pairs values, titles and colours by
        // index.
        const std::array<QColor, 3> colours{unknownColour, femaleColour, maleColour};
        QList<PieSlice> slices;
        for (int i = 0; i < 3; ++i)
            slices.append(PieSlice{titles.at(i), parts[i], colours[i]});
        const PieChartLibrary *charts = PieChartLibrary::get();
        // When the module could not be loaded the card shows its legend alone, and the view and
        // series pointers stay null.
        if (charts) {
            // The label size follows the height but never drops below 9 pixels: a height of 220
            // gives 10.
            _pie = charts->make(&slices, qMax(9, qRound(height / 22)),
                                int(foundation::UiMetrics::animation(pieAnimation).count()), this, &_chartView,
                                &_series);
            _pie->setObjectName(QStringLiteral("dashboard-gender-pie"));
            layout->addWidget(_pie, 0, Qt::AlignHCenter);
        }
    }

    auto *legend = new QWidget(this);
    auto *legendLayout = new QHBoxLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->setSpacing(16);
    // The legend has its own order, female, male, unknown, so its indexes do not match the slice
    // indexes.
    legendLayout->addWidget(legendItem(QStringLiteral("女性"), femaleColour, 0, legend));
    legendLayout->addWidget(legendItem(QStringLiteral("男性"), maleColour, 1, legend));
    legendLayout->addWidget(legendItem(QStringLiteral("未知"), unknownColour, 2, legend));
    layout->addWidget(legend, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Comes last because it resizes the pie only if _chartView is already set.
    setChartHeight(height);
}

void GenderDistributionView::setChartHeight(double height)
{
    // A height of 220 gives a card of 181 × 220 and a pie square of 132.
    setFixedSize(qRound(181 * height / 220), qRound(height));
    // The pie's radius is 0.3 of the height: a square of twice that.
    if (_chartView)
        PieChartLibrary::get()->resize(_chartView, qRound(0.6 * height));
}

} // namespace quorvine::analytics
