/*
 * Checks the calendar's date arithmetic, its step buttons, day grid and year and month lists. The
 * static helpers are tested directly with tables, and the rest runs in a real window where clicks
 * go through callbacks. The calendar does not keep a choice by itself: it proposes a day, the
 * owner records it and passes it back in the options, and the calendar then shows it. Tests that
 * click several times rely on this round trip, and on picked days and navigation steps being
 * reported through separate callbacks.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/dates/calendar_dropdown.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/root_navigator.h"
#include "foundation/ui/ui_metrics.h"
#include "support/keys.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The calendar's owner: it keeps the selected day and passes it back after
// every callback, as the date-time picker does.
struct CalendarWindow
{
    // The callbacks set here capture this, so the object has to stay where it was built. The
    // options are complete before the calendar is made from them.
    CalendarWindow(QDate first, QDate last, QDate selected, QDate today, bool showSelection = true)
        : root(std::make_unique<QWidget>())
    {
        root->resize(600, 500);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        auto *home = new QWidget;
        auto *column = new QVBoxLayout(home);
        options.firstDate = first;
        options.lastDate = last;
        options.selectedDate = selected;
        options.today = today;
        options.showSelection = showSelection;
        options.onSelected = [this](QDate day) {
            selections.append(day);
            pass(day);
        };
        options.onNavigated = [this](QDate day) {
            navigations.append(day);
            pass(day);
        };
        calendar = new AppCalendar(options);
        // The height follows the text scale in force at this moment, so a test that changes the
        // scale must do so before building the window.
        calendar->setFixedSize(280, calendarHeight(calendarTextScale()));
        column->addWidget(calendar);
        column->addStretch(1);
        navigator->setHome(home);
        root->show();
        QApplication::setActiveWindow(root.get());
        // A window that does not become active gives a warning and the test goes on; a later check
        // on the focus would then fail.
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    // Runs inside the calendar's own callback, so the calendar has to cope with new options while
    // it is still handling a click.
    void pass(QDate day)
    {
        options.selectedDate = day;
        calendar->setOptions(options);
    }

    // Gives null when no visible button has the key, which the tests use to show that a day or a
    // list row is absent.
    AppButton *button(const QString &key) const { return visibleByKey<AppButton>(root.get(), key); }
    AppButton *day(int number) const { return button(QStringLiteral("app-date-day-%1").arg(number)); }

    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    AppCalendar *calendar = nullptr;
    AppCalendarOptions options;
    // Records days picked in the grid apart from days reached by steps or lists, so a test can see
    // which callback ran.
    QList<QDate> selections;
    QList<QDate> navigations;
};

// The widest range used here. From 1000 to 9999 it spans 9000 years, the number the year list is
// checked against.
const QDate earliest(1000, 1, 1);
const QDate latest(9999, 12, 31);

} // namespace

class AppCalendarTest : public QObject
{
    Q_OBJECT

private slots:
    void clampDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("inside") << QDate(2026, 3, 4) << QDate(2026, 3, 4);
        QTest::newRow("before") << QDate(2025, 12, 31) << QDate(2026, 1, 1);
        QTest::newRow("after") << QDate(2027, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("first day") << QDate(2026, 1, 1) << QDate(2026, 1, 1);
        QTest::newRow("last day") << QDate(2026, 12, 31) << QDate(2026, 12, 31);
    }
    void clampDate()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, expected);
        QCOMPARE(clampCalendarDate(date, QDate(2026, 1, 1), QDate(2026, 12, 31)), expected);
    }

    // Only the day is compared with the limits. 31 January at 23:59:59 stays as it is although the
    // last limit says 08:00, and a time before the range becomes midnight of the first day, not
    // its 15:00.
    void clampDateTimeKeepsTheTimeInside()
    {
        const QDateTime first(QDate(2026, 1, 1), QTime(15, 0), Qt::UTC);
        const QDateTime last(QDate(2026, 1, 31), QTime(8, 0), Qt::UTC);
        const QDateTime inside(QDate(2026, 1, 31), QTime(23, 59, 59), Qt::UTC);
        QCOMPARE(clampCalendarDate(inside, first, last), inside);
        const QDateTime before(QDate(2025, 12, 31), QTime(12, 0), Qt::UTC);
        QCOMPARE(clampCalendarDate(before, first, last), QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    }

    void height_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expected");
        // The values fit 36 + 248 × scale: 284 at 1.0, 36 + 372 = 408 at 1.5 and 36 + 496 = 532 at
        // 2.0. The day area grows with the text while 36 pixels stay fixed.
        QTest::newRow("normal") << 1.0 << 284;
        QTest::newRow("half again") << 1.5 << 408;
        QTest::newRow("double") << 2.0 << 532;
    }
    void height()
    {
        QFETCH(double, scale);
        QFETCH(int, expected);
        QCOMPARE(calendarHeight(scale), expected);
    }

    void navigate_data()
    {
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("expected");
        // The day is kept where the target month has it and otherwise falls to that month's last
        // day, so 31 January goes to 29 February in 2024 and to the 28th in 2025.
        QTest::newRow("leap February") << QDate(2024, 1, 31) << earliest << 2024 << 2 << QDate(2024, 2, 29);
        QTest::newRow("plain February") << QDate(2025, 1, 31) << earliest << 2025 << 2 << QDate(2025, 2, 28);
        // 2100 divides by 100 but not by 400 and so is no leap year, while 2000 is one.
        QTest::newRow("century not leap") << QDate(2100, 1, 31) << earliest << 2100 << 2 << QDate(2100, 2, 28);
        QTest::newRow("400 years leap") << QDate(2000, 1, 31) << earliest << 2000 << 2 << QDate(2000, 2, 29);
        // A month outside 1 to 12 carries into the neighbouring year: month 13 of 2024 is January
        // 2025, and month 0 is December 2023.
        QTest::newRow("past December") << QDate(2024, 12, 15) << earliest << 2024 << 13 << QDate(2025, 1, 15);
        QTest::newRow("before January") << QDate(2024, 1, 15) << earliest << 2024 << 0 << QDate(2023, 12, 15);
        // 15 March 2024 lies before the first allowed day, so the target moves forward to 10 June.
        QTest::newRow("clamped to the first day")
            << QDate(2025, 3, 15) << QDate(2024, 6, 10) << 2024 << 3 << QDate(2024, 6, 10);
    }
    void navigate()
    {
        QFETCH(QDate, selected);
        QFETCH(QDate, first);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QDate, expected);
        QCOMPARE(AppCalendar::navigateTarget(selected, first, latest, year, month), expected);
    }

    void steps_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QList<bool>>("enabled"); // -12, -1, +1, +12
        // Twelve months back from March 2025 is March 2024, before the range begins, yet the step
        // stays enabled because an earlier month is still allowed and the target gets clamped.
        QTest::newRow("year back into the first year")
            << QDate(2025, 3, 1) << QDate(2024, 6, 10) << latest << QList<bool>{true, true, true, true};
        // Months decide here, not days: the 20th is later than the first day, but no earlier month
        // is left to go to.
        QTest::newRow("first month") << QDate(2024, 6, 20) << QDate(2024, 6, 10) << latest
                                     << QList<bool>{false, false, true, true};
        QTest::newRow("one day only") << QDate(2026, 1, 5) << QDate(2026, 1, 5) << QDate(2026, 1, 5)
                                      << QList<bool>{false, false, false, false};
        // A reversed range holds no day at all, so no step is offered in either direction.
        QTest::newRow("first after last") << QDate(2026, 1, 5) << QDate(2026, 3, 1) << QDate(2026, 1, 1)
                                          << QList<bool>{false, false, false, false};
        // One day in January 2027 is enough to enable both forward steps from December 2026, the
        // year step included.
        QTest::newRow("last month of the range") << QDate(2026, 12, 3) << earliest << QDate(2027, 1, 1)
                                                 << QList<bool>{true, true, true, true};
    }
    void steps()
    {
        QFETCH(QDate, shown);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QList<bool>, enabled);
        const QList<int> months{-12, -1, 1, 12};
        // Both lists run in the order -12, -1, +1, +12, so an index pairs a step with its expected
        // state.
        for (qsizetype index = 0; index < months.size(); ++index)
            QCOMPARE(AppCalendar::stepEnabled(shown, months.at(index), first, last), enabled.at(index));
    }

    void stepButtonsProposeTheClampedDay()
    {
        CalendarWindow window(QDate(2024, 6, 10), latest, QDate(2025, 3, 31), QDate(2025, 3, 1));
        QCOMPARE(window.button("app-date-previous-year")->toolTip(), QStringLiteral("上一年"));
        QTest::mouseClick(window.button("app-date-next-month"), Qt::LeftButton);
        // 31 March has no match in April, so the proposed day is the 30th.
        QCOMPARE(window.navigations, QList<QDate>{QDate(2025, 4, 30)});
        QTest::mouseClick(window.button("app-date-previous-year"), Qt::LeftButton);
        // Starts from the day just passed back: 30 April 2025 less a year is 30 April 2024, which
        // is clamped to 10 June 2024.
        QCOMPARE(window.navigations.last(), QDate(2024, 6, 10));
        // In the first month both backward steps stop.
        QVERIFY(!window.button("app-date-previous-month")->isEnabled());
        QVERIFY(!window.button("app-date-previous-year")->isEnabled());
        QTest::mouseClick(window.button("app-date-previous-month"), Qt::LeftButton);
        // The click on the disabled button adds nothing, so the two earlier steps remain the only
        // entries.
        QCOMPARE(window.navigations.size(), 2);
        QVERIFY(window.selections.isEmpty());
    }

    void weeksStartOnMonday_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("blanks");
        // The blanks are the days from Monday to the first of the month: six for a Sunday, none
        // for a Monday, three for a Thursday.
        QTest::newRow("first day a Sunday") << QDate(2026, 2, 1) << 6;
        QTest::newRow("first day a Monday") << QDate(2025, 12, 1) << 0;
        QTest::newRow("first day a Thursday") << QDate(2026, 1, 1) << 3;
    }
    void weeksStartOnMonday()
    {
        QFETCH(QDate, month);
        QFETCH(int, blanks);
        QCOMPARE(AppCalendar::leadingBlanks(month), blanks);
        CalendarWindow window(earliest, latest, month, month);
        // Turns the button's centre into a column from 0 to 6 by whole-number division. In an area
        // 280 wide, a centre at 140 gives 140 × 7 / 280 = 3, the Thursday column.
        const int column = window.day(1)->geometry().center().x() * 7 / window.day(1)->parentWidget()->width();
        QCOMPARE(column, blanks);
        QVERIFY(window.day(month.daysInMonth()));
        // Days of the next month are not filled in after the last one.
        QVERIFY(!window.day(month.daysInMonth() + 1));
    }

    void daysCarryKeysLabelsAndLooks()
    {
        // One month shows four cases: the 2nd lies before the range, the 5th is selected, the 8th
        // is today and the 20th is an ordinary day.
        CalendarWindow window(QDate(2026, 1, 3), latest, QDate(2026, 1, 5), QDate(2026, 1, 8));
        const ColorScheme &colors = AppPalette::of(window.calendar).colors;
        AppButton *selected = window.day(5);
        QCOMPARE(selected->text(), QStringLiteral("5"));
        QCOMPARE(selected->accessibleName(), QStringLiteral("2026年1月5日"));
        QVERIFY(selected->isChecked());
        QCOMPARE(selected->look().foreground, colors.onPrimary);
        QCOMPARE(selected->look().background, colors.primary);
        AppButton *today = window.day(8);
        QVERIFY(!today->isChecked());
        QCOMPARE(today->look().foreground, colors.primary);
        // Today gets an outline and coloured text but no check mark, which keeps it apart from the
        // selected day.
        QCOMPARE(today->look().border, withOpacity(colors.primary, 0.6));
        AppButton *disabled = window.day(2);
        QVERIFY(!disabled->isEnabled());
        QCOMPARE(disabled->look().foreground, withOpacity(colors.onSurface, 0.3));
        AppButton *plain = window.day(20);
        QCOMPARE(plain->look().foreground, colors.onSurface);
        QCOMPARE(plain->look().border.alpha(), 0);
        QCOMPARE(window.button("app-date-year")->text(), QStringLiteral("2026"));
        // The month is padded to two digits; the year is shown as it is.
        QCOMPARE(window.button("app-date-month")->text(), QStringLiteral("01"));
    }

    void tappingDays()
    {
        CalendarWindow window(QDate(2026, 1, 3), latest, QDate(2026, 1, 5), QDate(2026, 1, 8));
        QTest::mouseClick(window.day(2), Qt::LeftButton);
        QVERIFY(window.selections.isEmpty());
        QTest::mouseClick(window.day(20), Qt::LeftButton);
        QCOMPARE(window.selections, QList<QDate>{QDate(2026, 1, 20)});
        QVERIFY(window.navigations.isEmpty());
        // The mark moves because the owner passed the new day back after the callback.
        QVERIFY(window.day(20)->isChecked());
        QVERIFY(!window.day(5)->isChecked());
    }

    // With showSelection off, neither the selected day nor today stands out, but a tap still
    // reports its day.
    void withoutSelectionNothingIsMarked()
    {
        CalendarWindow window(earliest, latest, QDate(2026, 1, 5), QDate(2026, 1, 8), false);
        const ColorScheme &colors = AppPalette::of(window.calendar).colors;
        QVERIFY(!window.day(5)->isChecked());
        QCOMPARE(window.day(5)->look().background.alpha(), 0);
        QCOMPARE(window.day(8)->look().foreground, colors.onSurface);
        QCOMPARE(window.day(8)->look().border.alpha(), 0);
        QTest::mouseClick(window.day(8), Qt::LeftButton);
        QCOMPARE(window.selections, QList<QDate>{QDate(2026, 1, 8)});
    }

    void yearListOpensAroundTheCurrentYear()
    {
        CalendarWindow window(earliest, latest, QDate(2026, 5, 31), QDate(2026, 5, 31));
        CalendarDropdown *years = window.calendar->yearDropdown();
        QCOMPARE(years->count(), 9000);
        QCOMPARE(years->visibleRows(), 7);
        QTest::mouseClick(window.button("app-date-year"), Qt::LeftButton);
        auto *list = visibleByKey<FixedRowList>(window.root.get(), "app-date-year-options");
        QVERIFY(list);
        QCOMPARE(list->height(), 7 * list->rowHeight());
        // 2026 is row 1026 counted from 1000. Starting three rows earlier, at row 1023, puts it in
        // the middle of the seven visible rows, which then run from 2023 to 2029.
        QCOMPARE(list->offset(), (2026 - 1000 - 3) * list->rowHeight());
        AppButton *current = window.button("app-date-year-2026");
        QVERIFY(current);
        QCOMPARE(current->mapTo(list, QPoint(0, 0)).y(), 3 * list->rowHeight());
        // The current year takes the focus when the list opens, so the keyboard starts from there.
        QVERIFY(current->hasFocus());
        QVERIFY(window.button("app-date-year-2023"));
        QVERIFY(window.button("app-date-year-2029"));
        QVERIFY(!window.button("app-date-year-2030"));
        // Only the rows in view exist.
        QVERIFY(list->builtRows() <= 8);
        QTest::mouseClick(window.button("app-date-year-2024"), Qt::LeftButton);
        QVERIFY(!visibleByKey(window.root.get(), "app-date-year-options"));
        // The month and day are kept when the year changes, as 2024 also has a 31 May, and the
        // choice counts as navigation.
        QCOMPARE(window.navigations, QList<QDate>{QDate(2024, 5, 31)});
        QCOMPARE(window.button("app-date-year")->text(), QStringLiteral("2024"));
    }

    void listStartsAtItsEnds_data()
    {
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<int>("startRow");
        // Three rows above the current year would start before the list for 1000 and 1001, so the
        // start stops at 0. For 9999 it would be row 8996, but the last start that fills seven
        // rows is 9000 - 7 = 8993.
        QTest::newRow("first year") << QDate(1000, 1, 1) << 0;
        QTest::newRow("second year") << QDate(1001, 1, 1) << 0;
        QTest::newRow("last year") << QDate(9999, 1, 1) << 9000 - 7;
    }
    void listStartsAtItsEnds()
    {
        QFETCH(QDate, selected);
        QFETCH(int, startRow);
        CalendarWindow window(earliest, latest, selected, selected);
        QCOMPARE(window.calendar->yearDropdown()->startRow(), startRow);
    }

    // The months on offer depend on the year shown: 2024 begins in June with the first day, and
    // 2025 ends in March with the last.
    void monthListFollowsTheRange()
    {
        CalendarWindow window(QDate(2024, 6, 10), QDate(2025, 3, 5), QDate(2024, 8, 1), QDate(2024, 8, 1));
        CalendarDropdown *months = window.calendar->monthDropdown();
        QCOMPARE(months->smallest(), 6);
        QCOMPARE(months->largest(), 12);
        QTest::mouseClick(window.button("app-date-month"), Qt::LeftButton);
        QVERIFY(visibleByKey(window.root.get(), "app-date-month-options"));
        QVERIFY(!window.button("app-date-month-5"));
        QCOMPARE(window.button("app-date-month-6")->text(), QStringLiteral("06"));
        QTest::mouseClick(window.button("app-date-month-12"), Qt::LeftButton);
        QCOMPARE(window.navigations, QList<QDate>{QDate(2024, 12, 1)});
        QTest::mouseClick(window.button("app-date-year"), Qt::LeftButton);
        QTest::mouseClick(window.button("app-date-year-2025"), Qt::LeftButton);
        // 2024-12-01 moved to 2025 lands after the last day and is clamped.
        QCOMPARE(window.navigations.last(), QDate(2025, 3, 5));
        // The pointer taken at the start is used again, so this also relies on the calendar
        // updating its dropdown and not replacing it.
        QCOMPARE(months->smallest(), 1);
        QCOMPARE(months->largest(), 3);
    }

    void oneDayRange()
    {
        const QDate today(2026, 1, 5);
        CalendarWindow window(today, today, today, today);
        QCOMPARE(window.calendar->yearDropdown()->count(), 1);
        QCOMPARE(window.calendar->monthDropdown()->count(), 1);
        // With a single day there is no other month or year to step to, so all four buttons are
        // disabled.
        for (const char *key : {"app-date-previous-year", "app-date-previous-month", "app-date-next-month",
                                "app-date-next-year"})
            QVERIFY(!window.button(key)->isEnabled());
        QVERIFY(window.day(5)->isEnabled());
        QVERIFY(!window.day(4)->isEnabled());
        QVERIFY(!window.day(6)->isEnabled());
    }

    // The open list must disappear together with the calendar that opened it. The window is
    // searched from its root, so a list left behind outside the calendar would be found.
    void destroyedWithTheListOpen()
    {
        CalendarWindow window(earliest, latest, QDate(2026, 5, 31), QDate(2026, 5, 31));
        QTest::mouseClick(window.button("app-date-year"), Qt::LeftButton);
        QVERIFY(visibleByKey(window.root.get(), "app-date-year-options"));
        // The window's calendar pointer dangles from here on, so nothing that passes options to it
        // may run afterwards.
        delete window.calendar;
        // Carries out pending deleteLater() calls now, so that a list which is only scheduled for
        // deletion is gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!visibleByKey(window.root.get(), "app-date-year-options"));
    }

    void dayAreaFollowsTheTextScale_data()
    {
        QTest::addColumn<double>("textScale");
        QTest::addColumn<int>("cell");
        QTest::newRow("normal") << 1.0 << 32;
        QTest::newRow("double") << 2.0 << 64;
        // The calendar limits the scale to the range from 1 to 2, so 3.0 gives the cells of 2.0
        // and 0.5 those of 1.0.
        QTest::newRow("clamped above") << 3.0 << 64;
        QTest::newRow("clamped below") << 0.5 << 32;
    }
    void dayAreaFollowsTheTextScale()
    {
        QFETCH(double, textScale);
        QFETCH(int, cell);
        UiMetrics::instance().setTextScale(textScale);
        CalendarWindow window(earliest, latest, QDate(2026, 1, 5), QDate(2026, 1, 8));
        // The sizes are read first and compared last, because a failing comparison leaves the
        // function at once and would skip the reset of the shared text scale.
        const QSize size = window.day(5)->size();
        const int area = window.day(5)->parentWidget()->height();
        UiMetrics::instance().setTextScale(1);
        QCOMPARE(size, QSize(cell, cell));
        // The area is 248 high for cells of 32 and grows in step with them: 248 × 64 / 32 = 496
        // for cells of 64.
        QCOMPARE(area, 248 * cell / 32);
    }

    // A reversed range must leave the calendar visible but inert: the month is still drawn, with
    // every day and step disabled and both lists empty.
    void firstDayAfterLastDay()
    {
        CalendarWindow window(QDate(2026, 3, 1), QDate(2026, 1, 1), QDate(2026, 2, 10), QDate(2026, 2, 10));
        for (int day = 1; day <= 28; ++day)
            QVERIFY(!window.day(day)->isEnabled());
        for (const char *key : {"app-date-previous-year", "app-date-previous-month", "app-date-next-month",
                                "app-date-next-year"})
            QVERIFY(!window.button(key)->isEnabled());
        QCOMPARE(window.calendar->yearDropdown()->count(), 0);
        QCOMPARE(window.calendar->monthDropdown()->count(), 0);
        QVERIFY(!window.button("app-date-year")->isEnabled());
        // Opens the list by a direct call, past the disabled button, to show that an empty list
        // stays closed even then.
        window.calendar->yearDropdown()->openList();
        QVERIFY(!visibleByKey(window.root.get(), "app-date-year-options"));
        QVERIFY(window.navigations.isEmpty() && window.selections.isEmpty());
    }
};

// Supplies main() and runs the slots above; the generated moc code follows because the test class
// is declared in this .cpp file.
QTEST_MAIN(AppCalendarTest)
#include "tst_app_calendar.moc"
