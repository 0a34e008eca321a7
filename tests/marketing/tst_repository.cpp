/*
 * Drives a RemoteMarketingRepository through an HttpApiClient against a FakeService and checks
 * both sides of the exchange. Operations are stored as functions in test tables, run to
 * completion, and then compared by the recorded request or by the value or failure they yield.
 * RepositoryFixture wires the parts together and registers default replies that individual tests
 * override for a single path. The tests for writes also check that a malformed password stops the
 * request before it is sent and that the password does not come back in a failure.
 */
#include "foundation/admin_password.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "marketing/data/repositories/remote_marketing_repository.h"
#include "marketing/data/services/marketing_api_service.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::marketing;
using namespace quorvine::testing;

namespace {

using Operation = std::function<QCoro::Task<>(MarketingRepository &)>;

// The path columns of the tables hold what follows this prefix; the tests add it when they compare
// or register a path.
const QString kPrefix = QStringLiteral("/api/growth-marketing/orvik");

DomainId id(const char *text)
{
    return DomainId(QString::fromLatin1(text));
}

// The default has the six digits that writes demand. The same digits appear in the expected bodies
// and in a message of writesScreenTheirFailures_data, so they must be changed together.
AdminPassword password(const char *digits = "123456")
{
    return AdminPassword(QString::fromLatin1(digits));
}

// The rate and status are parameters because edit sends the loaded ones back. Passing nullptr
// gives JSON null, which makes a kol that has neither.
Json kolJson(const Json &rate, const Json &status)
{
    Json kol = Json::parse(R"({"user_id":"5","nickname":"阿花","invited_users":3,"commission_amount":10.5,
        "withdrawn_amount":0,"balance":10.5,"account_present":true,"pending_withdraw_requests":1})");
    kol["commission_rate"] = rate;
    kol["status"] = status;
    return kol;
}

Json pageOf(Json item)
{
    Json page = Json::object();
    // Wraps the item in a list of one, in agreement with the total of 1 below.
    page["items"] = Json::array({std::move(item)});
    page["total"] = 1;
    page["page_no"] = 1;
    page["page_size"] = 20;
    return page;
}

//! A reply that every read of the repository can take.
FakeReply answerFor(const RecordedRequest &request)
{
    // The tests by path ending must come before the general GET case, which would answer with a
    // page of kols that the other readers refuse. Matching the end, not the middle, also keeps
    // "/kols/5/invitees/7/orders" apart from "/kols/5/invitees".
    if (request.path.endsWith(QStringLiteral("/summary")))
        return FakeService::envelope(Json{{"pending", 4}});
    // Leaves out the payer and the transaction number, so a detail has to be readable with the
    // payment time and the list of URLs alone.
    if (request.path.endsWith(QStringLiteral("/withdrawal")))
        return FakeService::envelope(Json::parse(
            R"({"paid_at":"2026-01-02T03:04:05Z","screenshot_urls":[]})"));
    if (request.path.endsWith(QStringLiteral("/withdraw-tasks")))
        return FakeService::envelope(Json::array());
    // The order has no description and no times, and the invitee below has no nickname, time or
    // material, which shows that these keys are optional.
    if (request.path.endsWith(QStringLiteral("/orders")))
        return FakeService::envelope(pageOf(Json::parse(R"({"order_id":"8","order_no":"N8","price":1,
            "status":"PAID","paid_amount":1,"refund_amount":0,"commission_amount":0.1})")));
    if (request.path.endsWith(QStringLiteral("/invitees")))
        return FakeService::envelope(pageOf(Json::parse(
            R"({"user_id":"7","order_count":1,"order_amount":1,"commission_amount":0.1})")));
    if (request.path.endsWith(QStringLiteral("/candidates")))
        return FakeService::envelope(pageOf(Json::parse(R"({"user_id":"6"})")));
    // What is left among the reads is the list of kols itself.
    if (request.method == "GET")
        return FakeService::envelope(pageOf(kolJson(15, "ENABLED")));
    // Reached by the writes, whose tasks must finish without a failure although this reply carries
    // nothing they could use.
    return FakeService::envelope(Json{{"ignored", true}});
}

// Members are initialised in the order of their declaration, and that order matters: the service
// must exist before its base URL is read, and the client before it is handed to the API service.
// Destruction runs the other way round.
struct RepositoryFixture
{
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    RemoteMarketingRepository repository{std::make_shared<MarketingApiService>(client)};

    RepositoryFixture()
    {
        // Set before a request is made, because sendsEachOperation expects the token in the
        // Authorization header of its requests.
        client.setToken(QStringLiteral("t-marketing"));
        // Covers the four methods with one wildcard under the prefix. Tests that register an exact
        // path afterwards rely on it winning over this wildcard.
        for (const QByteArray method : {"GET", "POST", "PATCH", "DELETE"})
            service.on(method, kPrefix + QStringLiteral("/*"), answerFor);
    }
};

} // namespace

