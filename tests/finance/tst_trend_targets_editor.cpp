/*
 * Checks the model behind the target dialog and the source of targets for the trend chart, both
 * without a window. The tests set up replies on a fake service, run the asynchronous loads and
 * saves to their end, and compare the resulting amounts with the requests recorded. The editor
 * tests share EditorFixture, whose editor needs a completed load() before it accepts edits. The
 * trend tests build their own source, because there a call to track() starts the reading and a
 * change signal reports its end. Replies given in turn make overlapping loads repeatable, but they
 * depend on the order in which requests reach the service.
 */
#include "finance/data/remote_finance_targets.h"
#include "finance/finance_service_fixture.h"
#include "finance/models/targets/finance_target_editor.h"
#include "finance/models/targets/finance_trend_targets.h"
#include "finance/trend_targets_replies.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::finance;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {



//! "income/expense" of a day, "-" for an absent amount, "none" without an entry.
QString dayText(const FinanceTargetEditor &editor, const QString &date)
{
    // "none" and "-/-" are different states: a day without an entry is left out of a save, while
    // an entry with two absent amounts can be sent as two nulls.
    const std::optional<FinanceDailyTarget> day = editor.editedDay(date);
    if (!day)
        return QStringLiteral("none");
    // Amounts appear in fen, so an income of 7 yuan with no expense reads "700/-".
    const auto text = [](const std::optional<FinanceMoney> &amount) {
        return amount ? amount->toString() : QStringLiteral("-");
    };
    return text(day->targetIncome) + QLatin1Char('/') + text(day->targetExpense);
}

// The editor is created after the replies are registered and is destroyed before the targets it
// was built on, as it is declared last.
struct EditorFixture
{
    FinanceServiceFixture fixture;
    RemoteFinanceTargets targets{fixture.client};
    std::unique_ptr<FinanceTargetEditor> editor;

    explicit EditorFixture(Json loaded = Json::array(), bool canWrite = true)
    {
        fixture.service.on("GET", targetsPath, FakeService::envelope(loaded));
        fixture.service.on("PUT", targetsPath, FakeService::envelope(Json(nullptr)));
        // A fixed business day puts the editor in March 2026 on every run.
        editor = std::make_unique<FinanceTargetEditor>(targets, canWrite, QDate(2026, 3, 15));
    }

    // Runs the load to its end. A failed read does not surface here; it is left in the editor's
    // error().
    void load() { runTask(editor->load()); }

    //! The items of the saves, as "date income expense" with "null".
    QStringList saved() const
    {
        QStringList items;
        // Failed attempts are listed too, because the service records a request whatever it
        // replies. A save that fails and is repeated therefore appears twice.
        for (const RecordedRequest &request : fixture.service.requests()) {
            if (request.method != "PUT")
                continue;
            const Json body = request.json();
            for (const Json &item : body.at("items"))
                items.append(QString::fromStdString(item.at("target_date").get<std::string>() + " "
                                                    + item.at("target_income_cent").dump() + " "
                                                    + item.at("target_expense_cent").dump()));
        }
        return items;
    }
};

} // namespace

