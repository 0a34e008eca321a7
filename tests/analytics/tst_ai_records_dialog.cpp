/*
 * Covers the dialog that shows an AI task's reruns or the input and output of a call, along with
 * the view model and text helpers behind it. The view model loads either the history or the
 * content, refuses replies that belong to another task, and sorts the history once it is there.
 * The dialog tests open a real window, follow it from the loading skeleton to the loaded view, and
 * find widgets by key. Large outputs are formatted in the background, so two tests use megabytes
 * of JSON to show that the event loop keeps turning meanwhile.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_ai_records_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "analytics/ui/ai/ai_skeleton_text_lines.h"
#include "analytics/ui/ai/orvik_ai_token_cell.h"
#include "analytics/ui/ai_records/orvik_ai_records_dialog.h"
#include "foundation/async/background.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "support/loop_ticks.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

// Lets Json be a test column; it must stand at global scope.
Q_DECLARE_METATYPE(quorvine::foundation::Json)

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    // Shares ownership of fixture.api while pointing at the fixture's own repository, so the last
    // pointer to go does not delete a member. The fixture has to outlive every model built on it.
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

// The task the dialogs are opened for. Its id is part of both paths below, and replies are checked
// against it.
OrvikAiTask task41()
{
    return OrvikAiTask::fromJson(aiTask("41"));
}

Json attempt(const char *id, Json createdAt, Json finishedAt)
{
    // Times are passed as Json so that a null can stand for an attempt that has not finished.
    Json record = aiTask(id);
    record["created_at"] = std::move(createdAt);
    record["finished_at"] = std::move(finishedAt);
    return record;
}

QStringList ids(const QList<OrvikAiTask> &records)
{
    QStringList list;
    for (const OrvikAiTask &record : records)
        list << record.id.value();
    return list;
}

//! A model's answer of more than `bytes` once encoded: a list of findings.
Json bigAnswer(std::size_t bytes)
{
    Json items = Json::array();
    std::size_t size = 0;
    // Stops once the encoded items, with a comma counted for each, reach the wanted size. The last
    // item has no comma, but the enclosing object and key add more than that one byte, so the
    // whole answer is longer than asked for.
    for (int i = 0; size < bytes; ++i) {
        Json item = Json::object();
        item["序号"] = i;
        item["描述"] = "饱满开阔，线条柔和";
        size += item.dump().size() + 1;
        items.push_back(std::move(item));
    }
    Json answer = Json::object();
    answer["要点"] = std::move(items);
    return answer;
}

// User 11, avatar 31 and task 41 must match the ids given to the view models below, or the
// prepared replies are not found.
const QString historyPath = QStringLiteral("/users/11/ai-avatars/31/ai-tasks/41/history");
const QString contentPath = QStringLiteral("/users/11/ai-avatars/31/ai-tasks/41/content");

} // namespace

class AiRecordsDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void formatsOutput_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The fence is removed and the JSON indented by two spaces. Keys keep their order, b
        // before a, and Chinese text is not escaped.
        QTest::newRow("fenced object") << QStringLiteral("```json\n{\"b\":1,\"a\":[true,\"面相\"]}\n```")
                                       << QStringLiteral("{\n  \"b\": 1,\n  \"a\": [\n    true,\n    \"面相\"\n  ]\n}");
        QTest::newRow("bare list") << QStringLiteral("  [1,2] ") << QStringLiteral("[\n  1,\n  2\n]");
        // A lone number, text, truth value or null is valid JSON too, but it comes back untouched,
        // blanks included. Only objects and lists are laid out again.
        QTest::newRow("bare number") << QStringLiteral(" 42 ") << QStringLiteral(" 42 ");
        QTest::newRow("bare string") << QStringLiteral("\"结论\"") << QStringLiteral("\"结论\"");
        QTest::newRow("truth value") << QStringLiteral("true\n") << QStringLiteral("true\n");
        QTest::newRow("null") << QStringLiteral("null") << QStringLiteral("null");
        QTest::newRow("no JSON") << QStringLiteral("  结论：\n\t面相良好  ") << QStringLiteral("  结论：\n\t面相良好  ");
        // The opening fence must end with a line break; otherwise the text is returned as it came.
        QTest::newRow("fence without a line break") << QStringLiteral("```{}```") << QStringLiteral("```{}```");
        // The limit is tried from both sides: 600 levels come back unformatted, while 500 are
        // indented.
        const QString deep = QString(600, QLatin1Char('[')) + QString(600, QLatin1Char(']'));
        QTest::newRow("nested past 512 levels") << deep << deep;
        const QString fine = QString(500, QLatin1Char('[')) + QString(500, QLatin1Char(']'));
        QTest::newRow("nested 500 levels") << fine << QString::fromStdString(Json::parse(fine.toStdString()).dump(2));
    }
    void formatsOutput()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(formatOutput(text), expected);
    }

    void timesCarrySeconds()
    {
        // Times are shown in Beijing time: 01:05:07 UTC becomes 09:05:07.
        QCOMPARE(analysisTime(QDateTime(QDate(2025, 3, 7), QTime(1, 5, 7), Qt::UTC)),
                 QStringLiteral("2025-03-07 09:05:07"));
        QCOMPARE(analysisTime(std::nullopt), QStringLiteral("暂无记录"));
    }

    void historyOrder_data()
    {
        // A null "ascending" means that no direction is chosen, which brings back the default
        // order.
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("ascending");
        QTest::addColumn<QStringList>("expected");
        // 9 and 10 start together; 12 never finished.
        QTest::newRow("default: newest start first") << 0 << QVariant() << QStringList{"12", "10", "9", "7"};
        // 9 and 10 share their start, so the id breaks the tie, as a number: compared as text,
        // "10" would come before "9". The tie follows the direction, giving 10 before 9 in the
        // default order.
        QTest::newRow("start ascending") << 0 << QVariant(true) << QStringList{"7", "9", "10", "12"};
        QTest::newRow("finish ascending") << 1 << QVariant(true) << QStringList{"9", "10", "7", "12"};
        // Attempt 12 has no finish time and stays last in both directions; reversing the ascending
        // list would wrongly put it first.
        QTest::newRow("finish descending") << 1 << QVariant(false) << QStringList{"7", "10", "9", "12"};
        QTest::newRow("a third column is ignored") << 2 << QVariant(true) << QStringList{"12", "10", "9", "7"};
    }
    void historyOrder()
    {
        QFETCH(int, column);
        QFETCH(QVariant, ascending);
        QFETCH(QStringList, expected);
        AnalyticsFixture fixture;
        Json history = aiTaskHistory();
        // Handed over in none of the expected orders, so an unsorted list cannot pass by chance.
        history["records"] = Json::array({attempt("9", "2025-03-07T01:00:00Z", "2025-03-07T01:10:00Z"),
                                          attempt("12", "2025-03-07T03:00:00Z", nullptr),
                                          attempt("7", "2025-03-07T00:00:00Z", "2025-03-07T02:00:00Z"),
                                          attempt("10", "2025-03-07T01:00:00Z", "2025-03-07T01:10:00Z")});
        fixture.answer("GET", historyPath, history);
        OrvikAiRecordsViewModel model(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true, true);
        // The load has to finish first, because sorting before that is ignored.
        runTask(model.refresh());
        QVERIFY(!model.error());
        model.sortHistory(column, ascending.isValid() ? std::optional(ascending.toBool()) : std::nullopt);
        QCOMPARE(ids(model.historyRecords()), expected);
    }

    void sortingWaitsForTheLoadAndHistoryMode()
    {
        AnalyticsFixture fixture;
        // The delay keeps the load under way while sortHistory() is called.
        fixture.answer("GET", historyPath, FakeService::envelope(aiTaskHistory()).delayed(100));
        fixture.answer("GET", contentPath, aiTaskContent());
        OrvikAiRecordsViewModel history(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true, true);
        auto loading = history.refresh();
        history.sortHistory(0, true);
        runTask(std::move(loading));
        // The early request is dropped, not kept for later: after the load there is still no sort
        // column.
        QCOMPARE(history.sortColumn(), std::nullopt);
        // Leaving out the last argument selects content mode, where there is no list to sort.
        OrvikAiRecordsViewModel content(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true);
        runTask(content.refresh());
        content.sortHistory(0, true);
        QCOMPARE(content.sortColumn(), std::nullopt);
    }

    void repliesMustBelongToTheTask_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("error");
        // An empty error means that the reply is accepted. The history must match the opened
        // analysis, and every record in it the subject; one foreign record rejects the whole
        // reply.
        const Json history = aiTaskHistory();
        QTest::newRow("history") << true << history << QString();
        QTest::newRow("history of another analysis") << true << with(history, "analysis_id", "32")
                                                     << QStringLiteral("请联系管理员");
        QTest::newRow("one record of another subject") << true << with(history, "records/1/subject_id", "33")
                                                       << QStringLiteral("请联系管理员");
        const Json content = aiTaskContent();
        QTest::newRow("content") << false << content << QString();
        // A task may have no call yet, so a null call_id is fine; an id that is given must belong
        // to one of the task's calls.
        QTest::newRow("content without a call") << false << with(content, "call_id", nullptr) << QString();
        QTest::newRow("content of another task") << false << with(content, "task/id", "49")
                                                 << QStringLiteral("请联系管理员");
        QTest::newRow("content naming an unknown call") << false << with(content, "call_id", "59")
                                                        << QStringLiteral("请联系管理员");
    }
    void repliesMustBelongToTheTask()
    {
        QFETCH(bool, history);
        QFETCH(Json, reply);
        QFETCH(QString, error);
        AnalyticsFixture fixture;
        fixture.answer("GET", history ? historyPath : contentPath, reply);
        OrvikAiRecordsViewModel model(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true, history);
        runTask(model.refresh());
        QCOMPARE(model.error().value_or(QString()), error);
        // A rejected reply must not be stored, or the dialog could show another user's records
        // beside the error.
        QCOMPARE(history ? model.history().has_value() : model.content().has_value(), error.isEmpty());
        QVERIFY(!model.loading());
    }

    void refusesWithoutTheReadPermission()
    {
        AnalyticsFixture fixture;
        // The false is the read permission. The model then sets its error without asking the
        // service, so no request is recorded.
        OrvikAiRecordsViewModel model(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), false, true);
        runTask(model.refresh());
        QCOMPARE(model.error(), std::optional(QStringLiteral("当前角色没有Orvik用户查看权限")));
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void historyDialogOpensTheContentOfAnAttempt()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        Json history = aiTaskHistory();
        Json running = aiTask("43");
        running["status"] = "RUNNING";
        history["records"] = Json::array({aiTask("41"), running});
        // The delay leaves time to look at the skeleton before the table takes its place.
        fixture.answer("GET", historyPath, FakeService::envelope(history).delayed(50));
        fixture.answer("GET", contentPath, aiTaskContent());
        // Created with plain new and not deleted here: the dialog takes the model over, as the
        // next test confirms by watching it go.
        auto *model = new OrvikAiRecordsViewModel(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true,
                                                  true);
        // The task is detached, not awaited, because the test has to drive the window while the
        // dialog is open. The last argument picks the page shown first: false for the input, true
        // for the output.
        detach(showOrvikAiRecords(window.home, model, false), "records");
        QTRY_VERIFY(window.find(QStringLiteral("ai-records-dialog")));
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-records-title"))->text(), QStringLiteral("面相 · 重跑记录"));
        QWidget *skeleton = window.find(QStringLiteral("ai-record-loading-skeleton"));
        QVERIFY(skeleton);
        QCOMPARE(skeleton->accessibleName(), QStringLiteral("正在加载重跑记录"));
        QVERIFY(window.find(QStringLiteral("ai-history-table-skeleton")));
        QTRY_VERIFY(window.find(QStringLiteral("ai-task-history-table")));
        // The first click on a header sorts in descending order.
        QTest::mouseClick(window.find(QStringLiteral("table-sort-1")), Qt::LeftButton);
        QCOMPARE(model->sortColumn(), std::optional(1));
        QVERIFY(!model->sortAscending());

        // An executing attempt shows dashes and no open button.
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-history-input-43"))->text(), QStringLiteral("—"));
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-history-output-43"))->text(), QStringLiteral("—"));
        auto *output = window.find<OrvikAiTokenCell>(QStringLiteral("ai-history-output-41"));
        QVERIFY(output);
        QCOMPARE(output->tokensText(), QStringLiteral("50"));
        // Six decimals keep fractions of a cent visible: ¥0.005000 is half a cent.
        QCOMPARE(output->costText(), QStringLiteral("¥0.005000"));
        // The canned task lacks its original output, so the button turns to the danger style and
        // its accessible name says so. It still opens the record.
        QCOMPARE(output->openButton()->type(), QStringLiteral("danger"));
        QCOMPARE(output->openButton()->accessibleName(), QStringLiteral("查看内容记录（原文有缺失）"));

        QTest::mouseClick(output->openButton(), Qt::LeftButton);
        // The content opens in a second dialog above the history, which stays open. The keys
        // searched from here on belong to the content view.
        QTRY_COMPARE(window.root->findChildren<OrvikAiRecordsDialog *>().size(), 2);
        QTRY_VERIFY(window.find(QStringLiteral("ai-record-output")));
        auto *text = window.find<QPlainTextEdit>(QStringLiteral("ai-record-output"));
        QVERIFY(text->isReadOnly());
        // Opened from the output column, the dialog starts on the output page without a click on
        // the tabs.
        QCOMPARE(text->toPlainText(), QStringLiteral("结论"));
        // The call has no output token count, which shows as a dash and not as 0.
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-record-metadata"))->text(),
                 QStringLiteral("p / m · 输入 100 Token · 输出 — Token"));
    }

    void contentDialogSwitchesBetweenInputAndOutput()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        Json content = aiTaskContent();
        // The second image has no address and must show the placeholder for a missing one, while
        // keeping its place in the row.
        content["input_images"] = Json::array({aiImage("原图"), with(aiImage("九宫图"), "url", nullptr)});
        // Markup in a prompt must appear literally, as text, and not be rendered.
        content["prompt"] = "<b>看图</b>";
        content["call_id"] = nullptr;
        fixture.answer("GET", contentPath, FakeService::envelope(content).delayed(50));
        auto *model = new OrvikAiRecordsViewModel(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true);
        // QPointer turns null when the model is destroyed, which is how the end of the test sees
        // that closing the dialog frees it.
        QPointer<OrvikAiRecordsViewModel> watched(model);
        detach(showOrvikAiRecords(window.home, model, false), "records");
        QTRY_VERIFY(window.find(QStringLiteral("ai-records-dialog")));
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-records-title"))->text(), QStringLiteral("面相 · FACE"));
        QCOMPARE(window.find(QStringLiteral("ai-records-dialog"))->width(), 1000);
        QCOMPARE(window.find(QStringLiteral("ai-record-tabs"))->size(), QSize(200, 46));
        QCOMPARE(window.find(QStringLiteral("ai-record-loading-skeleton"))->accessibleName(),
                 QStringLiteral("正在加载输入内容"));
        QVERIFY(window.find(QStringLiteral("ai-record-metadata-skeleton")));
        QTRY_VERIFY(window.find(QStringLiteral("ai-record-prompt")));
        QCOMPARE(window.find<QPlainTextEdit>(QStringLiteral("ai-record-prompt"))->toPlainText(),
                 QStringLiteral("<b>看图</b>"));
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-record-metadata"))->text(), QStringLiteral("尚无调用记录"));
        QVERIFY(window.find(QStringLiteral("ai-record-input-image-0")));
        QVERIFY(window.find(QStringLiteral("ai-record-input-image-1"))->findChild<QWidget *>(QStringLiteral("ai-missing-image")));

        clickKey(window, QStringLiteral("ai-record-tabs-1"));
        QTRY_VERIFY(window.find(QStringLiteral("ai-record-output")));
        // The pages are swapped, not stacked, so the prompt is gone once the output shows.
        QVERIFY(!window.find(QStringLiteral("ai-record-prompt")));

        closeAppDialog(window.find(QStringLiteral("ai-records-dialog")));
        // The deletion may wait for the event loop, hence the retry.
        QTRY_VERIFY(!watched);
    }

    void largeOutputsAreFormattedOffTheInterfaceThread()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        const Json big = bigAnswer(1'000'000);
        const std::string text = big.dump();
        QVERIFY(text.size() > 1000000);
        Json content = aiTaskContent();
        content["output"] = text;
        fixture.answer("GET", contentPath, content);
        auto *model = new OrvikAiRecordsViewModel(repositoryOf(fixture), orvikId("11"), orvikId("31"), task41(), true);
        detach(showOrvikAiRecords(window.home, model, true), "records");
        QTRY_VERIFY(window.find(QStringLiteral("ai-records-dialog")));
        auto *dialog = window.find<OrvikAiRecordsDialog>(QStringLiteral("ai-records-dialog"));
        // Looked at after every turn of the loop: a fast build formats the
        // text within one of QTRY's 50 ms pauses.
        QElapsedTimer waited;
        waited.start();
        // Ends as soon as formatting is seen, the output is already there, or ten seconds have
        // passed. Without the second condition, output that skipped the background step would use
        // up the whole wait before the check below fails.
        while (!dialog->formatting() && !window.find(QStringLiteral("ai-record-output")) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QVERIFY(dialog->formatting());
        // While the text is being formatted the skeleton stays up, now named for the output,
        // although the reply has already arrived.
        QCOMPARE(window.find(QStringLiteral("ai-record-loading-skeleton"))->accessibleName(),
                 QStringLiteral("正在加载输出内容"));
        // A slow build may need far longer than QTRY's usual five seconds for this much text.
        QTRY_VERIFY_WITH_TIMEOUT(window.find(QStringLiteral("ai-record-output")), 30000);
        QCOMPARE(window.find<QPlainTextEdit>(QStringLiteral("ai-record-output"))->toPlainText(),
                 QString::fromStdString(big.dump(2)));
    }

    void aFiveMegabyteFormatLeavesTheLoopRunning()
    {
        const QString text = QString::fromStdString(bigAnswer(5'000'000).dump());
        QVERIFY(text.toUtf8().size() > 5000000);
        // The text is captured by value, so the background thread works on its own copy.
        auto formatting = runInBackground([text] { return formatOutput(text); });
        const auto ticked = runCountingTicks(std::move(formatting));
        QVERIFY(ticked.outcome->done);
        // Ticks are counted while the formatting runs. Work done on the calling thread would hold
        // the loop until the end and leave none.
        QVERIFY(ticked.ticks > 0);
    }

    void textLinesFillTheWindow()
    {
        ScreenWindow window(QSize(900, 600));
        // Without a line count the widget fills the height of the window, rounding up so that no
        // gap is left at the bottom: with lines of 18, 600 / 18 = 33.3 gives 34.
        auto *lines = new AiSkeletonTextLines(AiSkeletonTextLines::paragraphWidths(), std::nullopt, 12);
        window.home->setLayout(new QVBoxLayout);
        window.home->layout()->addWidget(lines);
        lines->show();
        const qreal height = lines->lineHeight();
        QVERIFY(height > 0);
        QCOMPARE(lines->lineCount(), int(std::ceil(window.root->height() / height)));
        // A given count wins over the window's height. This widget has no parent, so it is deleted
        // by hand, whereas the layout's widget goes with the window.
        auto *counted = new AiSkeletonTextLines({0.6}, 1, 12);
        QCOMPARE(counted->lineCount(), 1);
        delete counted;
    }
};

// The dialogs need a GUI application, hence this main.
QTEST_MAIN(AiRecordsDialogTest)
#include "tst_ai_records_dialog.moc"
