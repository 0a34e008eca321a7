/*
 * Opens the withdraw requests dialog over a fake service, clicks through it like a user, and
 * checks the widgets, the toasts and the requests sent. Every test builds its own DialogWorld,
 * which registers the list answer, opens the dialog and waits for the first read to end. Answers
 * for later calls must be registered before the click or load that triggers them. Calls finish
 * asynchronously, so their results are awaited with the QTRY macros before plain checks look at
 * the details.
 */
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/fields/app_text_field.h"
#include "foundation/components/table/management_table.h"
#include "foundation/components/table/table_value.h"
#include "marketing/models/marketing_withdraw_requests_view_model.h"
#include "foundation/components/media/retrying_network_image.h"
#include "foundation/components/preview/file_preview.h"
#include "marketing/ui/withdrawals/withdraw_requests_dialog.h"
#include "support/tool_tips.h"
#include "marketing_fixture.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"
#include "support/screen_window.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quorvine;
using namespace quorvine::foundation;
using namespace quorvine::marketing;
using namespace quorvine::testing;

namespace {

// Completes without ever suspending, so whoever awaits the model's callback continues at once.
QCoro::Task<> noChange()
{
    co_return;
}

// Takes its arguments by value so that the coroutine frame owns them. The result is false, so no
// test here depends on a file being written.
QCoro::Task<bool> savedNowhere(QString, QByteArray)
{
    co_return false;
}

//! The requests dialog of KOL 12 over the fake service.
struct DialogWorld
{
    explicit DialogWorld(const Json &requests, const Json &kolChanges = Json::object())
    {
        // The list answer has to be in place before the dialog opens, because the first read
        // starts without any further step from the test.
        fixture.answer("GET", "/kols/12/withdraw-tasks", requests);
        // The model gets no parent and nothing in this struct deletes it;
        // closingTheDialogEndsItsModel shows that it goes away with the dialog.
        model = new MarketingWithdrawRequestsViewModel(fixture.repository, Kol::fromJson(kolJson("12", kolChanges)),
                                                       [] { return noChange(); }, nullptr);
        WithdrawalRecordFiles files;
        files.save = [](QString name, QByteArray bytes) { return savedNowhere(std::move(name), std::move(bytes)); };
        detach(showWithdrawRequests(window.home, model, std::move(files)), "requests dialog");
        // Waits for both conditions, since the dialog can exist while its list is still loading
        // and the tests look up row buttons right after construction.
        QTRY_VERIFY(dialog() && !model->loading());
    }

    WithdrawRequestsDialog *dialog() const
    {
        return window.find<WithdrawRequestsDialog>(QStringLiteral("marketing-withdraw-requests-dialog"));
    }
    QStringList headers() const { return dialog()->table()->options().headers; }
    // A missing widget gives false just like a disabled one, so a negated check passes in both
    // cases.
    bool enabled(const QString &key) const
    {
        QWidget *widget = window.find(key);
        return widget && widget->isEnabled();
    }

    ScreenWindow window;
    MarketingFixture fixture;
    // Turns null when the model is deleted, so a test can watch the end of its life without
    // touching freed memory.
    QPointer<MarketingWithdrawRequestsViewModel> model;
};

} // namespace

class WithdrawDialogsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the test of the same name and repeats that test for each row.
    // QFETCH finds the columns by name, so both sides must spell them alike.
    void headersFollowTheWholeList_data()
    {
        QTest::addColumn<QString>("requests");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("channelLine");
        // Lists travel as JSON text so that the column can be a plain QString; the test parses
        // them back.
        const auto of = [](std::initializer_list<Json> items) {
            return QString::fromStdString(Json(items).dump());
        };
        QTest::newRow("alipay mobiles") << of({withdrawRequestJson("31"), withdrawRequestJson("32")})
                                        << "支付宝手机号" << "支付宝真实姓名" << "";
        QTest::newRow("alipay account") << of({withdrawRequestJson("31", "PENDING", "ALIPAY", "hua@example.com")})
                                        << "支付宝账号" << "支付宝真实姓名" << "";
        // One bank request beside an Alipay one switches both headers to neutral wording, and the
        // channel name moves to the cell's second line. The cell checked is in row 0, where the
        // Alipay request 31 is expected.
        QTest::newRow("mixed") << of({withdrawRequestJson("31"), withdrawRequestJson("32", "PENDING", "BANK")})
                               << "收款账号" << "收款人姓名" << "支付宝";
        // With no requests to judge by, the headers are the same as for Alipay mobile numbers.
        QTest::newRow("empty") << "[]" << "支付宝手机号" << "支付宝真实姓名" << "";
    }

    void headersFollowTheWholeList()
    {
        QFETCH(QString, requests);
        QFETCH(QString, account);
        QFETCH(QString, name);
        QFETCH(QString, channelLine);
        DialogWorld world(Json::parse(requests.toStdString()));
        QCOMPARE(world.headers().at(1), account);
        QCOMPARE(world.headers().at(2), name);
        // Without requests there is no row 0 to inspect, so the empty case ends after the headers.
        if (world.model->requests().isEmpty())
            return;
        auto *cell = qobject_cast<TableValue *>(world.dialog()->table()->cellWidget(0, 1));
        QVERIFY(cell);
        // A cell without a second line counts as an empty string, which lets one column describe
        // both outcomes.
        QCOMPARE(cell->secondary() ? cell->secondary()->fullText() : QString(), channelLine);
    }

    void actionsFollowTheStatus()
    {
        DialogWorld world(Json::array({withdrawRequestJson("31"), withdrawRequestJson("32", "PENDING", "WXPAY"),
                                       withdrawRequestJson("33", "WITHDRAWN"), withdrawRequestJson("34", "PAYING"),
                                       withdrawRequestJson("35", "REJECTED"), withdrawRequestJson("36", "FAILED")}));
        QVERIFY(world.enabled("withdraw-request-approve-31"));
        QVERIFY(world.enabled("withdraw-request-reject-31"));
        // Request 32 is pending like 31, but its WXPAY channel leaves rejection as the available
        // action.
        QVERIFY(!world.enabled("withdraw-request-approve-32"));
        QVERIFY(world.enabled("withdraw-request-reject-32"));
        QCOMPARE(world.window.find("withdraw-request-view-33")->toolTip(), QStringLiteral("查看打款详情"));
        QCOMPARE(world.window.find<QLabel>("withdraw-request-state-34")->text(), QStringLiteral("打款中..."));
        QCOMPARE(world.window.find<QLabel>("withdraw-request-state-35")->text(), QStringLiteral("已驳回"));
        QCOMPARE(world.window.find<QLabel>("withdraw-request-state-36")->text(), QStringLiteral("打款失败"));
        const auto &dimmed = world.dialog()->table()->options().rowDimmed;
        // Rows are addressed by index, so row 2 stands for the withdrawn request 33. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE((QList<bool>{dimmed(0), dimmed(1), dimmed(2)}), (QList<bool>{false, false, true}));
    }

    void aKolWhoCannotBePaidCanOnlyBeRejected_data()
    {
        // Each row overrides one field of the KOL, which shows that either condition blocks
        // approval by itself.
        QTest::addColumn<QString>("kolChanges");
        QTest::newRow("account missing") << R"({"account_present":false})";
        QTest::newRow("disabled") << R"({"status":"DISABLED"})";
    }

    void aKolWhoCannotBePaidCanOnlyBeRejected()
    {
        QFETCH(QString, kolChanges);
        DialogWorld world(Json::array({withdrawRequestJson("31")}), Json::parse(kolChanges.toStdString()));
        QVERIFY(!world.enabled("withdraw-request-approve-31"));
        QVERIFY(world.enabled("withdraw-request-reject-31"));
    }

    void anApprovalShowsThePayoutRunning_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << true;
        QTest::newRow("refused") << false;
    }

    void anApprovalShowsThePayoutRunning()
    {
        QFETCH(bool, accepted);
        DialogWorld world(Json::array({withdrawRequestJson("31")}));
        world.fixture.answer("POST", "/withdraw-tasks/31/decision",
                             accepted ? FakeService::envelope()
                                      : FakeService::failure(409, 40901, QStringLiteral("余额不足")));
        clickKey(world.window, "withdraw-request-approve-31");
        answerAdminPassword(world.window);
        // The constructor caused the first read, so a count of 2 means the list was read again
        // after the decision, whether accepted or refused. Waiting for deciding() to drop as well
        // keeps the checks from running halfway through.
        QTRY_VERIFY(world.fixture.countOf("GET", "/kols/12/withdraw-tasks") == 2 && !world.model->deciding());
        if (accepted) {
            QTRY_VERIFY(world.window.find<QLabel>("withdraw-request-state-31"));
            // The GET answer was not changed and still holds the approvable request, so the
            // running state shown here comes from the accepted decision and not from the second
            // read.
            QCOMPARE(world.window.find<QLabel>("withdraw-request-state-31")->text(), QStringLiteral("打款中..."));
            QCOMPARE(world.window.toasts.size(), 0);
        } else {
            // The service's own message reaches the user as an error toast, and the request can be
            // approved again.
            QTRY_COMPARE(world.window.toastTexts("error"), QStringList{QStringLiteral("余额不足")});
            QVERIFY(world.enabled("withdraw-request-approve-31"));
        }
    }

    void aClosedPasswordSendsNothing()
    {
        DialogWorld world(Json::array({withdrawRequestJson("31")}));
        clickKey(world.window, "withdraw-request-approve-31");
        // The password prompt stands between the click and the POST, so closing it ends the
        // approval with neither a request nor a toast.
        closeAdminPassword(world.window);
        QCOMPARE(world.fixture.countOf("POST", "/withdraw-tasks/31/decision"), 0);
        QCOMPARE(world.window.toasts.size(), 0);
    }

    void aRejectionNeedsAReason()
    {
        DialogWorld world(Json::array({withdrawRequestJson("31")}));
        world.fixture.answer("POST", "/withdraw-tasks/31/decision", FakeService::envelope());
        clickKey(world.window, "withdraw-request-reject-31");
        QTRY_VERIFY(world.window.find("reject-reason-dialog"));
        auto *field = world.window.find<AppTextField>("reject-reason-field");
        // Spaces alone do not count as a reason, so the confirm button stays disabled.
        typeText(field->lineEdit(), QStringLiteral("   "));
        QVERIFY(!world.enabled("reject-reason-confirm"));
        typeText(field->lineEdit(), QStringLiteral(" 账户不符 "));
        clickKey(world.window, "reject-reason-confirm");
        answerAdminPassword(world.window);
        QTRY_COMPARE(world.fixture.countOf("POST", "/withdraw-tasks/31/decision"), 1);
        // The body is compared as exact text, so key order matters as well as the values. The
        // reason was typed with a space on both sides and must arrive trimmed. Index 0 exists
        // because the wait above has already seen the POST.
        QCOMPARE(QString::fromUtf8(requestsWith(world.fixture.service, "POST").at(0).body),
                 QStringLiteral(R"({"approve":false,"admin_password":"123456","reason":"账户不符"})"));
        QTRY_VERIFY(world.window.find<QLabel>("withdraw-request-state-31"));
        QCOMPARE(world.window.find<QLabel>("withdraw-request-state-31")->text(), QStringLiteral("已驳回"));
    }

    void aFailedReadOffersARetry()
    {
        DialogWorld world(Json::array());
        world.fixture.answer("GET", "/kols/12/withdraw-tasks",
                             FakeService::failure(500, 50001, QStringLiteral("服务繁忙")));
        // The constructor's read succeeded with an empty list, so this second load is the one that
        // fails.
        runTask(world.model->load());
        auto *retry = world.window.find<AppButton>("withdraw-requests-retry");
        // The button is looked up first and then awaited by visibility, because its existence
        // alone does not signal a failure.
        QTRY_VERIFY(retry->isVisible());
        QCOMPARE(retry->text(), QStringLiteral("服务繁忙，点击重试"));
        world.fixture.answer("GET", "/kols/12/withdraw-tasks", Json::array({withdrawRequestJson("31")}));
        clickKey(world.window, "withdraw-requests-retry");
        QTRY_VERIFY(world.window.find("withdraw-request-approve-31"));
    }

    void thePayoutRecordOfAPaidRequest_data()
    {
        QTest::addColumn<QString>("screenshots");
        QTest::addColumn<int>("tiles");
        QTest::newRow("none") << "[]" << 0;
        QTest::newRow("two") << R"(["https://cdn.example/a.png","http://cdn.example/b.png"])" << 2;
    }

    void thePayoutRecordOfAPaidRequest()
    {
        QFETCH(QString, screenshots);
        QFETCH(int, tiles);
        DialogWorld world(Json::array({withdrawRequestJson("33", "WITHDRAWN")}));
        // This answer has no amount and no transaction number, so the amount shown below cannot
        // come from it, and the number must appear as not recorded.
        Json detail = Json::parse(R"({"paid_at":"2026-01-05T00:03:09Z","payer_name":"财务小王"})");
        detail["screenshot_urls"] = Json::parse(screenshots.toStdString());
        world.fixture.answer("GET", "/withdraw-tasks/33/withdrawal", detail);
        clickKey(world.window, "withdraw-request-view-33");
        QTRY_VERIFY(world.window.find("withdrawal-record"));
        // Lookups below start at this dialog, so widgets elsewhere in the window cannot match.
        QWidget *record = world.window.find("marketing-withdrawal-detail-dialog");
        const auto value = [record](const char *label) {
            return byKey<QLabel>(record, QStringLiteral("withdrawal-field-") + QString::fromUtf8(label))->text();
        };
        QCOMPARE(value("提现金额"), QStringLiteral("¥88.50"));
        // The service sends UTC and the dialog shows UTC+8: 00:03:09Z becomes 08:03:09 on the same
        // day.
        QCOMPARE(value("完成时间"), QStringLiteral("2026-01-05 08:03:09"));
        QCOMPARE(value("转款账号昵称"), QStringLiteral("财务小王"));
        QCOMPARE(value("渠道交易号"), QStringLiteral("未记录"));
        // Compares two conditions, so the note about missing screenshots must be present with 0
        // tiles and absent with 2.
        QCOMPARE(byKey(record, "withdrawal-no-screenshots") != nullptr, tiles == 0);
        if (tiles == 0)
            return;
        QCOMPARE(shownToolTip(byKey(record, "withdrawal-screenshot-2")->toolTip()), QStringLiteral("放大截图凭证 2"));
        // An address the loader refuses fails at once, without a request.
        const QList<RetryingNetworkImage *> images = record->findChildren<RetryingNetworkImage *>();
        QCOMPARE(images.size(), 2);
        // The second address uses plain http where the first uses https.
        QTRY_COMPARE(images.at(1)->status(), RetryingNetworkImage::Status::Failed);
        QTest::mouseClick(byKey(record, "withdrawal-screenshot-2"), Qt::LeftButton);
        QTRY_VERIFY(world.window.find<FilePreview>("file-preview"));
        // Tile keys count from 1 and shownIndex() from 0, so tile 2 opens as index 1. Its failed
        // image does not keep the preview from opening.
        QCOMPARE(world.window.find<FilePreview>("file-preview")->shownIndex(), 1);
    }

    void aRecordThatFailsOffersARetry()
    {
        DialogWorld world(Json::array({withdrawRequestJson("33", "WITHDRAWN")}));
        // The call itself succeeds, but a number in paid_at cannot be read as a time, so the
        // record fails with a general message.
        world.fixture.answer("GET", "/withdraw-tasks/33/withdrawal", Json::parse(R"({"paid_at":7})"));
        clickKey(world.window, "withdraw-request-view-33");
        // The label may exist before it has text, so both are awaited before the comparison.
        QTRY_VERIFY(world.window.find<QLabel>("withdrawal-record-failure")
                    && !world.window.find<QLabel>("withdrawal-record-failure")->text().isEmpty());
        QCOMPARE(world.window.find<QLabel>("withdrawal-record-failure")->text(), QStringLiteral("请联系管理员"));
        world.fixture.answer("GET", "/withdraw-tasks/33/withdrawal",
                             Json::parse(R"({"paid_at":"2026-01-05T00:03:09Z","screenshot_urls":[]})"));
        clickKey(world.window, "withdrawal-record-retry");
        QTRY_VERIFY(world.window.find("withdrawal-record"));
    }

    void closingTheDialogEndsItsModel()
    {
        DialogWorld world(Json::array());
        auto *dialog = world.dialog();
        QWidget *header = dialog->findChild<QWidget *>(QStringLiteral("app-dialog-close"));
        QVERIFY(header);
        QTest::mouseClick(header, Qt::LeftButton);
        // Deletion may wait for the event loop, so the null pointer is awaited rather than checked
        // at once.
        QTRY_VERIFY(!world.model);
    }
};

// Creates the QApplication that widgets need. The moc include below is required because a Q_OBJECT
// class is defined in this .cpp.
QTEST_MAIN(WithdrawDialogsTest)
#include "tst_withdraw_dialogs.moc"
