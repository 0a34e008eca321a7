#include "foundation/admin_action_guard.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

using namespace quorvine::foundation;
using namespace quorvine::testing;

Q_DECLARE_METATYPE(AdminActionGuard::BodyBuilder)

namespace {

const QString kPath = QStringLiteral("/orders/7/refund");

//! The two ways the subsystems word their actions: the users area drops the
//! status of a replaced failure, the configuration writes keep it.
AdminActionTexts usersTexts()
{
    return {QStringLiteral("请输入6位数字管理员密码"), QStringLiteral("管理员操作请求未确认，请刷新状态后重试"), false};
}

AdminActionTexts configurationTexts()
{
    return {QStringLiteral("管理员密码格式无效"), QStringLiteral("修改未完成，请刷新后再操作"), true};
}

Json passwordOnly(Json password)
{
    Json body = Json::object();
    body["admin_password"] = std::move(password);
    return body;
}

//! The password last, behind the caller's own keys.
Json passwordLast(Json password)
{
    Json body = Json::object();
    body["configuration"] = Json::object();
    body["admin_password"] = std::move(password);
    return body;
}

QCoro::Task<std::optional<Json>> send(const AdminActionGuard &guard, QString method, QString password,
                                      AdminActionGuard::BodyBuilder build)
{
    AdminPassword taken(password);
    auto reply = guard.send(std::move(method), kPath, std::move(taken), std::move(build));
    co_return co_await std::move(reply);
}

//! The ApiFailure the awaited action failed with.
ApiFailure failureOf(QCoro::Task<std::optional<Json>> task)
{
    try {
        runTask(std::move(task));
    } catch (const ApiFailure &failure) {
        return failure;
    }
    throw std::runtime_error("the administrator action did not fail with an ApiFailure");
}

} // namespace

