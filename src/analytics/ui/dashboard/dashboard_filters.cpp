/*
 * Keeps one DateSelector and the dashboard view model in step. A pick in a menu starts the
 * matching select task on the model and changes nothing here; the model's changed signal then runs
 * sync(), which reads the lists and the period back. The constructor wires both directions before
 * its own first sync().
 */
#include "analytics/ui/dashboard/dashboard_filters.h"

#include "analytics/models/dashboard_view_model.h"
#include "foundation/async/task.h"
#include "foundation/components/dates/date_selector.h"

#include <QBoxLayout>

namespace quorvine::analytics {

DashboardFilters::DashboardFilters(DashboardViewModel &model, QWidget *parent)
    : QWidget(parent)
    , _model(&model)
    , _selector(new foundation::DateSelector(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_selector);
    _selector->setKeys(QStringLiteral("dashboard-year"), QStringLiteral("dashboard-month"),
                       QStringLiteral("dashboard-day"), QStringLiteral("dashboard-filter-menu"));
    _selector->setShowDay(true);
    // The QPointer turns null once the model is destroyed, so a late pick is dropped. The task is
    // detached because this callback cannot wait for it.
    _selector->setOnYearChanged([this](int year) {
        if (_model)
            foundation::detach(_model->selectYear(year), "dashboard year");
    });
    _selector->setOnMonthChanged([this](std::optional<int> month) {
        if (_model)
            foundation::detach(_model->selectMonth(month), "dashboard month");
    });
    _selector->setOnDayChanged([this](std::optional<int> day) {
        if (_model)
            foundation::detach(_model->selectDay(day), "dashboard day");
    });
    connect(&model, &foundation::ChangeNotifier::changed, this, [this] { sync(); });
    // The signal reports later changes only, so the menus are filled once by hand.
    sync();
}

void DashboardFilters::sync()
{
    if (!_model)
        return;
    const DashboardPeriod &period = _model->period();
    // The option lists go in before the selected values, so each value meets the list it belongs
    // to.
    _selector->setYears(_model->years());
    _selector->setMonths(_model->months());
    _selector->setDays(_model->days());
    _selector->setYear(period.year());
    _selector->setMonth(period.month());
    _selector->setDay(period.day());
}

} // namespace quorvine::analytics
