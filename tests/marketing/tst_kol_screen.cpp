/*
 * Tests the KOL screen with real widgets in a window and a real view model over a fake service.
 * ScreenWorld puts them together and replaces the view's dialogs with scripts that record what
 * they were given; all but the add script then wait on one gate, dialogGate, until the test
 * completes it with an answer. Tests click widgets found by key, answer password and confirmation
 * prompts, and compare toasts, widget states and recorded requests. Effects that arrive through
 * the event loop are awaited with the QTRY macros.
 */
#include "foundation/async/async_completion.h"
#include "foundation/async/task.h"
#include "foundation/change_notifier.h"
#include "foundation/components/buttons/action_button.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/indicators/app_count_badge.h"
#include "foundation/components/pager/table_pagination.h"
#include "foundation/components/panels/management_toolbar.h"
#include "foundation/components/panels/resource_body.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "foundation/components/toggles/toggle_switch.h"
#include "marketing/models/marketing_candidate_view_model.h"
#include "marketing/models/marketing_detail_view_model.h"
#include "marketing/models/marketing_view_model.h"
#include "marketing/models/marketing_withdraw_events.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "marketing/ui/kols/marketing_view.h"
#include "marketing/ui/marketing_texts.h"
#include "marketing_fixture.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"
#include "support/tool_tips.h"
#include "withdraw_event_feed.h"

#include <QCoroSignal>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::marketing;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// The gate is taken by value so that it lives in the coroutine frame. The copy shares its state
// with the original: completing dialogGate in the test resumes the wait here.
QCoro::Task<bool> answerAfter(AsyncCompletion<bool> gate)
{
    const bool answer = co_await gate.wait();
    co_return answer;
}

// For dialogs that return nothing: the answer is dropped and completing the gate just means
// closed.
QCoro::Task<> closedAfter(AsyncCompletion<bool> gate)
{
    co_await gate.wait();
}

//! The add dialog as a script: once the candidates are there the first one
//! is picked, then each rate is submitted in turn.
QCoro::Task<> submitEach(QPointer<MarketingCandidateViewModel> candidates, QStringList rates, KolSubmission submit)
{
    // The model can be deleted while the script is suspended, so the QPointer is checked again
    // after each wait. loading may still be true after a change, hence a loop and not a single
    // wait.
    while (candidates && candidates->loading())
        co_await qCoro(candidates.data(), &ChangeNotifier::changed);
    // Covers a model that is gone as well as a load that failed and left no data.
    if (!candidates || !candidates->data())
        co_return;
    // at(0) needs at least one candidate in the answer the test has set.
    candidates->select(candidates->data()->items.at(0));
    for (const QString &rate : rates) {
        auto submitting = submit(rate, AdminPassword(QStringLiteral("123456")));
        // A refused rate ends in an exception. It is swallowed so that the script goes on to the
        // next rate, as a user would in a dialog that stays open.
        try {
            co_await std::move(submitting);
        } catch (...) {
        }
    }
}

//! The KOL screen in a window over the fake service, its dialogs scripted.
struct ScreenWorld
{
    // The rows are a parameter because the list is loaded before the constructor returns; a test
    // that needs special accounts has to hand them in here.
    explicit ScreenWorld(bool read = true, bool write = true, Json kols = Json::array({kolJson("12")}),
                         MarketingWithdrawEvents *events = nullptr)
    {
        fixture.answer("GET", "/kols", pageJson(std::move(kols), 25));
        OrvikMarketingArguments arguments;
        arguments.canRead = read;
        arguments.canWrite = write;
        arguments.withdrawEvents = events;
        model = std::make_unique<MarketingViewModel>(fixture.repository, std::move(arguments));

        MarketingDialogs dialogs;
        // The dialog scripts capture this and write to the world's members, so the world must not
        // move while the view exists.
        dialogs.editRate = [this](QWidget *, MarketingViewModel *, Kol kol) {
            editedKols.append(kol.userId.value());
            return answerAfter(dialogGate);
        };
        dialogs.invitees = [this](QWidget *, MarketingDetailViewModel *detail) {
            shownDetail = detail;
            return closedAfter(dialogGate);
        };
        // The one dialog that doesn't wait on the gate: it ends when the rates in addRates are
        // used up. The list is copied when the dialog opens, so a test must fill it before the
        // click.
        dialogs.add = [this](QWidget *, MarketingCandidateViewModel *candidates, KolSubmission submit) {
            shownCandidates = candidates;
            return submitEach(candidates, addRates, std::move(submit));
        };
        dialogs.withdrawRequests = [this](QWidget *, MarketingWithdrawRequestsViewModel *requests) {
            shownRequests = requests;
            return closedAfter(dialogGate);
        };
        view = new MarketingView(model.get(), nullptr, std::move(dialogs));
        auto *layout = new QVBoxLayout(window.home);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout gives the view a parent, window.home. Deleting the view earlier, as the
        // destructor and one test do, is allowed, since a QWidget takes itself out of its parent.
        layout->addWidget(view);
        // Runs after the view is in place, so the view sees the whole first load.
        runTask(model->initialize());
    }

