/*
 * Drives the order refund flow through its dialogs against a fake service and checks what was
 * posted, which toasts appeared and how often the row was rebuilt. FlowWorld loads a user with two
 * orders and hands the model to one OrderRefundFlow; start() launches the refund without waiting,
 * so the test can answer dialogs while it is suspended. A plain order goes from the password to
 * the refund POST. An order with an unknown attempt passes a failure dialog, the password, a
 * preview and a batch dialog first. Replies a test expects to be used are queued before start().
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "analytics/ui/user_detail/order_refund_flow.h"
#include "foundation/async/task.h"
#include "support/admin_password.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QTest>

#include <deque>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// User 11 and order 501 have to match the model's user id and the first order of FlowWorld,
// otherwise the POST handlers would not be reached.
const QString refundPath = AnalyticsFixture::route(QStringLiteral("/users/11/orders/501/refund"));
const QString previewPath = AnalyticsFixture::route(QStringLiteral("/users/11/orders/501/refund/recovery-preview"));

//! A refund whose channel attempt was lost, resumable through a batch.
Json unknownOrder()
{
    Json row = recordOrder("501");
    row["refund_status"] = "PROCESSING";
    row["refund_attempt_status"] = "UNKNOWN";
    row["refund_no"] = "R1";
    row["refund_failure_code"] = "TIMEOUT";
    // The padding is deliberate: the preview answers with the same text without spaces, and the
    // recovery test expects that to count as the same failure.
    row["refund_failure_message"] = " 渠道超时 ";
    row["refund_recovery_revision"] = 1;
    row["refund_can_resume"] = true;
    return row;
}

//! A user detail over the fake service in a screen window, and one refund
//! flow on it; the refund endpoints answer from queues.
struct FlowWorld
{
    // The order under test goes first, because order() takes the first row. Order 502 is there as
    // its neighbour.
    explicit FlowWorld(Json order)
        : orders(Json::array({std::move(order), recordOrder("502")}))
    {
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11")),
                           [this](const RecordedRequest &) {
                               Json detail = userDetail();
                               // The detail carries no rows but a count of 2, so the rows that
                               // order() reads have to come from the orders endpoint below.
                               detail["user"]["payment_records"] = Json::array();
                               detail["user"]["payment_record_count"] = orders.size();
                               return FakeService::envelope(detail);
                           });
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11/orders")),
                           [this](const RecordedRequest &) {
                               return FakeService::envelope(orvikPage(orders, qint64(orders.size()), 1, 100));
                           });
        // The handler looks at the queue when a request arrives, so replies pushed after
        // construction are still used.
        fixture.service.on("POST", refundPath, [this](const RecordedRequest &) { return next(refundReplies); });
        fixture.service.on("POST", previewPath, [this](const RecordedRequest &) { return next(previewReplies); });
        // The pointer shares ownership with fixture.api but points at fixture.repository, so
        // releasing it does not call delete on the repository, which belongs to the fixture.
        model = new OrvikUserDetailViewModel(std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository),
                                             orvikId("11"), true, true, {}, {}, window.scheduler, clock);
        // Has to finish before start() is called, since order() dereferences the loaded data.
        runTask(model->refresh());
        flow = new OrderRefundFlow(model, window.home, [this] { ++rebuilds; }, window.home);
    }
    ~FlowWorld()
    {
        // Runs before any member is destroyed, so the model can still reach the scheduler, clock
        // and repository it was given.
        model->dispose();
        delete model;
    }

    // Hands out replies first in, first out. An empty queue answers with a 400 failure, because
    // front() on an empty deque is undefined; an unexpected POST thus surfaces as a refused
    // request.
    static FakeReply next(std::deque<FakeReply> &replies)
    {
        if (replies.empty())
            return FakeService::failure(400, 400, QStringLiteral("no reply queued"));
        FakeReply reply = replies.front();
        replies.pop_front();
        return reply;
    }

    UserOrder order() const { return model->data()->user.paymentRecords.first(); }
    // Returns as soon as the flow first suspends. Its end is seen through busy() and not through a
    // returned task.
    void start() { detach(flow->refund(order()), "test refund flow"); }
    int posts(const QString &path) const
    {
        int count = 0;
        for (const RecordedRequest &request : requestsWith(fixture.service, "POST"))
            count += request.path == path;
        return count;
    }
    QWidget *dialog(const char *key) const { return visibleByKey(window.root.get(), QString::fromLatin1(key)); }
    // Collects the label texts below the dialog, or an empty list when it is not visible, so a
    // contains() check fails cleanly on a missing dialog.
    QStringList texts(const char *key) const
    {
        QStringList shown;
        if (QWidget *found = dialog(key)) {
            for (const QLabel *label : found->findChildren<QLabel *>())
                shown << label->text();
        }
        return shown;
    }

    ScreenWindow window;
    AnalyticsFixture fixture;
    // 01:00 UTC is one hour before the sample preview expires at 02:00 UTC, so the batch is still
    // valid when it is confirmed.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(1, 0), Qt::UTC)};
    Json orders;
    std::deque<FakeReply> refundReplies;
    std::deque<FakeReply> previewReplies;
    OrvikUserDetailViewModel *model = nullptr;
    OrderRefundFlow *flow = nullptr;
    int rebuilds = 0;
};

} // namespace

class RefundFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void aPlainRefundReportsARefusal_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("errors");
        // PROCESSING is the accepted case and expects no error toast. The other two arrive in a
        // successful reply too, so the flow has to judge the receipt's status and not just the
        // request's success.
        QTest::newRow("accepted") << QStringLiteral("PROCESSING") << QStringList();
        QTest::newRow("rejected") << QStringLiteral("REJECTED") << QStringList{QStringLiteral("退款已被拒绝")};
        QTest::newRow("cancelled") << QStringLiteral("CANCELED") << QStringList{QStringLiteral("退款已取消")};
    }

    void aPlainRefundReportsARefusal()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, errors);
        FlowWorld world(recordOrder("501"));
        world.refundReplies.push_back(
            FakeService::envelope(with(refundReceipt(), "status", status.toStdString())));
        world.start();
        // Checked without running the event loop in between: the flow has to be busy by the time
        // start() returns, or a quick second press could get through.
        QVERIFY(world.flow->busy());
        answerAdminPassword(world.window);
        QTRY_VERIFY(!world.flow->busy());
        QCOMPARE(world.posts(refundPath), 1);
        const Json body = requestsWith(world.fixture.service, "POST").first().json();
        QVERIFY(body["admin_password"] == Json("123456"));
        // A batch id belongs to the recovery path; a plain refund must not carry the key at all.
        QVERIFY(!body.contains("recovery_batch_id"));
        QCOMPARE(world.window.toastTexts(QStringLiteral("error")), errors);
        // "正在退款" while the request ran, then the row again.
        QCOMPARE(world.rebuilds, 2);
        QVERIFY(!world.flow->submitting(QStringLiteral("501")));
    }

    void aClosedPasswordSendsNothingAndASecondPressWaits()
    {
        FlowWorld world(recordOrder("501"));
        world.start();
        QTRY_VERIFY(adminPasswordShown(world.window));
        // The password of the first press is still asked for.
        runTask(world.flow->refund(world.order()));
        QCOMPARE(int(world.window.root->findChildren<QWidget *>(QStringLiteral("admin-password-dialog")).size()), 1);
        closeAdminPassword(world.window);
        QTRY_VERIFY(!world.flow->busy());
        QCOMPARE(world.posts(refundPath), 0);
        QVERIFY(world.window.toasts.isEmpty());
        // Rebuilds accompany a running request. None was sent, so the row was not touched.
        QCOMPARE(world.rebuilds, 0);
    }

    void aRecoveryShowsItsBatchBeforeSending_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    // Follows the whole recovery path: failure dialog, password, batch dialog, and then the choice
    // under test. Both rows share everything up to the last click, so the difference in refund
    // POSTs comes from that click alone.
    void aRecoveryShowsItsBatchBeforeSending()
    {
        QFETCH(bool, confirm);
        FlowWorld world(unknownOrder());
        world.previewReplies.push_back(FakeService::envelope(with(recoveryPreview(), "failure_message", "渠道超时")));
        // One restored and one skipped result agree with the counts in recoveryBatch(); the batch
        // reader refuses counts that differ from the outcomes.
        Json results = Json::array({recoveryOutcome("R1", "RESTORED", "501"), recoveryOutcome("R2", "SKIPPED", "502")});
        Json batch = recoveryBatch();
        batch["results"] = results;
        world.refundReplies.push_back(FakeService::envelope(with(refundReceipt(), "recovery_batch", batch)));
        world.start();

        QTRY_VERIFY(world.dialog("refund-recovery-dialog"));
        QVERIFY(world.texts("refund-recovery-dialog").contains(QStringLiteral("渠道超时")));
        clickKey(world.window, QStringLiteral("refund-recovery-confirm"));
        answerAdminPassword(world.window);
        QTRY_VERIFY(world.dialog("refund-recovery-batch-dialog"));
        const QStringList shown = world.texts("refund-recovery-batch-dialog");
        // The total is the sum of the items in cents: 9900 + 50 = 9950, shown as ¥99.50.
        QVERIFY2(shown.contains(QStringLiteral("本次将恢复 2 笔退款，合计 ¥99.50")), qPrintable(shown.join('|')));
        QVERIFY(shown.contains(QStringLiteral("订单 501 · 退款单 R1 · ¥99.00")));
        QVERIFY(shown.contains(QStringLiteral("订单 502 · 退款单 R2 · ¥0.50")));
        // The sample expires at 02:00 UTC and is shown as 10:00, eight hours ahead, so the dialog
        // does not print the UTC time.
        QVERIFY(shown.contains(QStringLiteral("有效期至 2025-03-07 10:00")));
        // The password has been given by now, yet the refund must still wait for the batch to be
        // confirmed.
        QCOMPARE(world.posts(refundPath), 0);

        clickKey(world.window,
                 confirm ? QStringLiteral("refund-recovery-batch-confirm") : QStringLiteral("refund-recovery-batch-cancel"));
        QTRY_VERIFY(!world.flow->busy());
        QCOMPARE(world.posts(previewPath), 1);
        QCOMPARE(world.posts(refundPath), confirm ? 1 : 0);
        if (confirm) {
            // The preview was posted earlier, so the refund is the last POST here, whereas in the
            // plain test it is the first.
            const Json body = requestsWith(world.fixture.service, "POST").last().json();
            QVERIFY(body["recovery_batch_id"] == Json("B-1"));
            QVERIFY(body["admin_password"] == Json("123456"));
        } else {
            // Cancelling also drops the preview from the model, so a later attempt cannot pick up
            // this batch.
            QVERIFY(!world.model->recoveryPreview(world.order()));
        }
        QVERIFY(world.window.toasts.isEmpty());
    }

    void aChangedFailureIsConfirmedAgain()
    {
        FlowWorld world(unknownOrder());
        // The order says 渠道超时 and the preview now says 余额不足. The user confirmed the first reason,
        // so the flow has to stop before the batch dialog and the refund POST.
        world.previewReplies.push_back(FakeService::envelope(with(recoveryPreview(), "failure_message", "余额不足")));
        world.start();
        QTRY_VERIFY(world.dialog("refund-recovery-dialog"));
        clickKey(world.window, QStringLiteral("refund-recovery-confirm"));
        answerAdminPassword(world.window);
        QTRY_VERIFY(!world.flow->busy());
        QCOMPARE(world.window.toastTexts(QStringLiteral("info")), QStringList{QStringLiteral("退款失败原因已变化，请重新确认")});
        QCOMPARE(world.posts(refundPath), 0);
        QVERIFY(!world.model->recoveryPreview(world.order()));
        // The detail was read again: two detail reads in all.
        int details = 0;
        // One read comes from FlowWorld's constructor and the other from the flow, which refreshes
        // so that the new reason can be shown.
        for (const RecordedRequest &request : world.fixture.service.requests())
            details += request.path == AnalyticsFixture::route(QStringLiteral("/users/11"));
        QCOMPARE(details, 2);
    }

    void answeringNoSendsNothing()
    {
        FlowWorld world(unknownOrder());
        world.start();
        QTRY_VERIFY(world.dialog("refund-recovery-dialog"));
        clickKey(world.window, QStringLiteral("refund-recovery-no"));
        QTRY_VERIFY(!world.flow->busy());
        // Answering no ends the flow ahead of the password prompt, and the check below shows that
        // not even the preview was requested.
        QVERIFY(!adminPasswordShown(world.window));
        QVERIFY(requestsWith(world.fixture.service, "POST").isEmpty());
        QVERIFY(world.window.toasts.isEmpty());
    }
};

QTEST_MAIN(RefundFlowTest)
#include "tst_refund_flow.moc"
