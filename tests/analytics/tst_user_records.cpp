/*
 * Feeds JSON fixtures for users, orders, invitees, goods on sale and totals through their readers
 * and compares the records, or the error text, that come out. The widest test is a table whose
 * rows name a reader, a JSON value and the outcome expected; the named readers sit in one map
 * built on first use. The other tests read a sound fixture or one with a few keys changed, then
 * check single fields, the sharing of lists between copies, and the text written for times and
 * amounts. Where a test has rows, a slot ending in _data declares the columns and fills them, and
 * Qt Test runs it before the slot that fetches them.
 */
#include "analytics/data/orvik_user_detail.h"
#include "analytics/data/orvik_user_formats.h"
#include "analytics/data/payment_sku.h"
#include "analytics/data/user_invitee.h"
#include "analytics/data/user_orders_page.h"
#include "analytics/data/users_overview.h"
#include "analytics/data/users_page.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "foundation/record_fields.h"

#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace quorvine::testing::reader_messages;

namespace {

// Maps the reader name used in a table row to the call it stands for. The lambdas drop the record
// they read, because a row checks whether reading succeeds and with which message, not the values.
// A new name in the second column of a row needs an entry here.
const QHash<QString, RecordReader> &readers()
{
    // Static, so the table is built on the first call and the returned reference stays valid
    // afterwards. Embedded and record orders have separate entries because the two shapes name
    // their amount differently. The skus reply is a bare array with no page around it, so its list
    // check is made here before the objects are read.
    static const QHash<QString, RecordReader> table = {
        {"user", [](const Json &j) { OrvikUser::fromJson(j); }},
        {"embedded order", [](const Json &j) { UserOrder::fromJson(j); }},
        {"record order", [](const Json &j) { UserOrder::fromRecordJson(j); }},
        {"users page", [](const Json &j) { UsersPage::fromJson(j); }},
        {"orders page", [](const Json &j) { UserOrdersPage::fromJson(j); }},
        {"detail", [](const Json &j) { OrvikUserDetail::fromJson(j); }},
        {"invitees", [](const Json &j) { UserRecords<UserInvitee>::fromJson(j); }},
        {"skus", [](const Json &j) { readObjects<PaymentSku>(checkedList(j)); }},
        {"overview", [](const Json &j) { UsersOverview::fromJson(j); }},
    };
    return table;
}

} // namespace

