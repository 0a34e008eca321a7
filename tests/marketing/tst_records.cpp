/*
 * Checks how the marketing records are read from JSON: which shapes are accepted, the message of
 * the FormatFailure for the rest, and the values that come out of good input. The reader rows
 * start from a valid base record, change or remove one key, and compare the failure text with the
 * expected one, where an empty text stands for success. Money has its own table, since amounts
 * arrive as JSON numbers and leave as text with two decimals. Further tests cover field values,
 * the rule for when a kol may withdraw, and the mapping of wire statuses.
 */
#include "foundation/app_time.h"
#include "foundation/failure.h"
#include "marketing/data/invitee.h"
#include "marketing/data/kol.h"
#include "marketing/data/kol_candidate.h"
#include "marketing/data/kol_withdraw_request.h"
#include "marketing/data/kol_withdrawal_detail.h"
#include "marketing/data/marketing_fields.h"
#include "marketing/data/marketing_order.h"
#include "marketing/data/marketing_page.h"

#include <QTest>

#include <functional>

using namespace quorvine::foundation;
using namespace quorvine::marketing;

namespace {

// Selects the reader under test, so that one table can cover readers with unrelated result types.
// A new enumerator needs a case in both baseOf and read, and a place in the list of valid rows in
// readers_data.
enum class Record { Kol, Candidate, Invitee, Order, Request, Detail, KolPage };

// Serves twice: as the single kol and as both rows of the base page. Changing a value here also
// changes what readsTheValues and withdrawable start from.
Json kolJson()
{
    return Json::parse(R"({"user_id":"5","nickname":"阿花","commission_rate":15,"invited_users":3,
        "commission_amount":10.5,"withdrawn_amount":0,"balance":10.5,"status":"ENABLED","account_present":true,
        "pending_withdraw_requests":1})");
}

// Gives a record that its reader accepts unchanged, which the valid rows of readers_data prove.
// The other rows rely on this, because a failure must come from the patched key alone. There is no
// default label, so a compiler with switch warnings can point at an enumerator without a case.
Json baseOf(Record record)
{
    switch (record) {
    case Record::Kol:
        return kolJson();
    case Record::Candidate:
        return Json::parse(R"({"user_id":"6","nickname":"小明"})");
    case Record::Invitee:
        return Json::parse(R"({"user_id":"7","nickname":"小红","created_at":"2026-01-02T03:04:05Z",
            "material_code":"M1","material_name":"海报","order_count":2,"order_amount":99,"commission_amount":9.9})");
    case Record::Order:
        // One time is in UTC and the other carries an offset of +08:00, so a single record covers
        // both forms; the null refunded_at must read as no time at all.
        return Json::parse(R"({"order_id":"8","order_no":"NO-8","description":"会员","price":30,"status":"PAID",
            "created_at":"2026-01-02T03:04:05Z","paid_at":"2026-01-02T03:05:00+08:00","refunded_at":null,
            "paid_amount":30,"refund_amount":0,"commission_amount":4.5})");
    case Record::Request:
        // payee_nickname is null and still accepted, whereas an absent payee_name is refused by a
        // row in readers_data, so the base holds both optional and required text.
        return Json::parse(R"({"id":"9","kol_user_id":"5","kol_nickname":"阿花","amount":7,"payment_channel":"ALIPAY",
            "payee_name":"张三","payee_account":"13800000000","payee_nickname":null,
            "requested_at":"2026-01-02T03:04:05Z","status":"PENDING","handler_name":null})");
    case Record::Detail:
        return Json::parse(R"({"channel_transaction_no":"T1","paid_at":"2026-01-02T03:04:05Z","payer_name":null,
            "payer_account":"pay@example.com","screenshot_urls":["https://img.example/1.png"]})");
    case Record::KolPage:
        // Leaves the switch for the code below, which builds the page from kolJson so that its
        // rows cannot drift from the single kol.
        break;
    }
    Json page = Json::object();
    page["items"] = Json::array({kolJson(), kolJson()});
    // The total agrees with the two rows. It has to be an integer literal: the page reader refuses
    // the same number written as 2.0.
    page["total"] = 2;
    page["page_no"] = 1;
    page["page_size"] = 20;
    return page;
}