    ~ScreenWorld()
    {
        // Lets dialogs that still wait come to their end before the view and the model go. A test
        // may have completed the gate already, so a second completion has to be accepted.
        dialogGate.complete(false);
        // The view works on the model and therefore goes first. A test that has deleted the view
        // itself sets the pointer to null, which makes this a no-op.
        delete view;
        model->dispose();
    }

    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return window.find<T>(key);
    }
    bool enabled(const QString &key) const
    {
        // False stands for disabled as well as for absent.
        QWidget *widget = find(key);
        return widget && widget->isEnabled();
    }
    QString cellText(int row, int column) const
    {
        // Cells can hold other widgets, such as buttons, or none. The marker text then makes a
        // comparison fail with a readable message instead of following a null pointer.
        auto *value = qobject_cast<TableValue *>(view->table()->cellWidget(row, column));
        return value ? value->primary()->fullText() : QStringLiteral("<no text>");
    }

    // Declared first and so destroyed last, after the model and the fixture.
    ScreenWindow window;
    MarketingFixture fixture;
    std::unique_ptr<MarketingViewModel> model;
    MarketingView *view = nullptr;
    AsyncCompletion<bool> dialogGate;
    QStringList editedKols;
    // These pointers turn null when the object is deleted, which is how tests see that a dialog's
    // model lasts no longer than its dialog.
    QPointer<MarketingDetailViewModel> shownDetail;
    QPointer<MarketingCandidateViewModel> shownCandidates;
    QPointer<MarketingWithdrawRequestsViewModel> shownRequests;
    QStringList addRates;
};

} // namespace

class KolScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("enabled") << "ENABLED" << "启用";
        QTest::newRow("disabled") << "DISABLED" << "停用";
        QTest::newRow("partly refunded") << "PARTIAL_REFUNDED" << "部分退款";
        QTest::newRow("fully refunded") << "FULLY_REFUNDED" << "全额退款";
        // A status without a translation is shown as it came.
        QTest::newRow("another word") << "PAUSED" << "PAUSED";
    }

    void texts()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(marketingStatusText(status), text);
        QCOMPARE(marketingStatusText(std::nullopt), QString());
        // The time is shown eight hours ahead of UTC: 00:03:09 becomes 08:03:09 on the same day.
        // The input is fixed as UTC, so the expected text doesn't depend on the zone of the
        // machine.
        QCOMPARE(marketingTime(QDateTime(QDate(2026, 1, 5), QTime(0, 3, 9), Qt::UTC)),
                 QStringLiteral("2026-01-05 08:03:09"));
        QCOMPARE(marketingTime(std::nullopt), QString());
    }

    void permissions_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<bool>("write");
        QTest::newRow("read only") << true << false;
        QTest::newRow("write only") << false << true;
        QTest::newRow("both") << true << true;
    }

    void permissions()
    {
        QFETCH(bool, read);
        QFETCH(bool, write);
        ScreenWorld world(read, write);
        QVERIFY(world.find("module-ORVIK_MARKETING"));
        QCOMPARE(world.find("marketing-search") != nullptr, read);
        QCOMPARE(world.view->toolbar()->actionButton() != nullptr, write);
        if (write)
            QCOMPARE(world.view->toolbar()->actionButton()->text(), QStringLiteral("添加"));
        // Without read permission the screen shows a notice and sends no request. There is no
        // table to look at, so the row ends here.
        if (!read) {
            auto *noRead = world.find<QLabel>("marketing-no-read");
            QVERIFY(noRead);
            QTRY_VERIFY(noRead->isVisible());
            QCOMPARE(noRead->text(), QStringLiteral("当前角色没有Orvik营销查看权限"));
            QCOMPARE(world.fixture.service.requests().size(), 0);
            return;
        }
        auto *search = world.find<AppTextField>("marketing-search");
        QCOMPARE(search->lineEdit()->placeholderText(), QStringLiteral("搜索昵称"));
        QVERIFY(!world.view->toolbar()->searchButton());
        QTRY_VERIFY(world.view->table());
        // Column 5 is the balance column, the one that headerClicksCycleTheBalanceOrder clicks as
        // table-sort-5.
        QCOMPARE(world.view->table()->options().headers.at(5), QStringLiteral("未提现金额（元）"));
        QCOMPARE(world.find("edit-rate-12") != nullptr, write);
        // Without write permission the rate is plain text in place of the button that edits it.
        if (!write)
            QCOMPARE(world.cellText(0, 1), QStringLiteral("15%"));
        QCOMPARE(world.enabled("kol-status-12"), write);
        QCOMPARE(world.find("withdraw-kol-12") != nullptr, write);
        QCOMPARE(world.find("delete-kol-12") != nullptr, write);
        QCOMPARE(world.view->table()->cellWidget(0, 7) != nullptr, write);
    }

    void rowsOfSpecialKols()
    {
        ScreenWorld world(true, true,
                          Json::array({kolJson("12", {{"account_present", false}, {"pending_withdraw_requests", 3}}),
                                       kolJson("13", {{"commission_rate", nullptr}, {"status", nullptr}}),
                                       kolJson("14", {{"nickname", "<b>阿明</b>"}})}));
        QTRY_VERIFY(world.view->table());
        // Account missing: plain rate, no switch, no delete; its requests stay open.
        QCOMPARE(world.find("edit-rate-12"), nullptr);
        QCOMPARE(world.cellText(0, 1), QStringLiteral("15%"));
        QCOMPARE(world.cellText(0, 6), QStringLiteral("账户缺失"));
        QVERIFY(!world.enabled("delete-kol-12"));
        QVERIFY(world.enabled("withdraw-kol-12"));
        QCOMPARE(world.find("withdraw-kol-12")->toolTip(), QStringLiteral("提现申请 3 笔"));
        // The badge takes its number from pending_withdraw_requests, the same 3 that the tooltip
        // shows.
        auto *badge = world.find<AppCountBadge>("withdraw-badge-12");
        QCOMPARE(badge->count(), 3);
        QVERIFY(badge->isVisible());
        // No rate, no status: "设置", and a switch that is off, unlabelled and waits for a rate.
        QCOMPARE(world.find<AppButton>("edit-rate-13")->text(), QStringLiteral("设置"));
        auto *toggle = world.find<ToggleSwitch>("kol-status-13");
        QVERIFY(!toggle->value());
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(shownToolTip(toggle->toolTip()), QStringLiteral("请先设置分成比例"));
        QCOMPARE(world.find("withdraw-kol-13")->toolTip(), QStringLiteral("提现申请"));
        // With nothing pending the badge is still there but hidden, so it can be looked up by key.
        QVERIFY(!world.find("withdraw-badge-13")->isVisible());
        // A nickname is plain text.
        QCOMPARE(world.cellText(2, 0), QStringLiteral("<b>阿明</b>"));
        // fullText gives the same string in either format. The format is checked as well because a
        // QLabel left on automatic detection would take the tags as markup and show bold text.
        QCOMPARE(qobject_cast<TableValue *>(world.view->table()->cellWidget(2, 0))->primary()->textFormat(),
                 Qt::PlainText);
    }

    void aRunningWriteDisablesAllButTheInvitees()
    {
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        // A reply that never comes keeps saving true, so the locked state can be examined without
        // racing the end of the write.
        world.fixture.answer("PATCH", "/kols/12", FakeReply::never());
        clickKey(world.window, "kol-status-12");
        answerAdminPassword(world.window);
        QTRY_VERIFY(world.model->saving());
        QVERIFY(!world.view->toolbar()->toolbarEnabled());
        // An empty handler means that header clicks can't start a sort during the write.
        QVERIFY(!world.view->table()->options().onSort);
        for (const char *key : {"edit-rate-12", "kol-status-12", "withdraw-kol-12", "delete-kol-12"})
            QVERIFY2(!world.enabled(key), key);
        // Looking at the invitees changes nothing on the account, so that button stays usable.
        QVERIFY(world.enabled("kol-invitees-12"));
        QVERIFY(world.view->pager()->busy());
    }

    void headerClicksCycleTheBalanceOrder()
    {
        ScreenWorld world;
        QStringList orders;
        for (int click = 0; click < 3; ++click) {
            // The table and the header are looked up anew in each round, after the load has ended,
            // so no pointer from the round before is used.
            QTRY_VERIFY(world.view->table() && !world.model->loading());
            QWidget *header = world.find("table-sort-5");
            QVERIFY(header);
            QTest::mouseClick(header, Qt::LeftButton);
            QTRY_VERIFY(!world.model->loading());
            const RecordedRequest last = requestsWith(world.fixture.service, "GET").last();
            orders.append(last.queryValue("sort_by") + QLatin1Char(' ') + last.queryValue("sort_order"));
        }
        // The third click returns to the default order. Both parameters are then absent and read
        // as empty, which leaves just the blank between them.
        QCOMPARE(orders, (QStringList{"balance desc", "balance asc", " "}));
    }

    void aWithdrawalChangeKeepsTheTable()
    {
        WithdrawEventFeed feed;
        FakeScheduler scheduler;
        // Declared before the world and so destroyed after it, because the world's model refers to
        // the events.
        MarketingWithdrawEvents events(feed, true, scheduler);
        ScreenWorld world(true, true, Json::array({kolJson("12")}), &events);
        QTRY_VERIFY(world.view->table());
        // The delay keeps the reload open long enough to see what the screen shows meanwhile. The
        // answer set by the constructor has served the first load by then.
        world.fixture.answer("GET", "/kols", FakeService::envelope(pageJson(Json::array({kolJson("12")}), 25)).delayed(200));
        feed.ready();
        QVERIFY(world.model->loading());
        // A reload set off by a signal keeps the rows on screen, so a user isn't interrupted by a
        // change made elsewhere.
        QCOMPARE(world.view->body()->shown(), ResourceBodyBase::Shown::Content);
        QTRY_VERIFY(!world.model->loading());
        // A page turn lets the indicator replace the rows.
        auto paging = world.model->goToPage(2);
        QVERIFY(world.model->loading());
        QCOMPARE(world.view->body()->shown(), ResourceBodyBase::Shown::Spinner);
        runTask(std::move(paging));
        QCOMPARE(world.view->body()->shown(), ResourceBodyBase::Shown::Content);
    }

    void searchSendsTheTrimmedNickname()
    {
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        typeText(world.find<AppTextField>("marketing-search")->lineEdit(), QStringLiteral(" 阿花 "));
        clickKey(world.window, "marketing-search-submit");
        // The click only starts the load, so the comparison is repeated until the new request is
        // the latest GET.
        QTRY_COMPARE(requestsWith(world.fixture.service, "GET").last().queryValue("nickname"),
                     QStringLiteral("阿花"));
    }

    void editToastsOnlyASave_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("closed") << false;
    }

    void editToastsOnlyASave()
    {
        QFETCH(bool, saved);
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        clickKey(world.window, "edit-rate-12");
        QCOMPARE(world.editedKols, QStringList{"12"});
        // The script returns this value as the result of the edit dialog: true for a saved rate,
        // false for a dialog closed without saving. Only the first may lead to a toast.
        world.dialogGate.complete(saved);
        QTRY_COMPARE(world.window.toastTexts("success").size(), saved ? 1 : 0);
        if (saved)
            QCOMPARE(world.window.toastTexts("success").at(0), QStringLiteral("KOL 配置已保存"));
    }

    void aScreenGoneDuringADialogIsLeftAlone()
    {
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        clickKey(world.window, "edit-rate-12");
        // The view goes while its code still waits for the dialog. Completing the gate with true
        // afterwards is the harder case, since on a living screen that answer brings up a toast.
        delete world.view;
        // Keeps the destructor of the world from deleting the view a second time.
        world.view = nullptr;
        world.dialogGate.complete(true);
        // Gives anything queued by the completion a chance to run before the toasts are counted.
        QCoreApplication::processEvents();
        QCOMPARE(world.window.toasts.size(), 0);
    }

    void toggleAfterThePassword_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("closed") << false;
    }

    void toggleAfterThePassword()
    {
        QFETCH(bool, answered);
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        world.fixture.answer("PATCH", "/kols/12", Json());
        clickKey(world.window, "kol-status-12");
        if (answered) {
            answerAdminPassword(world.window);
            QTRY_COMPARE(world.window.toastTexts("success"), QStringList{QStringLiteral("KOL 状态已更新")});
            const RecordedRequest patch = requestsWith(world.fixture.service, "PATCH").at(0);
            // The account in the row is enabled, so the switch asks for the opposite state.
            QVERIFY(patch.json().at("status") == Json("DISABLED"));
        } else {
            closeAdminPassword(world.window);
            // Closing the prompt drops the toggle: nothing is sent, and no toast of any kind
            // appears.
            QCOMPARE(requestsWith(world.fixture.service, "PATCH").size(), 0);
            QCOMPARE(world.window.toasts.size(), 0);
        }
    }

    void deleteAfterConfirmationAndPassword_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("declined") << false;
    }

    void deleteAfterConfirmationAndPassword()
    {
        QFETCH(bool, confirmed);
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        world.fixture.answer("DELETE", "/kols/12", Json());
        clickKey(world.window, "delete-kol-12");
        QTRY_VERIFY(world.find("confirm-dialog"));
        const QString message =
            QStringLiteral("删除“阿花”的 KOL 身份？用户账号、余额及历史邀请和分成记录将保留，之后可重新添加。");
        // The message label is searched for among all labels of the dialog by its full text,
        // nickname included.
        bool shown = false;
        for (QLabel *label : world.find("confirm-dialog")->findChildren<QLabel *>())
            shown = shown || label->text() == message;
        QVERIFY(shown);
        answerConfirmation(world.window, confirmed);
        // Deleting takes two steps, confirmation first and password second. Declining the first
        // must end the action before the password prompt appears.
        if (!confirmed) {
            QTRY_VERIFY(!world.find("confirm-dialog"));
            QVERIFY(!adminPasswordShown(world.window));
            QCOMPARE(requestsWith(world.fixture.service, "DELETE").size(), 0);
            return;
        }
        answerAdminPassword(world.window);
        QTRY_COMPARE(world.window.toastTexts("success"), QStringList{QStringLiteral("已移除 KOL 身份")});
        QCOMPARE(requestsWith(world.fixture.service, "DELETE").size(), 1);
    }

    void inviteesLiveAsLongAsTheirDialog()
    {
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        world.fixture.answer("GET", "/kols/12/invitees", pageJson(Json::array()));
        clickKey(world.window, "kol-invitees-12");
        // No waiting here: the click opens the dialog at once and the model is already loading.
        QVERIFY(world.shownDetail);
        QVERIFY(!world.shownDetail->disposed());
        QVERIFY(world.shownDetail->loading());
        // The dialog closes although its first load may still be running. The model must be
        // deleted all the same, and the request is still counted exactly once.
        world.dialogGate.complete(false);
        QTRY_VERIFY(!world.shownDetail);
        QTRY_COMPARE(world.fixture.countOf("GET", "/kols/12/invitees"), 1);
    }

    void addAwaitsTheLatestSubmission_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("rates");
        QTest::addColumn<bool>("made");
        // Only the latest submission decides. 101 is refused and 20 is accepted, so 101 then 20
        // ends with the toast and a reload, while 20 then 101 ends with neither.
        QTest::newRow("refused, then made") << true << QStringList{"101", "20"} << true;
        QTest::newRow("made, then refused") << true << QStringList{"20", "101"} << false;
        // The account is added and the toast shown, but the list isn't reloaded, because it may
        // not be read.
        QTest::newRow("made without read") << false << QStringList{"20"} << true;
        QTest::newRow("closed") << true << QStringList{} << false;
    }

    void addAwaitsTheLatestSubmission()
    {
        QFETCH(bool, read);
        QFETCH(QStringList, rates);
        QFETCH(bool, made);
        ScreenWorld world(read, true);
        world.fixture.answer("GET", "/kols/candidates", pageJson(Json::array({Json{{"user_id", "6"}}})));
        world.fixture.answer("POST", "/kols", Json());
        world.addRates = rates;
        // Without read permission the table never appears, so there is nothing to wait for.
        QTRY_VERIFY(!read || world.view->table());
        const int listReads = world.fixture.countOf("GET", "/kols");
        world.view->toolbar()->actionButton()->click();
        // The candidates model is deleted once the dialog has ended, which makes it the sign that
        // the whole script has run.
        QTRY_VERIFY(!world.shownCandidates);
        QCOMPARE(world.window.toastTexts("success"), made ? QStringList{QStringLiteral("已添加 KOL")} : QStringList{});
        // The read of /kols/candidates in between doesn't count, as the path is compared as a
        // whole.
        QCOMPARE(world.fixture.countOf("GET", "/kols"), listReads + (made && read ? 1 : 0));
    }

    void withdrawalRequestsOpenForTheRow()
    {
        ScreenWorld world;
        QTRY_VERIFY(world.view->table());
        clickKey(world.window, "withdraw-kol-12");
        QVERIFY(world.shownRequests);
        // The model must belong to the row that was clicked. The script doesn't start it, so no
        // answer for the withdrawal requests is set up.
        QCOMPARE(world.shownRequests->kol().userId.value(), QStringLiteral("12"));
        world.dialogGate.complete(false);
        QTRY_VERIFY(!world.shownRequests);
    }
};

// QTEST_MAIN creates the application object that the widgets need before the first test runs.
QTEST_MAIN(KolScreenTest)
#include "tst_kol_screen.moc"
