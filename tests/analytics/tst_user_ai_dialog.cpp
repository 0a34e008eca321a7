/*
 * Opens a user's AI details dialog over a fake service and checks what it shows, when its avatar
 * menu opens, and how a rerun is confirmed and reported; a small table covers elapsed times. Shown
 * creates the view model and runs the dialog as a detached coroutine, so the test can go on
 * clicking, and the result lands in a shared optional once the dialog closes. Delayed replies hold
 * loading states long enough to be checked, while the QTRY macros run the event loop. Replies are
 * registered before Shown is constructed, because opening the dialog starts the first load.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/ai_texts.h"
#include "analytics/models/orvik_user_ai_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "analytics/ui/ai/ai_avatar_previews.h"
#include "analytics/ui/ai/ai_avatar_selector.h"
#include "analytics/ui/ai/orvik_ai_token_cell.h"
#include "analytics/ui/ai/orvik_user_ai_dialog.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/dialogs/app_dialog.h"
#include "foundation/components/dialogs/app_dialog_header.h"
#include "foundation/components/fields/app_dropdown_field.h"
#include "foundation/async/task.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/network/image_cache.h"
#include "support/admin_password.h"
#include "support/picture_downloads.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"
#include "support/tool_tips.h"

#include <QLabel>
#include <QTest>

Q_DECLARE_METATYPE(quorvine::foundation::Json)

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// Builds a pointer that shares ownership with fixture.api but points at fixture.repository. The
// repository stays the fixture's own, so the fixture has to outlive the view model that receives
// this pointer.
std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

// Replaces the tasks and images of the sample detail. Images default to an empty list, which is
// the case where the preview tiles fall back to the avatar's own picture.
Json detailWith(Json tasks, Json images = Json::array())
{
    Json detail = aiAvatarDetail();
    detail["tasks"] = std::move(tasks);
    detail["images"] = std::move(images);
    return detail;
}

QString labelText(const ScreenWindow &window, const QString &key)
{
    QWidget *box = window.find(key);
    if (!box)
        return QStringLiteral("<none>");
    QStringList texts;
    if (auto *label = qobject_cast<QLabel *>(box))
        texts << label->text();
    for (const QLabel *label : box->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

//! The dialog over a fresh view model, its result collected once it closes.
struct Shown
{
    Shown(ScreenWindow &window, AnalyticsFixture &fixture, bool canWrite = true)
    {
        // Not deleted here or in the tests: the view model is expected to go away after the dialog
        // closes, which the first dialog test checks through the QPointer.
        auto *model = new OrvikUserAiViewModel(repositoryOf(fixture), orvikId("11"), true, canWrite, window.scheduler);
        viewModel = model;
        detach(run(window.home, model, result), "ai dialog");
    }

    // Static and given the result pointer by value, so the coroutine frame keeps what it writes to
    // alive and does not depend on the Shown object still existing.
    static QCoro::Task<> run(QWidget *context, OrvikUserAiViewModel *model, std::shared_ptr<std::optional<bool>> result)
    {
        auto showing = showOrvikUserAi(context, model);
        const bool submitted = co_await std::move(showing);
        *result = submitted;
    }

    // Turns null when the view model is destroyed, so tests can ask whether it is gone without
    // touching a dangling pointer.
    QPointer<OrvikUserAiViewModel> viewModel;
    // An empty optional means that the dialog is still open; false means it closed without a
    // submitted rerun and true that one was accepted.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
};

void closeDialog(ScreenWindow &window)
{
    // Closes through the header button as a user would, so the dialog's own closing path delivers
    // the result.
    auto *dialog = window.find<OrvikUserAiDialog>(QStringLiteral("ai-details-dialog"));
    QVERIFY(dialog);
    QTest::mouseClick(dialog->header()->closeButton(), Qt::LeftButton);
}

} // namespace

class UserAiDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once after the last test, so it covers picture downloads started by any
    // of them.
    void cleanupTestCase()
    {
        QVERIFY(pictureDownloadsEnded());
    }

    void elapsedTimes_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        // Units start at the largest one needed and smaller ones stay even at zero: 3600 gives 1h
        // 0m 0s. Hours do not roll over into days: 90061 = 25 × 3600 + 60 + 1, hence 25h 1m 1s. A
        // negative span gives a dash.
        QTest::newRow("0 s") << qint64(0) << QStringLiteral("0s");
        QTest::newRow("65 s") << qint64(65) << QStringLiteral("1m 5s");
        QTest::newRow("3,600 s") << qint64(3600) << QStringLiteral("1h 0m 0s");
        QTest::newRow("90,061 s") << qint64(90061) << QStringLiteral("25h 1m 1s");
        QTest::newRow("finished before it started") << qint64(-1) << QStringLiteral("—");
    }
    void elapsedTimes()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        OrvikAiTask task = OrvikAiTask::fromJson(aiTask());
        task.createdAt = QDateTime(QDate(2025, 3, 7), QTime(1, 0), Qt::UTC);
        task.finishedAt = task.createdAt->addSecs(seconds);
        QCOMPARE(elapsed(task), expected);
        // The finish time is still set at this point, so the running text has to be chosen by
        // status before any time is computed. That holds for the row with the negative span too.
        task.status = QStringLiteral("RUNNING");
        QCOMPARE(elapsed(task), QStringLiteral("正在执行..."));
    }

    void showsTheLatestAnalysis()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        Json single = aiTask("41");
        // A count of 1 means that the task has no rerun to look back on, which is what disables
        // its history button below.
        single["history_count"] = 1;
        // This reason must not win: the dialog is opened without write permission, and the rerun
        // tooltip is expected to name the missing permission.
        single["rerun_unavailable_reason"] = "<i>已过期</i>";
        single["models"] = Json::array();
        single["unpriced_calls"] = 2;
        Json running = aiTask("45");
        running["status"] = "RUNNING";
        // The 50 ms delay keeps the skeletons on screen while the next checks look at them.
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"),
                       FakeService::envelope(detailWith(Json::array({single, running}))).delayed(50));
        Shown shown(window, fixture, false);
        QTRY_VERIFY(window.find(QStringLiteral("ai-details-dialog")));
        QCOMPARE(window.find(QStringLiteral("ai-details-dialog"))->width(), 900);
        QVERIFY(window.find(QStringLiteral("ai-details-selector-skeleton")));
        QCOMPARE(window.find(QStringLiteral("ai-details-loading-skeleton"))->accessibleName(),
                 QStringLiteral("正在加载头像任务"));
        QVERIFY(window.find(QStringLiteral("ai-details-preview-skeleton-4")));
        // The table marks the end of loading. From here on the loading skeleton must be gone and
        // the selector has to show real entries.
        QTRY_VERIFY(window.find(QStringLiteral("ai-avatar-task-table")));
        QVERIFY(!window.find(QStringLiteral("ai-details-loading-skeleton")));
        QVERIFY(window.find(QStringLiteral("ai-avatar-selector-31-0")));
        QCOMPARE(window.find<QLabel>(QStringLiteral("ai-avatar-selected-time"))->text(),
                 QStringLiteral("2025-03-07 09:05:00"));

        // Without images the original and both overlays show the avatar's
        // picture, the marked ones the missing picture.
        for (int tile : {0, 3, 4}) {
            auto *preview = window.find<AiPreviewTile>(QStringLiteral("ai-avatar-preview-%1").arg(tile));
            QVERIFY(preview->tappable());
            QCOMPARE(preview->url(), QStringLiteral("https://img.example/a.png"));
        }
        for (int tile : {1, 2}) {
            auto *preview = window.find<AiPreviewTile>(QStringLiteral("ai-avatar-preview-%1").arg(tile));
            QVERIFY(!preview->tappable());
            QVERIFY(!preview->image());
        }
        // A tap opens the picture in the zoom viewer, titled with the tile.
        QTest::mouseClick(window.find(QStringLiteral("ai-avatar-preview-0")), Qt::LeftButton);
        QTRY_VERIFY(window.find(QStringLiteral("ai-image-viewer")));
        auto *viewer = window.find(QStringLiteral("ai-image-viewer"));
        auto *viewerHeader = viewer->findChild<AppDialogHeader *>();
        QVERIFY(viewerHeader);
        // The title is the first label in the header, and 原头像 names tile 0, the one that was
        // clicked.
        QCOMPARE(viewerHeader->findChild<QLabel *>()->text(), QStringLiteral("原头像"));
        QTest::mouseClick(viewerHeader->closeButton(), Qt::LeftButton);
        // The viewer has to be gone before the checks return to the dialog below it.
        QTRY_VERIFY(!window.find(QStringLiteral("ai-image-viewer")));

        // The cost keeps six decimals so that tiny amounts stay visible, and the two unpriced
        // calls are told in a second label, not hidden in the sum.
        QCOMPARE(labelText(window, QStringLiteral("ai-task-cost-41")), QStringLiteral("¥0.015000|2 次未计价"));
        QCOMPARE(labelText(window, QStringLiteral("ai-task-input-45")), QStringLiteral("—"));
        QCOMPARE(labelText(window, QStringLiteral("ai-task-output-45")), QStringLiteral("—"));
        // A running task has no cost cell at all, while its input and output cells exist and show
        // a dash.
        QCOMPARE(labelText(window, QStringLiteral("ai-task-cost-45")), QStringLiteral("<none>"));
        QCOMPARE(labelText(window, QStringLiteral("ai-task-elapsed-45")), QStringLiteral("正在执行..."));
        auto *history = window.find<AppButton>(QStringLiteral("ai-task-history-41"));
        QVERIFY(!history->isEnabled());
        QCOMPARE(shownToolTip(history->toolTip()), QStringLiteral("该任务只有一条记录，暂无重跑记录"));
        auto *rerun = window.find<AppButton>(QStringLiteral("ai-task-rerun-41"));
        QVERIFY(!rerun->isEnabled());
        QCOMPARE(shownToolTip(rerun->toolTip()), QStringLiteral("重跑任务需要用户管理的编辑权限"));
        // Task 45 keeps the sample's history count, so its history opens even while it runs and
        // even without write permission.
        QVERIFY(window.find<AppButton>(QStringLiteral("ai-task-history-45"))->isEnabled());

        closeDialog(window);
        QTRY_VERIFY(shown.result->has_value());
        // Nothing was submitted, so the opener is told that there is no need to reload.
        QCOMPARE(**shown.result, false);
        QTRY_VERIFY(!shown.viewModel);
    }

    void aUserWithoutAnalysesShowsOnlyTheHeader()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        // A null payload is the service's way of saying that the user has no analysis. It is a
        // success, so no placeholder may remain waiting for data.
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), Json());
        Shown shown(window, fixture);
        QTRY_VERIFY(window.find(QStringLiteral("ai-details-dialog")));
        // Being idle is not enough, because the view model may also be idle before its load
        // begins. The request count makes sure that the reply is the thing being looked at.
        QTRY_VERIFY(shown.viewModel && shown.viewModel->idle() && fixture.service.requests().size() == 1);
        QVERIFY(!window.find(QStringLiteral("ai-details-selector-skeleton")));
        QVERIFY(!window.find(QStringLiteral("ai-details-loading-skeleton")));
        QVERIFY(!window.find(QStringLiteral("ai-avatar-task-table")));
        QVERIFY(window.root->findChildren<AiAvatarSelector *>().isEmpty());
    }

    void aFailedFirstLoadKeepsThePlaceholders()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"),
                       FakeService::failure(500, 500, QStringLiteral("服务繁忙")));
        Shown shown(window, fixture);
        // The toast is awaited first: the placeholders are also there before the reply, so
        // checking them earlier would prove nothing about the failure.
        QTRY_COMPARE(window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("服务繁忙")});
        QVERIFY(window.find(QStringLiteral("ai-details-selector-skeleton")));
        QVERIFY(window.find(QStringLiteral("ai-details-loading-skeleton")));
    }

    void theMenuOpensAfterEveryAnalysisIsRead()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), aiAvatarDetail());
        // The full list is a separate request from the latest analysis, and its delay leaves time
        // to see the menu still closed after the click.
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars"),
                       FakeService::envelope(orvikPage(Json::array({aiAvatar("31"), aiAvatar("32"),
                                                                    with(aiAvatar("33"), "has_missing_ai_content", true)}),
                                                       3, 1, 100))
                           .delayed(50));
        Shown shown(window, fixture);
        QTRY_VERIFY(window.find(QStringLiteral("ai-avatar-task-table")));
        auto *selector = window.root->findChild<AiAvatarSelector *>();
        QVERIFY(selector);
        QTest::mouseClick(selector->field()->decorator(), Qt::LeftButton);
        // Checked straight after the click, without running the loop: opening now would show a
        // list that lacks the older analyses.
        QVERIFY(!selector->field()->menuOpen());
        QTRY_VERIFY(selector->field()->menuOpen());
        QVERIFY(shown.viewModel->historyMode());
        QCOMPARE(selector->field()->entryCount(), 3);
        QVERIFY(window.find(QStringLiteral("ai-avatar-option-32")));
        QVERIFY(window.find(QStringLiteral("ai-avatar-option-image-32")));

        // An analysis with missing content lies on a faint red.
        const InteractionStates rest;
        // Entries are indexed from zero in page order, so 1 is avatar 32 and 2 is avatar 33, the
        // one with missing content.
        const QColor plain = selector->field()->entryStyle(1, false).background->resolve(rest);
        const QColor tinted = selector->field()->entryStyle(2, false).background->resolve(rest);
        QCOMPARE(plain.alpha(), 0);
        // The value is ARGB with an alpha of 0x1A, 26 of 255 or about a tenth. fromRgba keeps that
        // alpha, whereas the QColor constructor taking a QRgb would make it opaque.
        QCOMPARE(tinted.rgba(), QColor::fromRgba(0x1AFF6161).rgba());
        const auto *option = window.find(QStringLiteral("ai-avatar-option-33"));
        QVERIFY(option);
        // Colour alone does not reach a screen reader, so the warning is part of the accessible
        // name as well.
        QCOMPARE(option->findChild<QLabel *>()->accessibleName(), QStringLiteral("头像一，AI 分析有异常"));
    }

    void theMenuStaysClosedUnlessTheDialogCanShowIt_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<bool>("coveredMeanwhile");
        QTest::newRow("the list fails") << true << false;
        QTest::newRow("another dialog on top") << false << true;
    }
    void theMenuStaysClosedUnlessTheDialogCanShowIt()
    {
        QFETCH(bool, listFails);
        QFETCH(bool, coveredMeanwhile);
        ScreenWindow window;
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), aiAvatarDetail());
        // The failing page arrives as a successful reply. Its contents give it away: no items
        // although the total is 3, and page 2 where the good replies say page 1. The error
        // therefore comes from checking the page, not from the transport.
        const Json page = listFails ? orvikPage(Json::array(), 3, 2, 100)
                                    : orvikPage(Json::array({aiAvatar("31"), aiAvatar("32")}), 2, 1, 100);
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars"), FakeService::envelope(page).delayed(50));
        Shown shown(window, fixture);
        QTRY_VERIFY(window.find(QStringLiteral("ai-avatar-task-table")));
        auto *selector = window.root->findChild<AiAvatarSelector *>();
        QTest::mouseClick(selector->field()->decorator(), Qt::LeftButton);
        // The cover has to appear while the list is still being read. Putting it up before the
        // click would block the click, and after the reply the menu could already be open.
        QTRY_VERIFY(shown.viewModel->loadingHistory());
        if (coveredMeanwhile) {
            auto *cover = new QLabel(QStringLiteral("上层"));
            cover->setObjectName(QStringLiteral("covering-dialog"));
            detach(showAppDialog(window.home, cover), "covering dialog");
            QTRY_VERIFY(window.find(QStringLiteral("covering-dialog")));
        }
        if (listFails)
            QTRY_COMPARE(window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("请联系管理员")});
        QTRY_VERIFY(shown.viewModel->idle());
        // The covered dialog does switch to the full history; it just does not open the menu. A
        // failed list leaves the view model on the latest analysis.
        QCOMPARE(shown.viewModel->historyMode(), !listFails);
        // The hook waits one turn of the loop; give it several.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        // Looked up again because the selector may have been rebuilt when the list arrived, and
        // the earlier pointer might no longer be valid.
        selector = window.root->findChild<AiAvatarSelector *>();
        QVERIFY(selector);
        QVERIFY(!selector->field()->menuOpen());
    }

    void aRerunAsksOnceAndReportsTheSubmission_data()
    {
        QTest::addColumn<bool>("refreshFails");
        QTest::addColumn<QStringList>("successes");
        QTest::addColumn<QStringList>("errors");
        // Both rows submit successfully. They differ in the read that follows, whose failure
        // replaces the success toast with an error that still says the rerun was submitted.
        QTest::newRow("accepted") << false << QStringList{QStringLiteral("重跑已提交")} << QStringList();
        QTest::newRow("accepted, detail refresh failed")
            << true << QStringList() << QStringList{QStringLiteral("重跑已提交，但任务明细刷新失败：服务繁忙")};
    }
    void aRerunAsksOnceAndReportsTheSubmission()
    {
        QFETCH(bool, refreshFails);
        QFETCH(QStringList, successes);
        QFETCH(QStringList, errors);
        ScreenWindow window;
        AnalyticsFixture fixture;
        Json task = aiTask("41");
        // Markup in the service's text has to appear literally, since Qt tooltips would otherwise
        // render it as rich text. The reason does not keep the clicks below from opening the
        // prompt.
        task["latest_attempt"]["rerun_unavailable_reason"] = "<i>仅限一次</i>";
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), detailWith(Json::array({task})));
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/31"),
                       refreshFails ? FakeService::failure(500, 500, QStringLiteral("服务繁忙"))
                                    : FakeService::envelope(aiAvatarDetail()));
        // The button is keyed by task 41, but the request names 42. A rerun sent to 41 would find
        // no reply registered here.
        fixture.answer("POST", QStringLiteral("/users/11/ai-tasks/42/rerun"),
                       with(aiRerunResult(), "status", "SUCCEEDED"));
        Shown shown(window, fixture);
        QTRY_VERIFY(window.find(QStringLiteral("ai-task-rerun-41")));
        auto *rerun = window.find<AppButton>(QStringLiteral("ai-task-rerun-41"));
        // The service's reason shows as text.
        QCOMPARE(shownToolTip(rerun->toolTip()), QStringLiteral("<i>仅限一次</i>"));
        QTest::mouseClick(rerun, Qt::LeftButton);
        // The second click comes before the event loop has had a chance to show the prompt, so the
        // dialog has to remember that it is already asking.
        QTest::mouseClick(rerun, Qt::LeftButton);
        QTRY_VERIFY(adminPasswordShown(window));
        QCOMPARE(window.root->findChildren<QWidget *>(QStringLiteral("admin-password-dialog")).size(), 1);
        answerAdminPassword(window);
        // Waits for both the rerun and the detail read after it, so that the toasts compared below
        // are final.
        QTRY_VERIFY(shown.viewModel->idle() && !shown.viewModel->rerunningTaskId());
        QTRY_COMPARE(window.toastTexts(QStringLiteral("error")), errors);
        QTRY_COMPARE(window.toastTexts(QStringLiteral("success")), successes);
        QCOMPARE(requestsWith(fixture.service, "POST").size(), 1);
        closeDialog(window);
        QTRY_VERIFY(shown.result->has_value());
        // Accepted either way: the opener reloads the user.
        QCOMPARE(**shown.result, true);
    }

    void aDismissedPromptSendsNothing()
    {
        ScreenWindow window;
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), aiAvatarDetail());
        Shown shown(window, fixture);
        QTRY_VERIFY(window.find(QStringLiteral("ai-task-rerun-41")));
        clickKey(window, QStringLiteral("ai-task-rerun-41"));
        closeAdminPassword(window);
        auto *dialog = window.find<OrvikUserAiDialog>(QStringLiteral("ai-details-dialog"));
        // Once the prompt is dismissed the confirming state has to be cleared, otherwise a later
        // press on rerun would be ignored as a repeat.
        QTRY_VERIFY(!dialog->confirming());
        QVERIFY(requestsWith(fixture.service, "POST").isEmpty());
        QVERIFY(window.toastTexts(QStringLiteral("success")).isEmpty());
    }
};

QTEST_MAIN(UserAiDialogTest)
#include "tst_user_ai_dialog.moc"
