/*
 * Opens the finance target dialog in a test window over a fake service and checks both what a user
 * sees and which requests go out. A test builds a DialogFixture, opens the dialog as a task the
 * fixture keeps, waits for the cells, then types and clicks by key. The bool that the task finally
 * yields tells whether a save went through, and the recorded PUT requests confirm it. Special
 * replies have to be registered before open(), and loaded() has to come before a cell is
 * dereferenced.
 */
#include "finance/data/remote_finance_targets.h"
#include "finance/finance_service_fixture.h"
#include "finance/trend_targets_replies.h"
#include "finance/ui/targets/finance_target_dialog.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/menus/menu_selector_base.h"
#include "foundation/components/tabs/segmented_tabs_base.h"
#include "foundation/ui/app_palette.h"
#include "foundation/ui/theme.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {



// The part after the prefix is an ISO date in the month view and a bare month number in the year
// view, so March is reached as "3" and its first day as "2026-03-01".
QString cellKey(const QString &key)
{
    return QStringLiteral("finance-target-cell-") + key;
}

// Member order matters: targets is built from fixture.client, and destruction runs backwards, so a
// dialog task that is still pending goes before the window and the data source it was given.
struct DialogFixture
{
    FinanceServiceFixture fixture;
    RemoteFinanceTargets targets{fixture.client};
    ScreenWindow window;
    // Empty until open() and again after result(), which moves the task out.
    std::optional<QCoro::Task<bool>> showing;

    // Amounts are in fen, so the default entry shows as 15.00 income and 3.00 expense on 2 March.
    // A test may register another reply for the same method and path before it calls open().
    explicit DialogFixture(Json loaded = Json::array({targetJson("2026-03-02", 1500, 300)}))
    {
        fixture.service.on("GET", targetsPath, FakeService::envelope(loaded));
        fixture.service.on("PUT", targetsPath, FakeService::envelope(Json(nullptr)));
    }

    void open(bool canWrite = true)
    {
        // The fixed date makes March 2026 the opening month whatever the clock says.
        showing.emplace(showFinanceTargetDialog(window.home, canWrite, targets, QDate(2026, 3, 15)));
        QTRY_VERIFY(visibleByKey(window.root.get(), QStringLiteral("finance-target-dialog")));
    }

    void loaded()
    {
        // Waits for the first day of the opening month. The cells also appear when the load
        // failed, so this proves that they are there, not that the amounts arrived.
        QTRY_VERIFY(visibleByKey(window.root.get(), cellKey("2026-03-01")));
    }

    // Needs a prior open() and works once per open(), because it dereferences the optional and
    // then empties it. It runs the event loop until the dialog's task ends, so a dialog that is
    // still open has to be closed first.
    bool result()
    {
        auto task = std::move(*showing);
        showing.reset();
        return runTask(std::move(task));
    }

    // Looks among visible widgets only. After a change of view or year, wait with QTRY_VERIFY for
    // the pointer before reading through it.
    QLineEdit *field(const QString &key) const { return visibleByKey<QLineEdit>(window.root.get(), cellKey(key)); }
    // Uses find instead of visibleByKey because several tests need the label while it is hidden,
    // to check isVisible() on it.
    QLabel *message() const { return window.find<QLabel>(QStringLiteral("finance-target-message")); }
    QList<RecordedRequest> saves() const { return requestsWith(fixture.service, "PUT"); }