class AdminActionGuardTest : public QObject
{
    Q_OBJECT

private slots:
    void malformedPasswordSendsNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("five digits") << QStringLiteral("12345");
        QTest::newRow("seven digits") << QStringLiteral("1234567");
        QTest::newRow("a letter among six") << QStringLiteral("12a456");
        QTest::newRow("full-width digits") << QStringLiteral("１２３４５６");
        QTest::newRow("line feed last") << QStringLiteral("12345\n");
        QTest::newRow("empty") << QString();
    }

    void malformedPasswordSendsNothing()
    {
        QFETCH(QString, password);
        FakeService service;
        HttpApiClient client(service.baseUrl());
        service.on("POST", QStringLiteral("/api") + kPath, FakeService::envelope());
        for (const AdminActionTexts &texts : {usersTexts(), configurationTexts()}) {
            const AdminActionGuard guard(client, texts);
            const ApiFailure failure = failureOf(send(guard, QStringLiteral("POST"), password, passwordOnly));
            QCOMPARE(failure.message(), texts.invalidPassword);
            QVERIFY(!failure.status());
            QVERIFY(!failure.code());
            QVERIFY(!failure.offline());
        }
        QVERIFY(service.requests().isEmpty());
    }

    void sendsTheCallersBody_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<AdminActionGuard::BodyBuilder>("build");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("password only") << QStringLiteral("POST") << AdminActionGuard::BodyBuilder(passwordOnly)
                                       << QByteArray(R"({"admin_password":"024680"})");
        QTest::newRow("password first, then the batch")
            << QStringLiteral("POST") << AdminActionGuard::BodyBuilder([](Json password) {
                   Json body = passwordOnly(std::move(password));
                   body["recovery_batch_id"] = "b-1";
                   return body;
               })
            << QByteArray(R"({"admin_password":"024680","recovery_batch_id":"b-1"})");
        QTest::newRow("password last") << QStringLiteral("PATCH") << AdminActionGuard::BodyBuilder(passwordLast)
                                       << QByteArray(R"({"configuration":{},"admin_password":"024680"})");
        QTest::newRow("delete with a body") << QStringLiteral("DELETE")
                                            << AdminActionGuard::BodyBuilder(passwordOnly)
                                            << QByteArray(R"({"admin_password":"024680"})");
    }

    void sendsTheCallersBody()
    {
        QFETCH(QString, method);
        QFETCH(AdminActionGuard::BodyBuilder, build);
        QFETCH(QByteArray, body);
        FakeService service;
        HttpApiClient client(service.baseUrl());
        const Json data = Json::parse(R"({"id":"7","items":[1,2]})");
        service.on(method.toLatin1(), QStringLiteral("/api") + kPath, FakeService::envelope(data));
        const AdminActionGuard guard(client, usersTexts());

        const std::optional<Json> answer = runTask(send(guard, method, QStringLiteral("024680"), build));
        QVERIFY(answer);
        QCOMPARE(answer->dump(), data.dump());
        const QList<RecordedRequest> sent = service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).method, method.toLatin1());
        QCOMPARE(sent.at(0).target, (QStringLiteral("/api") + kPath).toLatin1());
        QCOMPARE(sent.at(0).body, body);
    }

    void answersNoneForNullData()
    {
        FakeService service;
        HttpApiClient client(service.baseUrl());
        service.on("POST", QStringLiteral("/api") + kPath, FakeService::envelope(nullptr));
        const AdminActionGuard guard(client, usersTexts());
        QVERIFY(!runTask(send(guard, QStringLiteral("POST"), QStringLiteral("123456"), passwordOnly)));
    }

    void screensFailures_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("quotes the digits") << QStringLiteral("请求体 {\"admin_password\":\"135790\"} 无效") << true;
        QTest::newRow("digits inside a number") << QStringLiteral("订单 81357904 已退款") << true;
        QTest::newRow("field name") << QStringLiteral("admin_password 不正确") << true;
        QTest::newRow("words with a blank") << QStringLiteral("Admin Password wrong") << true;
        QTest::newRow("upper case with a hyphen") << QStringLiteral("ADMIN-PASSWORD") << true;
        QTest::newRow("joined") << QStringLiteral("adminpassword") << true;
        QTest::newRow("inside other text") << QStringLiteral("校验失败:superadmin.passwords") << true;
        QTest::newRow("line feed between") << QStringLiteral("admin\npassword") << false;
        QTest::newRow("carriage return between") << QStringLiteral("admin\rpassword") << false;
        QTest::newRow("line separator between") << QStringLiteral("admin\u2028password") << false;
        QTest::newRow("two characters between") << QStringLiteral("admin  password") << false;
        QTest::newRow("five of the digits") << QStringLiteral("编号 13579 不存在") << false;
        QTest::newRow("full-width digits") << QStringLiteral("编号 １３５７９０") << false;
        QTest::newRow("another refusal") << QStringLiteral("余额不足") << false;
    }

    void screensFailures()
    {
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        FakeService service;
        HttpApiClient client(service.baseUrl());
        // The data echoes the request: it must never travel on.
        const Json echoed = Json::parse(R"({"admin_password":"135790"})");
        service.on("POST", QStringLiteral("/api") + kPath, FakeService::failure(400, 40001, message, echoed));

        for (const AdminActionTexts &texts : {usersTexts(), configurationTexts()}) {
            const AdminActionGuard guard(client, texts);
            const ApiFailure failure =
                failureOf(send(guard, QStringLiteral("POST"), QStringLiteral("135790"), passwordOnly));
            QVERIFY(!failure.data());
            QVERIFY(!failure.offline());
            if (replaced) {
                QCOMPARE(failure.message(), texts.unconfirmed);
                QCOMPARE(failure.status(), texts.keepStatus ? std::optional<int>(400) : std::nullopt);
                QVERIFY(!failure.code());
            } else {
                QCOMPARE(failure.message(), message);
                QCOMPARE(failure.status(), std::optional<int>(400));
                QCOMPARE(failure.code(), std::optional<qint64>(40001));
            }
        }
    }

    void screensFieldFailures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("digits in a later field") << QStringLiteral("reason") << QStringLiteral("含有 135790") << true;
        QTest::newRow("field name in a message") << QStringLiteral("reason")
                                                 << QStringLiteral("Admin password required") << true;
        QTest::newRow("the password field") << QStringLiteral("admin_password") << QStringLiteral("不正确") << true;
        QTest::newRow("other fields") << QStringLiteral("reason") << QStringLiteral("请填写原因") << false;
    }

    void screensFieldFailures()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        QFETCH(bool, replaced);
        const AdminPassword password(QStringLiteral("135790"));
        const FieldFailures fields({{QStringLiteral("amount"), QStringLiteral("金额无效")}, {field, message}});

        for (const AdminActionTexts &texts : {usersTexts(), configurationTexts()}) {
            try {
                std::rethrow_exception(AdminActionGuard::screen(std::make_exception_ptr(fields), password, texts));
            } catch (const FieldFailures &kept) {
                QVERIFY(!replaced);
                QCOMPARE(kept.fields(), fields.fields());
                QCOMPARE(kept.message(), QStringLiteral("金额无效"));
            } catch (const ApiFailure &failure) {
                QVERIFY(replaced);
                QCOMPARE(failure.message(), texts.unconfirmed);
                QVERIFY(!failure.status());
                QVERIFY(!failure.data());
            }
        }
    }

    void otherFailuresPassOn()
    {
        const AdminPassword password(QStringLiteral("135790"));
        const AdminActionTexts texts = usersTexts();

        ApiFailure::Details details;
        details.offline = true;
        details.data = Json::object();
        try {
            const auto offline =
                std::make_exception_ptr(ApiFailure(QStringLiteral("无法连接服务，请检查网络和后端地址"), details));
            std::rethrow_exception(AdminActionGuard::screen(offline, password, texts));
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), QStringLiteral("无法连接服务，请检查网络和后端地址"));
            QVERIFY(failure.offline());
            QVERIFY(!failure.data());
        }

        // A reply the caller could not read keeps its own kind.
        const auto format = std::make_exception_ptr(FormatFailure(QStringLiteral("接口对象格式不正确")));
        QVERIFY(AdminActionGuard::screen(format, password, texts) == format);

        // A failure of another kind is screened by its operator text.
        try {
            const auto state = std::make_exception_ptr(StateFailure(QStringLiteral("admin password 已过期")));
            std::rethrow_exception(AdminActionGuard::screen(state, password, texts));
        } catch (const ApiFailure &failure) {
            QCOMPARE(failure.message(), texts.unconfirmed);
        }
    }
};

QTEST_GUILESS_MAIN(AdminActionGuardTest)
#include "tst_admin_action_guard.moc"
