/*
 * Drives the import dialog through real widgets in a shown window, with the harness standing in
 * for file picking, the service, its events and the clock. An ImportWindow starts the import
 * action; a test then picks files, uploads and checks labels, the model's stage and the requests
 * sent. Scheduled work such as job polls moves when a test advances the harness scheduler, so
 * service replies must be set before the click or advance that uses them. Effects that arrive
 * through the event loop are awaited with QTRY macros, while plain comparisons demand that the
 * state is already there.
 */
#include "finance/finance_import_harness.h"
#include "finance/ui/finance_import_dialog.h"
#include "finance/ui/finance_import_file_button.h"
#include "finance/ui/run_finance_import.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/feedback/app_toast_host.h"
#include "foundation/components/feedback/list_tooltip.h"
#include "foundation/components/indicators/app_progress_bar.h"
#include "foundation/components/panels/selectable_rows_list.h"
#include "foundation/ui/root_navigator.h"
#include "support/keys.h"

#include <QApplication>

#include <algorithm>
#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace quorvine::testing;
using quorvine::finance::FinanceImportDialog;
using quorvine::finance::FinanceImportFileButton;
using quorvine::finance::FinanceImportStage;
using quorvine::foundation::AppButton;
using quorvine::foundation::Json;
using quorvine::foundation::SelectableRowsList;

namespace {

using namespace std::chrono_literals;

//! A window with a navigator and a toast host, and the import dialog opened
//! over the harness's view model the way the finance page opens it.
struct ImportWindow
{
    // Declared first, so it is destroyed after the widgets and the running action that use its
    // model and scheduler.
    ImportHarness h;
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    quorvine::foundation::RootNavigator *navigator = nullptr;
    QWidget *home = nullptr;
    // One entry per toast, the type, a space and the message, such as "error 刷新失败".
    QStringList toasts;
    // Empty until the window is up, because the action needs `home` inside a shown window. Its
    // done() turns true once the dialog has closed.
    std::optional<Started<void>> running;

    explicit ImportWindow(QSize size = QSize(1100, 760))
    {
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new quorvine::foundation::RootNavigator(root.get());
        layout->addWidget(navigator);
        home = new QWidget;
        navigator->setHome(home);
        auto *toastHost = new quorvine::foundation::AppToastHost(root.get(), h.scheduler);
        // The toast host is also the context object, so the connection ends with it and the lambda
        // can't run after `root` is gone.
        QObject::connect(toastHost, &quorvine::foundation::AppToastHost::toastShown, toastHost,
                         [this](const QString &message, const QString &type) { toasts.append(type + ' ' + message); });
        root->show();
        QApplication::setActiveWindow(root.get());
        (void)QTest::qWaitForWindowExposed(root.get());
        // The model may be gone once the dialog has closed, as opensOnThePickAndClosesAtOnce
        // checks, so a test must not read h.model after closing.
        running.emplace(quorvine::finance::runFinanceImport(home, h.model));
    }

    ~ImportWindow()
    {
        // Closing the window ends the dialog's route and with it the action.
        navigator->popToFirst();
        // Lets the action finish while the widgets and the harness still exist; deleting `root`
        // first would take them from under it.
        QCoreApplication::processEvents();
        root.reset();
        // processEvents() leaves deleteLater() requests pending, so they are flushed here rather
        // than leaking into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Finds only visible widgets, so a null result means hidden or absent, and `!find(key)` is how
    // the tests say "not shown".
    template<typename T = QWidget>
    T *find(const QString &key) const
    {
        return visibleByKey<T>(root.get(), key);
    }

    // Looks the dialog up whether or not it is visible, which is why tests that care about that
    // also ask isVisible().
    FinanceImportDialog *dialog() const { return byKey<FinanceImportDialog>(root.get(), "finance-import-dialog"); }

    // A missing label yields "<hidden>" instead of a null dereference, and readsTheResult_data
    // uses the same text to expect that a line is absent.
    QString text(const QString &key) const
    {
        const QLabel *label = find<QLabel>(key);
        return label ? label->text() : QStringLiteral("<hidden>");
    }

    // A failed QVERIFY2 returns from this helper alone: the failure is recorded, but the calling
    // test carries on with its next line.
    void click(const QString &key)
    {
        QWidget *widget = find(key);
        QVERIFY2(widget, qPrintable(key));
        QVERIFY2(widget->isEnabled(), qPrintable(key));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    //! Picks `files` through the file button and waits for the plan.
    void pick(QList<quorvine::foundation::PickedFile> files)
    {
        // Must be in place before the click, since the button's handler takes its files from this
        // callback instead of a system file dialog.
        h.callbacks->pick = std::move(files);
        click("finance-import-template");
        // Both stages end the wait, so the helper serves clean files as well as files whose rows
        // need correcting.
        QTRY_VERIFY(h.model->stage() == FinanceImportStage::Selected || h.model->stage() == FinanceImportStage::Idle);
    }

    //! Starts the import of `rows` clean rows and waits until the job is polled.
    void startImport(int rows)
    {
        pick({csvOfRows(QStringLiteral("a.csv"), rows)});
        click("finance-import-upload");
        QTRY_VERIFY(h.scheduler.pendingCount() > 0);
    }
};

} // namespace

// Tests that need the dialog build their own ImportWindow, so no model, toast or reply carries
// over from one test or data row to the next.
class FinanceImportDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnThePickAndClosesAtOnce()
    {
        ImportWindow w;
        QTRY_VERIFY(w.dialog() && w.dialog()->isVisible());
        auto *file = w.find<FinanceImportFileButton>("finance-import-template");
        QVERIFY(file);
        QCOMPARE(file->titleText(), QStringLiteral("选择文件"));
        QCOMPARE(file->captionText(), QStringLiteral("支持 .xlsx 和 .csv，可选择多个文件"));
        QVERIFY(!w.find("finance-import-upload")->isEnabled());
        QVERIFY(w.find("finance-import-download-template")->isEnabled());
        QCOMPARE(w.find("finance-import-close")->toolTip(), QStringLiteral("关闭"));

