/*
 * Tests the date and time picker dialog: its selectable days, its clamping of the time, its
 * shortcuts, its layout and the answer it gives. Some tests build the dialog directly from options
 * and query it. Others open it through PickerWindow, click widgets found by key, and pass the
 * pending task to runTask to get the answer. Each set of options carries the constant now, so the
 * results do not depend on the day of the run.
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/app_calendar.h"
#include "foundation/components/dates/app_date_time_picker_dialog.h"
#include "foundation/components/dates/time_column.h"
#include "foundation/components/panels/fixed_row_list.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"
#include "support/task_runner.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace quorvine::foundation;
using namespace quorvine::testing;

using OptionalDateTime = std::optional<QDateTime>;
// The test tables store their cells as QVariant, so the types used as columns are made known to
// the meta-type system.
Q_DECLARE_METATYPE(OptionalDateTime)
Q_DECLARE_METATYPE(AppDateRange)
Q_DECLARE_METATYPE(AppDateTimePickerMode)

namespace {

// Builds times in UTC, where no daylight saving change can skip or repeat an hour, so the fields
// given are the fields read back.
QDateTime wall(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// Today is therefore 5 January 2026 throughout. The odd time matters: hour, minute and second are
// all non-zero, so a field that was reset instead of taken from now shows up.
const QDateTime now = wall(2026, 1, 5, 14, 30, 20);

// The console's window: a navigator over a home page that opens the picker.
struct PickerWindow
{
    explicit PickerWindow(int width = 900)
        : root(std::make_unique<QWidget>())
    {
        root->resize(width, 900);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        // The pickers are opened with home as their context widget, so it must sit inside the
        // navigator first.
        navigator->setHome(home);
        root->show();
        QApplication::setActiveWindow(root.get());
        // An inactive window gives a warning and the test goes on.
        if (!QTest::qWaitForWindowActive(root.get()))
            qWarning("window not active");
    }

    // Looks the dialog up afresh on each call, so a null result after confirming shows that it has
    // closed.
    AppDateTimePickerDialog *dialog() const
    {
        return visibleByKey<AppDateTimePickerDialog>(root.get(), "app-date-time-dialog");
    }
    AppButton *button(const QString &key) const { return visibleByKey<AppButton>(root.get(), key); }
    QLabel *summary() const { return visibleByKey<QLabel>(root.get(), "app-date-time-summary"); }
    FixedRowList *list(const QString &column) const
    {
        return visibleByKey<FixedRowList>(root.get(), QStringLiteral("app-date-time-%1-list").arg(column));
    }
    AppButton *row(const QString &column, int number) const
    {
        return button(QStringLiteral("app-date-time-%1-%2").arg(column).arg(number));
    }
    // Scrolls a column to `number` as the wheel would, and taps it.
    void choose(const QString &column, int number) const
    {
        FixedRowList *rows = list(column);
        // A row in full view is tapped without scrolling, which visibleRowDoesNotMoveTheList
        // relies on. Otherwise the row is brought third from the top: for 45 the offset is 43
        // rows, with 43 and 44 above it.
        if (!rows->rowWhollyVisible(number))
            rows->setOffset((number - 2) * TimeColumn::rowHeight);
        QTest::mouseClick(row(column, number), Qt::LeftButton);
    }

    std::unique_ptr<QWidget> root;
    RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
};

// The payment-time picker of a finance flow.
AppDateTimePickerOptions paymentTime()
{
    AppDateTimePickerOptions options;
    options.headerTitle = QStringLiteral("选择支付时间");
    options.mode = AppDateTimePickerMode::dateTime;
    options.range = AppDateRange::onOrBeforeToday;
    options.firstDate = wall(2000, 1, 1);
    // Later than max on purpose: 15:00:00 against 14:30:20, so the dialog has to open with the
    // time already held to max.
    options.initial = wall(2026, 1, 5, 15, 0, 0);
    options.now = now;
    options.max = now;
    return options;
}

// The expiry of a module grant: today or later, or "永久".
AppDateTimePickerOptions grantExpiry()
{
    AppDateTimePickerOptions options;
    options.mode = AppDateTimePickerMode::date;
    options.range = AppDateRange::onOrAfterToday;
    // No initial value is given, so the selection starts at today.
    options.now = now;
    options.showSummary = false;
    // The three entries cover the three cases: no date at all, a day in range, and a day before
    // today that the range rules out.
    options.shortcuts = {{QStringLiteral("永久"), std::nullopt},
                         {QStringLiteral("明天"), QDate(2026, 1, 6)},
                         {QStringLiteral("去年"), QDate(2025, 1, 6)}};
    return options;
}

QString timeOf(const AppDateTimePickerDialog *dialog)
{
    return dialog->currentValue().time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

class DateTimePickerTest : public QObject
{
    Q_OBJECT

private slots:
    // The first day is the later of the range's start and firstDate; the last day is the earlier
    // of the range's end and max. With today at 5 January and firstDate at 1 February, the first
    // day is 1 February.
    void bounds_data()
    {
        QTest::addColumn<AppDateRange>("range");
        QTest::addColumn<OptionalDateTime>("first");
        QTest::addColumn<OptionalDateTime>("max");
        QTest::addColumn<QDate>("expectedFirst");
        QTest::addColumn<QDate>("expectedLast");
        QTest::addColumn<bool>("dates");
        const OptionalDateTime none;
        const QDate today(2026, 1, 5);
        // With nothing to limit them, the days run over the years 1000 to 9999.
        QTest::newRow("no rule") << AppDateRange::any << none << none << QDate(1000, 1, 1) << QDate(9999, 12, 31)
                                 << true;
        QTest::newRow("from today") << AppDateRange::onOrAfterToday << none << none << today << QDate(9999, 12, 31)
                                    << true;
        QTest::newRow("until today") << AppDateRange::onOrBeforeToday << none << none << QDate(1000, 1, 1) << today
                                     << true;
        // The 9 o'clock in firstDate must not matter: only its day sets the bound.
        QTest::newRow("own first day") << AppDateRange::any << OptionalDateTime(wall(2000, 1, 1, 9)) << none
                                       << QDate(2000, 1, 1) << QDate(9999, 12, 31) << true;
        QTest::newRow("first day after today") << AppDateRange::onOrAfterToday << OptionalDateTime(wall(2026, 2, 1))
                                               << none << QDate(2026, 2, 1) << QDate(9999, 12, 31) << true;
        QTest::newRow("max limits the last day") << AppDateRange::any << none << OptionalDateTime(wall(2026, 3, 1, 8))
                                                 << QDate(1000, 1, 1) << QDate(2026, 3, 1) << true;
        // The bounds cross here: the first day is the 5th and the last is the 4th. Both are still
        // reported as they are, and hasDates is what tells that no day lies between them.
        QTest::newRow("max before today from today")
            << AppDateRange::onOrAfterToday << none << OptionalDateTime(wall(2026, 1, 4, 23, 59, 59)) << today
            << QDate(2026, 1, 4) << false;
    }
    void bounds()
    {
        QFETCH(AppDateRange, range);
        QFETCH(OptionalDateTime, first);
        QFETCH(OptionalDateTime, max);
        QFETCH(QDate, expectedFirst);
        QFETCH(QDate, expectedLast);
        QFETCH(bool, dates);
        AppDateTimePickerOptions options;
        options.mode = AppDateTimePickerMode::date;
        options.range = range;
        options.firstDate = first;
        options.max = max;
        options.now = now;
        AppDateTimePickerDialog dialog(options);
        QCOMPARE(dialog.today(), QDate(2026, 1, 5));
        QCOMPARE(dialog.firstDay(), expectedFirst);
        QCOMPARE(dialog.lastDay(), expectedLast);
        QCOMPARE(dialog.hasDates(), dates);
        // With no day to select there is nothing to confirm.
        QCOMPARE(dialog.confirmButton()->isEnabled(), dates);
    }

    void initialSelection_data()
    {
        QTest::addColumn<AppDateTimePickerMode>("mode");
        QTest::addColumn<OptionalDateTime>("initial");
        QTest::addColumn<OptionalDateTime>("max");
        QTest::addColumn<QDateTime>("expected");
        const OptionalDateTime none;
        // Without an initial value the result is today at midnight, not the current time 14:30:20.
        QTest::newRow("no initial") << AppDateTimePickerMode::dateTime << none << none << wall(2026, 1, 5);
        QTest::newRow("initial time") << AppDateTimePickerMode::dateTime << OptionalDateTime(wall(2025, 7, 1, 9, 5))
                                      << none << wall(2025, 7, 1, 9, 5);
        QTest::newRow("date mode drops the time")
            << AppDateTimePickerMode::date << OptionalDateTime(wall(2025, 7, 1, 9, 5)) << none << wall(2025, 7, 1);
        // The day is clamped from 1 February to 5 January first. The time 10:00 is then before
        // max's 14:30:20 and stays.
        QTest::newRow("initial after max is clamped")
            << AppDateTimePickerMode::dateTime << OptionalDateTime(wall(2026, 2, 1, 10)) << OptionalDateTime(now)
            << wall(2026, 1, 5, 10);
        // 14:45:00 is past 14:30:20, so the whole time of max is taken. Holding each field by
        // itself would give 14:30:00, since second 0 is already below 20.
        QTest::newRow("all three fields of max")
            << AppDateTimePickerMode::dateTime << OptionalDateTime(wall(2026, 1, 5, 14, 45, 0))
            << OptionalDateTime(now) << now;
        // Max limits the time on its own day alone, so 23:00 on the day before is allowed.
        QTest::newRow("earlier day keeps its time")
            << AppDateTimePickerMode::dateTime << OptionalDateTime(wall(2026, 1, 4, 23, 0, 0))
            << OptionalDateTime(now) << wall(2026, 1, 4, 23);
        // Only the day is moved up to firstDate; the 8 o'clock of the initial value survives.
        QTest::newRow("before the first day") << AppDateTimePickerMode::dateTime
                                              << OptionalDateTime(wall(1999, 5, 5, 8)) << none << wall(2000, 1, 1, 8);
    }
    void initialSelection()
    {
        QFETCH(AppDateTimePickerMode, mode);
        QFETCH(OptionalDateTime, initial);
        QFETCH(OptionalDateTime, max);
        QFETCH(QDateTime, expected);
        AppDateTimePickerOptions options;
        options.mode = mode;
        options.firstDate = wall(2000, 1, 1);
        options.initial = initial;
        options.max = max;
        options.now = now;
        AppDateTimePickerDialog dialog(options);
        QCOMPARE(dialog.currentValue(), expected);
        // QDateTime compares instants, so equal values could still differ in time spec; that is
        // checked separately.
        QCOMPARE(dialog.currentValue().timeSpec(), Qt::UTC);
    }

    void timeIsHeldToMax()
    {
        PickerWindow window;
        auto pending = showAppDateTimePicker(window.home, paymentTime());
        AppDateTimePickerDialog *dialog = window.dialog();
        QVERIFY(dialog);
        // The initial 15:00:00 was cut to max as the dialog opened.
        QCOMPARE(dialog->currentValue(), now);
        QCOMPARE(window.summary()->text(), QStringLiteral("2026-01-05 14:30:20"));
        for (int hour = 0; hour < 24; ++hour)
            QCOMPARE(dialog->hourEnabled(hour), hour <= 14);
        // The minute limit depends on the selected hour. It is 14 here, the hour of max, so
        // minutes after 30 are off.
        for (int minute = 0; minute < 60; ++minute)
            QCOMPARE(dialog->minuteEnabled(minute), minute <= 30);
        QVERIFY(window.row("hour", 14)->isEnabled());
        QVERIFY(!window.row("hour", 15)->isEnabled());
        // Tapping a disabled row must leave the selection alone.
        QTest::mouseClick(window.row("hour", 15), Qt::LeftButton);
        QCOMPARE(timeOf(dialog), QStringLiteral("14:30:20"));

        // Hour 13 is before the hour of max, which frees all minutes, so 45 can be chosen next.
        // The second stays at 20.
        window.choose("hour", 13);
        window.choose("minute", 45);
        QCOMPARE(timeOf(dialog), QStringLiteral("13:45:20"));
        QVERIFY(window.row("minute", 45)->isChecked());
        // Back to the hour of max: the three fields of max together.
        window.choose("hour", 14);
        // Keeping minute 45 would give 14:45:20, which is past max.
        QCOMPARE(timeOf(dialog), QStringLiteral("14:30:20"));
        // The minute column had scrolled to 45; 30 is out of view, so it jumps.
        QCOMPARE(window.list("minute")->offset(), 28 * TimeColumn::rowHeight);
        // The offset of 28 rows checked above is 30 - 2, the usual third place from the top.
        QVERIFY(window.row("minute", 30)->isChecked());

        // Yesterday: every row is enabled again and the time stays.
        QTest::mouseClick(window.button("app-date-day-4"), Qt::LeftButton);
        // 14:30:20 was the limit on the 5th, and it is kept as an ordinary time on the 4th.
        QCOMPARE(dialog->currentValue(), wall(2026, 1, 4, 14, 30, 20));
        QVERIFY(window.row("hour", 14)->isEnabled());
        window.choose("hour", 23);
        QCOMPARE(timeOf(dialog), QStringLiteral("23:30:20"));
        // Moving to an earlier day frees the hours but not the days: the 6th is still after today.
        QVERIFY(!window.button("app-date-day-6")->isEnabled());

        QTest::mouseClick(window.button("app-date-time-confirm"), Qt::LeftButton);
        // The task gives the value in force at the moment of confirming, and the dialog is gone
        // afterwards.
        const std::optional<QDateTime> result = runTask(std::move(pending));
        QCOMPARE(result, std::optional<QDateTime>(wall(2026, 1, 4, 23, 30, 20)));
        QVERIFY(!window.dialog());
    }

    void visibleRowDoesNotMoveTheList()
    {
        PickerWindow window;
        auto pending = showAppDateTimePicker(window.home, paymentTime());
        FixedRowList *hours = window.list("hour");
        // The selected hour is 14, held from 15, and 14 - 2 = 12 rows are scrolled off.
        QCOMPARE(hours->offset(), 12 * TimeColumn::rowHeight);
        window.choose("hour", 13);
        // Hour 13 is the second row in view at this offset, so selecting it must not scroll the
        // column.
        QCOMPARE(hours->offset(), 12 * TimeColumn::rowHeight);
        QTest::mouseClick(window.button("app-dialog-close"), Qt::LeftButton);
        // Closing with the header button gives an empty result, even though a time had been
        // chosen.
        QCOMPARE(runTask(std::move(pending)), std::optional<QDateTime>());
    }

    void columnsOpenWithTheRowThirdFromTheTop_data()
    {
        QTest::addColumn<QDateTime>("initial");
        QTest::addColumn<QList<int>>("offsets"); // in rows
        // Each offset is the value less two: 12, 30 and 45 give 10, 28 and 43.
        QTest::newRow("midday") << wall(2026, 1, 3, 12, 30, 45) << QList<int>{10, 28, 43};
        // Values 0 and 1 would need a negative offset, so the list stays at its start.
        QTest::newRow("midnight") << wall(2026, 1, 3, 0, 1, 0) << QList<int>{0, 0, 0};
        // The end of a list cannot put its last rows third from the top.
        QTest::newRow("last rows") << wall(2026, 1, 3, 23, 59, 59) << QList<int>{-1, -1, -1};
    }
    void columnsOpenWithTheRowThirdFromTheTop()
    {
        QFETCH(QDateTime, initial);
        QFETCH(QList<int>, offsets);
        PickerWindow window;
        AppDateTimePickerOptions options;
        options.initial = initial;
        options.now = now;
        auto pending = showAppDateTimePicker(window.home, options);
        const QStringList columns{"hour", "minute", "second"};
        for (qsizetype index = 0; index < columns.size(); ++index) {
            FixedRowList *list = window.list(columns.at(index));
            // -1 marks the end of the list. The hour column has fewer rows than the other two, so
            // the limit is asked of each list rather than written in the table.
            const int expected = offsets.at(index) < 0 ? list->maxOffset() : offsets.at(index) * TimeColumn::rowHeight;
            QCOMPARE(list->offset(), expected);
        }
        QTest::keyClick(window.dialog(), Qt::Key_Escape);
        // The answer is of no interest, but the task is run to its end while the window still
        // exists.
        runTask(std::move(pending));
    }

    void noDateShortcut()
    {
        PickerWindow window;
        auto pending = showAppDateTimeChoice(window.home, grantExpiry());
        AppDateTimePickerDialog *dialog = window.dialog();
        QVERIFY(dialog);
        // The key of a shortcut ends in its label, so changing a label in grantExpiry means
        // changing the keys here.
        AppButton *permanent = window.button(QStringLiteral("app-date-shortcut-永久"));
        AppButton *tomorrow = window.button(QStringLiteral("app-date-shortcut-明天"));
        AppButton *lastYear = window.button(QStringLiteral("app-date-shortcut-去年"));
        QVERIFY(permanent && tomorrow && lastYear);
        QVERIFY(permanent->isEnabled() && tomorrow->isEnabled());
        // 6 January 2025 is before the first selectable day. The shortcut is still displayed, but
        // disabled.
        QVERIFY(!lastYear->isEnabled());
        QVERIFY(window.button("app-date-day-5")->isChecked());

        QTest::mouseClick(permanent, Qt::LeftButton);
        // The choice of no date is a state beside the selected day. While it is in force no day is
        // marked, and the button's primary type shows the choice.
        QVERIFY(dialog->noDateInForce());
        QCOMPARE(permanent->type(), QStringLiteral("primary"));
        QVERIFY(!window.button("app-date-day-5")->isChecked());
        QVERIFY(!window.summary());

        // A day deselects "永久"; a dated shortcut picks its day.
        QTest::mouseClick(window.button("app-date-day-9"), Qt::LeftButton);
        QVERIFY(!dialog->noDateInForce());
        QCOMPARE(permanent->type(), QStringLiteral("default"));
        QTest::mouseClick(tomorrow, Qt::LeftButton);
        // In date mode the value is the day at midnight.
        QCOMPARE(dialog->currentValue(), wall(2026, 1, 6));
        QCOMPARE(tomorrow->type(), QStringLiteral("primary"));

        QTest::mouseClick(permanent, Qt::LeftButton);
        // A month step keeps the choice of no date.
        QTest::mouseClick(window.button("app-date-next-month"), Qt::LeftButton);
        QVERIFY(dialog->noDateInForce());
        QTest::mouseClick(window.button("app-date-time-confirm"), Qt::LeftButton);
        const std::optional<AppDateTimeChoice> choice = runTask(std::move(pending));
        // Two levels of optional: the outer one is set because the user confirmed, and the inner
        // one is empty because the answer was no date. A plain close leaves the outer one empty.
        QVERIFY(choice);
        QCOMPARE(choice->value, std::optional<QDateTime>());
    }

    void choiceResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<OptionalDateTime>("value");
        // Nothing is picked before confirming, so the answer is the preselected today.
        QTest::newRow("confirmed day") << "confirm" << true << OptionalDateTime(wall(2026, 1, 5));
        QTest::newRow("plain close") << "escape" << false << OptionalDateTime();
    }
    void choiceResults()
    {
        QFETCH(QString, how);
        QFETCH(bool, answered);
        QFETCH(OptionalDateTime, value);
        PickerWindow window;
        auto pending = showAppDateTimeChoice(window.home, grantExpiry());
        // Escape is sent to the confirm button and not to the dialog, so closing must also work
        // while a control inside has the key.
        if (how == "confirm")
            QTest::mouseClick(window.button("app-date-time-confirm"), Qt::LeftButton);
        else
            QTest::keyClick(window.button("app-date-time-confirm"), Qt::Key_Escape);
        const std::optional<AppDateTimeChoice> choice = runTask(std::move(pending));
        QCOMPARE(bool(choice), answered);
        // There is no inner value to compare after a plain close.
        if (choice)
            QCOMPARE(choice->value, value);
    }

    void onConfirmLeavesTheDialogOpen()
    {
        AppDateTimePickerOptions options = grantExpiry();
        QList<OptionalDateTime> confirmed;
        // The callback writes to a local list, which is declared before the dialog and so outlives
        // it.
        options.onConfirm = [&confirmed](std::optional<QDateTime> value) { confirmed.append(value); };
        AppDateTimePickerDialog dialog(options);
        // The same dialog is confirmed twice. The second call can report a new value only if the
        // first did not end the dialog.
        dialog.confirm();
        dialog.pressShortcut(QStringLiteral("永久"));
        dialog.confirm();
        QCOMPARE(confirmed, (QList<OptionalDateTime>{wall(2026, 1, 5), std::nullopt}));
    }

    void noDateShortcutNeedsDaysAfterToday()
    {
        AppDateTimePickerOptions options = grantExpiry();
        // Max falls on today, so today is the last selectable day. No later day exists, and with
        // it the shortcut for no date disappears.
        options.max = wall(2026, 1, 5, 23, 59, 59);
        AppDateTimePickerDialog dialog(options);
        QStringList labels;
        for (const AppDateShortcut &shortcut : dialog.visibleShortcuts())
            labels.append(shortcut.label);
        // Dated shortcuts stay in the list although neither day is selectable now; only the one
        // without a date is withdrawn.
        QCOMPARE(labels, (QStringList{QStringLiteral("明天"), QStringLiteral("去年")}));
        // A shortcut that is not offered must do nothing, even when pressed by its label.
        dialog.pressShortcut(QStringLiteral("永久"));
        QVERIFY(!dialog.noDateInForce());
    }

    void rebuildClearsAChoiceNoLongerOffered()
    {
        AppDateTimePickerDialog dialog(grantExpiry());
        dialog.pressShortcut(QStringLiteral("永久"));
        QVERIFY(dialog.noDateInForce());
        AppDateTimePickerOptions options = grantExpiry();
        options.shortcuts = {{QStringLiteral("明天"), QDate(2026, 1, 6)}};
        // The new options no longer contain the shortcut that is in force, so the choice of no
        // date has to be dropped with it.
        dialog.setOptions(options);
        QVERIFY(!dialog.noDateInForce());
        QVERIFY(!byKey(&dialog, QStringLiteral("app-date-shortcut-永久")));
        auto *tomorrow = byKey<AppButton>(&dialog, QStringLiteral("app-date-shortcut-明天"));
        // This dialog is not shown, so isVisible would be false in any case. isHidden reports
        // whether the button itself was hidden.
        QVERIFY(tomorrow && !tomorrow->isHidden());
        dialog.setOptions(grantExpiry());
        // Offering the shortcut again must not bring the old choice back.
        QVERIFY(!dialog.noDateInForce());
    }

    void summary_data()
    {
        QTest::addColumn<AppDateTimePickerMode>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << AppDateTimePickerMode::date << "2026-01-05";
        QTest::newRow("time") << AppDateTimePickerMode::time << "09:05:00";
        QTest::newRow("date and time") << AppDateTimePickerMode::dateTime << "2026-01-05 09:05:00";
    }
    void summary()
    {
        QFETCH(AppDateTimePickerMode, mode);
        QFETCH(QString, expected);
        AppDateTimePickerOptions options;
        options.mode = mode;
        // Single-digit fields and a zero second show that the text is padded: 09:05:00.
        options.initial = wall(2026, 1, 5, 9, 5, 0);
        options.now = now;
        AppDateTimePickerDialog dialog(options);
        QCOMPARE(dialog.summary(), expected);
        QVERIFY(dialog.summaryShown());
        // The summary must also follow a later setOptions, not just the options given at
        // construction.
        options.showSummary = false;
        dialog.setOptions(options);
        QVERIFY(!dialog.summaryShown());
    }

    void timeMode()
    {
        PickerWindow window;
        AppDateTimePickerOptions options;
        options.mode = AppDateTimePickerMode::time;
        // The day cannot be seen or changed in this mode, but it is carried through: the result is
        // 1 July 2025 with the new time.
        options.initial = wall(2025, 7, 1, 9, 5, 0);
        options.now = now;
        // A shortcut is passed in to show that time mode leaves it out.
        options.shortcuts = {{QStringLiteral("永久"), std::nullopt}};
        auto pending = showAppDateTimePicker(window.home, options);
        QVERIFY(!visibleByKey(window.root.get(), "app-calendar"));
        QVERIFY(!window.button(QStringLiteral("app-date-shortcut-永久")));
        QCOMPARE(window.summary()->text(), QStringLiteral("09:05:00"));
        // With no calendar beside them, the time columns still take the height of a one-row
        // calendar as given by calendarHeight(1).
        QCOMPARE(window.list("hour")->parentWidget()->height(), calendarHeight(1));
        window.choose("minute", 40);
        QTest::mouseClick(window.button("app-date-time-confirm"), Qt::LeftButton);
        QCOMPARE(runTask(std::move(pending)), std::optional<QDateTime>(wall(2025, 7, 1, 9, 40, 0)));
    }

    void noSelectableDay()
    {
        PickerWindow window;
        AppDateTimePickerOptions options = grantExpiry();
        // Max is 1 January and the range begins on the 5th, so no day is left.
        options.max = wall(2026, 1, 1);
        auto pending = showAppDateTimePicker(window.home, options);
        QLabel *empty = visibleByKey<QLabel>(window.root.get(), "app-date-time-empty");
        QVERIFY(empty);
        // The message takes the place of the calendar, and the shortcut for no date goes as well.
        QCOMPARE(empty->text(), QStringLiteral("没有可选日期"));
        QVERIFY(!visibleByKey(window.root.get(), "app-calendar"));
        QVERIFY(!window.summary());
        QVERIFY(!window.button(QStringLiteral("app-date-shortcut-永久")));
        QVERIFY(!window.button("app-date-time-confirm")->isEnabled());
        QTest::mouseClick(window.button("app-date-time-confirm"), Qt::LeftButton);
        // The click on the disabled button did not close the dialog, so Escape is still needed to
        // finish the task.
        QVERIFY(window.dialog());
        QTest::keyClick(window.dialog(), Qt::Key_Escape);
        QCOMPARE(runTask(std::move(pending)), std::optional<QDateTime>());
    }

    // The window's width less the dialog's insets (16 on each side) is the
    // width the content may take.
    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<bool>("sideBySide");
        // 500 is the first width at which the columns fit beside the calendar, so the two rows sit
        // on either side of the switch.
        QTest::newRow("499") << 499 << false;
        QTest::newRow("500") << 500 << true;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, available);
        QFETCH(bool, sideBySide);
        // For 499 the window is 531 wide, and for 500 it is 532.
        PickerWindow window(available + 32);
        AppDateTimePickerOptions options;
        options.now = now;
        auto pending = showAppDateTimePicker(window.home, options);
        AppDateTimePickerDialog *dialog = window.dialog();
        QCOMPARE(dialog->availableWidth(), available);
        QCOMPARE(dialog->sideBySide(), sideBySide);
        QWidget *calendar = visibleByKey(window.root.get(), "app-calendar");
        QWidget *hours = window.list("hour");
        // The calendar and the hour list may have different parents, so both positions are
        // converted to the dialog's coordinates before they are compared.
        const QRect calendarBox(calendar->mapTo(dialog, QPoint(0, 0)), calendar->size());
        const QPoint hoursAt = hours->mapTo(dialog, QPoint(0, 0));
        QCOMPARE(calendarBox.width(), 280);
        if (sideBySide) {
            QVERIFY(hoursAt.x() > calendarBox.right());
            // Starting above the calendar's bottom edge shows that the columns share its row and
            // have not wrapped below it.
            QVERIFY(hoursAt.y() < calendarBox.bottom());
        } else {
            QVERIFY(hoursAt.y() > calendarBox.bottom());
            QCOMPARE(hours->parentWidget()->height(), 200);
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        runTask(std::move(pending));
    }

    void calendarWidth_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("width");
        // The width is the available width less 24, up to 280: 303 gives 279, 304 just reaches
        // 280, and 800 is cut to 280.
        QTest::newRow("303") << 303 << 279;
        QTest::newRow("304") << 304 << 280;
        QTest::newRow("wide") << 800 << 280;
    }
    void calendarWidth()
    {
        QFETCH(int, available);
        QFETCH(int, width);
        AppDateTimePickerOptions options;
        options.mode = AppDateTimePickerMode::date;
        options.now = now;
        AppDateTimePickerDialog dialog(options);
        // No window surrounds this dialog, so the width is set by hand.
        dialog.setAvailableWidth(available);
        QCOMPARE(dialog.calendarWidth(), width);
        // The calendar widget must take the computed width at once, without the dialog being
        // shown.
        QCOMPARE(dialog.calendar()->width(), width);
    }
};

QTEST_MAIN(DateTimePickerTest)
#include "tst_date_time_picker.moc"
