/*
 * Drives the user detail view model against a fake HTTP service, a fake scheduler and a fake
 * clock, and checks what a user detail dialog would read from it: order rows, refund availability,
 * refund cells, errors and status checks. Each test builds a DetailWorld, which serves order rows
 * from shared JSON and refund answers from queues; changing that JSON between two reads is how a
 * test makes the service move on. Time passes only when a test advances the fake scheduler or
 * clock, so a scheduled check never fires on its own. Most scenarios are tables whose JSON travels
 * as text and is parsed again in the test body.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "analytics/ui/user_detail/payment_channel_cell.h"
#include "analytics/ui/user_detail/refund_cell.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/async/task.h"
#include "support/keys.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <limits>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

// The message expected when a reply arrived but its content could not be accepted, such as a page
// that does not add up or a receipt for another batch. Messages sent by the service itself are
// expected word for word instead.
const QString contactAdministrator = QStringLiteral("请联系管理员");
const QString expiredBatch = QStringLiteral("退款恢复批次已过期，请刷新后重试");

// Uses the aliasing constructor: the result shares ownership of the API object but points at the
// repository inside the fixture. It does not keep the fixture alive, so the view model that holds
// it must be gone before the fixture is.
std::shared_ptr<OrvikUsersRepository> repositoryOf(AnalyticsFixture &fixture)
{
    return std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository);
}

Json paid(const char *id = "501")
{
    return recordOrder(id);
}

//! A refund the service is still carrying out.
Json pending(const char *id = "501")
{
    // The flag, the PROCESSING status and the SUBMITTED attempt agree here, and can_refund is off.
    // Tests that want to know which of these blocks a refund switch single fields back with
    // with().
    Json row = recordOrder(id);
    row["refund_pending"] = true;
    row["refund_status"] = "PROCESSING";
    row["refund_no"] = "R1";
    row["refund_attempt_status"] = "SUBMITTED";
    row["refund_recovery_revision"] = 1;
    row["can_refund"] = false;
    return row;
}

//! A refund whose channel attempt was lost: resumable through a batch.
Json unknown(const char *id = "501", const char *refundNo = "R1")
{
    // Leaves refund_pending and can_refund as recordOrder() gives them, so the lost attempt shows
    // only in the refund fields. The refund number must differ between orders of one world,
    // because batch results are matched by refund number and order.
    Json row = recordOrder(id);
    row["refund_status"] = "PROCESSING";
    row["refund_attempt_status"] = "UNKNOWN";
    row["refund_no"] = refundNo;
    row["refund_failure_code"] = "TIMEOUT";
    row["refund_failure_message"] = "渠道超时";
    row["refund_recovery_revision"] = 1;
    row["refund_can_resume"] = true;
    return row;
}

Json manual(const char *id = "501")
{
    // Only the status differs from a lost attempt; the row keeps its UNKNOWN attempt, its failure
    // message and its resumable flag.
    return with(unknown(id), "refund_status", "MANUAL");
}

Json batchReceipt(Json results)
{
    // The counts are derived from the results, so a receipt with wrong results still has matching
    // totals. Two results, one RESTORED and one SKIPPED, give 1, 1 and 0. That way the rejected
    // receipts in refundScenarios fail for their results or batch id and not for their sums.
    Json batch = Json::object();
    batch["id"] = "B-1";
    qint64 restored = 0;
    qint64 skipped = 0;
    for (const Json &result : results)
        (result["outcome"] == "RESTORED" ? restored : skipped) += 1;
    // The counts are complete before the results are moved into the batch below; the loop could
    // not read them afterwards.
    batch["restored_count"] = restored;
    batch["skipped_count"] = skipped;
    batch["rejected_count"] = 0;
    batch["results"] = std::move(results);
    return with(refundReceipt(), "recovery_batch", batch);
}

//! The detail of user 11 whose orders come from the orders endpoint, and the
//! refund endpoints of order 501 answering from queues.
struct DetailWorld
{
    // The handlers capture this and look up their replies when a request comes in, so a test may
    // change the reply members at any time after construction. For the same reason the object must
    // stay where it was built.
    explicit DetailWorld(Json rows, bool canRead = true, bool canWrite = true)
        : orders(std::make_shared<Json>(std::move(rows)))
    {
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11")),
                           [this](const RecordedRequest &) {
                               // A reply set by the test replaces the built one for every later
                               // detail read, until it is reset.
                               if (detailReply)
                                   return *detailReply;
                               // The built detail embeds no orders but states how many there are.
                               // With any order in the world the model must therefore fetch the
                               // rows from the orders endpoint, which is what makes orderReads() a
                               // usable measure in the tests.
                               Json detail = userDetail();
                               detail["user"]["payment_records"] = Json::array();
                               detail["user"]["payment_record_count"] = orders->size();
                               return FakeService::envelope(detail);
                           });
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11/orders")),
                           [this](const RecordedRequest &) {
                               // A single page holding all rows, with the row count as total, page
                               // number 1 and a page size of 100.
                               FakeReply reply = ordersReply ? *ordersReply
                                                             : FakeService::envelope(orvikPage(
                                                                   *orders, qint64(orders->size()), 1, 100));
                               // One delay is used up per order read, in the order the requests
                               // arrive. The reply was built before the delay is applied, so a
                               // slow answer still carries the rows as they were when it was asked
                               // for.
                               if (!orderDelays.empty()) {
                                   reply = reply.delayed(orderDelays.front());
                                   orderDelays.pop_front();
                               }
                               return reply;
                           });
        // Only order 501 has refund endpoints, so tests that post a refund or a preview put 501 in
        // the first row.
        fixture.service.on("POST", AnalyticsFixture::route(QStringLiteral("/users/11/orders/501/refund")),
                           [this](const RecordedRequest &) { return next(refundReplies); });
        fixture.service.on("POST",
                           AnalyticsFixture::route(QStringLiteral("/users/11/orders/501/refund/recovery-preview")),
                           [this](const RecordedRequest &) { return next(previewReplies); });
        // Created last, once the handlers are in place. The two callbacks only record: the ids of
        // users that were loaded, and how often the model reported that other data had become
        // stale.
        model = new OrvikUserDetailViewModel(
            repositoryOf(fixture), orvikId("11"), canRead, canWrite,
            [this](const OrvikUser &user) { loadedUsers.append(user.id.value()); }, [this] { ++invalidations; },
            scheduler, clock);
    }
    ~DetailWorld()
    {
        // Runs before any member is destroyed, so the scheduler, clock and fixture the model was
        // given still exist while it shuts down.
        model->dispose();
        delete model;
    }

    static FakeReply next(std::deque<FakeReply> &replies)
    {
        // An empty queue answers with an error instead of reading the front of an empty deque. A
        // request the test did not plan for thus appears as a failed one.
        if (replies.empty())
            return FakeService::failure(500, 500, QStringLiteral("no reply queued"));
        FakeReply reply = replies.front();
        replies.pop_front();
        return reply;
    }

    void open()
    {
        // Checks are switched on before the load, so a pending refund in the first rows gets its
        // timer straight away. Calling refresh() alone leaves the scheduler empty.
        model->startRefundStatusChecks();
        runTask(model->refresh());
    }

    QList<UserOrder> rows() const
    {
        // No detail and a detail without orders both give an empty list, so tests that care about
        // the difference look at data() directly.
        const std::optional<OrvikUserDetail> detail = model->data();
        return detail ? detail->user.paymentRecords : QList<UserOrder>{};
    }
    UserOrder row(int index = 0) const { return rows().at(index); }

    int sent(const QByteArray &method, const char *path) const
    {
        // Compares the whole path, so a read of the orders list is not mixed up with the refund
        // requests below it. Each comparison is a bool added as 0 or 1.
        int count = 0;
        for (const RecordedRequest &request : fixture.service.requests())
            count += request.method == method && request.path == AnalyticsFixture::route(QString::fromLatin1(path));
        return count;
    }
    int orderReads() const { return sent("GET", "/users/11/orders"); }
    int refundPosts() const { return sent("POST", "/users/11/orders/501/refund"); }

    // Refunds the first row as the model shows it at this moment. Without a batch id this is the
    // plain path; with one it resumes the refund through that recovery batch.
    std::optional<OrvikOrderRefund> refund(std::optional<QString> batch = std::nullopt)
    {
        return runTask(model->refund(row(), AdminPassword(QStringLiteral("123456")), std::move(batch)));
    }
    std::optional<OrvikRefundRecoveryPreview> prepare()
    {
        return runTask(model->prepareRefundRecovery(row(), AdminPassword(QStringLiteral("123456"))));
    }

    AnalyticsFixture fixture;
    FakeScheduler scheduler;
    // Starts at 01:00 UTC, ten minutes before the expiry used in anExpiredBatchIsSentOnlyAsARetry.
    // It is separate from the scheduler: advancing one does not advance the other.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(1, 0), Qt::UTC)};
    // Tests assign through this pointer to change what the next order read returns. Rows the model
    // has already loaded are not touched by that.
    std::shared_ptr<Json> orders;
    std::optional<FakeReply> detailReply;
    std::optional<FakeReply> ordersReply;
    std::deque<int> orderDelays;
    std::deque<FakeReply> refundReplies;
    std::deque<FakeReply> previewReplies;
    QStringList loadedUsers;
    int invalidations = 0;
    // Owned by this object and deleted in the destructor body, while everything the model refers
    // to is still alive.
    OrvikUserDetailViewModel *model = nullptr;
};

} // namespace

// Qt Test runs the private slots one by one; a slot with a _data suffix fills the table for the
// slot of the same name, which then runs once per row. No state is carried between them, since
// each builds its own world.
class UserDetailViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheOrdersOnlyWhenTheDetailEmbedsFewer_data()
    {
        QTest::addColumn<int>("embedded");
        QTest::addColumn<int>("orderReads");
        // The stated count is 3 in both rows. Three embedded orders match it and cost no extra
        // read; one embedded order falls short and causes exactly one.
        QTest::newRow("all embedded") << 3 << 0;
        QTest::newRow("fewer embedded") << 1 << 1;
    }

    void readsTheOrdersOnlyWhenTheDetailEmbedsFewer()
    {
        QFETCH(int, embedded);
        QFETCH(int, orderReads);
        DetailWorld world(Json::array({paid("501"), paid("502"), paid("503")}));
        Json detail = userDetail();
        detail["user"]["payment_records"] = Json::array();
        for (int i = 0; i < embedded; ++i)
            detail["user"]["payment_records"].push_back(embeddedOrder(std::to_string(501 + i).c_str()));
        detail["user"]["payment_record_count"] = 3;
        world.detailReply = FakeService::envelope(detail);
        // What the dialog would see at each notification: never a partial list
        // outside the payments' loading state.
        QStringList seen;
        // Writes the number of rows and the loading flag as one word, for example 1/1 for one row
        // while the payments are still loading.
        const auto record = [&] {
            seen << QStringLiteral("%1/%2").arg(world.rows().size()).arg(world.model->paymentsLoading());
        };
        connect(world.model, &ChangeNotifier::changed, this, record);
        connect(&world.model->paymentNotifier(), &ChangeNotifier::changed, this, record);
        world.open();
        QCOMPARE(world.rows().size(), 3);
        QCOMPARE(world.orderReads(), orderReads);
        QCOMPARE(world.loadedUsers, QStringList{QStringLiteral("11")});
        // With one of three orders embedded, 1/1 passes because loading is announced, while 1/0
        // would fail: the dialog would take the partial list for the full one. 0/0 is allowed as
        // the state with nothing loaded yet.
        for (const QString &state : std::as_const(seen))
            QVERIFY2(state == QLatin1String("0/0") || state.startsWith(QLatin1String("3/"))
                         || state.endsWith(QLatin1String("/1")),
                     qPrintable(seen.join(QLatin1Char(' '))));
    }

    void aFailedPagedReadShowsNoPartialList_data()
    {
        QTest::addColumn<QByteArray>("page");
        // Each page comes as a success but breaks one rule: one row where two are promised, page 2
        // in answer to a request for page 1, and two rows that are the same order. The last has
        // the right count, so counting rows alone would not catch it.
        QTest::newRow("short page") << textOf(orvikPage(Json::array({paid("501")}), 2, 1, 100));
        QTest::newRow("another page") << textOf(orvikPage(Json::array({paid("501"), paid("502")}), 2, 2, 100));
        QTest::newRow("repeated order") << textOf(orvikPage(Json::array({paid("501"), paid("501")}), 2, 1, 100));
    }

    void aFailedPagedReadShowsNoPartialList()
    {
        QFETCH(QByteArray, page);
        DetailWorld world(Json::array({paid("501"), paid("502")}));
        world.ordersReply = FakeService::envelope(Json::parse(page.toStdString()));
        world.open();
        // The rows that did arrive are dropped as well, even the valid ones, and the loading state
        // has ended so the error can be shown.
        QCOMPARE(world.model->paymentError(), contactAdministrator);
        QVERIFY(!world.model->paymentsLoading());
        QCOMPARE(world.rows().size(), 0);
    }

    void refusesADetailItCannotShow_data()
    {
        QTest::addColumn<bool>("canRead");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("requests");
        // Without read permission the model refuses before sending anything, hence 0 requests. A
        // detail for user 12 is noticed only after the one detail request, and the orders are then
        // not fetched.
        QTest::newRow("no read") << false << QStringLiteral("11")
                                 << QStringLiteral("当前角色没有Orvik用户查看权限") << 0;
        QTest::newRow("another user") << true << QStringLiteral("12") << contactAdministrator << 1;
    }

    void refusesADetailItCannotShow()
    {
        QFETCH(bool, canRead);
        QFETCH(QString, user);
        QFETCH(QString, error);
        QFETCH(int, requests);
        DetailWorld world(Json::array({paid()}), canRead);
        Json detail = userDetail();
        detail["user"]["id"] = user.toStdString();
        world.detailReply = FakeService::envelope(detail);
        world.open();
        QCOMPARE(world.model->error(), error);
        QVERIFY(!world.model->data());
        QCOMPARE(int(world.fixture.service.requests().size()), requests);
        // The callback must not run for a refused detail, or its receiver would treat the wrong
        // user as loaded.
        QVERIFY(world.loadedUsers.isEmpty());
    }

    void checksPendingRefundsOnAGrowingScheduleAtMostTwelveTimes()
    {
        // Only 501 is pending; the settled order beside it shows that one pending refund is enough
        // to keep the checks going.
        DetailWorld world(Json::array({paid("500"), pending("501")}));
        world.open();
        QSignalSpy rows(&world.model->paymentNotifier(), &ChangeNotifier::changed);
        std::vector<std::chrono::milliseconds> delays;
        // The delay is read before the scheduler is advanced by exactly that much, so each round
        // fires one timer. The wait for the notification is needed because the read it starts ends
        // later, and only then is the next timer set.
        for (int check = 1; check <= OrvikUserDetailViewModel::maximumRefundChecks; ++check) {
            QCOMPARE(world.scheduler.pendingCount(), 1);
            delays.push_back(world.scheduler.pendingDelays().front());
            world.scheduler.advance(delays.back());
            QTRY_COMPARE(rows.count(), check);
        }
        // The delay grows by 5 seconds per check and stops at 30: the sixth check waits 30 seconds
        // and so does the seventh, where plain growth would give 35.
        const std::vector<std::chrono::milliseconds> expected{5s, 10s, 15s, 20s, 25s, 30s, 30s,
                                                              30s, 30s, 30s, 30s, 30s};
        QCOMPARE(delays, expected);
        // One read from opening plus one per check. After the twelfth check no timer is left,
        // although the refund is still pending.
        QCOMPARE(world.orderReads(), 1 + 12);
        QCOMPARE(world.scheduler.pendingCount(), 0);

        // A reload by hand starts the schedule over, with a full set of checks beginning at 5
        // seconds.
        runTask(world.model->refresh());
        QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
        world.model->stopRefundStatusChecks();
        QCOMPARE(world.scheduler.pendingCount(), 0);
    }

    void noCheckWithoutAPendingRefundOrWhileOff()
    {
        DetailWorld world(Json::array({paid("501")}));
        world.open();
        QCOMPARE(world.scheduler.pendingCount(), 0);

        // The load happens while checks are off, so nothing is scheduled. Switching them on
        // afterwards looks at the rows already loaded and sets the first timer without another
        // refresh.
        DetailWorld off(Json::array({pending("501")}));
        runTask(off.model->refresh());
        QCOMPARE(off.scheduler.pendingCount(), 0);
        off.model->startRefundStatusChecks();
        QCOMPARE(off.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
    }

    void refundAvailability_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<bool>("available");
        // canWrite comes last here because it has a default, but its column stands before the
        // expected result, so the stream order differs from the parameter order.
        const auto row = [](const char *name, const Json &order, bool available, bool canWrite = true) {
            QTest::newRow(name) << textOf(order) << canWrite << available;
        };
        row("paid", paid(), true);
        row("paid without write", paid(), false, false);
        row("service says no", with(paid(), "can_refund", false), false);
        // With 100 cents returned there is money left to refund. With 9900 returned nothing is
        // left, and the refund is refused although the status still says partial.
        row("partly refunded", with(with(paid(), "status", "PARTIAL_REFUNDED"), "refund_cent", 100), true);
        row("nothing left", with(with(paid(), "status", "PARTIAL_REFUNDED"), "refund_cent", 9900), false);
        row("fully refunded", with(paid(), "status", "FULLY_REFUNDED"), false);
        // A refund number from an earlier refund does not block a new one once that refund has
        // succeeded.
        row("settled, partly refunded",
            with(with(with(with(paid(), "status", "PARTIAL_REFUNDED"), "refund_cent", 100), "refund_status",
                      "SUCCEEDED"),
                 "refund_no", "R1"),
            true);
        // The service's can_refund is not enough by itself: a refund in flight wins over it, and
        // the pending flag alone already counts as in flight.
        row("in flight", with(pending(), "can_refund", true), false);
        row("pending flag alone", with(paid(), "refund_pending", true), false);
        row("unknown, resumable", unknown(), true);
        // A lost attempt needs three things at once: the resumable flag, a refund number with more
        // than spaces in it, and can_refund. This row and the next two take away one each.
        row("unknown, not resumable", with(unknown(), "refund_can_resume", false), false);
        row("unknown, blank refund number", unknown("501", "  "), false);
        row("unknown, service says no", with(unknown(), "can_refund", false), false);
        row("manual, resumable", manual(), true);
    }

    void refundAvailability()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, canWrite);
        QFETCH(bool, available);
        DetailWorld world(Json::array({Json::parse(order.toStdString())}), true, canWrite);
        world.open();
        QCOMPARE(world.model->canRefundOrder(world.row()), available);
    }

    void refundCells_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("canWrite");
        QTest::addColumn<QString>("cell");
        // The expected cell is seven fields joined by bars, in the order given below. When text is
        // shown instead of a button, the four button fields are empty, which gives the run of bars
        // after "text".
        const auto row = [](const char *name, const Json &order, const char *cell, bool canWrite = true) {
            QTest::newRow(name) << textOf(order) << canWrite << QString::fromUtf8(cell);
        };
        // button shown | label | danger | enabled | tooltip | state | partly refunded
        row("refundable", paid(), "button|退款|primary|enabled||PAID|");
        // The service's reason replaces the default tooltip. It holds markup on purpose, so that
        // the widget part of the test can tell whether the text is escaped.
        row("not refundable, with a reason",
            with(with(paid(), "can_refund", false), "refund_unavailable_reason", "<b>已开票</b>"),
            "button|退款|primary|disabled|<b>已开票</b>|PAID|");
        row("not refundable", with(paid(), "can_refund", false), "button|退款|primary|disabled|该订单当前不可退款|PAID|");
        // The missing permission has its own tooltip, so the user is not told that the order
        // itself cannot be refunded.
        row("no write permission", paid(), "button|退款|primary|disabled|退款需要用户管理的编辑权限|PAID|", false);
        row("fully refunded", with(with(paid(), "status", "FULLY_REFUNDED"), "refund_cent", 9900),
            "text|||||已退款|");
        // A partial refund keeps the button for the rest and sets the extra mark. The mark stays
        // when a further refund is in flight and the button gives way to text, as in the next row.
        row("partly refunded", with(with(paid(), "status", "PARTIAL_REFUNDED"), "refund_cent", 100),
            "button|退款|primary|enabled||PARTIAL_REFUNDED|partly");
        row("partly refunded, pending again",
            with(with(with(pending(), "status", "PARTIAL_REFUNDED"), "refund_cent", 100), "refund_attempt_status",
                 "SUBMITTED"),
            "text|||||正在退款|partly");
        // The trimmed failure message serves as both label and tooltip. A message of spaces counts
        // as none and falls back to the general wording.
        row("manual, message with spaces", with(manual(), "refund_failure_message", "  请人工处理  "),
            "button|请人工处理|danger|enabled|请人工处理|PAID|");
        row("manual, blank message", with(manual(), "refund_failure_message", " "),
            "button|退款异常|danger|enabled|退款异常|PAID|");
        // With no code, no message and no way to resume, there is nothing to press, so the cell
        // states only that the result is still open.
        row("unknown, nothing said, not resumable",
            with(with(with(unknown(), "refund_failure_code", nullptr), "refund_failure_message", nullptr),
                 "refund_can_resume", false),
            "text|||||退款结果待确认|");
    }

    void refundCells()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, canWrite);
        QFETCH(QString, cell);
        DetailWorld world(Json::array({Json::parse(order.toStdString())}), true, canWrite);
        world.open();
        const RefundCell shown = RefundCell::of(*world.model, world.row(), false);
        // Fields that mean nothing without a button are left blank, whatever the cell holds in
        // them, so text rows compare only what would be seen.
        const QStringList parts{shown.buttonShown ? QStringLiteral("button") : QStringLiteral("text"),
                                shown.buttonShown ? shown.buttonLabel : QString(),
                                shown.buttonShown ? (shown.problem ? QStringLiteral("danger") : QStringLiteral("primary"))
                                                  : QString(),
                                shown.buttonShown ? (shown.buttonEnabled ? QStringLiteral("enabled")
                                                                         : QStringLiteral("disabled"))
                                                  : QString(),
                                shown.buttonShown ? shown.buttonTooltip : QString(),
                                shown.stateText,
                                shown.partlyRefunded ? QStringLiteral("partly") : QString()};
        QCOMPARE(parts.join(QLatin1Char('|')), cell);
        QCOMPARE(shown.channel, QStringLiteral("支付宝"));
        QCOMPARE(shown.paymentNumber, QStringLiteral("支付单号：T1"));
        // The host owns the cell through Qt's parent relation, so the cell needs no delete. The
        // cell gets an empty refund callback, as this test never presses the button.
        QWidget host;
        auto *widget = new PaymentChannelCell(world.row().id.value(), [] {}, &host);
        widget->sync(shown);
        // isVisible() is true only when the parents are shown too, so the host must be shown
        // before visibility is checked.
        host.show();
        QCOMPARE(widget->objectName(), QStringLiteral("payment-channel-501"));
        auto *button = byKey<AppButton>(&host, QStringLiteral("refund-order-501"));
        QVERIFY(button);
        // Button and state label exclude each other: exactly one of them is visible for any row.
        QCOMPARE(button->isVisible(), shown.buttonShown);
        QCOMPARE(widget->stateLabel()->isVisible(), !shown.buttonShown);
        if (shown.buttonShown) {
            QCOMPARE(button->isEnabled(), shown.buttonEnabled);
            // Qt tooltips render text that looks like rich text. The cell data keeps the reason as
            // sent and the widget escapes it, so <b> appears as characters and not as bold type.
            QCOMPARE(button->toolTip(), shown.buttonTooltip.toHtmlEscaped());
        }

        // While the dialog is submitting, the button goes away for every order. A fully refunded
        // one keeps its own text instead of claiming a refund in progress.
        const RefundCell submitting = RefundCell::of(*world.model, world.row(), true);
        QVERIFY(!submitting.buttonShown);
        QVERIFY(submitting.stateText == QStringLiteral("正在退款") || submitting.stateText == QStringLiteral("已退款"));
    }

    void refundScenarios_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("throughBatch");
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("retryHeld");

        // The two refunds the batch covers, matching rows 501 and 502 of the world built below.
        const Json two = Json::array({recoveryOutcome("R1", "RESTORED", "501"),
                                      recoveryOutcome("R2", "SKIPPED", "502")});
        const auto row = [](const char *name, const Json &order, bool batch, const Json &receipt,
                            const QString &outcome, int posts, bool retry) {
            QTest::newRow(name) << textOf(order) << batch << textOf(receipt) << outcome << posts << retry;
        };
        row("plain", paid(), false, with(refundReceipt(), "can_resume", false), QStringLiteral("R1"), 1, false);
        // A refund that needs manual handling cannot take the plain path: no request leaves and no
        // error is set, which the test body turns into the word "refused".
        row("manual on the plain path", manual(), false, refundReceipt(), QStringLiteral("refused"), 0, false);
        row("resume through a batch", unknown(), true, batchReceipt(two), QStringLiteral("R1"), 1, false);
        // These four receipts come with a success status but do not match the previewed batch: a
        // third result, an unknown refund number, a known refund tied to order 503, and a
        // different batch id. Each is rejected, and the batch stays held for a retry because the
        // request has already gone out.
        row("one result too many", unknown(), true,
            batchReceipt(Json::array({two[0], two[1], recoveryOutcome("R3", "SKIPPED", "503")})),
            contactAdministrator, 1, true);
        row("a refund outside the batch", unknown(), true,
            batchReceipt(Json::array({two[0], recoveryOutcome("R9", "SKIPPED", "502")})), contactAdministrator, 1,
            true);
        row("a result for another order", unknown(), true,
            batchReceipt(Json::array({two[0], recoveryOutcome("R2", "SKIPPED", "503")})), contactAdministrator, 1,
            true);
        row("another batch", unknown(), true, with(batchReceipt(two), "recovery_batch/id", "B-2"),
            contactAdministrator, 1, true);
    }

    void refundScenarios()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, throughBatch);
        QFETCH(QByteArray, receipt);
        QFETCH(QString, outcome);
        QFETCH(int, posts);
        QFETCH(bool, retryHeld);
        DetailWorld world(Json::array({Json::parse(order.toStdString()), unknown("502", "R2")}));
        // Queued for every row, but only taken when the scenario goes through a batch.
        world.previewReplies.push_back(FakeService::envelope(recoveryPreview()));
        world.refundReplies.push_back(FakeService::envelope(Json::parse(receipt.toStdString())));
        world.open();

        std::optional<QString> batch;
        if (throughBatch) {
            const std::optional<OrvikRefundRecoveryPreview> preview = world.prepare();
            QVERIFY(preview);
            batch = preview->batchId;
        }
        const std::optional<OrvikOrderRefund> result = world.refund(batch);
        // Folds three endings into one value: the refund number on success, the error text on
        // failure, and "refused" when there is neither.
        const QString shown = result ? result->refundNo : world.model->error().value_or(QStringLiteral("refused"));
        QCOMPARE(shown, outcome);
        QCOMPARE(world.refundPosts(), posts);
        QCOMPARE(world.model->canRetryRecoveryBatch(world.row()), retryHeld);
        QVERIFY(!world.model->saving());
        if (posts > 0) {
            // Requests 0 and 1 are the detail and the orders. A plain refund is therefore request
            // 2 (1 + 1), and one through a batch is request 3 (1 + 2), as the preview comes in
            // between.
            const Json body = world.fixture.service.requests().at(posts + (throughBatch ? 2 : 1)).json();
            QCOMPARE(body.contains("recovery_batch_id"), throughBatch);
        }
        if (result) {
            // The refunded rows were read again right away, each page once.
            QCOMPARE(world.orderReads(), 2);
            QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
        }
    }

    void anExpiredBatchIsSentOnlyAsARetry()
    {
        // The batch expires at 01:10 and the clock starts at 01:00, so advancing it by 20 minutes
        // goes past the expiry. Two refund answers are queued, a failure and then a success, and
        // only requests that are really sent use them up.
        DetailWorld world(Json::array({unknown("501"), unknown("502", "R2")}));
        world.previewReplies.push_back(FakeService::envelope(recoveryPreview("2025-03-07T01:10:00Z")));
        world.refundReplies.push_back(FakeService::failure(409, 409, QStringLiteral("网关超时")));
        world.refundReplies.push_back(FakeService::envelope(
            batchReceipt(Json::array({recoveryOutcome("R1", "RESTORED", "501"),
                                      recoveryOutcome("R2", "SKIPPED", "502")}))));
        world.open();
        QVERIFY(world.prepare());
        world.clock.advance(20min);

        // Never sent: the expired batch is refused before anything leaves.
        QVERIFY(!world.refund(QStringLiteral("B-1")));
        QCOMPARE(world.model->error(), expiredBatch);
        QCOMPARE(world.refundPosts(), 0);

        // Sent once and failed: the same batch goes out again, expired or not.
        world.clock.set(QDateTime(QDate(2025, 3, 7), QTime(1, 0), Qt::UTC));
        QVERIFY(!world.refund(QStringLiteral("B-1")));
        QCOMPARE(world.model->error(), QStringLiteral("网关超时"));
        QVERIFY(world.model->canRetryRecoveryBatch(world.row()));
        world.clock.advance(20min);
        QVERIFY(world.model->canRefundOrder(world.row()));
        // Returns the held batch without asking the service: the preview count stays at 1, and the
        // preview queue is empty, so a second request would have failed.
        const std::optional<OrvikRefundRecoveryPreview> held = world.prepare();
        QVERIFY(held);
        QCOMPARE(world.sent("POST", "/users/11/orders/501/refund/recovery-preview"), 1);
        // It is 01:20 now, past the expiry, yet the batch goes out because it was sent before.
        // Success then ends the hold.
        QVERIFY(world.refund(held->batchId));
        QCOMPARE(world.refundPosts(), 2);
        QVERIFY(!world.model->canRetryRecoveryBatch(world.row()));
    }

    void aFailedPlainRefundBlocksTheOrderUntilItsRowIsReadAgain()
    {
        DetailWorld world(Json::array({paid("501")}));
        world.refundReplies.push_back(FakeService::failure(409, 409, QStringLiteral("渠道繁忙")));
        world.open();
        // Set only after opening, so the first rows load and just the read that follows the failed
        // refund fails.
        world.ordersReply = FakeService::failure(400, 400, QStringLiteral("稍后再试"));
        QVERIFY(!world.refund());
        QCOMPARE(world.model->error(), QStringLiteral("渠道繁忙"));
        // The refund may have been carried out: its row was asked for again.
        QCOMPARE(world.orderReads(), 2);
        // The two failures are kept apart: error() tells why the refund failed, refundError() why
        // its row could not be read again.
        QCOMPARE(world.model->refundError(), QStringLiteral("稍后再试"));
        QVERIFY(!world.model->canRefundOrder(world.row()));
        // The blocked order sends nothing, so the post count stays at 1. A successful reload of
        // the row is what lifts the block.
        QVERIFY(!world.refund());
        QCOMPARE(world.refundPosts(), 1);

        world.ordersReply.reset();
        runTask(world.model->refresh());
        QVERIFY(world.model->canRefundOrder(world.row()));
    }

    void aRowRefreshMergesOnlyNewerState_data()
    {
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<qint64>("refunded");
        QTest::addColumn<QString>("status");
        QTest::addColumn<qint64>("userRefund");
        QTest::addColumn<int>("invalidations");
        QTest::addColumn<QString>("refundError");

        // The row on screen is at revision 3 and processing. The settled one has the same revision
        // and refund number, so each table row changes only what it is about.
        const Json shown = with(pending(), "refund_recovery_revision", 3);
        const Json settled = with(with(with(with(shown, "refund_pending", false), "refund_status", "SUCCEEDED"),
                                       "refund_cent", 9900),
                                  "status", "FULLY_REFUNDED");
        const auto row = [](const char *name, const Json &shown, const Json &fresh, qint64 refunded,
                            const char *status, qint64 userRefund, int invalidations, const QString &error = {}) {
            QTest::newRow(name) << textOf(shown) << textOf(fresh) << refunded << QString::fromLatin1(status)
                                << userRefund << invalidations << error;
        };
        row("settled", shown, with(settled, "refund_recovery_revision", 4), 9900, "SUCCEEDED", 9900, 1);
        // An equal revision is accepted; only a lower one, 2 against 3, is taken as stale and
        // ignored without an error.
        row("same revision", shown, settled, 9900, "SUCCEEDED", 9900, 1);
        row("an older revision", shown, with(settled, "refund_recovery_revision", 2), 0, "PROCESSING", 0, 0);
        // For the same refund number a row without a revision cannot be ordered and is ignored. A
        // different refund number, as in the next row, is accepted without one.
        row("no revision", shown, with(settled, "refund_recovery_revision", nullptr), 0, "PROCESSING", 0, 0);
        row("another refund, no revision", shown,
            with(with(settled, "refund_recovery_revision", nullptr), "refund_no", "R2"), 9900, "SUCCEEDED", 9900, 1);
        // The revision is newer, but the refunded amount would fall from 500 to 100, so the row is
        // ignored.
        row("a lower refunded amount", with(shown, "refund_cent", 500),
            with(with(settled, "refund_recovery_revision", 4), "refund_cent", 100), 500, "PROCESSING", 0, 0);
        // Here the reply is not stale but unusable: a missing refund status, or an amount that
        // changed from the payment on screen. The shown row stays, and the user gets an error.
        row("refund state missing", shown, without(settled, "refund_status"), 0, "PROCESSING", 0, 0,
            contactAdministrator);
        row("another payment", shown, with(settled, "amount_cent", 9800), 0, "PROCESSING", 0, 0,
            contactAdministrator);
        // The fresh amount is the largest qint64, and the second order adds 20 to it, so their sum
        // cannot be represented. The refresh is refused with the row left at the old amount.
        row("an overflowing total", with(shown, "refund_cent", std::numeric_limits<qint64>::max() - 10),
            with(settled, "refund_cent", std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max() - 10,
            "PROCESSING", 0, 0, contactAdministrator);
    }

    void aRowRefreshMergesOnlyNewerState()
    {
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, fresh);
        QFETCH(qint64, refunded);
        QFETCH(QString, status);
        QFETCH(qint64, userRefund);
        QFETCH(int, invalidations);
        QFETCH(QString, refundError);
        // A second refunded order makes a sum that overflows with the fresh row.
        const Json other = with(with(paid("502"), "refund_cent", 20), "status", "PARTIAL_REFUNDED");
        DetailWorld world(Json::array({Json::parse(shown.toStdString()), other}));
        world.open();
        *world.orders = Json::array({Json::parse(fresh.toStdString()), other});
        // A detail read before the refresh keeps the rows it was given.
        const std::optional<OrvikUserDetail> held = world.model->data();
        const UserOrder heldRow = held->user.paymentRecords.at(0);
        // Created after opening, so it counts only the notifications of the check that follows.
        QSignalSpy rows(&world.model->paymentNotifier(), &ChangeNotifier::changed);
        // Fires the first scheduled check, which reads the orders again and finds the fresh row.
        world.scheduler.advance(5s);
        QTRY_COMPARE(rows.count(), 1);
        QCOMPARE(held->user.paymentRecords.at(0), heldRow);
        QCOMPARE(world.row().refundCent, refunded);
        QCOMPARE(world.model->refundStatus(world.row()).value_or(QString()), status);
        // For the settled rows this is 9900 and not 9920: the 20 cents of the second order are not
        // part of the detail's total, which stands at 0 before the refresh.
        QCOMPARE(world.model->data()->refundCent, userRefund);
        // The callback runs once when a merge changed the row, and not at all when the row was
        // ignored or rejected.
        QCOMPARE(world.invalidations, invalidations);
        QCOMPARE(world.model->refundError().value_or(QString()), refundError);
        QCOMPARE(world.row(1).refundCent, qint64(20));
    }

    void receiptsGoOnceTheRowCatchesUp_data()
    {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QByteArray>("fresh");
        QTest::addColumn<bool>("kept");
        // The receipt the refund returns. The first two table rows show its rule: a row at
        // revision 2 has caught up with it, a row at revision 1 has not.
        const Json receipt = with(with(refundReceipt(), "attempt_status", "SUBMITTED"), "can_resume", false);
        const Json row = with(with(with(paid(), "refund_status", "PROCESSING"), "refund_no", "R1"),
                              "refund_pending", true);
        const auto add = [](const char *name, const Json &receipt, const Json &fresh, bool kept) {
            QTest::newRow(name) << textOf(receipt) << textOf(fresh) << kept;
        };
        add("revision reached", receipt, with(row, "refund_recovery_revision", 2), false);
        add("revision behind", receipt, with(row, "refund_recovery_revision", 1), true);
        // Without a revision on the row there is no proof that it is as new as the receipt, so the
        // receipt stays.
        add("no revision on the row", receipt, row, true);
        add("another refund number", receipt, with(with(row, "refund_recovery_revision", 2), "refund_no", "R2"),
            true);
        // A row with no refund number still replaces the receipt when it is fully refunded, as no
        // later state is left to wait for. With nothing refunded yet, as in the next row, the
        // receipt stays.
        add("refunded without a number",
            receipt, with(with(with(paid(), "refund_cent", 9900), "status", "FULLY_REFUNDED"), "refund_no", nullptr),
            false);
        add("no number, nothing refunded yet", receipt, with(paid(), "refund_status", "PROCESSING"), true);
        // Fully refunded, but under another refund number. That settles a receipt without a
        // revision, unless the receipt is MANUAL; a receipt with a revision is still kept.
        const Json fully = with(with(with(row, "status", "FULLY_REFUNDED"), "refund_no", "R2"), "refund_cent", 9900);
        add("fully refunded, receipt without revision", with(receipt, "recovery_revision", nullptr), fully, false);
        add("fully refunded, manual receipt without revision",
            with(with(receipt, "recovery_revision", nullptr), "status", "MANUAL"), fully, true);
        add("fully refunded, receipt with revision", receipt, fully, true);
    }

    void receiptsGoOnceTheRowCatchesUp()
    {
        QFETCH(QByteArray, receipt);
        QFETCH(QByteArray, fresh);
        QFETCH(bool, kept);
        DetailWorld world(Json::array({paid()}));
        world.refundReplies.push_back(FakeService::envelope(Json::parse(receipt.toStdString())));
        world.open();
        *world.orders = Json::array({Json::parse(fresh.toStdString())});
        // The rows were exchanged after opening, so the read that follows the refund is the first
        // to return the fresh one.
        QVERIFY(world.refund());
        // Confirms that the row was really read and accepted. Otherwise a kept receipt could
        // simply mean that the refresh failed.
        QCOMPARE(world.model->refundError(), std::nullopt);
        QCOMPARE(bool(world.model->refundReceipt(orvikId("501"))), kept);
    }

    void aRefreshDuringARefundDropsOnlyItsRowRefresh()
    {
        DetailWorld world(Json::array({paid()}));
        world.refundReplies.push_back(FakeService::envelope(with(refundReceipt(), "can_resume", false)));
        world.open();
        // The refund's row refresh answers late with its own rows; the
        // reload's read, asked later, answers first.
        world.orderDelays = {400, 0};
        *world.orders = Json::array({with(with(pending(), "refund_recovery_revision", 2), "refund_cent", 0)});
        // A QCoro task starts running at the call, so the refund is already under way while the
        // test goes on.
        auto refund = world.model->refund(world.row(), AdminPassword(QStringLiteral("123456")), std::nullopt);
        // The outer optional tells whether the refund has ended, the inner one whether it gave a
        // receipt. A single level could not tell "still running" from "failed".
        std::optional<std::optional<OrvikOrderRefund>> result;
        // Takes the task by value, so that it lives in the coroutine frame until it ends. The out
        // pointer refers to a local of the test, which is why the test waits for the result
        // further down.
        auto collect = [](QCoro::Task<std::optional<OrvikOrderRefund>> task,
                          std::optional<std::optional<OrvikOrderRefund>> *out) -> QCoro::Task<> {
            *out = co_await std::move(task);
        };
        detach(collect(std::move(refund), &result), "test refund");
        // Waits until the slow read has been requested and its rows fixed. Changing the rows
        // earlier would give both reads the same content, and the test would prove nothing.
        QTRY_COMPARE(world.orderReads(), 2);
        *world.orders = Json::array({with(paid(), "description", "after the reload")});
        runTask(world.model->refresh());
        QCOMPARE(world.row().description, QStringLiteral("after the reload"));
        QTRY_VERIFY(result.has_value());
        // The refund itself still reports success; only the rows from its late read are dropped.
        QVERIFY(*result);
        QCOMPARE(result->value().refundNo, QStringLiteral("R1"));
        // The late rows changed nothing.
        QCOMPARE(world.row().description, QStringLiteral("after the reload"));
        QVERIFY(world.model->refundReceipt(orvikId("501")));
    }

    void aTimerDuringAWriteCountsNoCheck()
    {
        // Order 502 keeps the checks running, while 501 can be resumed and so gives the test a
        // write to start.
        DetailWorld world(Json::array({unknown("501"), pending("502")}));
        world.open();
        QSignalSpy rows(&world.model->paymentNotifier(), &ChangeNotifier::changed);
        // Two checks, after 5 and 10 seconds, bring the schedule to its third step, so that a
        // restart from 5 seconds would be noticed later.
        world.scheduler.advance(5s);
        QTRY_COMPARE(rows.count(), 1);
        world.scheduler.advance(10s);
        QTRY_COMPARE(rows.count(), 2);
        QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{15s});

        // The delay keeps the preview request open long enough to look at the model while the
        // write is in progress.
        world.previewReplies.push_back(FakeService::failure(400, 400, QStringLiteral("批次不可用")).delayed(100));
        auto prepare = world.model->prepareRefundRecovery(world.row(), AdminPassword(QStringLiteral("123456")));
        detach(std::move(prepare), "test preview");
        QVERIFY(world.model->saving());
        QCOMPARE(world.scheduler.pendingCount(), 0);
        // No timer is set during the write, so even a full minute starts no check.
        world.scheduler.advance(60s);
        QTRY_VERIFY(!world.model->saving());
        QCOMPARE(world.model->error(), QStringLiteral("批次不可用"));
        // Still the opening read and the two checks: neither the passed minute nor the failed
        // preview read the orders.
        QCOMPARE(world.orderReads(), 3);
        // The schedule goes on at 15 seconds, where it stood before the write. It neither starts
        // over at 5 nor moves on to 20.
        QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{15s});
    }

    void aFailedReloadWhileARefundIsPendingKeepsTheDetail()
    {
        DetailWorld world(Json::array({pending()}));
        world.open();
        world.detailReply = FakeService::failure(400, 400, QStringLiteral("服务异常"));
        runTask(world.model->refresh());
        QCOMPARE(world.model->error(), QStringLiteral("服务异常"));
        // A failed reload does not empty the detail. The pending row is still needed so that the
        // checks can follow its refund.
        QCOMPARE(world.rows().size(), 1);
        QCOMPARE(world.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{5s});
        *world.orders = Json::array({with(with(pending(), "refund_pending", false), "refund_status", "SUCCEEDED")});
        QSignalSpy rows(&world.model->paymentNotifier(), &ChangeNotifier::changed);
        // The detail endpoint still fails at this point, so the check has to get the settled state
        // from the orders endpoint alone.
        world.scheduler.advance(5s);
        QTRY_COMPARE(rows.count(), 1);
        QCOMPARE(world.model->refundStatus(world.row()), QStringLiteral("SUCCEEDED"));
        // Once no refund is pending, no further check is planned.
        QCOMPARE(world.scheduler.pendingCount(), 0);
    }

    void disposalStopsEverything()
    {
        DetailWorld world(Json::array({pending()}));
        world.open();
        QCOMPARE(world.scheduler.pendingCount(), 1);
        // The destructor of the world disposes the model again, so a second call has to be
        // harmless.
        world.model->dispose();
        QCOMPARE(world.scheduler.pendingCount(), 0);
        QVERIFY(!world.model->data());
        // A disposed model has no rows of its own to ask about, hence an order built directly from
        // JSON. It would be refundable in an open model, but is refused here.
        QVERIFY(!world.model->canRefundOrder(recordOrderRow()));
    }

private:
    static UserOrder recordOrderRow() { return UserOrder::fromRecordJson(paid()); }
};

// QTEST_MAIN supplies main() and the application object that the widget tests need. The moc output
// is included below it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(UserDetailViewModelTest)
#include "tst_user_detail_view_model.moc"