        // Escape and a click on the barrier leave it open.
        QTest::keyClick(w.dialog(), Qt::Key_Escape);
        // The key event went to the dialog itself; these two calls cover the navigator's own
        // escape and back paths, which must not pop the route either.
        QVERIFY(!w.navigator->handleEscape());
        w.navigator->handleBack();
        QVERIFY(w.dialog() && w.dialog()->isVisible());

        w.click("finance-import-close");
        QTRY_VERIFY(w.running->done());
        // Awaited separately from done(): the model has to be released after the action ends, not
        // just hidden with the dialog.
        QTRY_VERIFY(!w.h.model);
    }

    void listsTheRowsToCorrect()
    {
        ImportWindow w;
        const auto bad = with(legacyIncome(), {{"支付渠道", "现金"}});
        // Row numbers count the header as row 1, so the bad row of the first file is row 2 and the
        // one behind a good row in the second file is row 3. The name with `<b>` would read as
        // markup in rich text and must come back unchanged.
        w.pick({csvImportFile(QStringLiteral("a.csv"), {bad}),
                csvImportFile(QStringLiteral("b<b>.csv"), {legacyIncome(), bad})});
        QCOMPARE(w.text("finance-import-issues"), QStringLiteral("有 2 行需要修改，改好后重新选择文件。"));
        auto *rows = w.find<SelectableRowsList>("finance-import-issue-rows");
        QVERIFY(rows);
        QCOMPARE(rows->lines().size(), 2);
        QVERIFY2(rows->lines().at(0).startsWith(QStringLiteral("a.csv 第 2 行：")), qPrintable(rows->lines().at(0)));
        QVERIFY2(rows->lines().at(1).startsWith(QStringLiteral("b<b>.csv 第 3 行：")), qPrintable(rows->lines().at(1)));
        QCOMPARE(rows->height(), SelectableRowsList::preferredHeight(w.root->height(), 2));
        auto *file = w.find<FinanceImportFileButton>("finance-import-template");
        QCOMPARE(file->titleText(), QStringLiteral("a.csv、b<b>.csv"));
        // One bad row blocks the whole upload, even though the second file also holds a good row.
        QVERIFY(!w.find("finance-import-upload")->isEnabled());
    }

    void theRowsListFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("expected");
        // Few lines get just the height they need, here 82; longer lists stop at a limit that
        // follows the window, up to 240. The last two rows fit 28 percent of the window height,
        // rounded down: 500 gives 140, and 760 gives 212.8, so 212. Past that limit the number of
        // lines no longer matters.
        QTest::newRow("two lines") << 1000 << 2 << 82;
        QTest::newRow("capped at 240") << 2000 << 100 << 240;
        QTest::newRow("a low window") << 500 << 100 << 140;
        QTest::newRow("ten thousand lines") << 760 << 10000 << 212;
    }

    void theRowsListFollowsTheWindow()
    {
        QFETCH(int, windowHeight);
        QFETCH(int, lines);
        QFETCH(int, expected);
        QCOMPARE(SelectableRowsList::preferredHeight(windowHeight, lines), expected);
    }