    // Opens the selector, waits until it has rows and clicks the one whose text equals the label
    // exactly. A failed check returns from this helper alone; the calling test runs on with the
    // failure recorded.
    void choose(const QString &selectorKey, const QString &label)
    {
        auto *selector = window.find<MenuSelectorBase>(selectorKey);
        QVERIFY(selector);
        QVERIFY(selector->isEnabled());
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rect().center());
        QTRY_VERIFY(!selector->rows().isEmpty());
        for (QAbstractButton *row : selector->rows()) {
            if (row->text() == label) {
                QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
                return;
            }
        }
        QFAIL(qPrintable(label));
    }

    // Index 0 is income and 1 is expense: with the default entry, 2 March reads 15.00 under the
    // first and 3.00 under the second.
    void chooseKind(int index)
    {
        auto *kinds = window.find<SegmentedTabsBase>(QStringLiteral("finance-target-kind"));
        QVERIFY(kinds);
        QTest::mouseClick(kinds->segments().at(index), Qt::LeftButton);
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Q_OBJECT in a .cpp file is why the .moc file is included at the end.
class TargetDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheBusinessMonthOfIncomeTargets()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        QVERIFY(world.window.find(QStringLiteral("finance-target-year")));
        QVERIFY(world.window.find(QStringLiteral("finance-target-month")));
        QCOMPARE(world.window.find<SegmentedTabsBase>(QStringLiteral("finance-target-kind"))->selectedIndex(), 0);
        QCOMPARE(world.field("2026-03-02")->text(), QStringLiteral("15.00"));
        QCOMPARE(world.field("2026-03-02")->placeholderText(), QStringLiteral("请输入"));
        QVERIFY(world.field("2026-03-31"));
        // The grid ends with the month; it is not padded with days of the next one.
        QVERIFY(!world.window.find(cellKey("2026-04-01")));
        // Rows of seven: the 8th stands under the 1st, the 7th at the row's end.
        QCOMPARE(world.field("2026-03-08")->x(), world.field("2026-03-01")->x());
        QVERIFY(world.field("2026-03-08")->y() > world.field("2026-03-01")->y());
        QVERIFY(world.field("2026-03-07")->x() > world.field("2026-03-06")->x());
        QVERIFY(!world.message()->isVisible());
    }

    void typingNeverRebuildsTheFields()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        // The pointer is kept so that the widget's identity can be compared after typing, not just
        // its text.
        QLineEdit *field = world.field("2026-03-05");
        typeText(field, QStringLiteral("12"));
        typeText(field, QStringLiteral("12.5"));
        // A rebuilt grid would give another pointer here and drop the focus, interrupting the user
        // in the middle of an amount.
        QCOMPARE(world.field("2026-03-05"), field);
        QCOMPARE(field->text(), QStringLiteral("12.5"));
        QVERIFY(field->hasFocus());

        world.chooseKind(1);
        QTRY_COMPARE(world.field("2026-03-02")->text(), QStringLiteral("3.00"));
        // The 12.5 typed as income must not leak into the expense of the same day.
        QCOMPARE(world.field("2026-03-05")->text(), QString());
        world.chooseKind(0);
        // Switching kinds refills the cells from the stored amounts, so the typed 12.5 comes back
        // as 12.50.
        QTRY_COMPARE(world.field("2026-03-05")->text(), QStringLiteral("12.50"));
    }

    void theYearViewShowsMonthsAndItsNote()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        world.choose(QStringLiteral("finance-target-month"), QStringLiteral("全年"));
        QTRY_VERIFY(world.field("1"));
        // A month shows the sum of its days; March has the single entry of 1500 fen.
        QCOMPARE(world.field("3")->text(), QStringLiteral("15.00"));
        // The year view has rows of six, so July stands under January.
        QCOMPARE(world.field("7")->x(), world.field("1")->x());
        QVERIFY(world.field("7")->y() > world.field("1")->y());
        QVERIFY(world.message()->isVisible());
        QCOMPARE(world.message()->text(), FinanceTargetDialog::yearNote);

        typeText(world.field("4"), QStringLiteral("100"));
        world.choose(QStringLiteral("finance-target-month"), QStringLiteral("4月"));
        QTRY_VERIFY(world.field("2026-04-30"));
        // 100 yuan are 10000 fen over 30 days: 333 each for 29 days makes 9657, and the last day
        // takes the remaining 343.
        QCOMPARE(world.field("2026-04-01")->text(), QStringLiteral("3.33"));
        QCOMPARE(world.field("2026-04-30")->text(), QStringLiteral("3.43"));
    }

    void anInvalidCellShowsItsErrorUntilRefilled()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        QLineEdit *field = world.field("2026-03-04");
        // Three decimals cannot be expressed in whole fen, so the cell turns invalid.
        typeText(field, QStringLiteral("1.234"));
        QTRY_VERIFY(world.message()->isVisible());
        QCOMPARE(world.message()->text(), FinanceTargetDialog::invalidText);
        // Taking the colour from the palette keeps the check valid when the theme changes; the
        // name has to be in the same ARGB form as in the style sheet.
        const QString errorFill = AppPalette::of(field).colors.errorContainer.name(QColor::HexArgb);
        QVERIFY(field->styleSheet().contains(errorFill));
        QVERIFY(!world.window.find<QAbstractButton>(QStringLiteral("finance-target-save"))->isEnabled());

        // The error does not follow the user to the other kind: the message goes, the same day is
        // drawn plainly and saving is possible again.
        world.chooseKind(1);
        QTRY_VERIFY(!world.message()->isVisible());
        QVERIFY(!world.field("2026-03-04")->styleSheet().contains(errorFill));
        QVERIFY(world.window.find<QAbstractButton>(QStringLiteral("finance-target-save"))->isEnabled());
    }

    void savingWithoutAChangeClosesWithFalse()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        // With nothing edited the button still closes the dialog, but no PUT goes out and the
        // answer is false.
        clickKey(world.window, QStringLiteral("finance-target-save"));
        QVERIFY(!world.result());
        QVERIFY(world.saves().isEmpty());
    }

    void savingChangesClosesWithTrue()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        typeText(world.field("2026-03-03"), QStringLiteral("2"));
        clickKey(world.window, QStringLiteral("finance-target-save"));
        QVERIFY(world.result());
        QCOMPARE(world.saves().size(), 1);
        // The body holds the edited day alone, not the loaded 2 March. That day had no entry
        // before, so its expense goes out as null.
        QCOMPARE(world.saves().first().body,
                 QByteArray(R"({"items":[{"target_date":"2026-03-03","target_income_cent":200,"target_expense_cent":null}]})"));
    }

    void closingDuringASaveStillAnswersItsOutcome()
    {
        DialogFixture world;
        // The delay keeps the save pending while the close button is clicked. It replaces the
        // fixture's immediate reply and so has to be set before the save.
        world.fixture.service.on("PUT", targetsPath, FakeService::envelope(Json(nullptr)).delayed(200));
        world.open();
        world.loaded();
        typeText(world.field("2026-03-03"), QStringLiteral("2"));
        clickKey(world.window, QStringLiteral("finance-target-save"));
        clickKey(world.window, QStringLiteral("finance-target-close"));
        // The dialog disappears first; the task behind it lives on until the PUT is answered and
        // then yields true.
        QTRY_VERIFY(!world.window.find(QStringLiteral("finance-target-dialog")));
        QVERIFY(world.result());
        QCOMPARE(world.saves().size(), 1);
    }

    void closingAnswersFalse()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        typeText(world.field("2026-03-03"), QStringLiteral("2"));
        // Closing drops the edit without a question, unlike a change of year, which asks first.
        clickKey(world.window, QStringLiteral("finance-target-close"));
        QVERIFY(!world.result());
        QVERIFY(world.saves().isEmpty());
    }

    void closingWhileLoadingEndsCleanly()
    {
        DialogFixture world;
        // An unanswered GET holds the dialog in its loading state, so the test does not call
        // loaded().
        world.fixture.service.on("GET", targetsPath, FakeReply::never());
        world.open();
        QVERIFY(world.window.find(QStringLiteral("finance-target-loading"))->isVisible());
        clickKey(world.window, QStringLiteral("finance-target-close"));
        QVERIFY(!world.result());
        // Ends the request that is still open while the fixture's members are all alive.
        world.fixture.service.dropConnections();
    }

    // The columns hold the key of the button to click, the year expected afterwards and the text
    // expected on 6 March of that year.
    void aYearChangeWithEditsAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("kept");
        // Keeping the edits leaves the cell as typed, "7" and not "7.00", because its text is not
        // refilled.
        QTest::newRow("继续编辑") << "finance-target-keep" << 2026 << "7";
        QTest::newRow("the close button") << "finance-target-discard-close" << 2026 << "7";
        QTest::newRow("放弃修改") << "finance-target-discard" << 2025 << "";
    }

    void aYearChangeWithEditsAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, year);
        DialogFixture world;
        world.open();
        world.loaded();
        typeText(world.field("2026-03-06"), QStringLiteral("7"));
        world.choose(QStringLiteral("finance-target-year"), QStringLiteral("2025年"));
        QTRY_VERIFY(visibleByKey(world.window.root.get(), QStringLiteral("finance-target-discard-dialog")));
        clickKey(world.window, answer);
        QTRY_VERIFY(!world.window.find(QStringLiteral("finance-target-discard-dialog")));
        const QString date = QStringLiteral("%1-03-06").arg(year);
        QTRY_VERIFY(world.field(date));
        QTEST(world.field(date)->text(), "kept");
        // The selector must fall back to 2026 when the user stays, although 2025 was picked in its
        // menu.
        QCOMPARE(world.window.find<MenuSelectorBase>(QStringLiteral("finance-target-year"))->label(),
                 QStringLiteral("%1年").arg(year));
        // Opening the dialog costs one GET; a second follows only when the edits are discarded.
        QCOMPARE(requestsWith(world.fixture.service, "GET").size(), year == 2026 ? 1 : 2);
    }

    void aYearChangeWithoutEditsLoadsAtOnce()
    {
        DialogFixture world;
        world.open();
        world.loaded();
        world.choose(QStringLiteral("finance-target-year"), QStringLiteral("2027年"));
        QTRY_VERIFY(world.field("2027-03-01"));
        QVERIFY(!world.window.find(QStringLiteral("finance-target-discard-dialog")));
        // A whole year is read from 1 January, even though the view stays on March.
        QCOMPARE(requestsWith(world.fixture.service, "GET").last().queryValue("start_date"),
                 QStringLiteral("2027-01-01"));
    }

    void readOnlyWithoutWrite()
    {
        DialogFixture world;
        world.open(false);
        world.loaded();
        QVERIFY(world.field("2026-03-02")->isReadOnly());
        QVERIFY(world.field("2026-03-02")->placeholderText().isEmpty());
        // Without the right to write the save button is absent, not merely disabled; closing
        // remains possible.
        QVERIFY(!world.window.find(QStringLiteral("finance-target-save")));
        clickKey(world.window, QStringLiteral("finance-target-close"));
        QVERIFY(!world.result());
    }

    void aFailedLoadOffersARetryAndLocksTheCells()
    {
        DialogFixture world;
        // The replies are used up in order: the opening load fails and the retry gets the entry.
        world.fixture.service.on("GET", targetsPath,
                                 inTurn({FakeService::failure(500, 50000, QStringLiteral("目标暂不可用")),
                                         FakeService::envelope(Json::array({targetJson("2026-03-02", 100, 1)}))}));
        world.open();
        world.loaded();
        QTRY_COMPARE(world.message()->text(), QStringLiteral("目标暂不可用"));
        // Cells are shown after a failed load but locked, since their amounts are unknown.
        QVERIFY(world.field("2026-03-02")->isReadOnly());
        QVERIFY(!world.window.find<QAbstractButton>(QStringLiteral("finance-target-save"))->isEnabled());
        clickKey(world.window, QStringLiteral("finance-target-retry"));
        // The expression is evaluated repeatedly while the retry runs, so the pointer is tested
        // before its text is read.
        QTRY_VERIFY(world.field("2026-03-02") && world.field("2026-03-02")->text() == QStringLiteral("1.00"));
        QVERIFY(!world.field("2026-03-02")->isReadOnly());
        QVERIFY(world.window.find<QAbstractButton>(QStringLiteral("finance-target-save"))->isEnabled());
        QVERIFY(!world.message()->isVisible());
    }
};

// Widgets need a full application object, which this macro creates.
QTEST_MAIN(TargetDialogTest)
#include "tst_trend_targets_dialog.moc"
