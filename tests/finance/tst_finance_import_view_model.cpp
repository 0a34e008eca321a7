/*
 * Drives the import view model from the pick of CSV files to the final state of the job, against a
 * fake service and a scheduler that a test advances by hand. A test scripts the harness replies
 * first, then picks files, starts upload() and waits for the coroutine or a condition. Polls of a
 * running job wait on that scheduler, so a test advances two seconds to get one, while replies
 * arrive through the event loop and are awaited with the QTRY macros. The checks then compare the
 * model's state, the recorded requests and the counters in the callbacks.
 */
#include "finance/finance_import_harness.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvine::testing;
using quorvine::finance::FinanceImportStage;
using quorvine::foundation::Json;
using quorvine::foundation::PickedFile;

namespace {

using namespace std::chrono_literals;

QString stageName(FinanceImportStage stage)
{
    // The stage's number is its index here, so the order has to follow the order of the enum. For
    // a number past the end value() gives an empty string, which fails a comparison instead of
    // reading out of range.
    static const QStringList names{"idle", "reading", "selected", "checking", "importing", "stopping", "done"};
    return names.value(int(stage));
}

//! The stages a view model passes through, each once in a row.
struct StageTrail
{
    QStringList stages;

    // The stage is read when changed fires, so the stage a model starts in enters the trail only
    // if a notification arrives while it still holds. The lambda keeps the address of this object,
    // so a trail has to stay where it was constructed.
    explicit StageTrail(quorvine::finance::FinanceImportViewModel *model)
    {
        QObject::connect(model, &quorvine::foundation::ChangeNotifier::changed, model, [this, model] {
            const QString now = stageName(model->stage());
            // Only the last entry is compared, so selected, checking, selected is kept as three
            // entries and a return to an earlier stage stays visible.
            if (stages.isEmpty() || stages.last() != now)
                stages.append(now);
        });
    }
};

// Answers the overwrite question at once and leaves the indexes it was asked about in `asked`. The
// parameters are taken by value because a coroutine keeps its own copies of them, which outlive
// the call that passed them.
QCoro::Task<bool> answer(bool value, std::shared_ptr<QList<qint64>> asked, QList<qint64> indexes)
{
    *asked = std::move(indexes);
    co_return value;
}

//! Picks `rows` clean rows and starts the upload, answering the overwrite
//! question with `overwrite`.
Started<void> startUpload(ImportHarness &h, int rows, bool overwrite = true,
                          std::shared_ptr<QList<qint64>> asked = std::make_shared<QList<qint64>>())
{
    h.choose({csvOfRows(QStringLiteral("a.csv"), rows)});
    // The lambda is an ordinary function that hands its captures on to answer(), so the coroutine
    // never refers back to the closure.
    return Started<void>(h.model->upload([overwrite, asked](QList<qint64> indexes) {
        return answer(overwrite, asked, std::move(indexes));
    }));
}

// The counts and index lists of a finished job sit under "result", beside the state. `position` is
// the number of rows worked through and not an index, so a finished job of three rows has 3.
Json doneStatus(qint64 position, const Json &result)
{
    return jobStatus("DONE", position, Json{{"result", result}});
}

} // namespace