// The tests up to the change of year use FinanceTargetEditor; those named trendTargets use
// FinanceTrendTargets, which reads an arbitrary range instead of one year.
class TargetEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void startsInTheBusinessMonthAndLoadsItsYear()
    {
        EditorFixture world(Json::array({targetJson("2026-03-05", 100, 20)}));
        // The editor reports loading even before load() is called, so a view never mistakes the
        // initial state for an empty year.
        QVERIFY(world.editor->loading());
        QCOMPARE(world.editor->month(), std::optional<int>(3));
        // The choice spans two years on either side of the business year.
        QCOMPARE(world.editor->yearOptions(), (QList<int>{2024, 2025, 2026, 2027, 2028}));
        // The revision has to grow when a load replaces the amounts. Compare it with a typed edit,
        // which leaves it alone.
        const int revision = world.editor->cellsRevision();
        world.load();
        QVERIFY(!world.editor->loading());
        QVERIFY(world.editor->cellsRevision() > revision);
        QCOMPARE(world.fixture.service.requests().value(0).target,
                 QByteArray("/api/finance/targets?start_date=2026-01-01&end_date=2026-12-31"));
        const QList<FinanceTargetEditor::Cell> cells = world.editor->cells();
        QCOMPARE(cells.size(), 31);
        QCOMPARE(cells.first(), (FinanceTargetEditor::Cell{"2026-03-01", "1日"}));
        QCOMPARE(world.editor->cellText("2026-03-05"), QStringLiteral("1.00"));
        world.editor->changeKind(FinanceTargetEditor::expenseKind);
        QCOMPARE(world.editor->cellText("2026-03-05"), QStringLiteral("0.20"));
        // No month means the year view, where the cells are months and their keys plain numbers.
        world.editor->changeMonth(std::nullopt);
        QCOMPARE(world.editor->cells().size(), 12);
        QCOMPARE(world.editor->cells().at(2), (FinanceTargetEditor::Cell{"3", "3月"}));
        // The month cell adds up its days; only 5 March has an expense, 20 fen.
        QCOMPARE(world.editor->cellText("3"), QStringLiteral("0.20"));
        // A month without any amount is blank, not 0.00, so an absent target stays distinct from
        // one of zero.
        QCOMPARE(world.editor->cellText("4"), QString());
    }

    // The day column tells what the model holds after typing. The loaded day has an income of 700
    // fen, so a rejected text has to leave "700/-" in place.
    void readsTypedDayAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("day");
        QTest::newRow("three decimals") << "12.345" << true << "700/-";
        QTest::newRow("negative") << "-5" << true << "700/-";
        QTest::newRow("grouping commas") << "1,000" << true << "700/-";
        QTest::newRow("currency sign") << "¥5" << true << "700/-";
        // An absurdly long paste must be turned down as invalid, not overflow the conversion.
        QTest::newRow("ten thousand pasted digits") << QString(10'000, QLatin1Char('9')) << true << "700/-";
        // In fen this is 9007199254740992, which is 2^53 and one more than the largest integer a
        // double counts exactly.
        QTest::newRow("beyond the safe range") << "90071992547409.92" << true << "700/-";
        QTest::newRow("whole yuan") << "5" << false << "500/-";
        QTest::newRow("one decimal") << "5.5" << false << "550/-";
        QTest::newRow("two decimals") << "5.50" << false << "550/-";
        QTest::newRow("blanks around") << " 5 " << false << "500/-";
        // The entry survives with an absent amount because the service knows the day; the null has
        // to be sent to clear it there.
        QTest::newRow("empty clears but keeps the loaded day") << "" << false << "-/-";
    }

    void readsTypedDayAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, invalid);
        EditorFixture world(Json::array({targetJson("2026-03-05", 700, std::nullopt)}));
        world.load();
        // Attached after the load so that the count covers the edit alone.
        QSignalSpy notified(world.editor.get(), &ChangeNotifier::changed);
        const int revision = world.editor->cellsRevision();

        world.editor->edit("2026-03-05", typed);

        QCOMPARE(world.editor->invalidKeys().contains("2026-03-05"), invalid);
        QTEST(dayText(*world.editor, "2026-03-05"), "day");
        // An invalid text notifies as well, since the view has to show the error.
        QCOMPARE(notified.size(), 1);
        // Typing leaves the revision as it was, as the field already shows the text. A higher one
        // would tell the view that the cell texts had changed underneath it.
        QCOMPARE(world.editor->cellsRevision(), revision);
    }

    void correctingAnInvalidCellClearsIt()
    {
        EditorFixture world;
        world.load();
        world.editor->edit("2026-03-05", "1.234");
        // One invalid cell blocks the whole save, and the call answers false without a request.
        QVERIFY(!runTask(world.editor->save()));
        world.editor->edit("2026-03-05", "1.23");
        QVERIFY(world.editor->invalidKeys().isEmpty());
        QVERIFY(runTask(world.editor->save()));
        // A single item proves that the refused attempt sent nothing. 1.23 yuan become 123 fen,
        // and the untouched expense is null.
        QCOMPARE(world.saved(), (QStringList{"2026-03-05 123 null"}));
    }

    // The each column applies to all days but the last, which takes what rounding leaves over.
    void splitsAMonthAmountOverItsDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("each");
        QTest::addColumn<QString>("last");
        // 10000 / 30 is 333.3, so 333 for 29 days gives 9657 and leaves 343.
        QTest::newRow("100 yuan over April") << 2026 << "4" << "100" << 30 << "333/-" << "343/-";
        // 2000 / 30 is 66.7 and rounds up to 67; 29 days take 1943 and leave 57. The share is
        // rounded to the nearest fen, so the last day may get less than the others.
        QTest::newRow("20 yuan over April") << 2026 << "4" << "20" << 30 << "67/-" << "57/-";
        // The two February rows have amounts that divide evenly only if the number of days is
        // right: 2900 / 29 and 2800 / 28.
        QTest::newRow("February of a leap year") << 2028 << "2" << "29" << 29 << "100/-" << "100/-";
        QTest::newRow("February of a common year") << 2027 << "2" << "28" << 28 << "100/-" << "100/-";
    }

    void splitsAMonthAmountOverItsDays()
    {
        QFETCH(int, year);
        QFETCH(QString, month);
        QFETCH(QString, typed);
        QFETCH(int, days);
        EditorFixture world;
        world.load();
        // For the rows of 2026 this is the year already loaded, and the call reads nothing.
        runTask(world.editor->changeYear(year));
        world.editor->changeMonth(std::nullopt);

        world.editor->edit(month, typed);

        const int number = month.toInt();
        for (int day = 1; day < days; ++day)
            QTEST(dayText(*world.editor, FinanceTargetEditor::date(year, number, day)), "each");
        QTEST(dayText(*world.editor, FinanceTargetEditor::date(year, number, days)), "last");
        // The split must not spill into the next month. Adding one to the month is valid because
        // no row uses December.
        QCOMPARE(dayText(*world.editor, FinanceTargetEditor::date(year, number + 1, 1)), QStringLiteral("none"));
        // The days have to add up to the typed amount again: 29 x 333 + 343 is 10000, shown as
        // 100.00.
        QCOMPARE(world.editor->cellText(month), FinanceMoney::parseYuan(typed).yuan());
        world.editor->changeMonth(number);
        QCOMPARE(world.editor->cells().size(), qsizetype(days));
    }

    void retypingAMonthResplitsDaysThatDiffered()
    {
        EditorFixture world(Json::array({targetJson("2026-04-01", 5000, std::nullopt)}));
        world.load();
        world.editor->changeMonth(std::nullopt);
        QCOMPARE(world.editor->cellText("4"), QStringLiteral("50.00"));
        // The text equals what the cell shows, yet the edit must not be skipped: the 5000 fen sat
        // on 1 April alone and are now spread. 5000 / 30 rounds to 167, and 29 x 167 is 4843,
        // which leaves 157.
        world.editor->edit("4", "50.00");
        QCOMPARE(dayText(*world.editor, "2026-04-01"), QStringLiteral("167/-"));
        QCOMPARE(dayText(*world.editor, "2026-04-30"), QStringLiteral("157/-"));
    }

    // The three days checked stand for the three outcomes of clearing: an entry with an expense
    // keeps it, a loaded entry with income alone becomes two nulls, and a day that the split
    // created disappears.
    void clearingAMonthDropsOrNullsItsDays()
    {
        EditorFixture world(Json::array({targetJson("2026-04-01", 100, 50), targetJson("2026-04-02", 200, std::nullopt)}));
        world.load();
        world.editor->changeMonth(std::nullopt);
        // Creates entries for the days from 3 April on, which the next edit has to remove again.
        world.editor->edit("4", "300");
        world.editor->edit("4", "");

        QCOMPARE(dayText(*world.editor, "2026-04-01"), QStringLiteral("-/50"));
        QCOMPARE(dayText(*world.editor, "2026-04-02"), QStringLiteral("-/-"));
        QCOMPARE(dayText(*world.editor, "2026-04-03"), QStringLiteral("none"));
        QCOMPARE(world.editor->cellText("4"), QString());
        QVERIFY(runTask(world.editor->save()));
        // Days that never reached the service are not sent, so 28 of the 30 days are missing here.
        QCOMPARE(world.saved(), (QStringList{"2026-04-01 null 50", "2026-04-02 null null"}));
        // After a successful save the edited state is the new basis for comparison.
        QVERIFY(!world.editor->dirty());
    }

    void dirtyCoversBothKinds()
    {
        EditorFixture world(Json::array({targetJson("2026-03-01", 100, 50)}));
        world.load();
        // Retyping the loaded amount is no change, because amounts are compared and not
        // keystrokes.
        world.editor->edit("2026-03-01", "1.00");
        QVERIFY(!world.editor->dirty());
        world.editor->changeKind(FinanceTargetEditor::expenseKind);
        world.editor->edit("2026-03-02", "3");
        // The pending edit now belongs to the kind that is not displayed, and the editor has to
        // remain dirty all the same.
        world.editor->changeKind(FinanceTargetEditor::incomeKind);
        QVERIFY(world.editor->dirty());
        QCOMPARE(world.editor->cellText("2026-03-02"), QString());
        world.editor->edit("2026-03-01", "2");
        QVERIFY(runTask(world.editor->save()));
        // One save covers both kinds. An item carries both amounts of its day, so the unedited
        // expense of 50 goes along with the new income.
        QCOMPARE(world.saved(), (QStringList{"2026-03-01 200 50", "2026-03-02 null 300"}));
        QVERIFY(world.editor->savedAny());
    }

    void refusesToSave_data()
    {
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<QString>("typed");
        // An empty text means that the test makes no edit at all, not that it clears the cell.
        QTest::newRow("no change") << true << "";
        // "1" parses to 100 fen, the amount already loaded.
        QTest::newRow("the loaded value again") << true << "1";
        QTest::newRow("an invalid cell") << true << "1.001";
        // The edit itself would be a valid change to 2 yuan, so the missing right to write is what
        // this row isolates.
        QTest::newRow("no write") << false << "2";
    }

    void refusesToSave()
    {
        QFETCH(bool, canWrite);
        QFETCH(QString, typed);
        EditorFixture world(Json::array({targetJson("2026-03-01", 100, std::nullopt)}), canWrite);
        world.load();
        if (!typed.isEmpty())
            world.editor->edit("2026-03-01", typed);
        QVERIFY(!runTask(world.editor->save()));
        QVERIFY(world.saved().isEmpty());
        // A refusal must not leave the saving flag set, which would keep the editor busy for good.
        QVERIFY(!world.editor->saving());
    }

    void aFailedSaveKeepsTheEditsForAnotherTry()
    {
        EditorFixture world;
        // Replaces the fixture's PUT reply: the first save is refused by the service, the second
        // accepted.
        world.fixture.service.on("PUT", targetsPath,
                                 inTurn({FakeService::failure(500, 50000, QStringLiteral("目标保存失败")),
                                         FakeService::envelope(Json(nullptr))}));
        world.load();
        world.editor->edit("2026-03-03", "8");
        QVERIFY(!runTask(world.editor->save()));
        QCOMPARE(world.editor->error(), std::optional<QString>(QStringLiteral("目标保存失败")));
        QVERIFY(world.editor->dirty());
        QVERIFY(runTask(world.editor->save()));
        // Both attempts carry the same item, which shows that the failure neither lost nor altered
        // the edit.
        QCOMPARE(world.saved(), (QStringList{"2026-03-03 800 null", "2026-03-03 800 null"}));
        // The old message has to vanish once a save succeeds.
        QVERIFY(!world.editor->error());
    }

    void onlyTheNewestLoadCommits()
    {
        EditorFixture world;
        // The first load never hears back until the connections drop; any
        // later ask of it fails.
        world.fixture.service.on(
            "GET", targetsPath,
            inTurn({FakeReply::never(), FakeService::envelope(Json::array({targetJson("2026-03-02", 900, 1)})),
                    FakeService::failure(500, 50000, QStringLiteral("旧的读取"))}));
        // Kept unfinished on purpose, so that the second load overtakes it.
        auto first = world.editor->load();
        // Makes sure that the first load has taken the reply that never comes. Otherwise the
        // second load could take it and hang.
        QVERIFY(world.fixture.service.waitForRequests(1));
        runTask(world.editor->load());
        world.fixture.service.dropConnections();
        runTask(std::move(first));

        // The outdated load ends in a failure after the newer one has succeeded. It may touch
        // neither the flag, the error nor the amounts.
        QVERIFY(!world.editor->loading());
        QVERIFY(!world.editor->error());
        QCOMPARE(world.editor->cellText("2026-03-02"), QStringLiteral("9.00"));
    }

    void aFailedLoadLocksTheYearUntilALoadSucceeds()
    {
        EditorFixture world;
        world.fixture.service.on("GET", targetsPath,
                                 inTurn({FakeService::failure(500, 50000, QStringLiteral("目标暂不可用")),
                                         FakeService::envelope(Json::array({targetJson("2026-03-09", std::nullopt, 4)}))}));
        // Completes normally although the service fails; the outcome is read from the editor
        // afterwards.
        world.load();
        QCOMPARE(world.editor->error(), std::optional<QString>(QStringLiteral("目标暂不可用")));
        QVERIFY(world.editor->loadFailed());
        QVERIFY(!world.editor->editable());
        world.editor->changeMonth(std::nullopt);
        // While the year is locked the edit is ignored, which the absent entry on 9 March
        // confirms. A save sends both amounts of a day, so without the loaded year the expense of
        // 4 would have gone out as null.
        world.editor->edit("3", "100");
        QCOMPARE(dayText(*world.editor, "2026-03-09"), QStringLiteral("none"));
        QVERIFY(!runTask(world.editor->save()));
        QVERIFY(world.saved().isEmpty());

        world.load();
        QVERIFY(world.editor->editable());
        // 31 yuan over 31 days are 100 fen a day, so all days of March change and are sent.
        world.editor->edit("3", "31");
        QVERIFY(runTask(world.editor->save()));
        QCOMPARE(world.saved().size(), 31);
        // The loaded expense survives the split of the income and is sent beside it.
        QVERIFY(world.saved().contains("2026-03-09 100 4"));
    }

    void changingTheYearKeepsMonthAndKind()
    {
        EditorFixture world;
        world.load();
        world.editor->changeKind(FinanceTargetEditor::expenseKind);
        runTask(world.editor->changeYear(2025));
        QCOMPARE(world.editor->year(), 2025);
        QCOMPARE(world.editor->month(), std::optional<int>(3));
        QCOMPARE(world.editor->kind(), FinanceTargetEditor::expenseKind);
        QCOMPARE(world.fixture.service.requests().last().queryValue("start_date"), QStringLiteral("2025-01-01"));
        // Choosing the current year again must not read it anew; the two requests are the first
        // load and the one for 2025.
        runTask(world.editor->changeYear(2025));
        QCOMPARE(world.fixture.service.requests().size(), 2);
    }

    // A window covers at most 366 days with both ends included, and the next one starts on the
    // following day, without overlap.
    void trendTargetsReadLongRangesInWindows_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("windows");
        QTest::newRow("one window") << "2026-03-01" << "2026-03-15" << QStringList{"2026-03-01/2026-03-15"};
        QTest::newRow("366 days are one window") << "2024-01-01" << "2024-12-31" << QStringList{"2024-01-01/2024-12-31"};
        // 1 February 2025 plus 365 days is 1 February 2026, so the second window begins on the 2nd
        // and is cut off at the end of the range.
        QTest::newRow("two windows") << "2025-02-01" << "2026-04-30"
                                     << QStringList{"2025-02-01/2026-02-01", "2026-02-02/2026-04-30"};
        QStringList tenYears;
        QDate from(2016, 1, 1);
        // Works out the expected windows with the same rule. The first is the leap year 2016; from
        // the second on they drift away from calendar years, since most years have 365 days.
        while (from <= QDate(2025, 12, 31)) {
            const QDate end = std::min(from.addDays(365), QDate(2025, 12, 31));
            tenYears.append(from.toString(Qt::ISODate) + QLatin1Char('/') + end.toString(Qt::ISODate));
            from = end.addDays(1);
        }
        QTest::newRow("ten years") << "2016-01-01" << "2025-12-31" << tenYears;
    }

    void trendTargetsReadLongRangesInWindows()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, windows);
        FinanceServiceFixture fixture;
        // The reply is computed from the request and dated with the end of its window. Every
        // window thus yields a distinct entry, and the final count shows that none was lost in
        // merging.
        fixture.service.on("GET", targetsPath, [](const RecordedRequest &request) {
            return FakeService::envelope(
                Json::array({targetJson(request.queryValue("end_date").toLatin1().constData(), 1, std::nullopt)}));
        });
        RemoteFinanceTargets source(fixture.client);
        FinanceTrendTargets targets(source);
        QSignalSpy notified(&targets, &ChangeNotifier::changed);
        targets.track(start, end);
        // track() returns before anything is announced; the result comes later through the event
        // loop.
        QCOMPARE(notified.size(), 0);
        // One signal stands for the whole range, however many windows it took.
        QTRY_COMPARE(notified.size(), 1);
        QStringList asked;
        for (const RecordedRequest &request : fixture.service.requests())
            asked.append(request.queryValue("start_date") + QLatin1Char('/') + request.queryValue("end_date"));
        // Compares the order as well: windows are asked from the oldest to the newest.
        QCOMPARE(asked, windows);
        QCOMPARE(targets.targets().size(), windows.size());
    }

    void trendTargetsDropEverythingWhenAWindowFails()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("GET", targetsPath,
                           inTurn({FakeService::envelope(Json::array({targetJson("2025-03-01", 1, 1)})),
                                   FakeService::failure(500, 50000, QStringLiteral("目标暂不可用"))}));
        RemoteFinanceTargets source(fixture.client);
        FinanceTrendTargets targets(source);
        // Before track() has set a range there is nothing to read, so no request may go out.
        runTask(targets.reload());
        QCOMPARE(fixture.service.requests().size(), 0);
        QSignalSpy notified(&targets, &ChangeNotifier::changed);
        targets.track("2025-02-01", "2026-04-30");
        QTRY_COMPARE(notified.size(), 1);
        QCOMPARE(fixture.service.requests().size(), 2);
        // The entry of the first window is given up with the failed second one. A partial result
        // would look like a range without targets in its later part.
        QVERIFY(targets.targets().isEmpty());
    }

    void trendTargetsIgnoreUnreadableDates()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("GET", targetsPath, FakeService::envelope(Json::array()));
        RemoteFinanceTargets source(fixture.client);
        FinanceTrendTargets targets(source);
        // 30 February has the form of a date but does not exist. The range is ignored as a whole,
        // and reload() has nothing to ask either.
        targets.track("2026-02-30", "2026-03-01");
        runTask(targets.reload());
        QVERIFY(targets.targets().isEmpty());
        QCOMPARE(fixture.service.requests().size(), 0);
    }

    void trendTargetsKeepOnlyTheNewestReload()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("GET", targetsPath,
                           inTurn({FakeService::envelope(Json::array({targetJson("2026-03-02", 7, 7)})),
                                   FakeReply::never(),
                                   FakeService::envelope(Json::array({targetJson("2026-03-02", 7, 7),
                                                                      targetJson("2026-03-03", 8, 8)})),
                                   FakeService::failure(500, 50000, QStringLiteral("旧的读取"))}));
        RemoteFinanceTargets source(fixture.client);
        FinanceTrendTargets targets(source);
        targets.track("2026-03-01", "2026-03-15");
        // The first read has to be finished before the overlapping ones start, or the replies
        // would be dealt out differently.
        QTRY_COMPARE(targets.targets().size(), 1);
        auto older = targets.reload();
        // Counts the request of track() too, so two means that the older reload is waiting at the
        // service.
        QVERIFY(fixture.service.waitForRequests(2));
        runTask(targets.reload());
        QCOMPARE(targets.targets().size(), 2);
        // The older reload ends in a failure now, which must not empty the newer targets.
        fixture.service.dropConnections();
        runTask(std::move(older));
        QCOMPARE(targets.targets().size(), 2);
    }

    void trendTargetsStaySilentOnceDisposed()
    {
        FinanceServiceFixture fixture;
        fixture.service.on("GET", targetsPath, FakeService::envelope(Json::array({targetJson("2026-03-02", 7, 7)})));
        RemoteFinanceTargets source(fixture.client);
        FinanceTrendTargets targets(source);
        QSignalSpy notified(&targets, &ChangeNotifier::changed);
        targets.track("2026-03-01", "2026-03-15");
        // Comes right after track(), before its read can have reported. Neither that read nor a
        // later reload() may store targets or emit a signal, and the reload still has to finish.
        targets.dispose();
        runTask(targets.reload());
        QVERIFY(targets.targets().isEmpty());
        QCOMPARE(notified.size(), 0);
    }
};

// An application object without a display is enough, as no widget is created.
QTEST_GUILESS_MAIN(TargetEditorTest)
#include "tst_trend_targets_editor.moc"
