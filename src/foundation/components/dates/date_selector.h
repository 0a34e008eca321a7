#pragma once

#include "foundation/components/menus/menu_selector.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace quorvine::foundation {

//! The period filter of the overview screens: a year, a month (or "全年")
//! and, when shown, a day (or "全月") selector in a row, 20 apart. It holds
//! no state of its own: the owner sets the values and lists and updates them
//! from the callbacks. A selector without its callback is disabled.
class DateSelector : public QWidget
{
    Q_OBJECT

public:
    using MonthSelector = MenuSelector<std::optional<int>>;

    explicit DateSelector(QWidget *parent = nullptr);

    void setYear(int year);
    void setMonth(std::optional<int> month);
    void setDay(std::optional<int> day);
    void setShowDay(bool show);
    void setYears(QList<int> years);
    void setMonths(QList<int> months);
    void setDays(QList<int> days);
    void setOnYearChanged(std::function<void(int)> onChanged);
    void setOnMonthChanged(std::function<void(std::optional<int>)> onChanged);
    void setOnDayChanged(std::function<void(std::optional<int>)> onChanged);
    void setKeys(const QString &yearKey, const QString &monthKey, const QString &dayKey, const QString &menuKey);
    //! Narrow labels ("2026年") and the fitted selector look.
    void setCompact(bool compact);

    MenuSelector<int> *yearSelector() const { return _yearSelector; }
    MonthSelector *monthSelector() const { return _monthSelector; }
    MonthSelector *daySelector() const { return _daySelector; }

    //! "2026 年", or "2026年" in the compact form.
    static QString label(int value, const QString &unit, bool compact);

private:
    void sync();

    int _year = 0;
    std::optional<int> _month;
    std::optional<int> _day;
    bool _showDay = false;
    QList<int> _years;
    QList<int> _months;
    QList<int> _days;
    std::function<void(int)> _onYear;
    std::function<void(std::optional<int>)> _onMonth;
    std::function<void(std::optional<int>)> _onDay;
    bool _compact = false;
    QString _menuKey;

    MenuSelector<int> *_yearSelector;
    MonthSelector *_monthSelector;
    MonthSelector *_daySelector;
};

} // namespace quorvine::foundation