// Each slot builds its own harness, so no state passes from one test to the next. A slot ending in
// _data fills the table that the slot of the same name reads with QFETCH, once for each row.
class FinanceImportViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void choosingReadsThePickIntoAPlan()
    {
        ImportHarness h;
        // Two rows of a.csv and one of b.csv make a single plan of three entries. The prefix U
        // keeps the keys of the second file apart from the T keys of the first.
        h.choose({csvOfRows(QStringLiteral("a.csv"), 2), csvOfRows(QStringLiteral("b.csv"), 1, QStringLiteral("U"))});
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        QCOMPARE(h.model->fileNames(), QStringLiteral("a.csv、b.csv"));
        QCOMPARE(h.model->plan()->entries.size(), 3);
        QVERIFY(h.model->canUpload());

        // Closing the file dialog without a choice keeps the plan.
        h.choose({});
        QCOMPARE(h.model->plan()->entries.size(), 3);
        QCOMPARE(h.model->fileNames(), QStringLiteral("a.csv、b.csv"));

        // The picker's own text has to reach error() unchanged, and picking() has to be false
        // again, so that a failed pick does not leave the model in the middle of one.
        h.callbacks->pickFailure = QStringLiteral("一次最多选择 20 个文件");
        runTask(h.model->choose());
        QCOMPARE(h.model->error().value_or(QString()), QStringLiteral("一次最多选择 20 个文件"));
        QVERIFY(!h.model->picking());
    }

    void rowErrorsLeaveNoPayload()
    {
        ImportHarness h;
        // The file's only row gets a payment channel that the plan refuses. The pick still ends in
        // selected with the error listed in the plan, so the stage alone does not tell whether an
        // upload may start; hasPayload() and canUpload() do.
        h.choose({csvImportFile(QStringLiteral("a.csv"), {with(legacyIncome(), {{"支付渠道", "现金"}})})});
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        QCOMPARE(h.model->plan()->errors.size(), 1);
        QVERIFY(!h.model->hasPayload());
        QVERIFY(!h.model->canUpload());
    }

    void importsThroughEveryStage()
    {
        ImportHarness h;
        // Connected before the pick, because the trail has to catch reading and the notification
        // that still finds the model idle.
        StageTrail trail(h.model);
        h.status->replies = {FakeService::envelope(jobStatus("RUNNING", 1)),
                             FakeService::envelope(doneStatus(3, Json{{"created", 2},
                                                                      {"duplicates", Json::array({1})},
                                                                      {"replaced", Json::array()},
                                                                      {"unlinked", Json::array({2})}}))};
        Started<void> upload = startUpload(h, 3);
        // Each advance ends the wait before one poll. The second may come only once the first
        // reply has been taken in, which rowsDone() shows by reaching 1.
        QVERIFY(h.advanceWhenWaiting(2s));
        QTRY_COMPARE(h.model->rowsDone(), 1);
        QVERIFY(h.advanceWhenWaiting(2s));
        QTRY_VERIFY(upload.done());
        QVERIFY(!upload.outcome->failure);

        QCOMPARE(trail.stages, (QStringList{"idle", "reading", "selected", "checking", "importing", "done"}));
        QCOMPARE(h.model->created(), 2);
        QCOMPARE(h.model->skippedLabels(), QStringList{"第 3 行"});
        QCOMPARE(h.model->unlinkedRows(), QList<qint64>{4});
        QCOMPARE(h.model->rowsDone(), 3);
        // A finished job is forgotten, so a later upload cannot resume it. The page is told to
        // refresh once for the whole job, not once for each created row.
        QVERIFY(!h.model->jobId());
        QCOMPARE(h.callbacks->updates, 1);
        // The order is part of the contract: existing flows are checked before an id is fetched
        // and a job opened under it, the payload goes up before the run is requested, and the
        // status is polled after that.
        QCOMPARE(h.sent(), (QStringList{"POST /api/finance/flows/import/check", "POST /api/finance/flows/id",
                                        "PUT /api/finance/imports/900", "PUT /api/finance/imports/900/payload",
                                        "POST /api/finance/imports/900/run", "GET /api/finance/imports/900",
                                        "GET /api/finance/imports/900"}));
    }

    void failedUploadsEndAsTheirStatusSays_data()
    {
        // The status is the reply to the payload upload. The other columns give the message shown,
        // whether the job id survives and whether a DELETE goes out.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("jobKept");
        QTest::addColumn<bool>("cancelSent");
        QTest::newRow("404 forgets the job") << 404 << "任务不存在" << false << false;
        // The service sends 任务不存在 in all these rows, so the different text shows that the model
        // has its own message for 507.
        QTest::newRow("507 forgets the job") << 507 << "服务器导入暂存空间不足" << false << false;
        QTest::newRow("400 cancels the job") << 400 << "任务不存在" << false << true;
        QTest::newRow("409 cancels the job") << 409 << "任务不存在" << false << true;
        QTest::newRow("413 cancels the job") << 413 << "任务不存在" << false << true;
        QTest::newRow("422 cancels the job") << 422 << "任务不存在" << false << true;
        // A kept job must not be cancelled as well, because the next upload goes on with the same
        // id.
        QTest::newRow("503 keeps the job") << 503 << "任务不存在" << true << false;
    }

    void failedUploadsEndAsTheirStatusSays()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, jobKept);
        QFETCH(bool, cancelSent);
        ImportHarness h;
        h.payload->replies = {FakeService::failure(status, status, QStringLiteral("任务不存在"))};
        Started<void> upload = startUpload(h, 2);
        QTRY_VERIFY(upload.done());

        // Back in selected the plan is still there, which lets the second upload below start
        // without a new pick.
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        QCOMPARE(h.model->error().value_or(QString()), error);
        QCOMPARE(h.model->jobId().has_value(), jobKept);
        QCOMPARE(h.sent().contains("DELETE /api/finance/imports/900"), cancelSent);

        // The next upload resumes a kept job and opens a new one otherwise.
        h.payload->replies = {FakeService::envelope()};
        // Read only when the job was kept: UPLOADING tells the model that the payload is still
        // wanted. The run then answers DONE by itself, so no poll is due and the scheduler needs
        // no advance.
        h.status->replies = {FakeService::envelope(jobStatus("UPLOADING"))};
        h.run->replies = {FakeService::envelope(doneStatus(2, Json{{"created", 2}, {"duplicates", Json::array()}}))};
        Started<void> again(h.model->upload([](QList<qint64>) { return answer(true, std::make_shared<QList<qint64>>(), {}); }));
        QTRY_VERIFY(again.done());
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("done"));
        // This relies on the earlier sent() having emptied the record. With 503 the first attempt
        // did open the job with a PUT, and that request would otherwise turn up in this list.
        const QStringList sent = h.sent();
        QCOMPARE(sent.contains("PUT /api/finance/imports/900"), !jobKept);
        QCOMPARE(sent.contains("GET /api/finance/imports/900"), jobKept);
    }

    void anUnreachableUploadAsksWhetherThePayloadArrived_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("stage");
        // READY means that the payload arrived although its reply was lost, so the import goes on.
        // UPLOADING means that it did not, and the model returns to selected.
        QTest::newRow("the service has it") << QByteArray("READY") << "importing";
        QTest::newRow("still uploading") << QByteArray("UPLOADING") << "selected";
    }

    void anUnreachableUploadAsksWhetherThePayloadArrived()
    {
        QFETCH(QByteArray, state);
        QFETCH(QString, stage);
        ImportHarness h;
        h.payload->replies = {FakeReply::never()};
        h.status->replies = {FakeService::envelope(jobStatus(state.constData()))};
        Started<void> upload = startUpload(h, 2);
        // The client sends a PUT again on a fresh connection once; every
        // attempt loses its connection until the client gives up.
        int cut = 0;
        // `served` grows when an attempt reaches the fake, and `cut` remembers the attempt already
        // dropped, so the connections are cut once for each new attempt. The wait ends when the
        // model gives up on the PUT and asks for the job's status instead.
        QVERIFY(QTest::qWaitFor([&] {
            if (h.payload->served > cut) {
                cut = h.payload->served;
                h.fixture.service.dropConnections();
            }
            return h.status->served > 0;
        }, 20000));
        QTRY_COMPARE(stageName(h.model->stage()), stage);
        if (stage == QLatin1String("importing")) {
            // The upload is not awaited in this case: once the run is requested the coroutine goes
            // on to follow the job, and nothing here finishes it.
            QTRY_VERIFY(h.run->served == 1);
            QVERIFY(h.model->handedOver());
        } else {
            QTRY_VERIFY(upload.done());
            // The id stays, so that the next upload can resume this job.
            QVERIFY(h.model->jobId().has_value());
        }
    }

    void aDeclinedOverwriteOpensNoJob()
    {
        ImportHarness h;
        // The keys run from T1 to T3, so the matches are plan rows 0 and 2. T3 is given first
        // here, yet the question names the rows in plan order.
        h.existing = {{"T3", "42"}, {"T1", "41"}};
        auto asked = std::make_shared<QList<qint64>>();
        Started<void> upload = startUpload(h, 3, false, asked);
        QTRY_VERIFY(upload.done());
        QCOMPARE(*asked, (QList<qint64>{0, 2}));
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        // The question is put before an id is fetched, so declining leaves no job behind that
        // would have to be cancelled.
        QCOMPARE(h.sent(), QStringList{"POST /api/finance/flows/import/check"});
    }

    void aConfirmedOverwriteNamesTheReplacedFlows()
    {
        ImportHarness h;
        h.existing = {{"U1", "43"}, {"T2", "42"}};
        h.run->replies = {FakeService::envelope(doneStatus(3, Json{{"created", 1},
                                                                   {"duplicates", Json::array()},
                                                                   {"replaced", Json::array({1, 2})}}))};
        auto asked = std::make_shared<QList<qint64>>();
        h.choose({csvOfRows(QStringLiteral("b.csv"), 1, QStringLiteral("U")), csvOfRows(QStringLiteral("a.csv"), 2)});
        Started<void> upload(h.model->upload([asked](QList<qint64> indexes) { return answer(true, asked, std::move(indexes)); }));
        QTRY_VERIFY(upload.done());
        QStringList labels;
        for (qint64 index : *asked)
            labels.append(h.model->plan()->entryRow(index));
        QCOMPARE(labels, (QStringList{"b.csv 第 2 行", "a.csv 第 3 行"}));
        QList<RecordedRequest> requests = h.fixture.service.takeRequests();
        QByteArray opened;
        for (const RecordedRequest &request : requests)
            if (request.method == "PUT" && request.path == QLatin1String("/api/finance/imports/900"))
                opened = request.body;
        // The body is compared as raw text, which also fixes that confirmed_replacements directly
        // follows replace. Of its entries only the flow ids 43 and 42 are checked, not the keys
        // they stand under.
        QVERIFY2(opened.contains(R"("replace":true,"confirmed_replacements":{)"), opened.constData());
        QVERIFY(opened.contains(R"(":"43")") && opened.contains(R"(":"42")"));
        // The count comes from the length of the reply's replaced list, here two entries.
        QCOMPARE(h.model->replaced(), 2);
        QCOMPARE(h.callbacks->updates, 1);
    }

    void thePreCheckSendsAThousandKeysAtATime()
    {
        ImportHarness h;
        h.choose({csvOfRows(QStringLiteral("a.csv"), 2500)});
        // Empties the record, so that the sizes below come from this upload alone.
        h.fixture.service.takeRequests();
        h.run->replies = {FakeService::envelope(doneStatus(2500, Json{{"created", 0}, {"duplicates", Json::array()}}))};
        Started<void> upload(h.model->upload([](QList<qint64>) { return answer(true, std::make_shared<QList<qint64>>(), {}); }));
        QTRY_VERIFY_WITH_TIMEOUT(upload.done(), 20000);
        QList<qsizetype> sizes;
        for (const RecordedRequest &request : h.fixture.service.takeRequests())
            if (request.path.endsWith(QLatin1String("/import/check")))
                sizes.append(qsizetype(request.json().at("rows").size()));
        // 2500 keys go out as 1000, 1000 and a last 500. Comparing the whole list also rules out
        // an empty fourth request.
        QCOMPARE(sizes, (QList<qsizetype>{1000, 1000, 500}));
        // Nothing created or replaced: the page is left alone.
        QCOMPARE(h.callbacks->updates, 0);
    }

    void eventsMoveTheProgressForward_data()
    {
        QTest::addColumn<Json>("events");
        QTest::addColumn<QString>("expected");
        // A case is an array of events, and an event is a pair of name and data. The upload under
        // test has five rows and job 900, so a row event counts only with that job and a total of
        // 5.
        const auto rows = [](Json position, Json total, Json job = "900") {
            return Json::array({"finance.import.progress", Json{{"jobId", job}, {"position", position}, {"total", total}}});
        };
        const auto proofs = [](Json position, Json total) {
            return Json::array({"finance.import.proof.progress", Json{{"jobId", "900"}, {"position", position}, {"total", total}}});
        };
        QTest::newRow("integers") << Json::array({rows(3, 5)}) << "rows 3 proofs 0/0";
        QTest::newRow("texts") << Json::array({rows("3", "5")}) << "rows 3 proofs 0/0";
        // Whole numbers are accepted as numbers or as texts, but 3.5 is dropped and not cut down
        // to 3.
        QTest::newRow("fraction") << Json::array({rows(3.5, 5)}) << "rows 0 proofs 0/0";
        QTest::newRow("not a number") << Json::array({rows("x", 5)}) << "rows 0 proofs 0/0";
        QTest::newRow("another total") << Json::array({rows(3, 6)}) << "rows 0 proofs 0/0";
        QTest::newRow("another job") << Json::array({rows(3, 5, "901")}) << "rows 0 proofs 0/0";
        QTest::newRow("past the plan") << Json::array({rows(6, 5)}) << "rows 0 proofs 0/0";
        // The 2 after the 4 is ignored, since a lower position than the one shown must not take
        // the progress back.
        QTest::newRow("never backwards") << Json::array({rows(4, 5), rows(2, 5)}) << "rows 4 proofs 0/0";
        QTest::newRow("proofs") << Json::array({proofs(1, 4), proofs(2, 4)}) << "rows 0 proofs 2/4";
        // The proof total is 0 until the first event sets it to 4. The event with 3 of 5 is then
        // refused as a whole, so the count stays at 1 as well.
        QTest::newRow("a contradicting proof total") << Json::array({proofs(1, 4), proofs(3, 5)}) << "rows 0 proofs 1/4";
        QTest::newRow("proofs past their total") << Json::array({proofs(5, 4)}) << "rows 0 proofs 0/0";
    }

    void eventsMoveTheProgressForward()
    {
        QFETCH(Json, events);
        QFETCH(QString, expected);
        ImportHarness h;
        Started<void> upload = startUpload(h, 5);
        // A pending wait means that the upload has got as far as waiting for its first poll. Time
        // is not advanced after this, so no poll can move the counters. The spy is made only now,
        // so that it does not count the notifications of the upload itself.
        QTRY_VERIFY(h.scheduler.pendingCount() > 0);
        QSignalSpy changes(h.model.data(), &quorvine::foundation::ChangeNotifier::changed);
        for (const Json &event : events)
            h.emitEvent(event.at(0).get<std::string>().c_str(), event.at(1));
        QCOMPARE(QStringLiteral("rows %1 proofs %2/%3")
                     .arg(h.model->rowsDone())
                     .arg(h.model->proofsDone())
                     .arg(h.model->proofsTotal()),
                 expected);
        // A notification only for a counter that moved.
        QVERIFY(qsizetype(changes.count()) <= qsizetype(events.size()));
        // The bound above lets an event pass without a notification. Where no counter moved, there
        // must be none at all.
        if (expected == QLatin1String("rows 0 proofs 0/0"))
            QCOMPARE(changes.count(), 0);
    }

    void readyFetchesTheStatus()
    {
        ImportHarness h;
        h.status->replies = {FakeService::envelope(jobStatus("RUNNING", 4))};
        Started<void> upload = startUpload(h, 5);
        QTRY_VERIFY(h.scheduler.pendingCount() > 0);
        // The scheduler is not advanced, so the fetch can only come from the event; without it
        // rowsDone() would stay at 0 until the wait runs out.
        h.emitEvent("ready", Json::object());
        QTRY_COMPARE(h.model->rowsDone(), 4);
    }

    void aFailedPollSaysItReconnects()
    {
        ImportHarness h;
        h.status->replies = {FakeService::failure(502, 502, QStringLiteral("网关错误")),
                             FakeService::envelope(jobStatus("RUNNING", 2))};
        Started<void> upload = startUpload(h, 5);
        QVERIFY(h.advanceWhenWaiting(2s));
        // The text is the model's own and not the 网关错误 of the reply: a failed poll does not mean a
        // failed job. The next good poll clears it, and the stage remains importing.
        QTRY_COMPARE(h.model->error().value_or(QString()), QStringLiteral("正在重新连接，恢复后将更新导入进度"));
        QVERIFY(h.advanceWhenWaiting(2s));
        QTRY_VERIFY(!h.model->error());
        QCOMPARE(h.model->rowsDone(), 2);
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("importing"));
    }

    void endedJobsShowTheirMessage_data()
    {
        QTest::addColumn<Json>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("failed with a message") << jobStatus("FAILED", 1, Json{{"message", "第 2 行金额无效"}})
                                               << "第 2 行金额无效";
        // Without a message in the reply the state supplies the text.
        QTest::newRow("cancelled without one") << jobStatus("CANCELLED", 1) << "导入已终止";
        QTest::newRow("done without a result") << jobStatus("DONE", 5) << "请联系管理员";
        // Five rows have the indexes 0 to 4, so 5 points past the plan. The result is then refused
        // as a whole, and the created count of 1 in the same reply must not show either.
        QTest::newRow("done with an index past the plan")
            << doneStatus(5, Json{{"created", 1}, {"duplicates", Json::array({5})}}) << "请联系管理员";
    }

    void endedJobsShowTheirMessage()
    {
        QFETCH(Json, status);
        QFETCH(QString, error);
        ImportHarness h;
        h.status->replies = {FakeService::envelope(status)};
        Started<void> upload = startUpload(h, 5);
        QVERIFY(h.advanceWhenWaiting(2s));
        QTRY_VERIFY(upload.done());
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        QCOMPARE(h.model->error().value_or(QString()), error);
        // A job that did not end with a usable result leaves the counters empty and does not make
        // the page refresh.
        QCOMPARE(h.model->created(), 0);
        QVERIFY(h.model->skippedRows().isEmpty());
        QCOMPARE(h.callbacks->updates, 0);
    }

    void stoppingWaitsForTheFinalState_data()
    {
        // The first reply answers the DELETE and the rest answer the status requests after it.
        // `closable` is what cancel() returns, and `waited` is the time in milliseconds that the
        // stop spends on the scheduler.
        QTest::addColumn<QList<Json>>("replies");
        QTest::addColumn<bool>("closable");
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("waited");
        const Json stopping = jobStatus("STOPPING");
        // A wait of 250 ms follows each STOPPING, one from the DELETE and two from the status, so
        // CANCELLED is read after 3 x 250 = 750 ms.
        QTest::newRow("cancelled after three stopping")
            << QList<Json>{stopping, stopping, stopping, jobStatus("CANCELLED")} << true << "stopping" << "" << qint64(750);
        QTest::newRow("failed") << QList<Json>{jobStatus("FAILED")} << true << "stopping" << "" << qint64(0);
        QTest::newRow("done meanwhile")
            << QList<Json>{doneStatus(5, Json{{"created", 5}, {"duplicates", Json::array()}})} << false << "done" << ""
            << qint64(0);
        // After the hand-over UNKNOWN does not tell whether rows were written. The stop is
        // therefore not confirmed, and the message asks for the flows to be checked before another
        // import.
        QTest::newRow("unknown after the hand-over")
            << QList<Json>{jobStatus("UNKNOWN")} << false << "selected"
            << "导入会话已失效，请核对流水后再决定是否重新导入" << qint64(0);
        QTest::newRow("an unexpected state") << QList<Json>{jobStatus("RUNNING")} << false << "stopping"
                                             << "正在确认终止结果，请重试" << qint64(0);
        // The stop gives up after 10000 ms, which is forty steps of 250, and keeps the job so that
        // it can be tried again.
        QTest::newRow("stuck in stopping") << QList<Json>{stopping, stopping} << false << "stopping"
                                           << "正在确认终止结果，请重试" << qint64(10000);
    }

    void stoppingWaitsForTheFinalState()
    {
        QFETCH(QList<Json>, replies);
        QFETCH(bool, closable);
        QFETCH(QString, stage);
        QFETCH(QString, error);
        QFETCH(qint64, waited);
        ImportHarness h;
        // The run's poll stays unanswered, so only the stop's own waits are timed.
        h.cancel->replies = {FakeService::envelope(replies.takeFirst())};
        h.status->replies = {FakeReply::never()};
        for (const Json &reply : replies)
            h.status->replies.append(FakeService::envelope(reply));
        Started<void> upload = startUpload(h, 5);
        QVERIFY(h.advanceWhenWaiting(2s));
        QTRY_COMPARE(h.status->served, 1);
        // Taken after the two seconds of the run's own poll, which must not count towards
        // `waited`.
        const auto before = h.scheduler.elapsed();

        Started<bool> cancel(h.model->cancel());
        // Checked without going back to the event loop, so cancel() has to set the stage before it
        // first suspends.
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("stopping"));
        // Time moves one step only while something waits on the scheduler; otherwise the loop lets
        // a reply come in. A step longer than 250 ms would overshoot the expected times.
        while (!cancel.done()) {
            (void)QTest::qWaitFor([&] { return cancel.done() || h.scheduler.pendingCount() > 0; }, 5000);
            if (cancel.done())
                break;
            h.scheduler.advance(250ms);
        }
        QCOMPARE(*cancel.outcome->value, closable);
        QCOMPARE(stageName(h.model->stage()), stage);
        QCOMPARE(h.model->error().value_or(QString()), error);
        QCOMPARE(qint64((h.scheduler.elapsed() - before).count()), waited);
        // A stop that is not confirmed keeps the job for another try.
        QCOMPARE(h.model->jobId().has_value(), stage == QLatin1String("stopping") && !closable);
    }

    void cancellingDuringTheUploadEndsIt()
    {
        ImportHarness h;
        h.payload->replies = {FakeReply::never()};
        // Before the hand-over UNKNOWN counts as a confirmed stop, unlike the same state after it:
        // no run was requested, so there are no written flows to check.
        h.cancel->replies = {FakeService::envelope(jobStatus("UNKNOWN"))};
        Started<void> upload = startUpload(h, 2);
        QTRY_VERIFY(h.payload->served == 1);
        QVERIFY(!h.model->handedOver());
        QVERIFY(h.model->requiresStopConfirmation());
        Started<bool> cancel(h.model->cancel());
        QTRY_VERIFY(cancel.done() && upload.done());
        QVERIFY(*cancel.outcome->value);
        // The abort ends the upload's coroutine normally, so whoever awaits it gets no exception
        // for a stop that was asked for.
        QVERIFY(!upload.outcome->failure);
        // The aborted upload changed nothing after the cancel.
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("stopping"));
        QVERIFY(!h.model->error());
        QCOMPARE(h.run->served, 0);
    }

    void aCancelWithoutAJobOnlyAdvances()
    {
        ImportHarness h;
        h.choose({csvOfRows(QStringLiteral("a.csv"), 1)});
        // With no job open there is nothing to confirm, so cancel() returns true at once and
        // leaves the stage and the plan alone.
        QVERIFY(runTask(h.model->cancel()));
        QCOMPARE(stageName(h.model->stage()), QStringLiteral("selected"));
        QVERIFY(!h.sent().contains("DELETE /api/finance/imports/900"));
    }

    void disposingCancelsTheOpenJob()
    {
        ImportHarness h;
        // The delay lets the reply arrive after dispose() has returned.
        h.cancel->replies = {FakeService::envelope(jobStatus("CANCELLED")).delayed(50)};
        Started<void> upload = startUpload(h, 2);
        QTRY_VERIFY(h.scheduler.pendingCount() > 0);
        h.fixture.service.takeRequests();
        h.model->dispose();
        QVERIFY(h.fixture.service.waitForRequests(1));
        QCOMPARE(h.sent(), QStringList{"DELETE /api/finance/imports/900"});
        // The upload is still suspended in its wait for the next poll. Advancing releases it, so
        // that the coroutine ends while the harness still exists.
        h.scheduler.advance(2s);
        QTRY_VERIFY(upload.done());
    }

    void aLostPermissionStopsEverything()
    {
        ImportHarness h;
        h.choose({csvOfRows(QStringLiteral("a.csv"), 1)});
        // Withdrawn after the pick, so the model has to ask for the permission again and not
        // remember it. pickCount stays at the 1 of the first pick, which shows that choose() did
        // not open the picker.
        h.callbacks->canImport = false;
        QVERIFY(!h.model->canChoose());
        QVERIFY(!h.model->canUpload());
        runTask(h.model->choose());
        QCOMPARE(h.callbacks->pickCount, 1);
    }

    void theTemplateIsSavedUnderItsName()
    {
        ImportHarness h;
        runTask(h.model->downloadTemplate());
        QCOMPARE(h.callbacks->saved, QStringList{"收支导入模板.xlsx xlsx"});
        // A save that the user cancels is not a failure and must leave no error.
        h.callbacks->saveCancelled = true;
        runTask(h.model->downloadTemplate());
        QVERIFY(!h.model->error());
    }
};

// No widgets take part, so an application object without a GUI is enough. The .moc include below
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FinanceImportViewModelTest)
#include "tst_finance_import_view_model.moc"
