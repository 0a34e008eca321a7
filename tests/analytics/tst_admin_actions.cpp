/*
 * Runs four password-protected administrator calls of the users repository against a fake service
 * and checks the failures they raise. The tests funnel through act(), which turns an action name
 * into a repository call, while pathOf() gives the path that the same name must reach, so the two
 * have to agree on names and ids. Malformed passwords must stop before a request leaves, service
 * failures that mention the password must be replaced, and a deletion counts as done once the
 * reply repeats the deleted id.
 */
#include "analytics/analytics_fixture.h"
#include "analytics/orvik_replies.h"
#include "foundation/api_failure.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::analytics;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

const QString refusedPassword = QStringLiteral("请输入6位数字管理员密码");
const QString unconfirmed = QStringLiteral("管理员操作请求未确认，请刷新状态后重试");
const QString deleteUnconfirmed = QStringLiteral("未能确认删除结果，请刷新用户列表后核对");

// The four administrator actions, by name, with the digits typed.
QCoro::Task<> act(RemoteOrvikUsersRepository *users, QString action, QString digits)
{
    // The coroutine takes its strings by value, so they live in its own frame while a call is
    // suspended; the repository pointer is merely borrowed and must outlive the task. The password
    // is moved into whichever call the branch makes, so it is used once per run.
    AdminPassword password(std::move(digits));
    if (action == QLatin1String("refund")) {
        auto task = users->refundOrder(orvikId("11"), orvikId("501"), std::move(password), std::nullopt);
        co_await std::move(task);
    } else if (action == QLatin1String("preview")) {
        auto task = users->previewRefundRecovery(orvikId("11"), orvikId("501"), std::move(password));
        co_await std::move(task);
    } else if (action == QLatin1String("rerun")) {
        auto task = users->rerunAiTask(orvikId("11"), orvikId("42"), std::move(password));
        co_await std::move(task);
    } else {
        // Every name other than the three above lands here, so a misspelt action in a row would
        // delete instead of failing.
        auto task = users->deleteUser(orvikId("11"), std::move(password));
        co_await std::move(task);
    }
}

// The ids are spelled out again here: user 11, order 501 and task 42 must match those in act(), or
// the prepared reply sits on a path that is not requested.
const char *pathOf(const QString &action)
{
    if (action == QLatin1String("refund"))
        return "/users/11/orders/501/refund";
    if (action == QLatin1String("preview"))
        return "/users/11/orders/501/refund/recovery-preview";
    if (action == QLatin1String("rerun"))
        return "/users/11/ai-tasks/42/rerun";
    return "/users/11/delete";
}

} // namespace

