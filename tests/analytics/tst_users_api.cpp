/*
 * Runs repository operations against a fake service and checks both directions: the request that
 * goes out and the value or failure that comes back. operations() maps a name to a small coroutine
 * that makes one call and turns its result into text, so the table-driven slots can share a single
 * body for unrelated result types. A slot creates its fixture, registers the reply, runs the
 * coroutine to its end and only then looks at the recorded requests. The failure slots tell
 * malformed replies apart from errors reported by the service itself.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/orvik_replies.h"
#include "analytics/record_reading.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/failure_message.h"
#include "support/request_checks.h"
#include "support/task_runner.h"

#include <QHash>
#include <QStringList>
#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// The default digits are the ones the expected request bodies contain, so the two must change
// together.
AdminPassword password(const char *digits = "123456")
{
    return AdminPassword(QString::fromUtf8(digits));
}

// Reduces a list to one comparable text, in list order, so a wrong order fails as well as a wrong
// item. An empty list gives an empty text.
template<typename T, typename IdOf>
QString idsOf(const QList<T> &items, IdOf idOf)
{
    QStringList ids;
    for (const T &item : items)
        ids << idOf(item);
    return ids.join(QLatin1Char(','));
}

// Stands for the result where only the request matters. Reaching it still proves that the reply
// was read without an exception.
const QString done = QStringLiteral("done");

// Each operation runs through the repository and answers its result as text.
using Operation = QCoro::Task<QString> (*)(RemoteOrvikUsersRepository *);

// The lambdas capture nothing, which lets them convert to plain function pointers and leaves no
// closure that would have to outlive a suspended coroutine. What they need comes in as the
// repository pointer, so the fixture has to live until the task has finished.
const QHash<QString, Operation> &operations()
{
    // Built on the first call and shared by the slots afterwards; being const, it cannot carry
    // changes from one test to another.
    static const QHash<QString, Operation> table = {
        {"users unfiltered",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             OrvikUsersQuery query;
             // A QCoro task starts running at the call, not at the co_await. Awaiting it then
             // yields the result or rethrows its exception.
             auto task = users->users(query);
             const UsersPage page = co_await std::move(task);
             // Joins the ids and the total, as in 11,12|42. The total comes from the reply, not
             // from the number of items on the page.
             co_return idsOf(page.items, [](const OrvikUser &u) { return u.id.value(); }) + QLatin1Char('|')
                 + QString::number(page.total);
         }},
        {"users filtered",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             // Filled by position: page, page size, nickname, SKU code, KOL filter, ascending. The
             // nickname is made of characters that have a meaning in a query string.
             OrvikUsersQuery query{3, 50, QStringLiteral("a+b&c=d# e"), QStringLiteral("A1"), false, true};
             auto task = users->users(query);
             co_await std::move(task);
             co_return done;
         }},
        {"users of kols descending",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             OrvikUsersQuery query;
             query.isKol = true;
             // Left unset, as in the unfiltered query, the direction is not sent at all; false
             // asks for descending order.
             query.ascending = false;
             auto task = users->users(query);
             co_await std::move(task);
             co_return done;
         }},
        {"overview",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->overview();
             const UsersOverview overview = co_await std::move(task);
             // A missing count would read -1, which cannot be mistaken for a real zero.
             co_return QString::number(overview.totalUsers.value_or(-1));
         }},
        {"paymentSkus",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->paymentSkus();
             const QList<PaymentSku> skus = co_await std::move(task);
             co_return idsOf(skus, [](const PaymentSku &s) { return s.code; });
         }},
        {"detail",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->detail(orvikId("11"));
             const OrvikUserDetail detail = co_await std::move(task);
             co_return detail.user.id.value();
         }},
        {"paymentOrders",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             // Takes only a page number; the expected request shows a fixed page size of 100.
             // invitees() takes both.
             auto task = users->paymentOrders(orvikId("11"), 2);
             const UserOrdersPage page = co_await std::move(task);
             co_return idsOf(page.items, [](const UserOrder &o) { return o.id.value(); });
         }},
        {"invitees",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->invitees(orvikId("11"), 2, 20);
             const UserRecords<UserInvitee> page = co_await std::move(task);
             co_return idsOf(page.items, [](const UserInvitee &i) { return i.nickname; });
         }},
        {"refundOrder",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             // Without a batch id, the body must leave the field out; the next entry passes one.
             auto task = users->refundOrder(orvikId("11"), orvikId("501"), password(), std::nullopt);
             const OrvikOrderRefund refund = co_await std::move(task);
             co_return refund.refundNo;
         }},
        {"refundOrder of a batch",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->refundOrder(orvikId("11"), orvikId("501"), password(), QStringLiteral("B-1"));
             const OrvikOrderRefund refund = co_await std::move(task);
             co_return refund.refundNo;
         }},
        {"previewRefundRecovery",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             // Answers a batch id, B-1 in these tests, the same one that the batch refund sends as
             // recovery_batch_id.
             auto task = users->previewRefundRecovery(orvikId("11"), orvikId("501"), password());
             const OrvikRefundRecoveryPreview preview = co_await std::move(task);
             co_return preview.batchId;
         }},
        {"deleteUser",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->deleteUser(orvikId("11"), password());
             // There is no value to compare, so the outcome is simply that awaiting does not
             // throw.
             co_await std::move(task);
             co_return done;
         }},
        {"aiAvatars",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->aiAvatars(orvikId("11"), 1);
             const OrvikAiAvatarsPage page = co_await std::move(task);
             co_return idsOf(page.data, [](const OrvikAiAvatar &a) { return a.id.value(); });
         }},
        {"aiAvatarDetail",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->aiAvatarDetail(orvikId("11"), orvikId("31"));
             const OrvikAiAvatarDetail detail = co_await std::move(task);
             co_return detail.avatar.id.value();
         }},
        {"latestAiAvatar",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->latestAiAvatar(orvikId("11"));
             const std::optional<OrvikAiAvatarDetail> detail = co_await std::move(task);
             // The user may have no analysis yet, which is a valid answer here and not a failure.
             co_return detail ? detail->avatar.id.value() : QStringLiteral("none");
         }},
        {"aiTaskHistory",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->aiTaskHistory(orvikId("11"), orvikId("31"), orvikId("41"));
             const OrvikAiTaskHistory history = co_await std::move(task);
             co_return idsOf(history.records, [](const OrvikAiTask &t) { return t.id.value(); });
         }},
        {"aiTaskContent",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->aiTaskContent(orvikId("11"), orvikId("31"), orvikId("41"));
             const OrvikAiTaskContent content = co_await std::move(task);
             // The output is optional; a missing one becomes an empty text and so fails against
             // the expected one.
             co_return content.output.value_or(QString());
         }},
        {"rerunAiTask",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->rerunAiTask(orvikId("11"), orvikId("42"), password());
             const OrvikAiRerunResult rerun = co_await std::move(task);
             // The rerun answers the id of another task: 42 is rerun and 44 comes back.
             co_return rerun.taskId.value();
         }},
        {"missingAiContentUsers",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->missingAiContentUsers();
             const qint64 count = co_await std::move(task);
             co_return QString::number(count);
         }},
        {"aiBalances",
         [](RemoteOrvikUsersRepository *users) -> QCoro::Task<QString> {
             auto task = users->aiBalances();
             const QList<OrvikAiBalance> balances = co_await std::move(task);
             co_return idsOf(balances, [](const OrvikAiBalance &b) { return b.code; });
         }},
    };
    return table;
}

} // namespace

// Holds no fixture of its own. Each slot makes a new one, so replies and recorded requests cannot
// leak from one row into the next.
class UsersApiTest : public QObject
{
    Q_OBJECT

private slots:
    // path is where the fake service answers, target is what must have been requested, including
    // the query. Both are written without the common prefix, which row adds to the target.
    void sendsEachOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("result");

        // The operation name serves twice, as the row's label and as the key into operations(), so
        // the two spellings have to agree. The reply travels as JSON text and is parsed again in
        // the test.
        const auto row = [](const char *operation, const char *path, const Json &reply, const char *method,
                            const char *target, const QByteArray &body, const QString &result) {
            QTest::newRow(operation) << QString::fromLatin1(operation) << QByteArray(path)
                                     << QByteArray::fromStdString(reply.dump()) << QByteArray(method)
                                     << QByteArray("/api/data-analysis/orvik") + target << body << result;
        };
        // Hides the password() helper inside this function. The text is the exact body expected
        // from an operation that sends nothing but the password.
        const QByteArray password = R"({"admin_password":"123456"})";
        // The total of 42 differs from the two items on purpose of the result text, which would
        // show a mix-up of the two.
        const Json users = orvikPage(Json::array({orvikUser("11"), orvikUser("12")}), 42);

        // The defaults are page 1 with 30 users. Filters that are not set must be missing from the
        // query instead of being sent empty.
        row("users unfiltered", "/users", users, "GET", "/users?page_no=1&page_size=30", noBody,
            QStringLiteral("11,12|42"));
        // Unescaped, & would end the value, # would start a fragment and + would read as a space.
        // So + becomes %2B, & becomes %26, = becomes %3D, # becomes %23, and the space becomes +.
        // is_kol=false must also be sent, since leaving it out would mean no filter.
        row("users filtered", "/users", users, "GET",
            "/users?page_no=3&page_size=50&nickname=a%2Bb%26c%3Dd%23+e&payment_sku_code=A1&is_kol=false"
            "&sort_order=asc",
            noBody, done);
        row("users of kols descending", "/users", users, "GET",
            "/users?page_no=1&page_size=30&is_kol=true&sort_order=desc", noBody, done);
        row("overview", "/overview", usersOverview(), "GET", "/overview", noBody, QStringLiteral("120"));
        // The SKUs come as a bare list, without the page object that wraps users, orders and
        // invitees.
        row("paymentSkus", "/payment-skus", Json::array({paymentSku("A1"), paymentSku("Y", "年卡")}), "GET",
            "/payment-skus", noBody, QStringLiteral("A1,Y"));
        row("detail", "/users/11", userDetail(), "GET", "/users/11", noBody, QStringLiteral("11"));
        row("paymentOrders", "/users/11/orders", orvikPage(Json::array({recordOrder("501"), recordOrder("502")}), 2),
            "GET", "/users/11/orders?page_no=2&page_size=100", noBody, QStringLiteral("501,502"));
        row("invitees", "/users/11/invitees", orvikPage(Json::array({invitee()}), 1), "GET",
            "/users/11/invitees?page_no=2&page_size=20", noBody, QStringLiteral("小红"));
        // Operations that change something go out as POST, with the password in the body and not
        // in the URL, which is more likely to be logged.
        row("refundOrder", "/users/11/orders/501/refund", refundReceipt(), "POST", "/users/11/orders/501/refund",
            password, QStringLiteral("R1"));
        row("refundOrder of a batch", "/users/11/orders/501/refund", refundReceipt(), "POST",
            "/users/11/orders/501/refund", R"({"admin_password":"123456","recovery_batch_id":"B-1"})",
            QStringLiteral("R1"));
        // Although it only previews, this is a POST too, because it has to carry the password.
        row("previewRefundRecovery", "/users/11/orders/501/refund/recovery-preview", recoveryPreview(), "POST",
            "/users/11/orders/501/refund/recovery-preview", password, QStringLiteral("B-1"));
        // The reply has content, but the operation passes none of it on.
        row("deleteUser", "/users/11/delete", Json::parse(R"({"id":"11"})"), "POST", "/users/11/delete", password,
            done);
        row("aiAvatars", "/users/11/ai-avatars", orvikPage(Json::array({aiAvatar("31")}), 1, 1, 100), "GET",
            "/users/11/ai-avatars?page_no=1&page_size=100", noBody, QStringLiteral("31"));
        row("aiAvatarDetail", "/users/11/ai-avatars/31", aiAvatarDetail(), "GET", "/users/11/ai-avatars/31", noBody,
            QStringLiteral("31"));
        // Here latest stands where an avatar's id would, and the reply has the same form as that
        // of aiAvatarDetail.
        row("latestAiAvatar", "/users/11/ai-avatars/latest", aiAvatarDetail(), "GET", "/users/11/ai-avatars/latest",
            noBody, QStringLiteral("31"));
        // The path nests user, avatar and task. Their ids are 11, 31 and 41, all different, so
        // swapped arguments would show up in the target.
        row("aiTaskHistory", "/users/11/ai-avatars/31/ai-tasks/41/history", aiTaskHistory(), "GET",
            "/users/11/ai-avatars/31/ai-tasks/41/history", noBody, QStringLiteral("41,43"));
        row("aiTaskContent", "/users/11/ai-avatars/31/ai-tasks/41/content", aiTaskContent(), "GET",
            "/users/11/ai-avatars/31/ai-tasks/41/content", noBody, QStringLiteral("结论"));
        // The rerun names only the user and the task, unlike history and content, whose paths
        // include the avatar.
        row("rerunAiTask", "/users/11/ai-tasks/42/rerun", aiRerunResult(), "POST", "/users/11/ai-tasks/42/rerun",
            password, QStringLiteral("44"));
        // The count is for all users, so the path has no user id; the number is read from the
        // field missing_users.
        row("missingAiContentUsers", "/users/ai-content-summary", Json::parse(R"({"missing_users":7})"), "GET",
            "/users/ai-content-summary", noBody, QStringLiteral("7"));
        row("aiBalances", "/ai-balances", aiBalances(), "GET", "/ai-balances", noBody,
            QStringLiteral("OPENAI,ZHIPU"));
    }

    void sendsEachOperation()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);

        // value() on a missing key would give a null function pointer, and calling that would
        // crash the test run. A misspelled row fails here instead.
        QVERIFY(operations().contains(operation));
        AnalyticsFixture fixture;
        // The reply has to be registered before the task runs, as the request goes out during
        // runTask().
        fixture.answer(method, QString::fromLatin1(path), Json::parse(reply.toStdString()));
        QCOMPARE(runTask(operations().value(operation)(&fixture.repository)), result);

        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        // One operation must cost exactly one request: no retry and no extra lookup. The check
        // also guards at(0) below.
        QCOMPARE(sent.size(), 1);
        compareRequest(sent.at(0), method, target, body);
        // The session's token has to accompany each operation, reads included.
        QCOMPARE(sent.at(0).header("Authorization"), QByteArray("Bearer t-analytics"));
    }

    // There are two ways to say that no analysis exists: data that is null, and an envelope built
    // without data. Both must give an empty optional instead of a failure.
    void latestAnalysisMayBeNone()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11/ai-avatars/latest"), Json(nullptr));
        QCOMPARE(runTask(operations().value("latestAiAvatar")(&fixture.repository)), QStringLiteral("none"));
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users/11/ai-avatars/latest")),
                           FakeService::envelope());
        QCOMPARE(runTask(operations().value("latestAiAvatar")(&fixture.repository)), QStringLiteral("none"));
    }

    // Calls the API layer directly, below the repository, whose own reading turns balances into
    // typed values.
    void balancesDataGoesToTheReaderUntouched()
    {
        AnalyticsFixture fixture;
        // Unknown fields, a fraction and a null must all come through; dropping or converting one
        // would break the comparison.
        const Json data = Json::parse(R"({"items":[],"extra":[1,2.5,null]})");
        fixture.answer("GET", QStringLiteral("/ai-balances"), data);
        QVERIFY(runTask(fixture.api->aiBalances()) == data);
        // A bare list passes here, although a null reply fails through the repository: the shape
        // is judged by the reader, not by this layer.
        fixture.answer("GET", QStringLiteral("/ai-balances"), Json::array());
        QVERIFY(runTask(fixture.api->aiBalances()) == Json::array());
    }

    // Each reply is valid JSON with the wrong structure, so it gets through the decoder and must
    // be refused when the fields are read.
    void failsOnRepliesOfTheWrongShape_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");

        const auto row = [](const char *name, const char *operation, const char *method, const char *path,
                            const QByteArray &reply, const char *message) {
            QTest::newRow(name) << QString::fromLatin1(operation) << QByteArray(method) << QByteArray(path) << reply
                                << QString::fromUtf8(message);
        };
        // The message for a value that should have been an object; several rows share it.
        const char *object = "接口对象格式不正确";
        row("users: a list", "users unfiltered", "GET", "/users", "[]", object);
        row("users: null", "users unfiltered", "GET", "/users", "null", object);
        row("skus: an object", "paymentSkus", "GET", "/payment-skus", "{}", "接口列表格式不正确");
        // The list itself is fine, but its element is not an object, so the failure is the object
        // message and not the list one.
        row("skus: a number inside", "paymentSkus", "GET", "/payment-skus", "[1]", object);
        // Asked for by id, an analysis must exist, so null is an error here; latestAiAvatar
        // accepts it.
        row("avatar detail: null", "aiAvatarDetail", "GET", "/users/11/ai-avatars/31", "null", object);
        // Only null or missing data means none. Another shape still fails, even an empty list.
        row("latest avatar: a list", "latestAiAvatar", "GET", "/users/11/ai-avatars/latest", "[]", object);
        row("refund: null", "refundOrder", "POST", "/users/11/orders/501/refund", "null", object);
        // A number in quotes is not converted. The message names the field, which helps to find
        // the fault in the reply.
        row("summary: a text count", "missingAiContentUsers", "GET", "/users/ai-content-summary",
            R"({"missing_users":"7"})", "接口字段 missing_users 必须为整数");
        row("balances: null", "aiBalances", "GET", "/ai-balances", "null", object);
        // 1e300 is a valid JSON number and fits a double, but int64 ends near 9.2e18. Casting such
        // a double to an integer is undefined in C++, so the range must be checked first.
        row("age beyond int64", "users unfiltered", "GET", "/users",
            textOf(orvikPage(Json::array({with(orvikUser(), "age", 1e300)}), 1)), "无效的数值字段 age");
    }

    void failsOnRepliesOfTheWrongShape()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        AnalyticsFixture fixture;
        fixture.answer(method, QString::fromLatin1(path), Json::parse(reply.toStdString()));
        // Expects this exact kind of failure, which sets unreadable replies apart from the
        // ApiFailure of a refusing service.
        const FormatFailure failure =
            runTaskExpectingFailure<FormatFailure>(operations().value(operation)(&fixture.repository));
        QCOMPARE(failure.message(), message);
        // The failure itself keeps the technical detail, while the text meant for users only tells
        // them to contact an administrator.
        QCOMPARE(failureMessage(failure), QStringLiteral("请联系管理员"));
    }

    // 1e400 is above the largest double, about 1.8e308, so a Json value cannot hold it and the
    // reply has to be put together as text.
    void aNumberBeyondDoublesFailsInTheDecoder()
    {
        AnalyticsFixture fixture;
        QByteArray users = textOf(orvikPage(Json::array({orvikUser()}), 1));
        // Relies on the exact compact text of the sample user. If its age changed, nothing would
        // be replaced, the reply would be read and QFAIL below would report it.
        users.replace("\"age\":30", "\"age\":1e400");
        // Sent raw, with the envelope written by hand, because parsing the text on the way would
        // already fail on the number.
        fixture.service.on("GET", AnalyticsFixture::route(QStringLiteral("/users")),
                           FakeReply::raw(200, R"({"code":200,"message":"ok","data":)" + users + "}",
                                          "application/json"));
        // The catch takes any standard exception, as the test fixes only that reading fails and
        // what the user is told, not the type thrown by the decoder.
        try {
            runTask(operations().value("users unfiltered")(&fixture.repository));
            QFAIL("the reply was read");
        } catch (const std::exception &failure) {
            QCOMPARE(failureMessage(failure), QStringLiteral("请联系管理员"));
        }
    }

    // A refusal by the service must reach the caller whole: message, HTTP status, service code and
    // data.
    void passesServiceFailuresUnchanged()
    {
        AnalyticsFixture fixture;
        fixture.answer("GET", QStringLiteral("/users/11"),
                       FakeService::failure(404, 40401, QStringLiteral("用户不存在"), Json::parse(R"({"id":"11"})")));
        const ApiFailure failure =
            runTaskExpectingFailure<ApiFailure>(operations().value("detail")(&fixture.repository));
        // Here the service's own wording is kept, unlike the fixed texts that malformed replies
        // produce.
        QCOMPARE(failure.message(), QStringLiteral("用户不存在"));
        QCOMPARE(failure.status(), std::optional<int>(404));
        // The service's code, 40401, is a different number from the HTTP status, 404, and both
        // must survive.
        QCOMPARE(failure.code(), std::optional<qint64>(40401));
        // The data of a failed reply is kept as well, so a caller can still see which record it
        // concerned.
        QVERIFY(failure.data() == std::optional<Json>(Json::parse(R"({"id":"11"})")));
    }
};

// Needs an event loop for the tasks but no screen, so a core application will do.
QTEST_GUILESS_MAIN(UsersApiTest)
#include "tst_users_api.moc"