    void asksBeforeOverwritingAndCopiesTheTradeNumbers()
    {
        ImportWindow w;
        // Marks T1 to T12 as already recorded. Those are the trade numbers csvOfRows produces,
        // with Ti on file row i + 1.
        for (int i = 1; i <= 12; ++i)
            w.h.existing.insert(QStringLiteral("T%1").arg(i), QStringLiteral("%1").arg(100 + i));
        w.pick({csvOfRows(QStringLiteral("a.csv"), 12)});
        w.click("finance-import-upload");
        QTRY_VERIFY(w.dialog()->overwritePending());
        QCOMPARE(w.text("finance-import-overwrite"), QStringLiteral("第 2、3、4 行等 12 行记录已存在，是否覆盖导入？"));
        // Looked up with byKey because the tooltip exists while it is still hidden; find() would
        // return null.
        auto *tooltip = byKey<quorvine::foundation::ListTooltip>(w.root.get(), "finance-import-overwrite-tooltip");
        QVERIFY(tooltip);
        QCOMPARE(tooltip->heading(), QStringLiteral("双击提示复制全部重复的渠道方订单号（渠道方交易号）"));
        // The question already names rows 2, 3 and 4, so the tooltip lists the remaining 12 - 3 =
        // 9, starting at row 5 with T4.
        QCOMPARE(tooltip->lines().size(), 9);
        QCOMPARE(tooltip->lines().first(), QStringLiteral("第 5 行　T4"));
        QVERIFY(!w.find("finance-import-upload"));

        // The copy holds all 12 numbers, including the three the tooltip leaves out, one per line.
        QTest::mouseDClick(w.find("finance-import-overwrite"), Qt::LeftButton);
        QStringList numbers;
        for (int i = 1; i <= 12; ++i)
            numbers.append(QStringLiteral("T%1").arg(i));
        QCOMPARE(QGuiApplication::clipboard()->text(), numbers.join('\n'));
        QCOMPARE(w.toasts, QStringList{"success 已复制全部重复的渠道方订单号（渠道方交易号）"});

        // Declining keeps the picked files and returns to Selected, so the upload can be clicked
        // again without another pick.
        w.click("finance-import-overwrite-cancel");
        QTRY_COMPARE(w.h.model->stage(), FinanceImportStage::Selected);
        QVERIFY(w.find("finance-import-upload"));

        // Asked again, the close control answers no and closes the dialog.
        w.click("finance-import-upload");
        QTRY_VERIFY(w.dialog()->overwritePending());
        w.click("finance-import-close");
        QTRY_VERIFY(w.running->done());
        // Covers both refusals, since sent() is checked once at the end of the test.
        QVERIFY(!w.h.sent().contains("PUT /api/finance/imports/900"));
    }

    void theBodyScrollsOnlyWhenItDoesNotFit_data()
    {
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("room enough") << 760 << false;
        QTest::newRow("a low window") << 260 << true;
    }