// Both types are used as test data columns, which need a metatype; the macros must stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(std::optional<int>)

class MarketingRepositoryTest : public QObject
{
    Q_OBJECT

private slots:
    // The query and body columns are compared byte for byte, so they fix the order of the keys as
    // well as their values. An empty body column means that the request must carry none.
    void sendsEachOperation_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");

        // An empty nickname and an absent sort field leave their keys out of the query instead of
        // sending them empty.
        QTest::newRow("list bare") << Operation([](MarketingRepository &r) {
            return dropped(r.list(1, 20, QString(), std::nullopt, false));
        }) << QByteArray("GET") << "/kols" << QByteArray("page_no=1&page_size=20") << QByteArray();
        // The direction means nothing without a field, so true must not produce a sort_order on
        // its own.
        QTest::newRow("list ascending without a field") << Operation([](MarketingRepository &r) {
            return dropped(r.list(2, 10, QString(), std::nullopt, true));
        }) << QByteArray("GET") << "/kols" << QByteArray("page_no=2&page_size=10") << QByteArray();
        // With a field set, both sort keys are sent, and false is spelled out as desc.
        QTest::newRow("list by balance, descending") << Operation([](MarketingRepository &r) {
            return dropped(r.list(1, 20, QStringLiteral("ab"), KolSortField::Balance, false));
        }) << QByteArray("GET") << "/kols"
           << QByteArray("page_no=1&page_size=20&nickname=ab&sort_by=balance&sort_order=desc") << QByteArray();
        QTest::newRow("list by rate, ascending") << Operation([](MarketingRepository &r) {
            return dropped(r.list(1, 20, QString(), KolSortField::CommissionRate, true));
        }) << QByteArray("GET") << "/kols"
           << QByteArray("page_no=1&page_size=20&sort_by=commission_rate&sort_order=asc") << QByteArray();
        QTest::newRow("candidates") << Operation([](MarketingRepository &r) {
            return dropped(r.candidates(3, 50, QStringLiteral("x")));
        }) << QByteArray("GET") << "/kols/candidates" << QByteArray("page_no=3&page_size=50&nickname=x")
           << QByteArray();
        // The call names a sort field, so the query holds both sort keys, while the empty nickname
        // is again left out.
        QTest::newRow("invitees by default") << Operation([](MarketingRepository &r) {
            return dropped(r.invitees(id("5"), 1, 10, QString(), InviteeSortField::OrderAmount, false));
        }) << QByteArray("GET") << "/kols/5/invitees"
           << QByteArray("page_no=1&page_size=10&sort_by=order_amount&sort_order=desc") << QByteArray();
        QTest::newRow("invitees by commission") << Operation([](MarketingRepository &r) {
            return dropped(r.invitees(id("5"), 1, 10, QStringLiteral("y"), InviteeSortField::CommissionAmount, true));
        }) << QByteArray("GET") << "/kols/5/invitees"
           << QByteArray("page_no=1&page_size=10&nickname=y&sort_by=commission_amount&sort_order=asc") << QByteArray();
        // The kol's ID comes first in the path and the invitee's second; 5 and 7 differ so that a
        // swap would show.
        QTest::newRow("orders") << Operation([](MarketingRepository &r) {
            return dropped(r.orders(id("5"), id("7"), 2, 10));
        }) << QByteArray("GET") << "/kols/5/invitees/7/orders" << QByteArray("page_no=2&page_size=10") << QByteArray();
        // The ID travels as text and the rate as a number, in line with how the record readers
        // take them.
        QTest::newRow("create") << Operation([](MarketingRepository &r) {
            return r.create(id("42"), 15, password());
        }) << QByteArray("POST") << "/kols" << QByteArray()
           << QByteArray(R"({"user_id":"42","commission_rate":15,"admin_password":"123456"})");
        // The kol was loaded without a rate or status, and the body says so: both expected keys
        // are present with null instead of being left out.
        QTest::newRow("edit a kol without rate or status") << Operation([](MarketingRepository &r) {
            Kol kol = Kol::fromJson(kolJson(nullptr, nullptr));
            return r.edit(std::move(kol), 20, QStringLiteral("DISABLED"), password());
        }) << QByteArray("PATCH") << "/kols/5" << QByteArray()
           << QByteArray(R"({"commission_rate":20,"status":"DISABLED","expected_commission_rate":null,)"
                         R"("expected_status":null,"admin_password":"123456"})");
        // The new rate is 30 and the loaded one 15, so the row shows that the expected keys are
        // filled from the kol and not from the new values.
        QTest::newRow("edit sends the loaded values") << Operation([](MarketingRepository &r) {
            Kol kol = Kol::fromJson(kolJson(15, "ENABLED"));
            return r.edit(std::move(kol), 30, QStringLiteral("ENABLED"), password());
        }) << QByteArray("PATCH") << "/kols/5" << QByteArray()
           << QByteArray(R"({"commission_rate":30,"status":"ENABLED","expected_commission_rate":15,)"
                         R"("expected_status":"ENABLED","admin_password":"123456"})");
        // This DELETE has a body, since the password has to travel with it.
        QTest::newRow("delete") << Operation([](MarketingRepository &r) { return r.remove(id("5"), password()); })
                                << QByteArray("DELETE") << "/kols/5" << QByteArray()
                                << QByteArray(R"({"admin_password":"123456"})");
        // Without a reason the key is left out entirely, unlike the null that edit sends for an
        // unknown value.
        QTest::newRow("approve") << Operation([](MarketingRepository &r) {
            return r.decideWithdrawal(id("9"), true, password(), std::nullopt);
        }) << QByteArray("POST") << "/withdraw-tasks/9/decision" << QByteArray()
           << QByteArray(R"({"approve":true,"admin_password":"123456"})");
        QTest::newRow("reject with a reason") << Operation([](MarketingRepository &r) {
            return r.decideWithdrawal(id("9"), false, password(), QStringLiteral("资料不全"));
        }) << QByteArray("POST") << "/withdraw-tasks/9/decision" << QByteArray()
           << QByteArray(R"({"approve":false,"admin_password":"123456","reason":"资料不全"})");
        QTest::newRow("withdraw requests") << Operation([](MarketingRepository &r) {
            return dropped(r.withdrawRequests(id("5")));
        }) << QByteArray("GET") << "/kols/5/withdraw-tasks" << QByteArray() << QByteArray();
        QTest::newRow("summary") << Operation([](MarketingRepository &r) {
            return dropped(r.withdrawTaskSummary());
        }) << QByteArray("GET") << "/withdraw-tasks/summary" << QByteArray() << QByteArray();
        QTest::newRow("payout detail") << Operation([](MarketingRepository &r) {
            return dropped(r.withdrawalDetail(id("9")));
        }) << QByteArray("GET") << "/withdraw-tasks/9/withdrawal" << QByteArray() << QByteArray();
    }

    // A fresh fixture for the row keeps requests of earlier rows out of the recorded list.
    void sendsEachOperation()
    {
        QFETCH(Operation, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        RepositoryFixture fixture;

        runTask(operation(fixture.repository));

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Exactly one request, so a repeated or additional call would fail the row even if its
        // result were right.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, method);
        QCOMPARE(sent.at(0).path, kPrefix + path);
        QCOMPARE(sent.at(0).rawQuery, query);
        QCOMPARE(sent.at(0).body, body);
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t-marketing"));
    }

    void keywordReachesTheServiceIntact()
    {
        RepositoryFixture fixture;
        // These characters have a meaning in a URL query: + can be read as a space, & and = split
        // the pairs, and # starts the fragment. The space and the non-ASCII character need
        // encoding as well.
        const QString keyword = QStringLiteral("+&=# 小");
        runTask(dropped(fixture.repository.list(1, 20, keyword, KolSortField::Balance, true)));
        runTask(dropped(fixture.repository.candidates(1, 20, keyword)));
        runTask(dropped(fixture.repository.invitees(id("5"), 1, 20, keyword, InviteeSortField::OrderAmount, true)));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 3);
        for (const RecordedRequest &request : sent) {
            // Compares the decoded value, so the test accepts whichever valid encoding the client
            // picks.
            QCOMPARE(request.queryValue(QStringLiteral("nickname")), keyword);
            QCOMPARE(request.queryValue(QStringLiteral("page_no")), QStringLiteral("1"));
        }
        // The tasks ran one after the other, so index 0 is the list request.
        QCOMPARE(sent.at(0).queryValue(QStringLiteral("sort_order")), QStringLiteral("asc"));
    }

    // Follows the default replies of answerFor to the returned values: the balance 10.5 becomes
    // "10.50", pending gives 4, and the empty lists come back empty instead of as failures.
    void readsTheReplies()
    {
        RepositoryFixture fixture;
        const MarketingPage<Kol> kols = runTask(fixture.repository.list(1, 20, QString(), std::nullopt, false));
        QCOMPARE(kols.items.size(), 1);
        QCOMPARE(kols.items.at(0).balance, QStringLiteral("10.50"));
        QCOMPARE(runTask(fixture.repository.withdrawTaskSummary()), 4);
        QVERIFY(runTask(fixture.repository.withdrawRequests(id("5"))).isEmpty());
        QVERIFY(runTask(fixture.repository.withdrawalDetail(id("9"))).screenshotUrls.isEmpty());
    }

    // The data column is the raw JSON placed inside the reply envelope, and the failure column is
    // the full message expected from the reader.
    void refusesRepliesOfTheWrongShape_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("failure");
        // Named once because several rows reuse the same call with different data.
        const Operation summary([](MarketingRepository &r) { return dropped(r.withdrawTaskSummary()); });
        const Operation requests([](MarketingRepository &r) { return dropped(r.withdrawRequests(id("5"))); });
        const Operation list([](MarketingRepository &r) { return dropped(r.list(1, 20, QString(), std::nullopt, false)); });
        const Operation detail([](MarketingRepository &r) { return dropped(r.withdrawalDetail(id("9"))); });
        const QString pending = QStringLiteral("接口字段 pending 必须为整数");

        QTest::newRow("summary without pending") << summary << "/withdraw-tasks/summary" << QByteArray("{}") << pending;
        QTest::newRow("summary pending as text") << summary << "/withdraw-tasks/summary"
                                                 << QByteArray(R"({"pending":"3"})") << pending;
        // 3.0 is refused like the text "3": the count must be an integer by JSON type.
        QTest::newRow("summary pending 3.0") << summary << "/withdraw-tasks/summary"
                                             << QByteArray(R"({"pending":3.0})") << pending;
        QTest::newRow("summary a list") << summary << "/withdraw-tasks/summary" << QByteArray("[]")
                                        << QStringLiteral("接口对象格式不正确");
        QTest::newRow("requests an object") << requests << "/kols/5/withdraw-tasks" << QByteArray("{}")
                                            << QStringLiteral("接口列表格式不正确");
        // A null is not taken for an empty list, so a reply without data cannot look like a kol
        // without requests.
        QTest::newRow("requests null") << requests << "/kols/5/withdraw-tasks" << QByteArray("null")
                                       << QStringLiteral("接口列表格式不正确");
        QTest::newRow("requests with a number") << requests << "/kols/5/withdraw-tasks" << QByteArray("[1]")
                                                << QStringLiteral("接口对象格式不正确");
        QTest::newRow("list null") << list << "/kols" << QByteArray("null") << QStringLiteral("接口对象格式不正确");
        // The kol lacks its other keys too, yet the message is about the ID, so the ID has to be
        // read before a required key such as account_present.
        QTest::newRow("list with a numeric id")
            << list << "/kols"
            << QByteArray(R"({"items":[{"user_id":5}],"total":1,"page_no":1,"page_size":20})")
            << QStringLiteral("后端 ID 必须字符串化");
        QTest::newRow("detail a list") << detail << "/withdraw-tasks/9/withdrawal" << QByteArray("[]")
                                       << QStringLiteral("接口对象格式不正确");
    }

    void refusesRepliesOfTheWrongShape()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, data);
        QFETCH(QString, failure);
        RepositoryFixture fixture;
        // Builds the envelope from text so that the data arrives exactly as the row writes it, for
        // instance {"code":200,"data":{"pending":3.0}}. The exact path must take precedence over
        // the wildcard of the fixture.
        fixture.service.on("GET", kPrefix + path,
                           FakeReply::raw(200, R"({"code":200,"data":)" + data + "}", "application/json"));
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(operation(fixture.repository)).message(), failure);
    }

    // Sends 5000 requests that are alike except for the last one, so the outcome depends on
    // whether the reader gets to the end of the list.
    void hugeListsAreReadWhole()
    {
        RepositoryFixture fixture;
        Json requests = Json::array();
        const Json request = Json::parse(R"({"id":"9","kol_user_id":"5","amount":7,"payment_channel":"BANK",
            "payee_name":"张三","payee_account":"6222","requested_at":"2026-01-02T03:04:05Z"})");
        for (int index = 0; index < 5000; ++index)
            requests.push_back(request);
        // A single unknown status at the very end must refuse the whole reply; a reader that
        // stopped early would return a list instead.
        requests.back()["status"] = "LOST";
        fixture.service.on("GET", kPrefix + QStringLiteral("/kols/5/withdraw-tasks"), FakeService::envelope(requests));
        QCOMPARE(runTaskExpectingFailure<FormatFailure>(fixture.repository.withdrawRequests(id("5"))).message(),
                 QStringLiteral("无效的提现申请状态"));
        // Repairs the same entry with a known status. The reply has to be registered again for the
        // change to reach the client, and the later registration must replace the former.
        requests.back()["status"] = "FAILED";
        fixture.service.on("GET", kPrefix + QStringLiteral("/kols/5/withdraw-tasks"), FakeService::envelope(requests));
        const QList<KolWithdrawRequest> read = runTask(fixture.repository.withdrawRequests(id("5")));
        QCOMPARE(read.size(), 5000);
        // The other entries have no status and read as Pending, so Failed proves that the last
        // entry kept its place.
        QCOMPARE(read.last().status, WithdrawRequestStatus::Failed);
    }

    // The rows break the rule in different ways: too short, six characters with a letter among
    // them, and six full-width digits. The last ones count as digits in Unicode, so the check must
    // be limited to 0 to 9.
    void writesRefuseAMalformedPassword_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::newRow("five digits") << QStringLiteral("12345");
        QTest::newRow("a letter") << QStringLiteral("12a456");
        QTest::newRow("full-width") << QStringLiteral("１２３４５６");
    }

    void writesRefuseAMalformedPassword()
    {
        QFETCH(QString, digits);
        RepositoryFixture fixture;
        // Lists the four writes, create, edit, remove and decideWithdrawal. A new write that takes
        // the password belongs here as well.
        const QList<Operation> writes{
            [digits](MarketingRepository &r) { return r.create(id("42"), 15, AdminPassword(QString(digits))); },
            [digits](MarketingRepository &r) {
                return r.edit(Kol::fromJson(kolJson(15, "ENABLED")), 10, QStringLiteral("ENABLED"),
                              AdminPassword(QString(digits)));
            },
            [digits](MarketingRepository &r) { return r.remove(id("5"), AdminPassword(QString(digits))); },
            [digits](MarketingRepository &r) {
                return r.decideWithdrawal(id("9"), true, AdminPassword(QString(digits)), std::nullopt);
            },
        };
        for (const Operation &write : writes) {
            // The write is called before the helper is entered, so the refusal has to arrive
            // through the returned task; one thrown directly by the call would escape this check.
            const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(write(fixture.repository));
            QCOMPARE(failure.message(), QStringLiteral("请输入6位数字管理员密码"));
            // No reply was received, so there is no HTTP status to report.
            QVERIFY(!failure.status());
        }
        // Checked after the loop, so it covers the four writes at once: the refusal must come
        // before anything is sent.
        QVERIFY(fixture.service.requests().isEmpty());
    }

    // Two messages would give away the password or its field name and must be replaced by a fixed
    // text, with the status dropped. The third is harmless and must come through unchanged with
    // its 409.
    void writesScreenTheirFailures_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::optional<int>>("status");
        QTest::newRow("echoes the digits") << QStringLiteral("密码 123456 错误")
                                           << QStringLiteral("管理员操作请求未确认，请刷新状态后重试")
                                           << std::optional<int>();
        QTest::newRow("names the field") << QStringLiteral("admin_password invalid")
                                         << QStringLiteral("管理员操作请求未确认，请刷新状态后重试")
                                         << std::optional<int>();
        QTest::newRow("another refusal") << QStringLiteral("佣金比例已被修改") << QStringLiteral("佣金比例已被修改")
                                         << std::optional<int>(409);
    }

    void writesScreenTheirFailures()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(std::optional<int>, status);
        RepositoryFixture fixture;
        // The reply repeats the password in its data as well as, in one row, in its message. 409
        // is the HTTP status that the failure reports, while 40901 is passed separately.
        fixture.service.on("PATCH", kPrefix + QStringLiteral("/kols/5"),
                           FakeService::failure(409, 40901, message, Json{{"admin_password", "123456"}}));
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
            fixture.repository.edit(Kol::fromJson(kolJson(15, "ENABLED")), 10, QStringLiteral("ENABLED"), password()));
        QCOMPARE(failure.message(), shown);
        QCOMPARE(failure.status(), status);
        // Holds for the harmless message too: the data of a failed write is dropped even when its
        // text is shown.
        QVERIFY(!failure.data());
    }
};

// Runs without a GUI but with a QCoreApplication, whose event loop the network exchange needs.
QTEST_GUILESS_MAIN(MarketingRepositoryTest)
#include "tst_repository.moc"
