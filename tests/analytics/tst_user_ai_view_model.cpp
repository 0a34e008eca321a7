/*
 * Drives the view model behind a user's AI analyses against a fake HTTP service, a fake scheduler
 * and a fake clock, so replies, timers and cache age are set by the test. A test registers answers
 * by method and route, runs the model's coroutines to their end, then checks the public state, the
 * number of requests a path received and the timers still pending. Answers must be in place before
 * the call that reads them, and giving a route a new answer between two calls is how a change on
 * the server is played. Most scenarios begin with a refresh, because selecting, rerunning and
 * reading history start from a loaded detail.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QTest>

// The data-driven tests use Json as a column type, and QTest stores columns through the meta-type
// system.
Q_DECLARE_METATYPE(quorvine::foundation::Json)

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    // The aliasing constructor shares ownership of `fixture.api` but points at the repository
    // inside the fixture. Releasing the pointer never deletes the repository, so the fixture has
    // to outlive whoever holds it.
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

// Without a second argument the detail carries one default task, which is what shownTask() reads.
Json detailOf(const char *avatarId, Json tasks = Json::array({aiTask()}))
{
    Json detail = aiAvatarDetail();
    detail["avatar"] = aiAvatar(avatarId);
    detail["tasks"] = std::move(tasks);
    return detail;
}

// The defaults describe a well-formed first page, so a test passes only the field it wants to be
// wrong.
Json avatarsPage(Json rows, qint64 total, qint64 current = 1, qint64 pageSize = 100)
{
    return orvikPage(std::move(rows), total, current, pageSize);
}

//! The status history of the rerun task "44", finished or not.
Json rerunHistory(const char *status, const char *analysisId = "31")
{
    // The default analysis id "31" matches the avatar World serves; another id makes the history
    // belong to a different analysis.
    Json history = aiTaskHistory();
    history["analysis_id"] = analysisId;
    Json record = aiTask("44");
    record["status"] = status;
    history["records"] = Json::array({record});
    return history;
}

// Compares the whole path, so a count for "/users/11/ai-avatars" leaves out
// "/users/11/ai-avatars/31" and "/latest". Neither the method nor the query is looked at: two
// pages of one list count as two.
int requestsTo(AnalyticsFixture &fixture, const QString &path)
{
    int count = 0;
    for (const RecordedRequest &request : fixture.service.requests())
        count += request.path == AnalyticsFixture::route(path) ? 1 : 0;
    return count;
}

AdminPassword password()
{
    return AdminPassword(QStringLiteral("123456"));
}

struct World
{
    World(bool canWrite = true)
        : model(repositoryOf(fixture), orvikId("11"), true, canWrite, scheduler, &clock)
    {
        // Both routes give avatar 31: `latest` serves a load with nothing selected, the one with
        // the id serves a read of that avatar. Tests replace either one afterwards.
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), detailOf("31"));
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31"), detailOf("31"));
    }

    // Needs a loaded detail with at least one task, so call it only after a refresh that
    // succeeded.
    OrvikAiTask shownTask() const { return model.detail()->tasks.at(0); }

    // The order of these members matters. The model is built from the fixture, scheduler and
    // clock, so it is declared last: they exist before it, and it is destroyed before them.
    AnalyticsFixture fixture;
    FakeScheduler scheduler;
    FakeClock clock;
    OrvikUserAiViewModel model;
};

} // namespace

class UserAiViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void aUserWithoutAnalysesShowsNothing()
    {
        World world;
        // A null body, not an error status, stands for a user without any analysis, so no error
        // may appear either.
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), Json());
        runTask(world.model.refresh());
        QVERIFY(world.model.avatars().isEmpty());
        QVERIFY(!world.model.detail());
        QVERIFY(!world.model.selectedAvatarId());
        QVERIFY(!world.model.error());
        QCOMPARE(world.scheduler.pendingCount(), 0);
    }

    void aDeletedSelectionFallsBackToTheLatest()
    {
        World world;
        runTask(world.model.refresh());
        QCOMPARE(world.model.selectedAvatarId(), std::optional(orvikId("31")));
        // Avatar 31 is selected by now. The second refresh has to get past its 404 and end on what
        // `latest` gives, 32, without showing an error and without leaving 31 in the list.
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31"),
                             FakeService::failure(404, 404, QStringLiteral("头像不存在")));
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), detailOf("32"));
        runTask(world.model.refresh());
        QCOMPARE(world.model.selectedAvatarId(), std::optional(orvikId("32")));
        QCOMPARE(world.model.avatars().size(), 1);
        QCOMPARE(world.model.avatars().at(0).id, orvikId("32"));
        QVERIFY(!world.model.error());
    }

    // `avatars` is the size of the list after loading, or -1 when the answer must be rejected.
    // `pagesRead` is the number of list requests, which shows on which page the reading stopped.
    void historyPagesAreChecked_data()
    {
        QTest::addColumn<QList<Json>>("pages");
        QTest::addColumn<int>("avatars");
        QTest::addColumn<int>("pagesRead");
        const Json one = Json::array({aiAvatar("31")});
        const Json two = Json::array({aiAvatar("31"), aiAvatar("32")});
        QTest::newRow("one page") << QList<Json>{avatarsPage(two, 2)} << 2 << 1;
        // Page 1 holds 31 and 32, page 2 holds 32 and 33: four rows but three different ids, which
        // meets the total of 3.
        QTest::newRow("duplicates across pages count once")
            << QList<Json>{avatarsPage(two, 3, 1, 2), avatarsPage(Json::array({aiAvatar("32"), aiAvatar("33")}), 3, 2, 2)}
            << 3 << 2;
        // The first request is answered with a page that calls itself page 2.
        QTest::newRow("another page answered") << QList<Json>{avatarsPage(one, 1, 2)} << -1 << 1;
        QTest::newRow("page size 0") << QList<Json>{avatarsPage(one, 1, 1, 0)} << -1 << 1;
        QTest::newRow("page size 101") << QList<Json>{avatarsPage(one, 1, 1, 101)} << -1 << 1;
        // Two rows arrive on a page whose stated size is 1.
        QTest::newRow("more rows than the page size") << QList<Json>{avatarsPage(two, 2, 1, 1)} << -1 << 1;
        QTest::newRow("a total past 10,000") << QList<Json>{avatarsPage(two, 10001)} << -1 << 1;
        QTest::newRow("the total changed") << QList<Json>{avatarsPage(two, 3, 1, 2), avatarsPage(Json::array(), 3, 2, 2)}
                                           << -1 << 2;
        // No rows although five are promised; reading on could never reach the total, so it stops
        // after one request.
        QTest::newRow("an empty page before the total")
            << QList<Json>{avatarsPage(Json::array(), 5, 1, 2)} << -1 << 1;
        // Page 2 repeats 31 and 32, so four rows were read for a total of 4 but only two ids are
        // different. Counting rows instead of ids would accept this.
        QTest::newRow("duplicates short of the total")
            << QList<Json>{avatarsPage(two, 4, 1, 2), avatarsPage(two, 4, 2, 2)} << -1 << 2;
    }
    void historyPagesAreChecked()
    {
        QFETCH(QList<Json>, pages);
        QFETCH(int, avatars);
        QFETCH(int, pagesRead);
        World world;
        // Answers by the requested `page_no`, counting from 1, and gives the last page again for
        // any number beyond it. With two pages, a request for page 3 gets index 1, so a model that
        // reads too far is caught by the request count and not by an index out of range.
        world.fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11/ai-avatars")),
                                 [pages](const RecordedRequest &request) {
                                     int page = 1;
                                     for (const auto &[key, value] : request.query)
                                         page = key == QLatin1String("page_no") ? value.toInt() : page;
                                     return FakeService::envelope(pages.at(std::min<int>(page, pages.size()) - 1));
                                 });
        for (const char *id : {"32", "33"})
            world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/") + QLatin1String(id), detailOf(id));
        // The refresh puts avatar 31 and its detail on show first, which gives the rejected cases
        // something to preserve.
        runTask(world.model.refresh());
        runTask(world.model.loadHistory());
        QCOMPARE(requestsTo(world.fixture, QStringLiteral("/users/11/ai-avatars")), pagesRead);
        // A rejected page must change nothing but the error: history mode stays off, and the one
        // avatar and the detail from the refresh remain.
        if (avatars < 0) {
            QCOMPARE(world.model.error(), std::optional(QStringLiteral("请联系管理员")));
            QVERIFY(!world.model.historyMode());
            QCOMPARE(world.model.avatars().size(), 1);
            QVERIFY(world.model.detail());
        } else {
            QVERIFY(!world.model.error());
            QVERIFY(world.model.historyMode());
            QCOMPARE(world.model.avatars().size(), avatars);
        }
    }

    void onlySettledDetailsAreKept_data()
    {
        // `reads` counts the requests for avatar 32 after it was selected twice with 31 in
        // between: 1 if the first detail was kept, 2 if it had to be read again.
        QTest::addColumn<Json>("tasks");
        QTest::addColumn<int>("reads");
        QTest::newRow("settled") << Json::array({aiTask()}) << 1;
        // An empty task list does not count as settled, so its detail is read again.
        QTest::newRow("no tasks") << Json::array() << 2;
        Json running = aiTask();
        running["latest_attempt"]["status"] = "RUNNING";
        QTest::newRow("an attempt still running") << Json::array({running}) << 2;
    }
    void onlySettledDetailsAreKept()
    {
        QFETCH(Json, tasks);
        QFETCH(int, reads);
        World world;
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars"),
                             avatarsPage(Json::array({aiAvatar("31"), aiAvatar("32")}), 2));
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/32"), detailOf("32", tasks));
        runTask(world.model.refresh());
        runTask(world.model.loadHistory());
        runTask(world.model.selectAvatar(orvikId("32")));
        // Moving away to 31 makes the next selection of 32 a real change, which either reuses the
        // kept detail or reads it again.
        runTask(world.model.selectAvatar(orvikId("31")));
        runTask(world.model.selectAvatar(orvikId("32")));
        QCOMPARE(world.model.selectedAvatarId(), std::optional(orvikId("32")));
        QCOMPARE(requestsTo(world.fixture, QStringLiteral("/users/11/ai-avatars/32")), reads);
        // A minute later nothing is fresh.
        world.clock.advance(61s);
        // Avatar 32 is still selected here, so selecting the current avatar also reads again once
        // its detail is too old, even a settled one.
        runTask(world.model.selectAvatar(orvikId("32")));
        QCOMPARE(requestsTo(world.fixture, QStringLiteral("/users/11/ai-avatars/32")), reads + 1);
    }

    void aMissingSelectionEndsHistoryMode()
    {
        World world;
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars"),
                             avatarsPage(Json::array({aiAvatar("31"), aiAvatar("32")}), 2));
        // The list still names 32, but its detail is gone, as when it was deleted after the
        // history was loaded.
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/32"),
                             FakeService::failure(404, 404, QStringLiteral("头像不存在")));
        runTask(world.model.refresh());
        runTask(world.model.loadHistory());
        QVERIFY(world.model.historyMode());
        // Unlike a refresh that falls back silently, an explicit choice that fails keeps the
        // service's text as the error while the model returns to 31.
        runTask(world.model.selectAvatar(orvikId("32")));
        QVERIFY(!world.model.historyMode());
        QCOMPARE(world.model.error(), std::optional(QStringLiteral("头像不存在")));
        QCOMPARE(world.model.selectedAvatarId(), std::optional(orvikId("31")));
        QVERIFY(world.model.detail());
        // Unknown ids change nothing.
        const int revision = world.model.selectionRevision();
        runTask(world.model.selectAvatar(orvikId("99")));
        QCOMPARE(world.model.selectionRevision(), revision);
    }

    void anAcceptedRerunIsFollowedUntilItFinishes()
    {
        World world;
        world.fixture.answer("POST", QStringLiteral("/users/11/ai-tasks/42/rerun"), aiRerunResult());
        // The rerun of task 42 is followed as the new task 44, under the avatar that was shown
        // when it was submitted.
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31/ai-tasks/44/history"),
                             rerunHistory("RUNNING"));
        runTask(world.model.refresh());
        QVERIFY(world.model.canRerunTask(world.shownTask()));
        QVERIFY(runTask(world.model.submit(world.shownTask(), password())));
        QVERIFY(world.model.hasSubmittedTasks());
        QVERIFY(!world.model.error());
        // The same attempt cannot be rerun twice from this dialog.
        QVERIFY(!world.model.canRerunTask(world.shownTask()));

        const QString history = QStringLiteral("/users/11/ai-avatars/31/ai-tasks/44/history");
        QList<int> delays;
        // Each pass finds exactly one timer, notes its delay, fires it, and waits for the request
        // and then for the next timer. Without the second wait, the next pass could read the
        // delays before the model has armed the timer again.
        for (int check = 1; check <= 4; ++check) {
            QCOMPARE(world.scheduler.pendingCount(), 1);
            delays.append(int(std::chrono::duration_cast<std::chrono::seconds>(world.scheduler.pendingDelays().at(0)).count()));
            world.scheduler.advance(world.scheduler.pendingDelays().at(0));
            QTRY_COMPARE(requestsTo(world.fixture, history), check);
            QTRY_COMPARE(world.scheduler.pendingCount(), 1);
        }
        // The wait grows by five seconds per check and stays at fifteen.
        QCOMPARE(delays, (QList<int>{5, 10, 15, 15}));

        // The fifth check sees the finished status, so no further timer may be armed.
        world.fixture.answer("GET", history, rerunHistory("SUCCEEDED"));
        world.scheduler.advance(15s);
        QTRY_COMPARE(requestsTo(world.fixture, history), 5);
        QTRY_VERIFY(world.model.idle());
        QCOMPARE(world.scheduler.pendingCount(), 0);
        QVERIFY(!world.model.error());
    }

    void rerunOutcomes_data()
    {
        // `checks` is the number of timers pending after the submit: 1 while the rerun must be
        // followed, otherwise 0.
        QTest::addColumn<Json>("result");
        QTest::addColumn<bool>("detailFails");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("checks");
        const Json result = aiRerunResult();
        // Task 42 was submitted, but the result names 43 as its parent, so the submit counts as
        // not accepted.
        QTest::newRow("another attempt rerun") << with(result, "parent_id", "43") << false << false
                                               << QStringLiteral("请联系管理员") << 0;
        // Accepted and already finished, so there is nothing left to follow.
        QTest::newRow("already finished") << with(result, "status", "SUCCEEDED") << false << true << QString() << 0;
        // The rerun stays accepted when only the reload after it fails, and the error text has to
        // say both.
        QTest::newRow("detail refresh failed")
            << result << true << true << QStringLiteral("重跑已提交，但任务明细刷新失败：服务繁忙") << 0;
        QTest::newRow("accepted") << result << false << true << QString() << 1;
    }
    void rerunOutcomes()
    {
        QFETCH(Json, result);
        QFETCH(bool, detailFails);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        QFETCH(int, checks);
        World world;
        world.fixture.answer("POST", QStringLiteral("/users/11/ai-tasks/42/rerun"), result);
        runTask(world.model.refresh());
        // Swapped in after the first refresh, so only the read that follows the submit fails.
        if (detailFails) {
            world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31"),
                                 FakeService::failure(500, 500, QStringLiteral("服务繁忙")));
        }
        QCOMPARE(runTask(world.model.submit(world.shownTask(), password())), accepted);
        QCOMPARE(world.model.hasSubmittedTasks(), accepted);
        QCOMPARE(world.model.error().value_or(QString()), error);
        QCOMPARE(world.scheduler.pendingCount(), checks);
        QVERIFY(world.model.idle());
    }

    void failedStatusChecksStopWithTheirText_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("error");
        // The 404 passes on the service's own text after its prefix; the two rows below are
        // successful replies that the model itself finds unusable.
        QTest::newRow("not found") << FakeService::failure(404, 404, QStringLiteral("任务不存在"))
                                   << QStringLiteral("重跑已提交，但任务状态不可读取：任务不存在");
        QTest::newRow("another analysis") << FakeService::envelope(rerunHistory("RUNNING", "32"))
                                          << QStringLiteral("重跑已提交，但任务状态读取失败：已受理任务的历史记录归属不一致，状态不可读取");
        Json other = rerunHistory("RUNNING");
        // The history belongs to the right analysis but lists only record 45, while 44 is being
        // followed.
        other["records"][0]["id"] = "45";
        QTest::newRow("no such record") << FakeService::envelope(other)
                                        << QStringLiteral("重跑已提交，但任务状态读取失败：已受理任务的历史状态不可读取");
    }
    void failedStatusChecksStopWithTheirText()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, error);
        World world;
        world.fixture.answer("POST", QStringLiteral("/users/11/ai-tasks/42/rerun"), aiRerunResult());
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31/ai-tasks/44/history"), reply);
        runTask(world.model.refresh());
        QVERIFY(runTask(world.model.submit(world.shownTask(), password())));
        world.scheduler.advance(5s);
        QTRY_COMPARE(world.model.error().value_or(QString()), error);
        QCOMPARE(world.scheduler.pendingCount(), 0);
        // The next load arms the checks again.
        runTask(world.model.refresh());
        // The delay starts over at five seconds instead of going on with ten.
        QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
    }

    void withoutWriteNothingCanBeRerun()
    {
        World world(false);
        runTask(world.model.refresh());
        QVERIFY(!world.model.canRerunTask(world.shownTask()));
        // The submit itself has to refuse, whatever the caller checked before, and no request may
        // leave.
        QVERIFY(!runTask(world.model.submit(world.shownTask(), password())));
        QCOMPARE(requestsTo(world.fixture, QStringLiteral("/users/11/ai-tasks/42/rerun")), 0);
    }

    void aRerunInFlightAtDisposalStillCounts()
    {
        World world;
        world.fixture.answer("POST", QStringLiteral("/users/11/ai-tasks/42/rerun"),
                             FakeService::envelope(aiRerunResult()).delayed(200));
        runTask(world.model.refresh());
        // Not awaited, so the model can be disposed while the reply is still outstanding.
        auto submitting = world.model.submit(world.shownTask(), password());
        // Disposal has to come after the rerun has reached the service; the count includes the
        // request made by the refresh.
        QVERIFY(world.fixture.service.waitForRequests(2));
        world.model.dispose();
        // The service may already have accepted the rerun, so the unanswered submit counts as
        // submitted.
        QVERIFY(world.model.hasSubmittedTasks());
        // Runs the coroutine to its end while the model still exists; the late reply must not arm
        // a timer on a disposed model.
        runTask(std::move(submitting));
        QCOMPARE(world.scheduler.pendingCount(), 0);
    }

    void lateRepliesChangeNothing()
    {
        World world;
        world.fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"),
                             FakeService::envelope(detailOf("31")).delayed(100));
        int notified = 0;
        connect(&world.model, &ChangeNotifier::changed, this, [&notified] { ++notified; });
        auto loading = world.model.refresh();
        // Taken after the refresh has started, so notifications from the start itself are not
        // mistaken for late ones.
        const int before = notified;
        world.model.dispose();
        runTask(std::move(loading));
        QCOMPARE(notified, before);
        QVERIFY(!world.model.detail());
    }
};

QTEST_MAIN(UserAiViewModelTest)
#include "tst_user_ai_view_model.moc"