// Has no data members: every test builds its own input, so tests can be run singly or in another
// order. Qt Test finds them as private slots, which is why a new test has to be declared in that
// section.
class UserRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Most rows take a sound fixture and spoil one key, so the expected message can be traced to
    // that key alone. The altered copy is a new value, which lets later rows start again from the
    // same const fixture.
    void readsOrFails_data()
    {
        // Must come before the first row, since Qt Test needs the columns declared before data is
        // added to them.
        readerColumns();
        const auto row = readerRow;
        // Marks a row that has to read without an error; in the other rows this place holds the
        // exact message expected.
        const QString ok = QStringLiteral("ok");
        const Json user = orvikUser();
        const Json pages = orvikPage(Json::array({orvikUser("11"), orvikUser("12")}), 2);

        row("user", "user", user, ok);
        // Ids travel as text. A JSON number gets one message (idText), while text that is not an
        // acceptable id, such as one with a leading zero, gets another (idValue).
        row("user: id a number", "user", with(user, "id", 11), idText);
        row("user: id with a leading zero", "user", with(user, "id", "0123"), idValue);
        // 9223372036854775808 is one more than a signed 64-bit integer can hold; the next row, one
        // lower, is the largest id accepted. Together they pin the limit from both sides.
        row("user: id 2^63", "user", with(user, "id", "9223372036854775808"), idValue);
        row("user: largest id", "user", with(user, "id", "9223372036854775807"), ok);
        row("user: no nickname", "user", without(user, "nickname"), ok);
        row("user: nickname a number", "user", with(user, "nickname", 1), text("nickname"));
        // The avatar key being present, even as null, settles the matter, so the bad avatar_url is
        // not looked at and the row reads. In the next row the key is gone, avatar_url is used
        // instead, and its number fails.
        row("user: avatar null, url a number", "user", with(with(user, "avatar", nullptr), "avatar_url", 1), ok);
        row("user: no avatar, url a number", "user", with(without(user, "avatar"), "avatar_url", 1),
            text("avatar_url"));
        row("user: is_kol missing", "user", without(user, "is_kol"), flag("is_kol"));
        // This flag is lenient where is_kol is strict: text in place of a truth value is read as
        // false and raises no error.
        row("user: missing AI flag as text", "user", with(user, "has_missing_ai_content", "true"), ok);
        // 3.0 is a whole number, but the JSON value is of the real kind, and counts accept the
        // integer kind alone.
        row("user: invited count real", "user", with(user, "invited_count", 3.0), integer("invited_count"));
        row("user: progress text missing", "user", without(user, "progress_text"), text("progress_text"));
        row("user: payment records missing", "user", without(user, "payment_records"), listShape);
        // Paths use slashes, and a number picks an element, so this replaces the first payment
        // record with a list. The error then concerns the element's shape, not that of
        // payment_records.
        row("user: a payment record a list", "user", with(user, "payment_records/0", Json::array()), objectShape);
        // Coupons of a user row are plain names, so the element itself must be text; in the detail
        // fixture further down they are objects with keys of their own.
        row("user: coupon a number", "user", with(user, "coupons/0", 1), QStringLiteral("无效的礼券名称"));
        row("user: last visit no zone", "user", with(user, "last_visit_time", "2025-03-07 09:05"),
            QStringLiteral("时间点必须携带 Z 或明确偏移，最多三位毫秒"));
        row("user: age as text", "user", with(user, "age", "30"), number("age"));
        // A valid JSON number, but far outside the signed 64-bit range that age is truncated into,
        // so it is refused with the same message as text.
        row("user: age 1e300", "user", with(user, "age", 1e300), number("age"));
        row("user: age -9.3e18 fits", "user", with(user, "age", -9.2e18), ok);
        // The rate may be any kind of number, but a truth value does not pass for 1. The amount in
        // the next row is stricter and refuses a real such as 1.5.
        row("user: commission rate a truth value", "user", with(user, "commission_rate", true),
            number("commission_rate"));
        row("user: commission amount real", "user", with(user, "commission_amount_cent", 1.5),
            integer("commission_amount_cent"));
        // The first bad key in reading order decides: id before nickname,
        // payment records before age.
        row("user: order of keys", "user", with(with(user, "age", "x"), "payment_records", 1), listShape);

        const Json embedded = embeddedOrder();
        row("embedded order", "embedded order", embedded, ok);
        row("embedded: item without quantity", "embedded order", without(embedded, "items/1/quantity"),
            integer("quantity"));
        row("embedded: items missing", "embedded order", without(embedded, "items"), listShape);
        // The embedded reader does not fall back to the record shape's amount_cent: with
        // payable_amount_cent gone, the row fails even though the other key holds a valid integer.
        row("embedded: amount under the record key only", "embedded order",
            with(without(embedded, "payable_amount_cent"), "amount_cent", 1), integer("payable_amount_cent"));
        const Json record = recordOrder();
        row("record order", "record order", record, ok);
        row("record: can_refund text", "record order", with(record, "can_refund", "yes"), flag("can_refund"));
        // 0 is not taken for false. Null, by contrast, is accepted for this key, as the rows on
        // refund flags show.
        row("record: refund_pending a number", "record order", with(record, "refund_pending", 0),
            flag("refund_pending"));
        // Null is allowed here and reads as 0, while a real number in the next row is refused.
        row("record: refund_cent null", "record order", with(record, "refund_cent", nullptr), ok);
        row("record: refund_cent real", "record order", with(record, "refund_cent", 1.5), integer("refund_cent"));
        row("record: revision text", "record order", with(record, "refund_recovery_revision", "2"),
            integer("refund_recovery_revision"));
        row("record: status missing", "record order", without(record, "status"), text("status"));
        row("record: order_no a number", "record order", with(record, "order_no", 7), text("order_no"));

        row("users page", "users page", pages, ok);
        row("users page: current missing", "users page", without(pages, "current"), integer("current"));
        row("users page: page_size real", "users page", with(pages, "page_size", 30.0), integer("page_size"));
        // One bad row fails the whole page with that row's own message; the sound first row is not
        // returned by itself.
        row("users page: second row bad", "users page", with(pages, "data/1/id", 12), idText);
        row("users page: data an object", "users page", with(pages, "data", Json::object()), listShape);
        const Json orders = orvikPage(Json::array({recordOrder()}), 1, 1, 100);
        row("orders page", "orders page", orders, ok);
        row("orders page: total missing", "orders page", without(orders, "total"), integer("total"));
        // Puts an order of the embedded shape in a page of record orders. It carries no
        // amount_cent, so the page fails there, which shows that the two shapes cannot stand in
        // for each other.
        row("orders page: embedded shape", "orders page", with(orders, "data/0", embeddedOrder()),
            integer("amount_cent"));

        const Json detail = userDetail();
        row("detail", "detail", detail, ok);
        row("detail: user missing", "detail", without(detail, "user"), objectShape);
        row("detail: inviter id a number", "detail", with(detail, "inviter_id", 12), idText);
        // An inviter is optional, so null reads as no id, but an id that is given must be text as
        // in the row above.
        row("detail: inviter id null", "detail", with(detail, "inviter_id", nullptr), ok);
        // The cost may be left out, which reads as zero, yet a number written as text is an error.
        row("detail: ai cost as text", "detail", with(detail, "ai_cost_cent", "1.5"), number("ai_cost_cent"));
        row("detail: coupon without used", "detail", without(detail, "coupons/0/used"), integer("used"));
        // The value 5 fails for not being text, before its form as a time comes into question.
        row("detail: milestone time bad", "detail", with(detail, "milestones/0/occurred_at", 5),
            text("occurred_at"));

        const Json invitees = orvikPage(Json::array({invitee()}), 1, 1, 20);
        row("invitees", "invitees", invitees, ok);
        row("invitees: id a number", "invitees", with(invitees, "data/0/id", 21), idText);
        row("invitees: page_size missing", "invitees", without(invitees, "page_size"), integer("page_size"));

        // The second entry is disabled and still reads: DISABLED is a known status, unlike DELETED
        // in the next row.
        const Json skus = Json::array({paymentSku("A1"), paymentSku("A2", "会员A", "DISABLED")});
        row("skus", "skus", skus, ok);
        row("skus: status deleted", "skus", with(skus, "1/status", "DELETED"), QStringLiteral("无效的商品状态"));
        // A missing status gives the same message as an unknown one, not the usual message for a
        // missing text field.
        row("skus: status missing", "skus", without(skus, "0/status"), QStringLiteral("无效的商品状态"));

        const Json overview = usersOverview();
        row("overview", "overview", overview, ok);
        // The whole group may be left out, but when the key is there it must hold an object; the
        // empty list in the next row does not count as absent.
        row("overview: no project costs", "overview", without(overview, "project_costs"), ok);
        row("overview: project costs a list", "overview", with(overview, "project_costs", Json::array()),
            objectShape);
        row("overview: ai cost as text", "overview", with(overview, "ai_cost_cent", "10"), number("ai_cost_cent"));
        row("overview: total users real", "overview", with(overview, "total_users", 1.5), integer("total_users"));
        // A full time is accepted where a date is expected, and the date part is what gets kept.
        row("overview: launch date with time", "overview",
            with(overview, "project_costs/launch_date", "2024-05-01T08:00:00+08:00"), ok);
        const QString date = QStringLiteral("接口字段 launch_date 必须为日期");
        row("overview: launch date slashes", "overview", with(overview, "project_costs/launch_date", "2024/05/01"),
            date);
        // Has the right digits and dashes, but February 2024 ends on the 29th, so the date must
        // also exist in the calendar.
        row("overview: launch date impossible", "overview",
            with(overview, "project_costs/launch_date", "2024-02-30"), date);
        // The first ten characters form a valid date, so taking that prefix without looking at
        // what follows would wrongly pass this row.
        row("overview: launch date trailing junk", "overview",
            with(overview, "project_costs/launch_date", "2024-05-01x"), date);
        row("overview: launch date a number", "overview", with(overview, "project_costs/launch_date", 20240501),
            date);
    }

    void readsOrFails()
    {
        checkReaderRow(readers());
    }

    void readsAUserRow()
    {
        const OrvikUser user = OrvikUser::fromJson(orvikUser());
        QCOMPARE(user.id, orvikId("11"));
        // The spaces around the name are kept: reading does not trim.
        QCOMPARE(user.nickname, QStringLiteral(" 小明 "));
        QCOMPARE(user.inviterNickname, QStringLiteral("老王"));
        QCOMPARE(user.avatar, std::optional<QString>(QStringLiteral("https://img.example/a.png")));
        QVERIFY(user.hasMissingAiContent);
        // The count is 4 while the list holds one record, so the count comes from the reply and
        // must not be worked out from the list.
        QCOMPARE(user.paymentRecordCount, 4);
        QCOMPARE(user.paymentRecords.size(), 1);
        QCOMPARE(user.paymentRecords.first().description, QStringLiteral("A ×1、B ×2"));
        QCOMPARE(user.coupons, QList<QString>{QStringLiteral("新人券")});
        QCOMPARE(user.lastVisitTime, std::optional<QDateTime>(QDateTime(QDate(2025, 3, 7), QTime(1, 5), Qt::UTC)));
        QCOMPARE(user.registeredAt, std::nullopt);
    }

    // Presence of the avatar key decides, not its value: null means no picture even when
    // avatar_url holds one, and avatar_url is used once the key is removed.
    void avatarKeyWinsEvenWhenNull()
    {
        const Json row = with(orvikUser(), "avatar_url", "https://img.example/b.png");
        QCOMPARE(OrvikUser::fromJson(with(row, "avatar", nullptr)).avatar, std::nullopt);
        QCOMPARE(OrvikUser::fromJson(without(row, "avatar")).avatar,
                 std::optional<QString>(QStringLiteral("https://img.example/b.png")));
    }

    void missingAiContentIsTrueOnlyForTrue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("text true") << QByteArray("\"true\"") << false;
        QTest::newRow("one") << QByteArray("1") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        // An empty value stands for a key that is missing, which no JSON text could express.
        QTest::newRow("absent") << QByteArray() << false;
    }

    void missingAiContentIsTrueOnlyForTrue()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        // The empty case has to be split off first, because parsing empty text as JSON is an
        // error.
        const Json row = value.isEmpty() ? without(orvikUser(), "has_missing_ai_content")
                                         : with(orvikUser(), "has_missing_ai_content", Json::parse(value.toStdString()));
        QCOMPARE(OrvikUser::fromJson(row).hasMissingAiContent, expected);
    }

    void truncatesNumbersTowardsZero_data()
    {
        QTest::addColumn<QByteArray>("age");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("30.9") << QByteArray("30.9") << qint64(30);
        QTest::newRow("-1.5") << QByteArray("-1.5") << qint64(-1);
        QTest::newRow("integer") << QByteArray("41") << qint64(41);
        // Truncation gives 0 here, where rounding down would give -1; likewise -1.5 becomes -1,
        // not -2.
        QTest::newRow("-0.5") << QByteArray("-0.5") << qint64(0);
    }

    void truncatesNumbersTowardsZero()
    {
        QFETCH(QByteArray, age);
        QFETCH(qint64, expected);
        QCOMPARE(OrvikUser::fromJson(with(orvikUser(), "age", Json::parse(age.toStdString()))).age,
                 std::optional<qint64>(expected));
        QCOMPARE(OrvikUser::fromJson(with(orvikUser(), "age", nullptr)).age, std::nullopt);
    }

    // The three flags answer different questions. canRefund needs can_refund to be true and
    // refund_pending to have a value. hasRefundFields needs just one of the refund keys to be
    // present. hasRefundState fails when refund_pending is missing or null, or when refund_no is
    // missing, but does not depend on the value of can_refund.
    void refundFlagsFollowTheKeysPresent_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("canRefund");
        QTest::addColumn<bool>("hasRefundFields");
        QTest::addColumn<bool>("hasRefundState");

        const auto row = [](const char *name, const Json &order, bool can, bool fields, bool state) {
            QTest::newRow(name) << textOf(order) << can << fields << state;
        };
        const Json record = recordOrder();
        row("every key", record, true, true, true);
        row("can refund without pending", without(record, "refund_pending"), false, true, false);
        row("pending null", with(record, "refund_pending", nullptr), false, true, false);
        row("can refund false", with(record, "can_refund", false), false, true, true);
        row("can refund null", with(record, "can_refund", nullptr), false, true, true);
        row("no refund number", without(record, "refund_no"), true, true, false);
        const Json bare = without(without(without(without(without(record, "can_refund"), "refund_pending"),
                                                      "refund_status"),
                                              "refund_no"),
                                  "refund_unavailable_reason");
        row("no refund keys", bare, false, false, false);
        // Puts a single key back with a null value: presence alone turns hasRefundFields on, while
        // the other two flags stay false.
        row("only the unavailable reason", with(bare, "refund_unavailable_reason", nullptr), false, true, false);
    }

    void refundFlagsFollowTheKeysPresent()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, canRefund);
        QFETCH(bool, hasRefundFields);
        QFETCH(bool, hasRefundState);
        const UserOrder read = UserOrder::fromRecordJson(Json::parse(order.toStdString()));
        QCOMPARE(read.canRefund, canRefund);
        QCOMPARE(read.hasRefundFields, hasRefundFields);
        QCOMPARE(read.hasRefundState, hasRefundState);
    }

    // The description falls back to the order number, and to empty text when that is missing too,
    // without an error.
    void recordOrderDescriptionFallsBack()
    {
        const Json record = recordOrder();
        QCOMPARE(UserOrder::fromRecordJson(record).description, QStringLiteral("年卡 ×1"));
        QCOMPARE(UserOrder::fromRecordJson(without(record, "description")).description, QStringLiteral("NO-1"));
        QCOMPARE(UserOrder::fromRecordJson(without(without(record, "description"), "order_no")).description,
                 QString());
        const UserOrder order = UserOrder::fromRecordJson(with(record, "refund_cent", nullptr));
        QCOMPARE(order.refundCent, 0);
        QCOMPARE(order.channel, std::optional<QString>(QStringLiteral("ALIPAY")));
    }

    void detailKeepsItsValuesAndCopiesWithPayments()
    {
        const OrvikUserDetail detail = OrvikUserDetail::fromJson(userDetail());
        QCOMPARE(detail.inviterNickname, std::optional<QString>(QStringLiteral(" 老王 ")));
        QCOMPARE(detail.inviterId, std::optional<DomainId>(orvikId("12")));
        QCOMPARE(detail.aiCostCent, OrvikNumber(12.5));
        // OrvikNumber is a variant, and comparing two of them also compares the kind held, so this
        // checks that a missing cost becomes an integer zero and not 0.0.
        QCOMPARE(OrvikUserDetail::fromJson(without(userDetail(), "ai_cost_cent")).aiCostCent, OrvikNumber(qint64(0)));

        QList<UserOrder> payments;
        // Builds orders 601 to 603. The temporary string behind c_str() lives until the end of the
        // full statement, so the pointer is valid while the order is built.
        for (int i = 1; i <= 3; ++i)
            payments.append(UserOrder::fromRecordJson(recordOrder(std::to_string(600 + i).c_str())));
        // Replaces the payment records and sets their count from the new list, here 3; nickname
        // and coupons carry over. The refund total stays as it was unless a third argument is
        // passed, as with 700 below.
        const OrvikUserDetail kept = OrvikUserDetail::withPayments(detail, payments);
        QCOMPARE(kept.user.paymentRecords, payments);
        QCOMPARE(kept.user.paymentRecordCount, 3);
        QCOMPARE(kept.refundCent, detail.refundCent);
        QCOMPARE(kept.user.nickname, detail.user.nickname);
        QCOMPARE(kept.coupons, detail.coupons);
        QCOMPARE(OrvikUserDetail::withPayments(detail, payments, 700).refundCent, 700);
    }

    // Compares the addresses of the list buffers, after the list has gone into a detail record and
    // that record has been copied. constData() matters: the non-const data() would detach a shared
    // list and give it a buffer of its own.
    void recordsShareTheirLists()
    {
        QList<UserOrder> payments;
        for (int i = 1; i <= 10000; ++i)
            payments.append(UserOrder::fromRecordJson(recordOrder(std::to_string(i).c_str())));
        const OrvikUserDetail detail =
            OrvikUserDetail::withPayments(OrvikUserDetail::fromJson(userDetail()), payments);
        const OrvikUserDetail copy = detail;
        // An implicitly shared list: a copy of the record copies no order.
        QCOMPARE(copy.user.paymentRecords.constData(), payments.constData());
    }

    void optionalNumbersKeepTheirKind()
    {
        // The value under "big" is 2^64 - 1, too large for a signed 64-bit integer, so it is kept
        // as a double instead of wrapping round or failing.
        const Json map = Json::parse(R"({"i":12,"r":12.0,"big":18446744073709551615,"n":null})");
        QCOMPARE(optionalNumber(map, "i"), std::optional<OrvikNumber>(qint64(12)));
        // 12.0 must stay a double: an integer 12 would compare unequal, because the kinds differ.
        QCOMPARE(optionalNumber(map, "r"), std::optional<OrvikNumber>(12.0));
        QVERIFY(std::holds_alternative<double>(*optionalNumber(map, "big")));
        QCOMPARE(optionalNumber(map, "n"), std::nullopt);
        QCOMPARE(optionalNumber(map, "absent"), std::nullopt);
        const UsersOverview overview = UsersOverview::fromJson(usersOverview());
        QCOMPARE(overview.totalUsers, std::optional<qint64>(120));
        QCOMPARE(overview.promotionEnabledPercent, std::optional<OrvikNumber>(25.5));
        QCOMPARE(overview.teamMembers, std::optional<qint64>(5));
        QCOMPARE(overview.teamHours, std::optional<OrvikNumber>(120.5));
        QCOMPARE(overview.launchDate, std::optional<QDate>(QDate(2024, 5, 1)));
        // This moment is already 2 May in UTC, at 07:30, but the result stays 1 May: the date is
        // taken as written and the offset is not applied.
        QCOMPARE(UsersOverview::fromJson(with(usersOverview(), "project_costs/launch_date",
                                              "2024-05-01T23:30:00-08:00"))
                     .launchDate,
                 std::optional<QDate>(QDate(2024, 5, 1)));
        // Without project_costs these three fields are empty, not zero, while the net revenue
        // still reads from the rest of the reply.
        const UsersOverview bare = UsersOverview::fromJson(without(usersOverview(), "project_costs"));
        QCOMPARE(bare.teamMembers, std::nullopt);
        QCOMPARE(bare.launchDate, std::nullopt);
        QCOMPARE(bare.grossProfitCent, std::nullopt);
        QCOMPARE(bare.netRevenueCent, std::optional<OrvikNumber>(qint64(99000)));
    }

    void inviteesAndSkus()
    {
        const auto records = UserRecords<UserInvitee>::fromJson(
            orvikPage(Json::array({invitee(), without(invitee("22"), "nickname")}), 7, 1, 20));
        // The total is the 7 given in the reply, not the number of rows on this page, which is 2.
        QCOMPARE(records.total, 7);
        QCOMPARE(records.items.size(), 2);
        QCOMPARE(records.items.at(0).nickname, QStringLiteral("小红"));
        QCOMPARE(records.items.at(1).nickname, QString());
        const QList<PaymentSku> skus =
            readObjects<PaymentSku>(Json::array({paymentSku("A1"), paymentSku("Y", "年卡", "DISABLED")}));
        QCOMPARE(skus.size(), 2);
        QCOMPARE(skus.at(1).code, QStringLiteral("Y"));
        QCOMPARE(skus.at(1).name, QStringLiteral("年卡"));
    }

    void writesUserTimes_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("expected");
        // Beijing is eight hours ahead of UTC, so 01:05 becomes 09:05; the 59 seconds are dropped,
        // not rounded up to 09:06.
        QTest::newRow("Beijing morning") << QDateTime(QDate(2025, 3, 7), QTime(1, 5, 59), Qt::UTC)
                                         << QStringLiteral("2025-03-07 09:05");
        QTest::newRow("next day in Beijing") << QDateTime(QDate(2024, 12, 31), QTime(16, 0), Qt::UTC)
                                             << QStringLiteral("2025-01-01 00:00");
        // China kept summer time in 1988, so the offset is nine hours and midnight UTC becomes
        // 09:00. A fixed offset of eight hours would write 08:00.
        QTest::newRow("summer time of 1988") << QDateTime(QDate(1988, 7, 1), QTime(0, 0), Qt::UTC)
                                             << QStringLiteral("1988-07-01 09:00");
    }

    void writesUserTimes()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, expected);
        QCOMPARE(userTime(instant), expected);
        QCOMPARE(userTime(std::nullopt), QStringLiteral("暂无记录"));
    }

    void writesUserMoney_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12345") << qint64(12345) << 2 << QStringLiteral("¥123.45");
        QTest::newRow("5") << qint64(5) << 2 << QStringLiteral("¥0.05");
        QTest::newRow("-5") << qint64(-5) << 2 << QStringLiteral("¥-0.05");
        // 250 cents are 2.50 yuan, a tie at zero decimals. It goes to 3, where rounding to even
        // would give 2; the negative tie goes to -3 in the same way.
        QTest::newRow("whole yuan, tie away from zero") << qint64(250) << 0 << QStringLiteral("¥3");
        QTest::newRow("negative tie") << qint64(-250) << 0 << QStringLiteral("¥-3");
        // -4 cents are -0.04 yuan, which rounds to zero at one decimal, and the minus sign must
        // vanish with it.
        QTest::newRow("rounds to zero") << qint64(-4) << 1 << QStringLiteral("¥0.0");
    }

    void writesUserMoney()
    {
        QFETCH(qint64, cents);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(userMoney(std::optional<qint64>(cents), decimals), expected);
    }

    void writesMoneyOfRealCents()
    {
        QCOMPARE(userMoney(std::optional<qint64>()), QStringLiteral("暂无数据"));
        QCOMPARE(userMoney(std::optional<OrvikNumber>()), QStringLiteral("暂无数据"));
        QCOMPARE(userMoney(std::optional<OrvikNumber>(12.5)), QStringLiteral("¥0.13"));
        // 100.5 cents are 1.005 yuan, a value a double stores slightly too low, so formatting the
        // quotient directly would give 1.00. Expecting 1.01 means the tie has to be settled on the
        // cents.
        QCOMPARE(userMoney(std::optional<OrvikNumber>(100.5)), QStringLiteral("¥1.01"));
        QCOMPARE(userMoney(std::optional<OrvikNumber>(qint64(-5))), QStringLiteral("¥-0.05"));
    }
};

QTEST_GUILESS_MAIN(UserRecordsTest)
#include "tst_user_records.moc"
