/*
 * Exercises a year, month and day selector through its labels, menu rows and change callbacks.
 * DateWindow shows one with known lists, the selection March 2026 and no day, and records what the
 * callbacks report. The tests then change a setting or click rows and compare the outcome. An
 * empty optional stands for no month or no day, and its menu row comes last (全年 or 全月).
 */
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dates/date_selector.h"
#include "foundation/ui/anchored_popup.h"
#include "support/keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

struct DateWindow
{
    explicit DateWindow(bool compact)
        : root(std::make_unique<QWidget>())
    {
        root->resize(700, 700);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(30, 30, 30, 30);
        selector = new DateSelector(root.get());
        selector->setCompact(compact);
        selector->setKeys("dashboard-year", "dashboard-month", "dashboard-day", "dashboard-filter-menu");
        // Unsorted and with 2026 twice: the menu is expected to list 2026, 2025, 2024, so the
        // selector must sort downwards and drop duplicates.
        selector->setYears({2024, 2026, 2025, 2026});
        selector->setMonths({1, 2, 3});
        selector->setDays({1, 2, 3, 4});
        selector->setYear(2026);
        selector->setMonth(3);
        selector->setDay(std::nullopt);
        selector->setShowDay(true);
        // The callbacks hold the address of this object, so a DateWindow must stay where it was
        // built. They only record the choice and set nothing back on the selector.
        selector->setOnYearChanged([this](int year) { years.append(year); });
        selector->setOnMonthChanged([this](std::optional<int> month) { months.append(month); });
        selector->setOnDayChanged([this](std::optional<int> day) { days.append(day); });
        layout->addWidget(selector);
        layout->addStretch(1);
        root->show();
        QApplication::setActiveWindow(root.get());
        QVERIFY(QTest::qWaitForWindowActive(root.get()));
    }

    // Opens the menu with a real click and leaves it open, so that the caller can inspect the
    // popup. Call closeMenu before opening another one.
    QStringList rowLabels(MenuSelectorBase *menu)
    {
        QTest::mouseClick(menu->trigger(), Qt::LeftButton);
        QStringList labels;
        for (QAbstractButton *row : menu->rows())
            labels.append(row->text());
        return labels;
    }

    std::unique_ptr<QWidget> root;
    DateSelector *selector = nullptr;
    QList<int> years;
    QList<std::optional<int>> months;
    QList<std::optional<int>> days;
};

} // namespace

class DateSelectorTest : public QObject
{
    Q_OBJECT

private slots:
    void labelsAndLists_data();
    void labelsAndLists();
    void wholeYearHidesTheDay();
    void lastEntriesMeanNone();
    void yearSelectorNeedsTwoYears_data();
    void yearSelectorNeedsTwoYears();
    void missingCallbackDisables();
};

void DateSelectorTest::labelsAndLists_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("yearLabel");
    QTest::addColumn<QString>("monthLabel");
    QTest::addColumn<QStringList>("yearRows");
    QTest::addColumn<QStringList>("monthRows");
    QTest::addColumn<QSize>("yearTrigger"); // empty: fitted to its label
    QTest::newRow("standard") << false << "2026 年" << "3 月" << QStringList{"2026 年", "2025 年", "2024 年"}
                              << QStringList{"3 月", "2 月", "1 月", "全年"} << QSize(118, 46);
    QTest::newRow("compact") << true << "2026年" << "3月" << QStringList{"2026年", "2025年", "2024年"}
                             << QStringList{"3月", "2月", "1月", "全年"} << QSize();
}