    void theBodyScrollsOnlyWhenItDoesNotFit()
    {
        QFETCH(int, windowHeight);
        QFETCH(bool, scrolls);
        ImportWindow w(QSize(1100, windowHeight));
        QTRY_VERIFY(w.dialog() && w.dialog()->isVisible());
        auto *scroll = byKey<QScrollArea>(w.root.get(), "finance-import-scroll");
        QVERIFY(scroll);
        QWidget *content = scroll->widget();
        QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), scrolls);
        // The content keeps its fixed width at both window heights, so the scroll bar has to take
        // its room from outside it.
        QCOMPARE(content->width(), FinanceImportDialog::contentWidth);
        // The bar sits beside the content, never over its right edge.
        QTRY_VERIFY2(content->width() <= scroll->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(content->width()).arg(scroll->viewport()->width())));
        // When everything fits, the viewport shrinks to the content and leaves no blank strip
        // below it.
        if (!scrolls)
            QCOMPARE(scroll->viewport()->height(), content->height());
        // QRect::bottom() is the last pixel row inside the rectangle, so in a window 260 high the
        // largest value that passes is 259.
        QVERIFY(w.dialog()->geometry().bottom() < windowHeight);
    }

    void theOverwriteTooltipIsSizedAgainstTheWindow()
    {
        ImportWindow w;
        // Forty duplicates leave 37 tooltip lines, enough to push the list to its height limit,
        // checked below as 200.
        for (int i = 1; i <= 40; ++i)
            w.h.existing.insert(QStringLiteral("T%1").arg(i), QStringLiteral("%1").arg(100 + i));
        w.pick({csvOfRows(QStringLiteral("a.csv"), 40)});
        w.click("finance-import-upload");
        QTRY_VERIFY(w.dialog()->overwritePending());
        QWidget *anchor = w.find("finance-import-overwrite");
        QVERIFY(anchor);
        auto *tooltip = byKey<quorvine::foundation::ListTooltip>(w.root.get(), "finance-import-overwrite-tooltip");
        QVERIFY(tooltip);
        // Sent by hand so the hover doesn't depend on a real pointer. The same point is given in
        // anchor, window and screen coordinates, as the event requires.
        QEnterEvent enter(QPointF(2, 2), anchor->mapTo(w.root.get(), QPointF(2, 2)), anchor->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(anchor, &enter);
        QTRY_VERIFY(tooltip->isVisible());
        // A child widget is clipped to its parent, so the tooltip hangs on the window rather than
        // on the label. It also makes the containment check below valid, because geometry() is in
        // parent coordinates.
        QCOMPARE(tooltip->parentWidget(), w.root.get());
        QCOMPARE(tooltip->width(), 440);
        QCOMPARE(byKey<QWidget>(tooltip, "list-tooltip-lines")->height(), 200);
        QVERIFY(w.root->rect().contains(tooltip->geometry()));
    }

    void showsTheProgressAndSyncsOnlyOnMoves()
    {
        ImportWindow w;
        w.startImport(4);
        QCOMPARE(w.text("finance-import-status"), QStringLiteral("已处理流水 0 / 4 条，凭证 0 份"));
        auto *bar = w.find<quorvine::foundation::AppProgressBar>("finance-import-progress");
        QVERIFY(bar);
        // The bar's value is optional; -1 keeps "no value" apart from a real 0.0.
        QCOMPARE(bar->value().value_or(-1), 0.0);
        QCOMPARE(w.find("finance-import-close")->toolTip(), QStringLiteral("终止导入"));

        const Json progress{{"jobId", "900"}, {"position", 1}, {"total", 4}};
        // No wait follows, so the dialog must have updated by the time emitEvent returns. Position
        // 1 of 4 gives 0.25.
        w.h.emitEvent("finance.import.progress", progress);
        QCOMPARE(w.text("finance-import-status"), QStringLiteral("已处理流水 1 / 4 条，凭证 0 份"));
        QCOMPARE(bar->value().value_or(-1), 0.25);
        // Baseline for the repeats: 100 identical events must add no sync, and the proof event
        // afterwards exactly one.
        const int syncs = w.dialog()->syncCount();
        for (int i = 0; i < 100; ++i)
            w.h.emitEvent("finance.import.progress", progress);
        QCOMPARE(w.dialog()->syncCount(), syncs);
        // Proofs have their own position and total, so the transaction count stays at 1 / 4 while
        // the second half changes from 0 to 1 / 2.
        w.h.emitEvent("finance.import.proof.progress", Json{{"jobId", "900"}, {"position", 1}, {"total", 2}});
        QCOMPARE(w.text("finance-import-status"), QStringLiteral("已处理流水 1 / 4 条，凭证 1 / 2 份"));
        QCOMPARE(w.dialog()->syncCount(), syncs + 1);
    }

    void stoppingAsksFirstAndClosesOnceStopped()
    {
        ImportWindow w;
        w.startImport(2);
        w.click("finance-import-close");
        QTRY_VERIFY(w.find("finance-import-stop-confirmation"));
        // Backing out leaves the job importing and sends no DELETE; merely asking must not cancel
        // anything.
        w.click("finance-import-continue");
        QTRY_VERIFY(!w.find("finance-import-stop-confirmation"));
        QCOMPARE(w.h.model->stage(), FinanceImportStage::Importing);
        QVERIFY(!w.h.sent().contains("DELETE /api/finance/imports/900"));

        // The cancel request is answered with STOPPING, which isn't final; the next status poll
        // then reports CANCELLED. Both replies must be set before the stop button is clicked.
        w.h.cancel->replies = {FakeService::envelope(jobStatus("STOPPING"))};
        w.h.status->replies = {FakeService::envelope(jobStatus("CANCELLED"))};
        w.click("finance-import-close");
        QTRY_VERIFY(w.find("finance-import-stop-confirmation"));
        w.click("finance-import-stop");
        QTRY_COMPARE(w.text("finance-import-status"), QStringLiteral("正在终止导入"));
        QVERIFY(!w.find("finance-import-close")->isEnabled());
        QVERIFY(!w.find("finance-import-progress"));
        // Counts only the 250ms delays, so other pending timers don't matter, and exactly one
        // means that polls aren't doubled up.
        QTRY_VERIFY(std::ranges::count(w.h.scheduler.pendingDelays(), 250ms) == 1);
        // Still open here: the dialog may close only after the poll released by the next line has
        // brought the final status.
        QVERIFY(w.dialog());
        w.h.scheduler.advance(250ms);
        QTRY_VERIFY(w.running->done());
    }

    void theConfirmationGivesWayToTheResult()
    {
        ImportWindow w;
        // Set before the import starts, so the first poll already finds the job finished while the
        // confirmation is open.
        w.h.status->replies = {FakeService::envelope(
            jobStatus("DONE", 2, Json{{"result", Json{{"created", 2}, {"duplicates", Json::array()}}}}))};
        w.startImport(2);
        w.click("finance-import-close");
        QTRY_VERIFY(w.find("finance-import-stop-confirmation"));
        // The stop question is left unanswered, and the result arriving must remove it.
        w.h.scheduler.advance(2s);
        QTRY_COMPARE(w.h.model->stage(), FinanceImportStage::Done);
        QTRY_VERIFY(!w.find("finance-import-stop-confirmation"));
        QCOMPARE(w.text("finance-import-result"), QStringLiteral("导入完成：新增 2 条。"));
        QVERIFY(w.dialog());
        QVERIFY(!w.find("finance-import-upload"));
        QVERIFY(w.find("finance-import-download-template")->isEnabled());
        QVERIFY(!w.h.sent().contains("DELETE /api/finance/imports/900"));
        // Once Done, the same control closes at once, with no question in between.
        w.click("finance-import-close");
        QTRY_VERIFY(w.running->done());
    }

    void readsTheResult_data()
    {
        QTest::addColumn<Json>("result");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("unlinked");
        // The counts come from the result alone, not from the three-row file: `created` is a
        // number, while `replaced` and `duplicates` are arrays counted by size, so two and one
        // entries read as 覆盖 2 and 跳过 1. Parts with nothing to report are left out of the
        // sentence.
        QTest::newRow("created, replaced and skipped")
            << Json{{"created", 10}, {"duplicates", Json::array({0})}, {"replaced", Json::array({1, 2})}}
            << "导入完成：新增 10 条，覆盖 2 条，跳过 1 条。" << "<hidden>";
        QTest::newRow("created only") << Json{{"created", 10}, {"duplicates", Json::array()}} << "导入完成：新增 10 条。"
                                      << "<hidden>";
        QTest::newRow("unlinked refunds")
            << Json{{"created", 3}, {"duplicates", Json::array()}, {"unlinked", Json::array({2})}} << "导入完成：新增 3 条。"
            << "以下退款暂未找到原收入，已入账但未关联。原收入入账后会自动关联。";
    }

    void readsTheResult()
    {
        QFETCH(Json, result);
        QFETCH(QString, line);
        QFETCH(QString, unlinked);
        ImportWindow w;
        // The run request itself answers DONE, so the result shows without a poll and the
        // scheduler needn't be advanced.
        w.h.run->replies = {FakeService::envelope(jobStatus("DONE", 3, Json{{"result", result}}))};
        w.pick({csvOfRows(QStringLiteral("a.csv"), 3)});
        w.click("finance-import-upload");
        QTRY_COMPARE(w.h.model->stage(), FinanceImportStage::Done);
        QCOMPARE(w.text("finance-import-result"), line);
        QCOMPARE(w.text("finance-import-unlinked"), unlinked);
        // Entries are zero-based row indexes, while the list shows file rows with the header as
        // row 1, so index 0 reads as row 2.
        if (result.at("duplicates").size() > 0)
            QCOMPARE(w.find<SelectableRowsList>("finance-import-skipped-rows")->lines(), QStringList{"第 2 行"});
    }

    void aFailedPageRefreshIsAToast()
    {
        ImportWindow w;
        // Makes the page refresh after a successful import fail. The import itself still counts:
        // the stage stays Done, the result line is shown, and the error appears only as a toast.
        w.h.callbacks->updateFailure = QStringLiteral("刷新失败");
        w.h.run->replies = {FakeService::envelope(
            jobStatus("DONE", 1, Json{{"result", Json{{"created", 1}, {"duplicates", Json::array()}}}}))};
        w.pick({csvOfRows(QStringLiteral("a.csv"), 1)});
        w.click("finance-import-upload");
        QTRY_COMPARE(w.toasts, QStringList{"error 刷新失败"});
        QCOMPARE(w.h.model->stage(), FinanceImportStage::Done);
        QCOMPARE(w.text("finance-import-result"), QStringLiteral("导入完成：新增 1 条。"));
    }
};

// Runs each private slot as a test, with a slot named `x_data` supplying the rows for `x`. The moc
// include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(FinanceImportDialogTest)
#include "tst_finance_import_dialog.moc"