// A slot ending in _data fills the rows, and the slot of the same name runs once per row, with a
// new fixture each time, so no recorded request carries over from one row to the next.
class AdminActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesMalformedPasswordsBeforeSending_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("digits");
        for (const char *action : {"refund", "preview", "rerun", "delete"}) {
            const QByteArray name(action);
            QTest::newRow(name + ": five digits") << QString::fromLatin1(action) << QStringLiteral("12345");
            QTest::newRow(name + ": seven digits") << QString::fromLatin1(action) << QStringLiteral("1234567");
            QTest::newRow(name + ": a letter") << QString::fromLatin1(action) << QStringLiteral("12a456");
            // Six characters long and digits by Unicode's reckoning, so a check by length and
            // QChar::isDigit would let them through; the rule is ASCII digits.
            QTest::newRow(name + ": full-width") << QString::fromLatin1(action) << QStringLiteral("１２３４５６");
        }
        QTest::newRow("refund: Arabic-Indic digits") << QStringLiteral("refund") << QStringLiteral("١٢٣٤٥٦");
        // A pattern closed with $ also matches before a final line break, so this row needs a
        // match against the whole text.
        QTest::newRow("refund: trailing line break") << QStringLiteral("refund") << QStringLiteral("123456\n");
        QTest::newRow("refund: empty") << QStringLiteral("refund") << QString();
    }

    void refusesMalformedPasswordsBeforeSending()
    {
        QFETCH(QString, action);
        QFETCH(QString, digits);
        AnalyticsFixture fixture;
        // With a reply standing ready, a request that did get out would be answered, so the
        // refusal cannot be mistaken for a missing route.
        fixture.answer("POST", QString::fromLatin1(pathOf(action)), refundReceipt());
        const ApiFailure failure =
            runTaskExpectingFailure<ApiFailure>(act(&fixture.repository, action, digits));
        QCOMPARE(failure.message(), refusedPassword);
        // Having neither a status nor the offline mark tells a refusal made locally from an answer
        // of the service and from a broken connection.
        QCOMPARE(failure.status(), std::nullopt);
        QVERIFY(!failure.offline());
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void screensFailuresThatSpeakOfThePassword_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");

        const auto rows = [](const char *action) {
            const QByteArray name(action);
            const QString act = QString::fromLatin1(action);
            // The last column says whether the message must be replaced. That happens when it
            // holds all six typed digits, or "admin" and "password" in either case with nothing or
            // one character between them. A line break or two blanks between the words do not
            // match, and 12345 is one digit short of the password.
            QTest::newRow(name + ": echoes the digits") << act << QStringLiteral("请求体 {\"p\":\"123456\"} 无效") << true;
            QTest::newRow(name + ": names the field") << act << QStringLiteral("admin_password is required") << true;
            QTest::newRow(name + ": words with a blank") << act << QStringLiteral("Admin Password wrong") << true;
            QTest::newRow(name + ": upper case with a dash") << act << QStringLiteral("ADMIN-PASSWORD") << true;
            QTest::newRow(name + ": joined") << act << QStringLiteral("adminpassword") << true;
            QTest::newRow(name + ": across a line") << act << QStringLiteral("admin\npassword") << false;
            QTest::newRow(name + ": two characters apart") << act << QStringLiteral("admin  password") << false;
            QTest::newRow(name + ": five of the digits") << act << QStringLiteral("订单 12345 已退款") << false;
            QTest::newRow(name + ": another failure") << act << QStringLiteral("订单已退款") << false;
        };
        rows("refund");
        rows("delete");
        rows("rerun");
        rows("preview");
    }

    void screensFailuresThatSpeakOfThePassword()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        AnalyticsFixture fixture;
        // The error data quotes the password on purpose, in every row, so even a message that
        // passes unchanged comes with data that must be dropped.
        fixture.answer("POST", QString::fromLatin1(pathOf(action)),
                       FakeService::failure(400, 40001, message, Json::parse(R"({"admin_password":"123456"})")));
        const ApiFailure failure =
            runTaskExpectingFailure<ApiFailure>(act(&fixture.repository, action, QStringLiteral("123456")));
        QCOMPARE(fixture.service.requests().size(), 1);
        // Whatever it says, a failure never hands on the service's data,
        // which may quote the request.
        QVERIFY(!failure.data());
        QVERIFY(!failure.offline());
        // A replaced failure loses its status and code along with its text; one that passes keeps
        // 400, 40001 and the service's own words.
        if (replaced) {
            QCOMPARE(failure.message(), unconfirmed);
            QCOMPARE(failure.status(), std::nullopt);
            QCOMPARE(failure.code(), std::nullopt);
        } else {
            QCOMPARE(failure.message(), message);
            QCOMPARE(failure.status(), std::optional<int>(400));
            QCOMPARE(failure.code(), std::optional<qint64>(40001));
        }
    }

    void anUnreachableServiceStaysOffline()
    {
        AnalyticsFixture fixture;
        // Closed before the call, so the request cannot be sent. The failure must keep its offline
        // mark and network message rather than turn into the "unconfirmed" text.
        fixture.client.close();
        const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(
            act(&fixture.repository, QStringLiteral("refund"), QStringLiteral("123456")));
        QVERIFY(failure.offline());
        QCOMPARE(failure.message(), QStringLiteral("无法连接服务，请检查网络和后端地址"));
    }

    void deletionIsConfirmedOnlyByTheSameId_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // An empty message stands for success. The id must be the text "11" exactly: the number
        // 11, a trailing blank or a null all leave the deletion unconfirmed.
        QTest::newRow("same id as text") << QByteArray(R"({"id":"11"})") << QString();
        QTest::newRow("same id as a number") << QByteArray(R"({"id":11})") << deleteUnconfirmed;
        QTest::newRow("another id") << QByteArray(R"({"id":"12"})") << deleteUnconfirmed;
        QTest::newRow("id with a blank") << QByteArray(R"({"id":"11 "})") << deleteUnconfirmed;
        QTest::newRow("no id") << QByteArray(R"({"deleted":true})") << deleteUnconfirmed;
        QTest::newRow("id null") << QByteArray(R"({"id":null})") << deleteUnconfirmed;
        // A list fails earlier, at the check for an object, and so brings a different message from
        // the id rows.
        QTest::newRow("not an object") << QByteArray(R"(["11"])") << QStringLiteral("接口对象格式不正确");
    }

    void deletionIsConfirmedOnlyByTheSameId()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        AnalyticsFixture fixture;
        fixture.answer("POST", QStringLiteral("/users/11/delete"), Json::parse(reply.toStdString()));
        auto task = act(&fixture.repository, QStringLiteral("delete"), QStringLiteral("123456"));
        if (message.isEmpty()) {
            // A failure would be thrown out of runTask and fail the row, so returning normally is
            // the whole check.
            runTask(std::move(task));
            return;
        }
        try {
            runTask(std::move(task));
            QFAIL("the deletion was taken as confirmed");
        } catch (const Failure &failure) {
            QCOMPARE(failure.message(), message);
            // The shape failure need not be an ApiFailure, so status and offline are compared only
            // where the type has them. The service did answer, hence not offline.
            if (const auto *api = dynamic_cast<const ApiFailure *>(&failure)) {
                QCOMPARE(api->status(), std::nullopt);
                QVERIFY(!api->offline());
            }
        }
    }
};

// No widgets are used, so a main without a GUI application is enough. The .moc include below is
// needed because the Q_OBJECT class lives in a .cpp.
QTEST_GUILESS_MAIN(AdminActionsTest)
#include "tst_admin_actions.moc"
