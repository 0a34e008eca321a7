#include "foundation/components/dates/date_selector.h"

#include <QHBoxLayout>

#include <algorithm>

namespace quorvine::foundation {

namespace {

QList<int> distinctDescending(QList<int> values)
{
    std::sort(values.begin(), values.end(), std::greater<int>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

void configure(MenuSelectorBase *selector, bool compact, int width, int rows)
{
    selector->setSelectedFirst(true);
    selector->setFilled(true);
    selector->setCompact(false);
    selector->setFitted(compact);
    PageMenuPanel panel = PageMenuPanel::datePanel();
    if (compact)
        panel.radius = 4;
    selector->setPanel(panel);
    selector->setMaxVisibleRows(rows);
    selector->setSelectorWidth(compact ? 0 : width);
}

} // namespace

DateSelector::DateSelector(QWidget *parent)
    : QWidget(parent)
    , _yearSelector(new MenuSelector<int>(this))
    , _monthSelector(new MonthSelector(this))
    , _daySelector(new MonthSelector(this))
{
    setObjectName(QStringLiteral("date-selector"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(_yearSelector);
    row->addWidget(_monthSelector);
    row->addWidget(_daySelector);
    row->addStretch(1);
    _yearSelector->setObjectName(QStringLiteral("date-selector-year"));
    _monthSelector->setObjectName(QStringLiteral("date-selector-month"));
    _daySelector->setObjectName(QStringLiteral("date-selector-day"));
    sync();
}

QString DateSelector::label(int value, const QString &unit, bool compact)
{
    return QString::number(value) + (compact ? QString() : QStringLiteral(" ")) + unit;
}

void DateSelector::setYear(int year)
{
    _year = year;
    sync();
}

void DateSelector::setMonth(std::optional<int> month)
{
    _month = month;
    sync();
}

void DateSelector::setDay(std::optional<int> day)
{
    _day = day;
    sync();
}

void DateSelector::setShowDay(bool show)
{
    _showDay = show;
    sync();
}

void DateSelector::setYears(QList<int> years)
{
    _years = std::move(years);
    sync();
}

void DateSelector::setMonths(QList<int> months)
{
    _months = std::move(months);
    sync();
}

void DateSelector::setDays(QList<int> days)
{
    _days = std::move(days);
    sync();
}

void DateSelector::setOnYearChanged(std::function<void(int)> onChanged)
{
    _onYear = std::move(onChanged);
    sync();
}

void DateSelector::setOnMonthChanged(std::function<void(std::optional<int>)> onChanged)
{
    _onMonth = std::move(onChanged);
    sync();
}

void DateSelector::setOnDayChanged(std::function<void(std::optional<int>)> onChanged)
{
    _onDay = std::move(onChanged);
    sync();
}

void DateSelector::setKeys(const QString &yearKey, const QString &monthKey, const QString &dayKey,
                           const QString &menuKey)
{
    _yearSelector->setObjectName(yearKey);
    _monthSelector->setObjectName(monthKey);
    _daySelector->setObjectName(dayKey);
    _menuKey = menuKey;
    sync();
}

void DateSelector::setCompact(bool compact)
{
    _compact = compact;
    sync();
}

void DateSelector::sync()
{
    const QString yearUnit = QStringLiteral("年");
    const QString monthUnit = QStringLiteral("月");
    const QString dayUnit = QStringLiteral("日");

    configure(_yearSelector, _compact, 118, 10);
    QList<std::pair<int, QString>> years;
    for (const int year : distinctDescending(_years))
        years.append({year, label(year, yearUnit, _compact)});
    _yearSelector->setItems(years);
    _yearSelector->setValue(_year);
    _yearSelector->setLabel(label(_year, yearUnit, _compact));
    _yearSelector->setMenuKey(_menuKey);
    _yearSelector->setOnChanged(_years.isEmpty() ? std::function<void(int)>() : _onYear);

    configure(_monthSelector, _compact, 100, 14);
    QList<std::pair<std::optional<int>, QString>> months;
    for (const int month : distinctDescending(_months))
        months.append({month, label(month, monthUnit, _compact)});
    months.append({std::nullopt, QStringLiteral("全年")});
    _monthSelector->setItems(months);
    _monthSelector->setValue(_month);
    _monthSelector->setLabel(_month ? label(*_month, monthUnit, _compact) : QStringLiteral("全年"));
    _monthSelector->setMenuKey(_menuKey);
    _monthSelector->setOnChanged(_onMonth);

    const bool showDay = _showDay && _month.has_value();
    configure(_daySelector, _compact, 94, 10);
    QList<std::pair<std::optional<int>, QString>> days;
    for (const int day : distinctDescending(_days))
        days.append({day, label(day, dayUnit, _compact)});
    days.append({std::nullopt, QStringLiteral("全月")});
    _daySelector->setItems(days);
    _daySelector->setValue(_day);
    _daySelector->setLabel(_day ? label(*_day, dayUnit, _compact) : QStringLiteral("全月"));
    _daySelector->setMenuKey(_menuKey);
    _daySelector->setOnChanged(_onDay);
    _daySelector->setVisible(showDay);
}

} // namespace quorvine::foundation
