/*
 * Opens the user detail dialog in a test window over a fake service and checks what a user would
 * see: layout limits, loading skeletons, payment and coupon tables, deletion and the inviter's own
 * dialog. A test first registers the replies, then opens the dialog, and polls for widgets by key
 * because replies arrive through the event loop. Orders come from their own endpoint after the
 * detail, so the payment area can load or fail separately from the rest of the body. A few tests
 * need no window and call the dialog's static helpers for columns, item text and stages directly.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/models/orvik_user_detail_view_model.h"
#include "analytics/orvik_replies.h"
#include "analytics/ui/user_detail/orvik_user_detail_dialog.h"
#include "foundation/async/task.h"
#include "foundation/components/buttons/app_button.h"
#include "foundation/components/table/management_table.h"
#include "support/picture_downloads.h"
#include "support/screen_driver.h"
#include "support/task_runner.h"

#include <QCoroSignal>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Both paths are built before main() runs, so route() has to work without an application object.
const QString detailPath = AnalyticsFixture::route(QStringLiteral("/users/11"));
const QString ordersPath = AnalyticsFixture::route(QStringLiteral("/users/11/orders"));

//! Page `page` of `count` orders with ids from 1000.
Json ordersPage(qint64 count, qint64 page, qint64 size)
{
    Json rows = Json::array();
    // Pages count from 1. With 250 orders and size 100, page 3 covers indexes 200 to 249, ids 1200
    // to 1249; a page past the end has no rows but still reports the full count.
    for (qint64 i = (page - 1) * size; i < std::min(count, page * size); ++i)
        rows.push_back(recordOrder(QByteArray::number(1000 + i).constData()));
    return orvikPage(std::move(rows), count, page, size);
}

//! The detail dialog of user 11 over the fake service; the detail embeds no
//! order, so the orders come from the orders endpoint.
struct DetailWorld
{
    explicit DetailWorld(QSize size = QSize(1100, 760))
        : window(size)
    {
    }

    // Call this before open(), which starts the loading. A given `ordersReply` answers every
    // request for orders, whatever page it asks for.
    void serve(Json detail, std::optional<FakeReply> ordersReply = std::nullopt)
    {
        fixture.service.on("GET", detailPath, FakeService::envelope(detail));
        // The generated pages use the count stated in the detail, so the two endpoints agree on
        // how many orders exist.
        const qint64 count = detail["user"]["payment_record_count"].get<qint64>();
        if (ordersReply) {
            fixture.service.on("GET", ordersPath, *ordersReply);
            return;
        }
        // The handler runs long after serve() has returned, so it holds its own copy of the count.
        fixture.service.on("GET", ordersPath, [count](const RecordedRequest &request) {
            return FakeService::envelope(ordersPage(count, request.queryValue(QStringLiteral("page_no")).toLongLong(),
                                                    request.queryValue(QStringLiteral("page_size")).toLongLong()));
        });
    }

    static Json detailWith(int orders)
    {
        Json detail = userDetail();
        detail["user"]["payment_records"] = Json::array();
        detail["user"]["payment_record_count"] = orders;
        return detail;
    }

    // Without an argument the delete action is empty, and the dialog then shows no delete button.
    void open(OrvikUserDetailDialog::DeleteAction onDelete = {})
    {
        // Nothing in this struct deletes the model. It goes away with the closed dialog, which the
        // delete test observes through the QPointer turning null.
        model = new OrvikUserDetailViewModel(std::shared_ptr<OrvikUsersRepository>(fixture.api, &fixture.repository),
                                             orvikId("11"), true, true, {}, {}, window.scheduler, clock);
        // The task is detached because the dialog stays open while the test works on it; waiting
        // for it here would block.
        detach(showOrvikUserDetail(window.home, model, std::move(onDelete)), "test detail");
        QTRY_VERIFY(dialog());
    }

    // Null when no such dialog is visible, which is how tests see that it has closed.
    OrvikUserDetailDialog *dialog() const
    {
        return visibleByKey<OrvikUserDetailDialog>(window.root.get(), QStringLiteral("orvik-user-detail-dialog"));
    }
    QWidget *shown(const char *key) const { return visibleByKey(window.root.get(), QString::fromLatin1(key)); }
    // Empty when the widget is missing, hidden or not a QLabel, so a comparison fails instead of
    // reading through a null pointer.
    QString text(const char *key) const
    {
        auto *label = qobject_cast<QLabel *>(shown(key));
        return label ? label->text() : QString();
    }

    ScreenWindow window;
    AnalyticsFixture fixture;
    // A fixed time keeps the results the same on every run. 01:00 UTC is 09:00 in Beijing, the
    // zone in which the dialog shows its times.
    FakeClock clock{QDateTime(QDate(2025, 3, 7), QTime(1, 0), Qt::UTC)};
    QPointer<OrvikUserDetailViewModel> model;
};

} // namespace

class UserDetailDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once after the last test, so it covers picture downloads started by any of
    // them.
    void cleanupTestCase() { QVERIFY(pictureDownloadsEnded()); }

    void frameFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("inset");
        QTest::addColumn<int>("padding");
        // The two widths lie on either side of the limit: 700 already counts as wide, with a
        // smaller inset and more padding.
        QTest::newRow("narrow") << 699 << 12 << 20;
        QTest::newRow("wide") << 700 << 4 << 30;
    }

    void frameFollowsTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(int, inset);
        QFETCH(int, padding);
        DetailWorld world(QSize(width, 760));
        world.serve(DetailWorld::detailWith(1));
        world.open();
        QCOMPARE(world.dialog()->inset(), inset);
        QCOMPARE(world.dialog()->padding(), padding);
    }

    void columnsSplitAtTheScaledWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("two");
        QTest::newRow("819") << 819 << 1.0 << false;
        QTest::newRow("820") << 820 << 1.0 << true;
        // The limit of 820 grows with the scale: 820 × 1.1 = 902, so 901 still gives one column
        // and 902 gives two.
        QTest::newRow("901 at 1.1") << 901 << 1.1 << false;
        QTest::newRow("902 at 1.1") << 902 << 1.1 << true;
    }

    void columnsSplitAtTheScaledWidth()
    {
        QFETCH(int, width);
        QFETCH(double, scale);
        QFETCH(bool, two);
        QCOMPARE(OrvikUserDetailDialog::twoColumns(width, scale), two);
    }

    void theLoadedBodyShowsTheUser()
    {
        DetailWorld world;
        Json detail = DetailWorld::detailWith(2);
        detail["source_type"] = "KOL_INVITE";
        // The nickname contains markup on purpose. It has to appear letter by letter, which is why
        // the label's text format is checked as well.
        detail["inviter_nickname"] = "<b>老王</b>";
        world.serve(detail);
        world.open();
        // The reply may already have been handled when open() returns, so either state is right at
        // this point.
        QVERIFY(world.shown("orvik-detail-skeleton") || world.shown("orvik-detail-body"));
        QTRY_VERIFY(world.shown("orvik-detail-body"));
        QCOMPARE(world.text("orvik-detail-origin"), QStringLiteral("KOL邀请：<b>老王</b>"));
        QCOMPARE(qobject_cast<QLabel *>(world.shown("orvik-detail-origin"))->textFormat(), Qt::PlainText);
        QCOMPARE(world.text("orvik-detail-footer-text"), QStringLiteral("最近访问 2025-03-07 09:05   共访问12次"));
        QVERIFY(world.shown("orvik-detail-inviter"));
        // open() was given no delete action, so there must be no button for it.
        QVERIFY(!world.shown("orvik-user-detail-delete"));
        auto *save = world.window.find<AppButton>(QStringLiteral("orvik-user-detail-save"));
        // Nothing has been edited yet, so saving is off and the tooltip has to give the reason.
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->toolTip(), QStringLiteral("当前资料没有可保存的修改"));
        QVERIFY(!world.window.find<AppButton>(QStringLiteral("orvik-detail-coupon-action"))->isEnabled());
        // The fixture's user has AI content missing: a danger button on red.
        QCOMPARE(world.window.find<AppButton>(QStringLiteral("orvik-detail-ai-open"))->type(), QStringLiteral("danger"));
        auto *income = world.shown("orvik-detail-income");
        QVERIFY(income);
        QCOMPARE(income->toolTip(), QStringLiteral("实付 ¥198.00，成功退款 ¥0.00"));
    }

    void aFailedLoadKeepsTheSkeletonAndToastsOnce()
    {
        DetailWorld world;
        world.fixture.service.on("GET", detailPath, FakeService::failure(500, 500, QStringLiteral("服务繁忙")));
        world.open();
        // Comparing the whole list, not just looking for the text, proves that there is exactly
        // one toast.
        QTRY_COMPARE(world.window.toastTexts(QStringLiteral("error")), QStringList{QStringLiteral("服务繁忙")});
        QVERIFY(world.shown("orvik-detail-skeleton"));
        QCOMPARE(world.shown("orvik-detail-skeleton")->accessibleName(), QStringLiteral("正在加载"));
        QVERIFY(world.shown("orvik-detail-skeleton-payments"));
        QVERIFY(world.shown("orvik-detail-skeleton-milestones"));
        QVERIFY(!world.shown("orvik-detail-body"));
        // No visit time is known without a loaded user, so the footer shows only the note about
        // the time zone.
        QCOMPARE(world.text("orvik-detail-footer-text"), QStringLiteral("时间按北京时间显示"));
    }

    void paymentsShowASkeletonThenFiveRowsAtATime_data()
    {
        QTest::addColumn<int>("count");
        // `rows` is the number of rows the area has room for: at least one, even without orders,
        // and at most five.
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("two") << 2 << 2;
        QTest::newRow("seven") << 7 << 5;
        QTest::newRow("a thousand") << 1000 << 5;
    }

    void paymentsShowASkeletonThenFiveRowsAtATime()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        // While the orders load: the skeleton of the counted rows.
        {
            // The orders reply never comes, which holds the dialog in its loading state. The extra
            // scope closes this world before the next one opens.
            DetailWorld world;
            world.serve(DetailWorld::detailWith(count), FakeReply::never());
            world.open();
            // The loading skeleton is expected only when the detail announces orders.
            if (count > 0) {
                QTRY_VERIFY(world.shown("orvik-payment-loading"));
                // A header of 28 and 48 per row: two orders give 124, seven give 28 + 5 × 48 =
                // 268.
                QCOMPARE(world.shown("orvik-payment-loading")->height(), 28 + rows * 48);
            }
        }
        DetailWorld world;
        world.serve(DetailWorld::detailWith(count));
        world.open();
        // Ten pages of orders under the sanitizers on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("orvik-payment-list"), 30000);
        // The same formula as for the skeleton, so the area keeps its height when the rows arrive.
        // Without orders it is 28 + 48 = 76.
        QCOMPARE(world.shown("orvik-payment-list")->height(), 28 + rows * 48);
        auto *table = world.window.find<ManagementTable>(QStringLiteral("orvik-payment-table"));
        QTRY_VERIFY(table->builtRows().size() >= std::min(count, rows));
        // Only rows in or near the view may be built: a thousand orders allow at most seven row
        // widgets.
        QVERIFY(table->builtRows().size() <= rows + 2);
        if (count > 0)
            QVERIFY(world.shown("payment-channel-1000"));
    }

    void aStatusCheckChangesRowsInTheTableAlreadyShown()
    {
        // Twelve orders: the first and the last refund in flight; the last is
        // out of view, so its cell is built only after the check.
        auto orders = std::make_shared<Json>(Json::array());
        for (int i = 0; i < 12; ++i) {
            Json row = recordOrder(QByteArray::number(1000 + i).constData());
            if (i == 0 || i == 11) {
                row["refund_pending"] = true;
                row["refund_status"] = "PROCESSING";
                row["refund_no"] = "R" + std::to_string(i);
            }
            orders->push_back(std::move(row));
        }
        DetailWorld world;
        world.fixture.service.on("GET", detailPath, FakeService::envelope(DetailWorld::detailWith(12)));
        // The handler shares the Json with the test and reads it on every request, so rows changed
        // later show up in the next answer. Page 1 of size 100 holds all twelve orders, which
        // makes one request enough.
        world.fixture.service.on("GET", ordersPath, [orders](const RecordedRequest &) {
            return FakeService::envelope(orvikPage(*orders, 12, 1, 100));
        });
        world.open();
        QTRY_VERIFY_WITH_TIMEOUT(world.shown("orvik-payment-list"), 30000);
        // A QPointer turns null if the table is deleted, so the checks further down can tell a
        // synced table from a rebuilt one.
        const QPointer<ManagementTable> table =
            world.window.find<ManagementTable>(QStringLiteral("orvik-payment-table"));
        QVERIFY(table);
        QTRY_VERIFY(world.shown("payment-channel-1000"));
        const auto states = [&world](const char *key) {
            QStringList texts;
            // A cell that is not on screen gives an empty list, so polling simply tries again.
            if (QWidget *cell = world.shown(key)) {
                for (const QLabel *label : cell->findChildren<QLabel *>()) {
                    // Hidden labels are left out, as they might carry text that the user does not
                    // see.
                    if (label->isVisibleTo(cell))
                        texts << label->text();
                }
            }
            return texts;
        };
        QVERIFY(states("payment-channel-1000").contains(QStringLiteral("正在退款")));
        const QPointer<QWidget> firstCell = world.shown("payment-channel-1000");

        // From here on the service reports both refunds as done, for the full amount of each
        // order.
        for (int i : {0, 11}) {
            Json &row = (*orders)[i];
            row["refund_pending"] = false;
            row["refund_status"] = "SUCCESS";
            row["status"] = "FULLY_REFUNDED";
            row["refund_cent"] = row["amount_cent"];
        }
        // The first check runs five seconds after the orders are shown.
        world.window.scheduler.advance(std::chrono::seconds(5));
        QTRY_VERIFY(states("payment-channel-1000").contains(QStringLiteral("已退款")));
        // The same table and cell, synced in place.
        QVERIFY(table);
        QVERIFY(firstCell);
        // The same widget must still be there; a new cell with the right text would not be enough.
        QCOMPARE(world.shown("payment-channel-1000"), firstCell.data());
        // A row built after the check shows its new state too.
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        // Order 1011 is index 11, the last row, which comes into view only through the scrolling.
        QTRY_VERIFY(world.shown("payment-channel-1011"));
        QVERIFY(states("payment-channel-1011").contains(QStringLiteral("已退款")));
    }

    void aFailedOrderReadKeepsThePaymentSkeleton()
    {
        DetailWorld world;
        world.serve(DetailWorld::detailWith(7), FakeService::failure(500, 500, QStringLiteral("订单读取失败")));
        world.open();
        // Looks for the text among the toasts, so other error toasts do not matter here.
        QTRY_VERIFY(world.window.toastTexts(QStringLiteral("error")).contains(QStringLiteral("订单读取失败")));
        // The failed orders affect only the payment area; the rest of the body is shown from the
        // detail.
        QVERIFY(world.shown("orvik-detail-body"));
        QVERIFY(world.shown("orvik-payment-loading"));
        QVERIFY(!world.shown("orvik-payment-list"));
    }

    void couponsAreShrinkWrapped_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("ten") << 10;
    }

    void couponsAreShrinkWrapped()
    {
        QFETCH(int, count);
        DetailWorld world;
        Json detail = DetailWorld::detailWith(1);
        detail["coupons"] = Json::array();
        for (int i = 0; i < count; ++i)
            detail["coupons"].push_back(Json::parse(R"({"name":"券","available":2,"used":1})"));
        world.serve(detail);
        world.open();
        QTRY_VERIFY(world.shown("orvik-coupon-list"));
        // A header of 28 and 32 per coupon, with room for one row when there are none: 60 without
        // coupons, 348 for ten. Unlike the payments, the list is not cut off at five rows.
        QCOMPARE(world.shown("orvik-coupon-list")->height(), 28 + std::max(1, count) * 32);
        auto *table = world.window.find<ManagementTable>(QStringLiteral("orvik-coupon-table"));
        // All ten rows are built at once, and the room kept for an empty list does not count as a
        // row.
        QTRY_COMPARE(int(table->builtRows().size()), count);
    }

    void deleteRunsOnceAndClosesOnSuccess_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << true;
        QTest::newRow("kept") << false;
    }

    void deleteRunsOnceAndClosesOnSuccess()
    {
        QFETCH(bool, deleted);
        DetailWorld world;
        world.serve(DetailWorld::detailWith(1));
        int calls = 0;
        ChangeNotifier release;
        // Suspends until `release` notifies, which keeps the deletion running while the test
        // clicks again. The lambda holds its variables by reference, so `calls`, `release` and
        // `deleted` must live until the coroutine has ended.
        world.open([&]() -> QCoro::Task<bool> {
            ++calls;
            co_await qCoro(&release, &ChangeNotifier::changed);
            co_return deleted;
        });
        clickKey(world.window, QStringLiteral("orvik-user-detail-delete"));
        auto *button = world.window.find<AppButton>(QStringLiteral("orvik-user-detail-delete"));
        QVERIFY(!button->isEnabled());
        // A second click during a running deletion must not call the action again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(calls, 1);
        release.notifyListeners();
        // A deletion that succeeded closes the dialog and its model goes too; one that returned
        // false leaves the dialog open and the button ready for another try.
        if (deleted) {
            QTRY_VERIFY(!world.dialog());
            QTRY_VERIFY(world.model.isNull());
        } else {
            QTRY_VERIFY(button->isEnabled());
            QVERIFY(world.dialog());
        }
    }

    void theInviterOpensWithoutDelete()
    {
        DetailWorld world;
        world.serve(DetailWorld::detailWith(1));
        Json inviter = userDetail("12");
        // User 12 gets no inviter, so the second dialog has no link to a third.
        inviter.erase("inviter_id");
        world.fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/12")),
                                 FakeService::envelope(inviter));
        // The first dialog does get a delete action. The missing button in the second one then
        // shows that the action is not handed on.
        world.open([]() -> QCoro::Task<bool> { co_return false; });
        QTRY_VERIFY(world.shown("orvik-detail-inviter"));
        clickKey(world.window, QStringLiteral("orvik-detail-inviter"));
        QTRY_COMPARE(world.window.root->findChildren<OrvikUserDetailDialog *>().size(), 2);
        // Both dialogs stay open, and findChildren lists siblings in child order, so the one
        // opened later comes last.
        OrvikUserDetailDialog *second = world.window.root->findChildren<OrvikUserDetailDialog *>().last();
        QVERIFY(!byKey(second, QStringLiteral("orvik-user-detail-delete")));
        QTRY_VERIFY(visibleByKey(second, QStringLiteral("orvik-detail-body")));
        QVERIFY(!visibleByKey(second, QStringLiteral("orvik-detail-inviter")));
    }

    void itemTextDropsSingleQuantities_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first single") << QStringLiteral("A ×1、B ×2") << QStringLiteral("A、B ×2");
        // "×12" begins with "×1", so removing that text without looking at the next character
        // would leave "A2".
        QTest::newRow("twelve") << QStringLiteral("A ×12") << QStringLiteral("A ×12");
        QTest::newRow("last single") << QStringLiteral("A ×2、B ×1") << QStringLiteral("A ×2、B");
    }

    void itemTextDropsSingleQuantities()
    {
        QFETCH(QString, items);
        QFETCH(QString, shown);
        QCOMPARE(OrvikUserDetailDialog::itemText(items), shown);
    }

    void stageColoursFollowThePercent_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QColor>("color");
        // The percents sit on both sides of the colour changes: yellow up to 45, blue from 54 to
        // 81, purple at 90 and green from 99.
        QTest::newRow("45 yellow") << 45 << QColor(0xFFE500);
        QTest::newRow("54 blue") << 54 << QColor(0x0095FF);
        QTest::newRow("81 blue") << 81 << QColor(0x0095FF);
        QTest::newRow("90 purple") << 90 << QColor(0x963EFF);
        QTest::newRow("99 green") << 99 << QColor(0x0EBA00);
        QTest::newRow("100 green") << 100 << QColor(0x0EBA00);
    }

    void stageColoursFollowThePercent()
    {
        QFETCH(int, percent);
        QFETCH(QColor, color);
        QCOMPARE(OrvikUserDetailDialog::stageColor(percent), color);
        bool listed = false;
        // The percent must belong to a real stage, otherwise the test would check a colour that no
        // stage shows.
        for (const OrvikUserDetailDialog::Stage &stage : OrvikUserDetailDialog::stages())
            listed = listed || stage.percent == percent;
        QVERIFY(listed);
    }

    void stagesTakeTheFirstExactMilestone()
    {
        const QDateTime first(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime second(QDate(2025, 2, 1), QTime(0, 0), Qt::UTC);
        // The first login appears twice with different times, and the name of the third milestone
        // ends in a space.
        const QList<UserMilestone> milestones = {
            {QStringLiteral("首次登录"), first}, {QStringLiteral("首次登录"), second},
            {QStringLiteral("上传高清头像 "), first}, {QString(), second}};
        const QList<std::optional<QDateTime>> times = OrvikUserDetailDialog::stageTimes(milestones);
        QCOMPARE(times.size(), 12);
        // The earlier entry in the list wins for a repeated name.
        QCOMPARE(times.at(0), std::optional<QDateTime>(first));
        // The trailing space keeps the milestone from matching, as names are compared exactly, so
        // this stage has no time.
        QVERIFY(!times.at(1));
        QCOMPARE(times.at(10), std::optional<QDateTime>(second));
        QCOMPARE(times.at(11), std::optional<QDateTime>(second));
        const QList<int> heights = OrvikUserDetailDialog::milestoneHeights(times, 120);
        // Stops before the last of the twelve stages, which may be lower than 48, as the check
        // after the loop shows at width 600.
        for (int i = 0; i < 11; ++i)
            QVERIFY(heights.at(i) >= 48);
        QVERIFY(OrvikUserDetailDialog::milestoneHeights(times, 600).last() < 48);
        // A narrow column wraps the label onto more lines.
        QVERIFY(heights.at(1) > OrvikUserDetailDialog::milestoneHeights(times, 600).at(1));
    }
};

// The Q_OBJECT class is defined in a source file, so its meta-object code has to be included after
// the class.
QTEST_MAIN(UserDetailDialogTest)
#include "tst_user_detail_dialog.moc"
