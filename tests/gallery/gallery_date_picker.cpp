/*
 * Builds gallery samples of the calendar and of the date and time picker dialog. Their dates are
 * fixed around 5 January 2026, so the marked and selectable days do not move with the real date.
 * mode() and expiry() prepare options, and dialog() turns them into a widget fixed at its
 * preferred size.
 */
#include "gallery_registry.h"

#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/components/dates/calendar_dropdown.h"
#include "foundation/ui/root_navigator.h"

#include <QTimer>
#include <QVBoxLayout>

using namespace quorvine::foundation;

namespace {

// Read by the calendar samples only. The picker options write the same day again through wall(),
// so a change here has to be repeated there.
const QDate today(2026, 1, 5);

// Labelling the reading as UTC keeps local time zones and daylight saving out of it: the digits
// written are the digits held.
QDateTime wall(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// The first date decides which days are too early: with 3 January, the 1st and 2nd fall outside
// the range. The last date is far enough away not to matter.
QWidget *calendar(QDate first, QDate selected, bool openYears)
{
    auto *navigator = new RootNavigator;
    // The calendar keeps its own fixed size; the taller window leaves room for the open year list.
    navigator->setFixedSize(320, openYears ? 560 : 320);
    auto *home = new QWidget;
    auto *column = new QVBoxLayout(home);
    AppCalendarOptions options;
    options.firstDate = first;
    options.lastDate = QDate(9999, 12, 31);
    options.selectedDate = selected;
    options.today = today;
    auto *view = new AppCalendar(options);
    view->setFixedSize(280, calendarHeight(1));
    column->addWidget(view);
    column->addStretch(1);
    navigator->setHome(home);
    // The zero timer fires once the event loop runs, after this function has returned the finished
    // widget. Naming the view as context cancels the call if the view is deleted first.
    if (openYears)
        QTimer::singleShot(0, view, [view] { view->yearDropdown()->openList(); });
    return navigator;
}

// The available width is set before the size hint is read, so that the hint can follow it. The
// date-time samples differ only in this number, 600 against 360.
QWidget *dialog(AppDateTimePickerOptions options, int available)
{
    auto *picker = new AppDateTimePickerDialog(std::move(options));
    picker->setAvailableWidth(available);
    picker->setFixedSize(picker->sizeHint());
    return picker;
}

AppDateTimePickerOptions mode(AppDateTimePickerMode pickerMode)
{
    AppDateTimePickerOptions options;
    options.mode = pickerMode;
    options.range = AppDateRange::onOrBeforeToday;
    options.headerTitle = QStringLiteral("选择支付时间");
    options.firstDate = wall(2000, 1, 1);
    options.initial = wall(2026, 1, 5, 15, 0, 0);
    options.now = wall(2026, 1, 5, 14, 30, 20);
    // Has to follow the assignment of now, since it copies the value.
    options.max = options.now;
    return options;
}

AppDateTimePickerOptions expiry()
{
    AppDateTimePickerOptions options;
    options.mode = AppDateTimePickerMode::date;
    options.range = AppDateRange::onOrAfterToday;
    options.now = wall(2026, 1, 5);
    options.showSummary = false;
    options.shortcuts = {{QStringLiteral("永久"), std::nullopt}};
    return options;
}

} // namespace

QUORVINE_GALLERY_PAGE(date_picker)
{
    page.add(QStringLiteral("app-calendar"), QStringLiteral("today-selection-disabled-days"),
             [] { return calendar(QDate(2026, 1, 3), QDate(2026, 1, 20), false); });
    page.add(QStringLiteral("app-calendar"), QStringLiteral("year-list-open"),
             [] { return calendar(QDate(1000, 1, 1), QDate(2026, 1, 20), true); });
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("date"),
             [] { return dialog(mode(AppDateTimePickerMode::date), 600); });
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("time"),
             [] { return dialog(mode(AppDateTimePickerMode::time), 600); });
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("date-time-wide"),
             [] { return dialog(mode(AppDateTimePickerMode::dateTime), 600); });
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("date-time-narrow"),
             [] { return dialog(mode(AppDateTimePickerMode::dateTime), 360); });
    // Repeats the steps of dialog() because the shortcut must be pressed on the finished picker,
    // yet before its size is fixed.
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("permanent-chosen"), [] {
        auto *picker = new AppDateTimePickerDialog(expiry());
        picker->setAvailableWidth(600);
        picker->pressShortcut(QStringLiteral("永久"));
        picker->setFixedSize(picker->sizeHint());
        return picker;
    });
    // The range admits days from 5 January on, while max ends on 1 January, so no day satisfies
    // both.
    page.add(QStringLiteral("app-date-time-picker"), QStringLiteral("no-selectable-day"), [] {
        AppDateTimePickerOptions options = expiry();
        options.max = wall(2026, 1, 1);
        return dialog(options, 600);
    });
}
