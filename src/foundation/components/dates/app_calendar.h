#pragma once

#include "foundation/components/buttons/app_button_style.h"
#include "foundation/ui/theme.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace quorvine::foundation {

class AppButton;
class CalendarDropdown;

//! `date` when it lies within `first` to `last` (days only), else the
//! nearer end: before `first` gives `first`, after `last` gives `last`.
QDate clampCalendarDate(QDate date, QDate first, QDate last);
//! The same for wall-clock date-times: inside the days of `first` and
//! `last` the value is returned as it is, time of day included; outside it
//! becomes the first or the last day at 00:00:00 (in `date`'s time spec).
QDateTime clampCalendarDate(const QDateTime &date, const QDateTime &first, const QDateTime &last);
//! The height a caller reserves for the calendar at text scale `scale`:
//! the navigation row of 32, a gap of 4 and the day area of 248 x scale.
int calendarHeight(double scale);
//! The calendar's text scale: the console's text scale clamped to 1 to 2.
double calendarTextScale();

//! The look of a day cell, and of a time row of the picker (never today):
//! filled with the primary colour when selected, primary lettering and a
//! faint primary border for today, faded lettering when disabled.
AppButtonStyle calendarCellStyle(const Theme &theme, bool selected, bool today);

//! The weekday and time-unit captions: 13 px in the on-surface-variant colour.
void applyCalendarCaptionStyle(QLabel *label, const Theme &theme);

//! What an `AppCalendar` shows; the owner keeps it and passes it again
//! after each callback.
struct AppCalendarOptions
{
    QDate firstDate;
    QDate lastDate;
    //! Its month is the month shown.
    QDate selectedDate;
    QDate today;
    //! Whether the selected day and today are marked at all.
    bool showSelection = true;
    //! An enabled day was tapped.
    std::function<void(QDate)> onSelected;
    //! The operator moved to another month or year; the day is the proposed selection.
    std::function<void(QDate)> onNavigated;
};

//! The month calendar: year and month steps ("app-date-previous-year",
//! "app-date-previous-month", "app-date-next-month", "app-date-next-year"),
//! year and month drop-downs, and the days of the selected day's month
//! ("app-date-day-<d>") in weeks from Monday. It keeps no state of its own.
class AppCalendar : public QWidget
{
    Q_OBJECT

public:
    explicit AppCalendar(AppCalendarOptions options = {}, QWidget *parent = nullptr);

    void setOptions(AppCalendarOptions options);
    const AppCalendarOptions &options() const { return _options; }

    //! The day Navigate proposes for year `year` and month `month` (normalised
    //! across year ends): the selected day of the month, cut to the month's
    //! length, then clamped to the first and last day.
    static QDate navigateTarget(QDate selected, QDate first, QDate last, int year, int month);
    //! Whether a step of `months` (±1 or ±12) from the month of `shown` may be taken.
    static bool stepEnabled(QDate shown, int months, QDate first, QDate last);
    //! Empty cells before the first day of the month of `date`: Monday 0, Sunday 6.
    static int leadingBlanks(QDate date);

    CalendarDropdown *yearDropdown() const { return _year; }
    CalendarDropdown *monthDropdown() const { return _month; }
    //! The cell of day `day` of the month shown, or null.
    AppButton *dayCell(int day) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(int months);
    void navigate(int year, int month);
    void sync();
    void layoutDays();
    void restyleDays();

    AppCalendarOptions _options;
    AppButton *_previousYear = nullptr;
    AppButton *_previousMonth = nullptr;
    AppButton *_nextMonth = nullptr;
    AppButton *_nextYear = nullptr;
    CalendarDropdown *_year = nullptr;
    CalendarDropdown *_month = nullptr;
    QWidget *_dayArea = nullptr;
    QList<QLabel *> _weekdays;
    QList<AppButton *> _cells;
};

} // namespace quorvine::foundation