// Runs the reader and drops its result, because failureOf needs to know no more than whether it
// throws; readsTheValues looks at the results instead.
void read(Record record, const Json &json)
{
    switch (record) {
    case Record::Kol:
        Kol::fromJson(json);
        break;
    case Record::Candidate:
        KolCandidate::fromJson(json);
        break;
    case Record::Invitee:
        Invitee::fromJson(json);
        break;
    case Record::Order:
        MarketingOrder::fromJson(json);
        break;
    case Record::Request:
        KolWithdrawRequest::fromJson(json);
        break;
    case Record::Detail:
        KolWithdrawalDetail::fromJson(json);
        break;
    case Record::KolPage:
        // Reading a page applies the kol's own rules to its rows, so a bad balance in a row
        // surfaces here with the message a single kol would give.
        MarketingPage<Kol>::fromJson(json);
        break;
    }
}

//! The base record of `record` with `key` set to the JSON `value`, or taken
//! out when `value` is empty; `key` may name a key of the page's second item
//! as "items.1.<key>".
Json patched(Record record, const QString &key, const QByteArray &value)
{
    // Patches a fresh record, so changes do not add up between rows. The pointer below leads
    // either to the record itself or to a row inside it.
    Json json = baseOf(record);
    Json *target = &json;
    std::string name = key.toStdString();
    if (key.startsWith(QStringLiteral("items.1."))) {
        target = &json["items"][1];
        // Cuts off the 8 characters of the prefix, so "items.1.balance" leaves "balance" to be set
        // in the row with index 1. The prefix suits KolPage, the one base with an items list.
        name = key.mid(8).toStdString();
    }
    // An empty byte array removes the key, while the four bytes null set it to JSON null. A text
    // value has to bring its own quotes: a bare 5 becomes a number.
    if (value.isEmpty())
        target->erase(name);
    else
        (*target)[name] = Json::parse(value.toStdString());
    return json;
}

// Turns the outcome into text: the message of the FormatFailure, or an empty string when the
// reader returns. Another type of exception is not caught here, so it cannot pass for a refusal.
QString failureOf(Record record, const Json &json)
{
    try {
        read(record, json);
    } catch (const FormatFailure &failure) {
        return failure.message();
    }
    return QString();
}

// The two-argument arg() fills both places in one pass, so a percent sign inside the key could not
// be taken for a place marker. With "status" and "必须为字符串" the result is "接口字段 status 必须为字符串".
QString field(const char *key, const char *phrase)
{
    return QStringLiteral("接口字段 %1 %2").arg(QString::fromUtf8(key), QString::fromUtf8(phrase));
}

// Expected when an ID arrives as a JSON number, even if the same digits as text would be a valid
// ID.
const QString kIdNotText = QStringLiteral("后端 ID 必须字符串化");
// Expected when the ID is text but out of range. The rows use "0" and "9223372036854775808", which
// is 2^63 and one more than a signed 64-bit value can hold.
const QString kBadId = QStringLiteral("ID 必须为正数 long 的十进制字符串");
// Expected where a list should stand but the key is absent or null; an empty list is accepted.
const QString kNotList = QStringLiteral("接口列表格式不正确");
// Expected when an element of a page's items is not an object.
const QString kNotObject = QStringLiteral("接口对象格式不正确");
// Expected for status text that matches no known word; a status that is a number gets the field
// message instead.
const QString kBadStatus = QStringLiteral("无效的提现申请状态");

} // namespace

// Lets a Record be a test data column, since QTest stores column values by metatype. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Record)

class MarketingRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // An empty text column marks input that must be refused, and an empty value column stands for
    // an absent key. The accepted rows fix three rules: two decimals, ties rounded away from zero,
    // and no minus sign on a zero.
    void money_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QByteArray("3") << QStringLiteral("3.00");
        QTest::newRow("one") << QByteArray("1") << QStringLiteral("1.00");
        QTest::newRow("zero") << QByteArray("0") << QStringLiteral("0.00");
        QTest::newRow("negative integer") << QByteArray("-12") << QStringLiteral("-12.00");
        QTest::newRow("one decimal") << QByteArray("12.5") << QStringLiteral("12.50");
        // The double nearest to 1.005 lies slightly below it, so rounding the binary value would
        // give 1.00. The expected 1.01 calls for rounding the decimal digits as written.
        QTest::newRow("tie of 1.005") << QByteArray("1.005") << QStringLiteral("1.01");
        // 0.125 is exact in binary, so this row tests the tie rule alone: 0.13 is away from zero,
        // where rounding to even would give 0.12.
        QTest::newRow("tie of 0.125") << QByteArray("0.125") << QStringLiteral("0.13");
        // Floating-point rounding would leave a negative zero here, and its sign must not reach
        // the text.
        QTest::newRow("negative rounding to zero") << QByteArray("-0.004") << QStringLiteral("0.00");
        QTest::newRow("negative tie") << QByteArray("-2.675") << QStringLiteral("-2.68");
        // This is 2^63 - 1, whose 19 digits do not fit a double; a detour through one would end in
        // 808 instead of 807.
        QTest::newRow("large integer") << QByteArray("9223372036854775807")
                                       << QStringLiteral("9223372036854775807.00");
        QTest::newRow("text") << QByteArray(R"("1.00")") << QString();
        QTest::newRow("null") << QByteArray("null") << QString();
        QTest::newRow("truth value") << QByteArray("true") << QString();
        QTest::newRow("list") << QByteArray("[1]") << QString();
        QTest::newRow("absent") << QByteArray() << QString();
    }

    void money()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        Json map = Json::object();
        if (!value.isEmpty())
            map["balance"] = Json::parse(value.toStdString());
        // The check works in both directions: a row that expects a text fails in the handler if
        // the call throws, and a row that expects a refusal fails here if the call returns.
        try {
            QCOMPARE(marketingMoney(map, "balance"), text);
            // Covers a call that returns an empty string on a refusal row, which the comparison
            // above would let pass.
            QVERIFY(!text.isEmpty());
        } catch (const FormatFailure &failure) {
            QVERIFY(text.isEmpty());
            QCOMPARE(failure.message(), QStringLiteral("无效金额 balance"));
        }
    }

    // The failure column holds the full message, an empty string for success, or the word instant,
    // which readers handles apart from the rest.
    void readers_data()
    {
        QTest::addColumn<Record>("record");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("failure");

        // An empty key makes readers take the base record unpatched. If one of these rows fails,
        // look at it first, because the patched rows of that record build on the same base.
        for (const Record record : {Record::Kol, Record::Candidate, Record::Invitee, Record::Order, Record::Request,
                                    Record::Detail, Record::KolPage})
            QTest::addRow("valid %d", int(record)) << record << QString() << QByteArray() << QString();

        // The rate may be absent or null, but a value that is present must be an integer: "15" and
        // 15.5 are refused with the same message.
        QTest::newRow("kol rate absent") << Record::Kol << "commission_rate" << QByteArray() << QString();
        QTest::newRow("kol rate null") << Record::Kol << "commission_rate" << QByteArray("null") << QString();
        QTest::newRow("kol rate as text") << Record::Kol << "commission_rate" << QByteArray(R"("15")")
                                          << field("commission_rate", "必须为整数");
        QTest::newRow("kol rate 15.5") << Record::Kol << "commission_rate" << QByteArray("15.5")
                                       << field("commission_rate", "必须为整数");
        QTest::newRow("kol balance as text") << Record::Kol << "balance" << QByteArray(R"("1.00")")
                                             << QStringLiteral("无效金额 balance");
        QTest::newRow("kol id a number") << Record::Kol << "user_id" << QByteArray("5") << kIdNotText;
        QTest::newRow("kol id 2^63") << Record::Kol << "user_id" << QByteArray(R"("9223372036854775808")")
                                     << kBadId;
        // A kol without a status is still readable, whereas account_present has no fallback and
        // must be a boolean.
        QTest::newRow("kol without status") << Record::Kol << "status" << QByteArray() << QString();
        QTest::newRow("kol status a number") << Record::Kol << "status" << QByteArray("1")
                                             << field("status", "必须为字符串");
        QTest::newRow("kol without account_present") << Record::Kol << "account_present" << QByteArray()
                                                     << field("account_present", "必须为布尔值");
        QTest::newRow("kol nickname a list") << Record::Kol << "nickname" << QByteArray("[]")
                                             << field("nickname", "必须为字符串");
        QTest::newRow("candidate without nickname") << Record::Candidate << "nickname" << QByteArray() << QString();
        QTest::newRow("candidate id 0") << Record::Candidate << "user_id" << QByteArray(R"("0")") << kBadId;
        QTest::newRow("invitee without nickname") << Record::Invitee << "nickname" << QByteArray() << QString();
        QTest::newRow("invitee id a number") << Record::Invitee << "user_id" << QByteArray("7") << kIdNotText;
        // The word instant stands in for the message, because the wording belongs to the time
        // reader and not to the record readers.
        QTest::newRow("invitee created_at no instant") << Record::Invitee << "created_at"
                                                       << QByteArray(R"("yesterday")") << QString("instant");
        QTest::newRow("invitee without order_count") << Record::Invitee << "order_count" << QByteArray()
                                                     << field("order_count", "必须为整数");
        QTest::newRow("order without order_no") << Record::Order << "order_no" << QByteArray()
                                                << field("order_no", "必须为字符串");
        QTest::newRow("order id a number") << Record::Order << "order_id" << QByteArray("8") << kIdNotText;
        QTest::newRow("order without status") << Record::Order << "status" << QByteArray()
                                              << field("status", "必须为字符串");
        // The check for text comes before the time is parsed, hence the field message and not the
        // one for a malformed instant.
        QTest::newRow("order created_at a number") << Record::Order << "created_at" << QByteArray("1")
                                                   << field("created_at", "必须为字符串");
        QTest::newRow("order refund as text") << Record::Order << "refund_amount" << QByteArray(R"("0")")
                                              << QStringLiteral("无效金额 refund_amount");
        QTest::newRow("request kol id a number") << Record::Request << "kol_user_id" << QByteArray("5")
                                                 << kIdNotText;
        QTest::newRow("request kol nickname a number") << Record::Request << "kol_nickname" << QByteArray("5")
                                                       << field("kol_nickname", "必须为字符串");
        QTest::newRow("request amount as text") << Record::Request << "amount" << QByteArray(R"("7.00")")
                                                << QStringLiteral("无效金额 amount");
        QTest::newRow("request payee name absent") << Record::Request << "payee_name" << QByteArray()
                                                   << field("payee_name", "必须为字符串");
        // Status words are matched with their case, so "paying" is refused although "PAYING" is
        // known.
        QTest::newRow("request status lower case") << Record::Request << "status" << QByteArray(R"("paying")")
                                                   << kBadStatus;
        QTest::newRow("request status unknown") << Record::Request << "status" << QByteArray(R"("DONE")")
                                                << kBadStatus;
        QTest::newRow("request status a number") << Record::Request << "status" << QByteArray("1")
                                                 << field("status", "必须为字符串");
        QTest::newRow("request time absent") << Record::Request << "requested_at" << QByteArray()
                                             << field("requested_at", "必须为字符串");
        QTest::newRow("detail urls empty") << Record::Detail << "screenshot_urls" << QByteArray("[]") << QString();
        QTest::newRow("detail urls absent") << Record::Detail << "screenshot_urls" << QByteArray() << kNotList;
        // The first URL is fine and the second is not; the message names the key of the list,
        // without the position of the element.
        QTest::newRow("detail url a number") << Record::Detail << "screenshot_urls" << QByteArray(R"(["a",1])")
                                             << field("screenshot_urls", "必须为字符串");
        QTest::newRow("detail paid_at absent") << Record::Detail << "paid_at" << QByteArray()
                                               << field("paid_at", "必须为字符串");
        QTest::newRow("page items null") << Record::KolPage << "items" << QByteArray("null") << kNotList;
        QTest::newRow("page items empty") << Record::KolPage << "items" << QByteArray("[]") << QString();
        QTest::newRow("page item a number") << Record::KolPage << "items" << QByteArray("[1]") << kNotObject;
        // One bad row refuses the whole page instead of being skipped. The first kol is good, yet
        // the message is that of the second, with no row number.
        QTest::newRow("page with one bad row") << Record::KolPage << "items.1.balance" << QByteArray(R"("1")")
                                               << QStringLiteral("无效金额 balance");
        // 2.0 equals 2 but is a floating-point number to the parser, and the check goes by JSON
        // type, not by value.
        QTest::newRow("page total 2.0") << Record::KolPage << "total" << QByteArray("2.0")
                                        << field("total", "必须为整数");
        QTest::newRow("page without page_no") << Record::KolPage << "page_no" << QByteArray()
                                              << field("page_no", "必须为整数");
        QTest::newRow("page size as text") << Record::KolPage << "page_size" << QByteArray(R"("20")")
                                           << field("page_size", "必须为整数");
    }

    void readers()
    {
        QFETCH(Record, record);
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        QFETCH(QString, failure);
        const Json json = key.isEmpty() ? baseOf(record) : patched(record, key, value);
        const QString message = failureOf(record, json);
        if (failure == QStringLiteral("instant")) {
            // The instant reader's own message, whatever it words.
            QVERIFY(!message.isEmpty());
            QCOMPARE(message, failureOf(Record::Invitee, patched(Record::Invitee, "created_at", R"("yesterday")")));
            // Shows that the time reader itself refuses the text with the type of failure that
            // failureOf catches.
            QVERIFY_THROWS_EXCEPTION(FormatFailure, AppTime::parseInstant(QStringLiteral("yesterday")));
        } else {
            QCOMPARE(message, failure);
        }
    }

    void readsTheValues()
    {
        const Kol kol = Kol::fromJson(baseOf(Record::Kol));
        QCOMPARE(kol.userId.value(), QStringLiteral("5"));
        QCOMPARE(kol.nickname, QStringLiteral("阿花"));
        QCOMPARE(kol.commissionAmount, QStringLiteral("10.50"));
        QCOMPARE(kol.withdrawnAmount, QStringLiteral("0.00"));
        QCOMPARE(kol.commissionRate, std::optional<qint64>(15));
        QCOMPARE(kol.pendingWithdrawRequests, 1);

        // The empty byte array removes the nickname, which leaves it empty instead of causing a
        // failure.
        const Kol bare = Kol::fromJson(patched(Record::Kol, "nickname", QByteArray()));
        QCOMPARE(bare.nickname, QString());
        // Here the key stays, with JSON null as its value, and the rate must come out as an empty
        // optional, distinct from a rate of 0.
        QVERIFY(!Kol::fromJson(patched(Record::Kol, "commission_rate", "null")).commissionRate);

        const Invitee invitee = Invitee::fromJson(baseOf(Record::Invitee));
        QCOMPARE(invitee.createdAt, std::optional(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)));
        QCOMPARE(invitee.orderAmount, QStringLiteral("99.00"));
        QCOMPARE(invitee.commissionAmount, QStringLiteral("9.90"));
        // An invitee may lack the time altogether; a text that is no instant is refused, as a row
        // in readers_data shows.
        QVERIFY(!Invitee::fromJson(patched(Record::Invitee, "created_at", QByteArray())).createdAt);

        const MarketingOrder order = MarketingOrder::fromJson(baseOf(Record::Order));
        QCOMPARE(order.status, QStringLiteral("PAID"));
        // 03:05 on January 2 at +08:00 is 19:05 UTC on January 1. QDateTime equality compares the
        // moment, so the check does not depend on which offset the value keeps.
        QCOMPARE(order.paidAt, std::optional(QDateTime(QDate(2026, 1, 1), QTime(19, 5), Qt::UTC)));
        QVERIFY(!order.refundedAt);
        QCOMPARE(order.commissionAmount, QStringLiteral("4.50"));

        const KolWithdrawRequest request = KolWithdrawRequest::fromJson(baseOf(Record::Request));
        QCOMPARE(request.id.value(), QStringLiteral("9"));
        QCOMPARE(request.amount, QStringLiteral("7.00"));
        QCOMPARE(request.payeeAccount, QStringLiteral("13800000000"));
        QVERIFY(!request.payeeNickname);
        QCOMPARE(request.requestedAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

        const KolWithdrawalDetail detail = KolWithdrawalDetail::fromJson(baseOf(Record::Detail));
        QCOMPARE(detail.screenshotUrls, QList<QString>{QStringLiteral("https://img.example/1.png")});
        QCOMPARE(detail.channelTransactionNo, std::optional<QString>(QStringLiteral("T1")));
        QVERIFY(!detail.payerName);

        const MarketingPage<Kol> page = MarketingPage<Kol>::fromJson(baseOf(Record::KolPage));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.total, 2);
        QCOMPARE(page.pageNo, 1);
        QCOMPARE(page.pageSize, 20);
    }

    // Two conditions must hold together: the status is exactly ENABLED and the account is present.
    // The refused rows break one of them at a time.
    void withdrawable_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("withdrawable");
        QTest::newRow("enabled") << QByteArray(R"("ENABLED")") << true << true;
        QTest::newRow("enabled, account gone") << QByteArray(R"("ENABLED")") << false << false;
        QTest::newRow("lower case") << QByteArray(R"("enabled")") << true << false;
        QTest::newRow("disabled") << QByteArray(R"("DISABLED")") << true << false;
        QTest::newRow("no status") << QByteArray() << true << false;
    }

    void withdrawable()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, present);
        QFETCH(bool, withdrawable);
        Json json = patched(Record::Kol, "status", status);
        // Set directly, because patched changes one key per call and has already been used for the
        // status.
        json["account_present"] = present;
        QCOMPARE(Kol::fromJson(json).withdrawable(), withdrawable);
    }

    // Five wire forms end up as Pending: PENDING, UNCLAIMED, CLAIMED, an absent key and null. The
    // remaining four words map one to one, and unknown words are refused, as readers_data shows.
    void statuses_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<WithdrawRequestStatus>("status");
        QTest::newRow("PENDING") << QByteArray(R"("PENDING")") << WithdrawRequestStatus::Pending;
        QTest::newRow("UNCLAIMED") << QByteArray(R"("UNCLAIMED")") << WithdrawRequestStatus::Pending;
        QTest::newRow("CLAIMED") << QByteArray(R"("CLAIMED")") << WithdrawRequestStatus::Pending;
        QTest::newRow("absent") << QByteArray() << WithdrawRequestStatus::Pending;
        QTest::newRow("null") << QByteArray("null") << WithdrawRequestStatus::Pending;
        QTest::newRow("PAYING") << QByteArray(R"("PAYING")") << WithdrawRequestStatus::Paying;
        QTest::newRow("REJECTED") << QByteArray(R"("REJECTED")") << WithdrawRequestStatus::Rejected;
        QTest::newRow("FAILED") << QByteArray(R"("FAILED")") << WithdrawRequestStatus::Failed;
        QTest::newRow("WITHDRAWN") << QByteArray(R"("WITHDRAWN")") << WithdrawRequestStatus::Withdrawn;
    }

    void statuses()
    {
        QFETCH(QByteArray, wire);
        QFETCH(WithdrawRequestStatus, status);
        QCOMPARE(KolWithdrawRequest::fromJson(patched(Record::Request, "status", wire)).status, status);
    }
};

// A QCoreApplication is enough, as no GUI type is used. The .moc include after it is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(MarketingRecordsTest)
#include "tst_records.moc"
