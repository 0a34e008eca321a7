#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvine::foundation {
class DateSelector;
}

namespace quorvine::analytics {

class DashboardViewModel;

//! The year, month and day menus of the dashboard: only periods up to
//! business today are offered, and a choice goes to the view model.
class DashboardFilters final : public QWidget
{
    Q_OBJECT

public:
    explicit DashboardFilters(DashboardViewModel &model, QWidget *parent = nullptr);

    foundation::DateSelector *selector() const { return _selector; }

private:
    void sync();

    QPointer<DashboardViewModel> _model;
    foundation::DateSelector *_selector;
};

} // namespace quorvine::analytics