void DateSelectorTest::labelsAndLists()
{
    QFETCH(bool, compact);
    QFETCH(QString, yearLabel);
    QFETCH(QString, monthLabel);
    QFETCH(QStringList, yearRows);
    QFETCH(QStringList, monthRows);
    QFETCH(QSize, yearTrigger);
    DateWindow window(compact);
    QCOMPARE(window.selector->yearSelector()->label(), yearLabel);
    QCOMPARE(window.selector->monthSelector()->label(), monthLabel);
    // DateWindow sets no day, and the label then reads as the whole month.
    QCOMPARE(window.selector->daySelector()->label(), QStringLiteral("全月"));
    QVERIFY(window.selector->daySelector()->isVisible());
    QCOMPARE(window.rowLabels(window.selector->yearSelector()), yearRows);
    QVERIFY(visibleByKey(window.root.get(), QStringLiteral("dashboard-filter-menu")));
    QVERIFY(visibleByKey(window.root.get(), QStringLiteral("menu-selector-header")));
    window.selector->yearSelector()->closeMenu();
    QCOMPARE(window.rowLabels(window.selector->monthSelector()), monthRows);
    window.selector->monthSelector()->closeMenu();
    // QSize() is -1 by -1, for which isEmpty is true, so the compact row takes the fitted branch.
    if (!yearTrigger.isEmpty()) {
        QCOMPARE(window.selector->yearSelector()->trigger()->size(), yearTrigger);
        QCOMPARE(window.selector->monthSelector()->trigger()->width(), 100);
        QCOMPARE(window.selector->daySelector()->trigger()->width(), 94);
    } else {
        // Fitted: the panel is exactly as wide as the trigger with its border.
        MenuSelectorBase *year = window.selector->yearSelector();
        QCOMPARE(year->menuGeometry().menuWidth, year->trigger()->width());
    }
    // x + width is the first pixel past the year selector, so the difference is the bare gap and
    // needs no correction by one. Both forms keep the same 20 pixels.
    const int gap = window.selector->monthSelector()->x()
                    - (window.selector->yearSelector()->x() + window.selector->yearSelector()->width());
    QCOMPARE(gap, 20);
}

void DateSelectorTest::wholeYearHidesTheDay()
{
    DateWindow window(false);
    window.selector->setMonth(std::nullopt);
    QCOMPARE(window.selector->monthSelector()->label(), QStringLiteral("全年"));
    QVERIFY(!window.selector->daySelector()->isVisible());
    // Month 2 removes the first reason to hide the day, so that setShowDay(false) is the one being
    // tested.
    window.selector->setMonth(2);
    window.selector->setShowDay(false);
    QVERIFY(!window.selector->daySelector()->isVisible());
}

void DateSelectorTest::lastEntriesMeanNone()
{
    DateWindow window(false);
    MenuSelectorBase *month = window.selector->monthSelector();
    QTest::mouseClick(month->trigger(), Qt::LeftButton);
    QTest::mouseClick(month->rows().last(), Qt::LeftButton);
    // One entry, not two: a click on the last row reports the empty month a single time.
    QCOMPARE(window.months, (QList<std::optional<int>>{std::nullopt}));
    MenuSelectorBase *day = window.selector->daySelector();
    QTest::mouseClick(day->trigger(), Qt::LeftButton);
    QCOMPARE(day->rows().last()->text(), QStringLiteral("全月"));
    // Days 1 to 4 are listed downwards as 4, 3, 2, 1 and then 全月, so index 1 is day 3.
    QTest::mouseClick(day->rows().at(1), Qt::LeftButton);
    QTest::mouseClick(day->trigger(), Qt::LeftButton);
    QTest::mouseClick(day->rows().last(), Qt::LeftButton);
    QCOMPARE(window.days, (QList<std::optional<int>>{3, std::nullopt}));
    // Choosing a month and days must not report a year.
    QVERIFY(window.years.isEmpty());
}

void DateSelectorTest::yearSelectorNeedsTwoYears_data()
{
    QTest::addColumn<QList<int>>("years");
    QTest::newRow("none offered") << QList<int>{};
    QTest::newRow("one offered") << QList<int>{2026};
    // Distinct years count, not list entries: 2026 twice still leaves nothing to choose between.
    QTest::newRow("one offered twice") << QList<int>{2026, 2026};
}

void DateSelectorTest::yearSelectorNeedsTwoYears()
{
    QFETCH(QList<int>, years);
    DateWindow window(false);
    window.selector->setYears(years);
    MenuSelectorBase *year = window.selector->yearSelector();
    QCOMPARE(year->label(), QStringLiteral("2026 年")); // still shows the year
    QVERIFY(!year->trigger()->isEnabled());
    // A disabled trigger ignores the mouse, so the click must not open the menu.
    QTest::mouseClick(year->trigger(), Qt::LeftButton);
    QVERIFY(!year->menuOpen());
}

void DateSelectorTest::missingCallbackDisables()
{
    DateWindow window(true);
    // DateWindow offers three distinct years, so the year trigger goes off for want of a callback
    // and not for want of years. The day callback stays set, which shows that each part is judged
    // by its own callback.
    window.selector->setOnYearChanged({});
    window.selector->setOnMonthChanged({});
    QVERIFY(!window.selector->yearSelector()->trigger()->isEnabled());
    QVERIFY(!window.selector->monthSelector()->trigger()->isEnabled());
    QVERIFY(window.selector->daySelector()->trigger()->isEnabled());
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(DateSelectorTest)
#include "tst_date_selector.moc"
