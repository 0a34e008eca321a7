#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "foundation/network/http_transport.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QTest>

#include <memory>

using namespace quorvine::foundation;
using namespace quorvine::testing;
using namespace std::chrono_literals;

namespace {

//! The product's own limits: far beyond any round trip to the local fake
//! service, however loaded the machine. Only the tests of a limit shorten it,
//! and only where a late answer can merely make the failure they expect later.
HttpApiClientOptions roomyTimeouts()
{
    return HttpApiClientOptions{};
}

QString dumped(const std::optional<Json> &value)
{
    return value ? QString::fromStdString(value->dump()) : QStringLiteral("<none>");
}

QCoro::Task<> discard(QCoro::Task<std::optional<Json>> task)
{
    co_await std::move(task);
}

//! Awaits `first`; when it fails, sends one more request through `client`
//! and answers how that one ended.
QCoro::Task<QString> requestAgainAfterFailure(HttpApiClient *client, QCoro::Task<> first)
{
    try {
        co_await std::move(first);
        co_return QStringLiteral("first succeeded");
    } catch (const ApiFailure &) {
    }
    auto again = client->request(QStringLiteral("GET"), QStringLiteral("/me/context"));
    try {
        co_await std::move(again);
        co_return QStringLiteral("answered");
    } catch (const ApiFailure &failure) {
        co_return failure.message();
    }
}

QByteArray utf8(const char *text)
{
    return QByteArray(text);
}

//! A client over a fresh fake service, and the calls of its two handlers.
struct Fixture
{
    explicit Fixture(HttpApiClientOptions options = roomyTimeouts())
        : client(service.baseUrl(), std::move(options))
    {
        client.setOnUnauthorized([this](std::optional<qint64> code) { unauthorized.append(code); });
        client.setOnForbidden([this] { ++forbidden; });
    }

    FakeService service;
    HttpApiClient client;
    QList<std::optional<qint64>> unauthorized;
    int forbidden = 0;
};

} // namespace

class HttpApiClientTest : public QObject
{
    Q_OBJECT

private slots:
    void envelopeOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("expected"); // the data's JSON, or the failure's message
        QTest::addColumn<int>("failureStatus"); // -1: none
        QTest::addColumn<qint64>("failureCode"); // -1: none
        QTest::addColumn<QString>("failureData");

        QTest::newRow("data") << 200 << utf8(R"({"code":200,"data":{"id":"7","n":[1,2]}})") << true
                              << R"({"id":"7","n":[1,2]})" << -1 << qint64(-1) << "<none>";
        QTest::newRow("only a code") << 200 << utf8(R"({"code":200})") << true << "<none>" << -1 << qint64(-1)
                                     << "<none>";
        QTest::newRow("201 with data") << 201 << utf8(R"({"code":200,"data":5})") << true << "5" << -1 << qint64(-1)
                                       << "<none>";
        QTest::newRow("error code in 2xx") << 200 << utf8(R"({"code":40001,"message":"名称重复"})") << false
                                           << "名称重复" << 40001 << qint64(40001) << "<none>";
        QTest::newRow("error code without message") << 200 << utf8(R"({"code":40001})") << false << "请求失败"
                                                    << 40001 << qint64(40001) << "<none>";
        QTest::newRow("error data kept") << 409 << utf8(R"({"code":40901,"message":"已被修改","data":{"v":2}})")
                                         << false << "已被修改" << 409 << qint64(40901) << R"({"v":2})";
        QTest::newRow("500 html") << 500 << utf8("<html>oops</html>") << false << "服务暂时不可用，请稍后重试" << 500
                                  << qint64(-1) << "<none>";
        QTest::newRow("200 html") << 200 << utf8("<html>oops</html>") << false << "请联系管理员" << -1 << qint64(-1)
                                  << "<none>";
        QTest::newRow("401 malformed") << 401 << utf8("denied") << false << "身份验证失败，请重新登录" << 401
                                       << qint64(-1) << "<none>";
        QTest::newRow("403 malformed") << 403 << utf8("") << false << "服务拒绝访问，请联系管理员" << 403
                                       << qint64(-1) << "<none>";
        QTest::newRow("404 malformed") << 404 << utf8("Not Found") << false << "请求的服务接口不存在，请联系管理员"
                                       << 404 << qint64(-1) << "<none>";
        QTest::newRow("405 malformed") << 405 << utf8("") << false << "服务不支持此请求，请联系管理员" << 405
                                       << qint64(-1) << "<none>";
        QTest::newRow("429 malformed") << 429 << utf8("slow down") << false << "请求过于频繁，请稍后重试" << 429
                                       << qint64(-1) << "<none>";
        QTest::newRow("499 malformed") << 499 << utf8("") << false << "请求传输中断，请重试" << 499 << qint64(-1)
                                       << "<none>";
        QTest::newRow("503 malformed") << 503 << utf8("busy") << false << "服务暂时不可用，请稍后重试" << 503
                                       << qint64(-1) << "<none>";
        QTest::newRow("418 malformed") << 418 << utf8("teapot") << false << "请联系管理员" << 418 << qint64(-1)
                                       << "<none>";
        QTest::newRow("2xx empty body") << 204 << utf8("") << false << "请联系管理员" << -1 << qint64(-1) << "<none>";
        QTest::newRow("list body") << 200 << utf8("[1,2]") << false << "请联系管理员" << -1 << qint64(-1) << "<none>";
        QTest::newRow("fractional code") << 200 << utf8(R"({"code":200.0,"data":1})") << false << "请联系管理员" << -1
                                         << qint64(-1) << "<none>";
        QTest::newRow("code as text") << 400 << utf8(R"({"code":"40001"})") << false << "请联系管理员" << 400
                                      << qint64(-1) << "<none>";
        QTest::newRow("message not text") << 400 << utf8(R"({"code":40001,"message":5})") << false << "请联系管理员"
                                          << 400 << qint64(-1) << "<none>";
        // A deep value followed by a later key grows the ordered object by
        // copying it: without a bound this overflows the stack.
        const qsizetype deep = 1 << 20;
        QTest::newRow("1 MB of [") << 200 << QByteArray(deep, '[') << false << "请联系管理员" << -1 << qint64(-1)
                                   << "<none>";
        QByteArray nestedObjects = "{\"data\":";
        for (qsizetype i = 0; i < deep / 5; ++i)
            nestedObjects += "{\"a\":";
        nestedObjects += "1" + QByteArray(deep / 5 + 1, '}') + ",\"code\":200}";
        QTest::newRow("deep objects before the code") << 200 << nestedObjects << false << "请联系管理员" << -1
                                                      << qint64(-1) << "<none>";
        QByteArray deepArrays = "{\"code\":200,\"data\":{\"items\":[" + QByteArray(100000, '[')
                                + QByteArray(100000, ']') + "],\"total\":1}}";
        QTest::newRow("deep arrays in the data") << 200 << deepArrays << false << "请联系管理员" << -1 << qint64(-1)
                                                 << "<none>";
        QTest::newRow("deep error reply") << 409 << QByteArray("{\"code\":40901,\"data\":" + QByteArray(100000, '['))
                                          << false << "请联系管理员" << 409 << qint64(-1) << "<none>";
        const QByteArray bound = QByteArray(511, '[') + QByteArray(511, ']');
        QTest::newRow("512 levels") << 200 << QByteArray("{\"code\":200,\"data\":" + bound + ",\"n\":1}") << true
                                    << QString::fromUtf8(bound) << -1 << qint64(-1) << "<none>";
        const QByteArray brackets = "\"" + QByteArray(2000, '[') + "\\\"{\"";
        QTest::newRow("brackets inside text") << 200 << QByteArray("{\"code\":200,\"data\":" + brackets + "}") << true
                                              << QString::fromUtf8(brackets) << -1 << qint64(-1) << "<none>";
        QTest::newRow("invalid utf-8") << 200 << QByteArray("{\"code\":200,\"data\":\"\xff\xfe\"}") << false
                                       << "请联系管理员" << -1 << qint64(-1) << "<none>";
    }

    void envelopeOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, expected);
        QFETCH(int, failureStatus);
        QFETCH(qint64, failureCode);
        QFETCH(QString, failureData);

        Fixture fixture;
        fixture.service.on("GET", "/api/items", FakeReply::raw(status, body, "application/json"));
        if (succeeds) {
            QCOMPARE(dumped(runTask(fixture.client.request("GET", "/items"))), expected);
            return;
        }
        const auto failure = runTaskExpectingFailure<ApiFailure>(fixture.client.request("GET", "/items"));
        QCOMPARE(failure.message(), expected);
        QCOMPARE(QString::fromUtf8(failure.what()), expected);
        QCOMPARE(failure.status().value_or(-1), failureStatus);
        QCOMPARE(failure.code().value_or(-1), failureCode);
        QCOMPARE(dumped(failure.data()), failureData);
        QVERIFY(!failure.offline());
    }

    void accessHandlersSeeTheCurrentToken_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<qint64>>("unauthorized"); // the codes passed; -1 for none
        QTest::addColumn<int>("forbidden");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("failureStatus");

        QTest::newRow("401 signed in elsewhere")
            << 401 << utf8(R"({"code":20015,"message":"账号已在其他设备登录"})") << QList<qint64>{20015} << 0
            << "账号已在其他设备登录" << 401;
        QTest::newRow("401 malformed body") << 401 << utf8("denied") << QList<qint64>{-1} << 0
                                            << "身份验证失败，请重新登录" << 401;
        QTest::newRow("403") << 403 << utf8(R"({"code":40300,"message":"无权访问"})") << QList<qint64>{} << 1
                             << "无权访问" << 403;
        QTest::newRow("envelope 401 in a 200") << 200 << utf8(R"({"code":401})") << QList<qint64>{-1} << 0
                                               << "请求失败" << 401;
        QTest::newRow("envelope 403 in a 200") << 200 << utf8(R"({"code":403,"message":"无权访问"})")
                                               << QList<qint64>{} << 1 << "无权访问" << 403;
        QTest::newRow("500 calls nothing") << 500 << utf8(R"({"code":401,"message":"内部错误"})")
                                           << QList<qint64>{} << 0 << "内部错误" << 500;
    }

    void accessHandlersSeeTheCurrentToken()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, unauthorized);
        QFETCH(int, forbidden);
        QFETCH(QString, message);
        QFETCH(int, failureStatus);

        Fixture fixture;
        fixture.client.setToken(QStringLiteral("t1"));
        fixture.service.on("GET", "/api/me/context", FakeReply::raw(status, body, "application/json"));
        const auto failure = runTaskExpectingFailure<ApiFailure>(fixture.client.request("GET", "/me/context"));
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.status().value_or(-1), failureStatus);
        QList<qint64> seen;
        for (const auto &code : fixture.unauthorized)
            seen.append(code.value_or(-1));
        QCOMPARE(seen, unauthorized);
        QCOMPARE(fixture.forbidden, forbidden);
    }

    void tokenIsTakenWhenTheRequestStarts_data()
    {
        QTest::addColumn<std::optional<QString>>("tokenAfterStart");
        QTest::newRow("token replaced") << std::optional<QString>(QStringLiteral("t2"));
        QTest::newRow("logged out") << std::optional<QString>();
    }

    void tokenIsTakenWhenTheRequestStarts()
    {
        QFETCH(std::optional<QString>, tokenAfterStart);
        Fixture fixture;
        fixture.service.on("GET", "/api/me/context", FakeService::failure(401, 20015, "已在其他设备登录").delayed(50));
        fixture.service.on("GET", "/api/roles", FakeService::failure(403, 40300, "无权访问").delayed(50));
        fixture.client.setToken(QStringLiteral("t1"));
        auto unauthorized = fixture.client.request("GET", "/me/context");
        auto forbidden = fixture.client.request("GET", "/roles");
        fixture.client.setToken(tokenAfterStart);

        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(unauthorized)).status(), std::optional<int>(401));
        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(forbidden)).status(), std::optional<int>(403));
        QVERIFY(fixture.unauthorized.isEmpty());
        QCOMPARE(fixture.forbidden, 0);
        for (const RecordedRequest &request : fixture.service.takeRequests())
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t1"));
    }

    void noAuthorizationWithoutAToken()
    {
        Fixture fixture;
        fixture.service.on("POST", "/api/auth/lookup", FakeService::failure(401, 20015, "请重新登录"));
        Json body = {{"account", "offline"}};
        const auto failure =
            runTaskExpectingFailure<ApiFailure>(fixture.client.request("POST", "/auth/lookup", std::move(body)));
        QCOMPARE(failure.status(), std::optional<int>(401));
        QVERIFY(fixture.unauthorized.isEmpty());
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QVERIFY(!sent.hasHeader("Authorization"));
        QVERIFY(!sent.hasHeader("Cookie"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.body, QByteArray(R"({"account":"offline"})"));
        QCOMPARE(sent.target, QByteArray("/api/auth/lookup"));
    }

    void cancellingUnderAPrefixEndsOnlyItsUploads()
    {
        Fixture fixture;
        fixture.service.on("PUT", "/api/finance/imports/12/payload", FakeReply::never());
        fixture.service.on("PUT", "/api/finance/imports/123/payload", FakeService::envelope().delayed(150));
        fixture.service.on("POST", "/api/finance/imports/12", FakeService::envelope().delayed(150));
        fixture.service.on("GET", "/api/finance/imports/12/status", FakeService::envelope(Json("RUNNING")).delayed(150));
        auto payload = fixture.client.putBytes("/finance/imports/12/payload", QByteArray(64 * 1024, 'z'));
        auto neighbour = fixture.client.putBytes("/finance/imports/123/payload", QByteArray("zip"));
        Json body = {{"step", 1}};
        auto job = fixture.client.request("POST", "/finance/imports/12", std::move(body));
        auto status = fixture.client.request("GET", "/finance/imports/12/status");
        QVERIFY(fixture.service.waitForRequests(4));
        QCOMPARE(fixture.client.activeTransferCount(), 3);

        fixture.client.cancelTransfersUnder("/finance/imports/12");

        const auto cancelled = runTaskExpectingFailure<ApiFailure>(std::move(payload));
        QCOMPARE(cancelled.message(), QStringLiteral("传输已终止"));
        QVERIFY(!cancelled.offline());
        QVERIFY(!cancelled.status());
        runTask(std::move(neighbour));
        QCOMPARE(dumped(runTask(std::move(job))), QStringLiteral("<none>"));
        QCOMPARE(dumped(runTask(std::move(status))), QStringLiteral("\"RUNNING\""));
        QCOMPARE(fixture.client.activeTransferCount(), 0);
    }

    void unansweredRequestsFailAsUnreachable_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("answerAfterMs");
        QTest::addColumn<int>("uploadLimitMs");
        QTest::addColumn<bool>("answered");
        // Short stand-ins for the product's limits, receive 300 ms for every
        // row. An answer that must come too late comes after twice the limit
        // (a slow machine only makes it later still); one that must come in
        // time has a limit far beyond it.
        QTest::newRow("request never answered") << "request" << -1 << 1500 << false;
        QTest::newRow("request answered too late") << "request" << 700 << 60000 << false;
        QTest::newRow("upload answered too late") << "upload" << 700 << 60000 << false;
        QTest::newRow("putBytes answered within its own limit") << "putBytes" << 700 << 60000 << true;
        QTest::newRow("putBytes never answered") << "putBytes" << -1 << 1500 << false;
        QTest::newRow("putForm answered within its own limit") << "putForm" << 700 << 60000 << true;
    }

    void unansweredRequestsFailAsUnreachable()
    {
        QFETCH(QString, call);
        QFETCH(int, answerAfterMs);
        QFETCH(int, uploadLimitMs);
        QFETCH(bool, answered);
        HttpApiClientOptions options;
        options.receiveTimeout = 300ms;
        options.uploadReceiveTimeout = std::chrono::milliseconds(uploadLimitMs);
        Fixture fixture(options);
        const FakeReply reply = answerAfterMs < 0 ? FakeReply::never() : FakeService::envelope().delayed(answerAfterMs);
        fixture.service.on("PUT", "/api/archive", reply);
        fixture.service.on("POST", "/api/archive", reply);
        fixture.service.on("GET", "/api/archive", reply);
        auto run = [&]() -> QCoro::Task<> {
            if (call == QLatin1String("putBytes"))
                return fixture.client.putBytes("/archive", QByteArray("zip"));
            if (call == QLatin1String("putForm")) {
                Json values = {{"name", "a"}};
                return discard(fixture.client.putForm("/archive", QStringLiteral("payload"), std::move(values), {}));
            }
            if (call == QLatin1String("upload"))
                return discard(fixture.client.upload("/archive", QByteArray("a"), QStringLiteral("file"),
                                                     QStringLiteral("a.csv")));
            return discard(fixture.client.request("GET", "/archive"));
        };
        if (answered) {
            runTask(run(), 30000);
            return;
        }
        const auto failure = runTaskExpectingFailure<ApiFailure>(run(), 30000);
        QCOMPARE(failure.message(), QStringLiteral("无法连接服务，请检查网络和后端地址"));
        QVERIFY(failure.offline());
        QVERIFY(!failure.status());
    }

    void connectionThatNeverOpensIsBoundedByTheConnectTimeout()
    {
        // The service speaks plain HTTP, so a TLS handshake never completes;
        // only the connect watchdog can end the request before the test's own
        // wait runs out, the receive limit is far beyond it.
        FakeService service;
        HttpApiClientOptions options;
        options.connectTimeout = 200ms;
        options.receiveTimeout = 3600s;
        HttpApiClient client(QStringLiteral("https://127.0.0.1:%1").arg(service.port()), options);
        const auto failure = runTaskExpectingFailure<ApiFailure>(client.request("GET", "/me/context"), 60000);
        QVERIFY(failure.offline());
        QCOMPARE(failure.message(), QStringLiteral("无法连接服务，请检查网络和后端地址"));
    }

    void aRequestQueuedBehindBusyConnectionsIsNotTimedOut()
    {
        // Qt opens at most six connections to one service; a seventh request
        // waits for one of them, which is no failure to connect. The busy
        // answers take several times the connect limit, which itself leaves a
        // loaded machine ample time to open the six connections.
        HttpApiClientOptions options;
        options.connectTimeout = 1500ms;
        options.receiveTimeout = 60s;
        Fixture fixture(options);
        fixture.service.on("GET", "/api/slow", FakeService::envelope(Json("slow")).delayed(4500));
        fixture.service.on("GET", "/api/queued", FakeService::envelope(Json("queued")));
        std::vector<QCoro::Task<std::optional<Json>>> busy;
        for (int i = 0; i < 6; ++i)
            busy.push_back(fixture.client.request("GET", "/slow"));
        auto queued = fixture.client.request("GET", "/queued");
        QCOMPARE(dumped(runTask(std::move(queued), 60000)), QStringLiteral("\"queued\""));
        for (auto &task : busy)
            QCOMPARE(dumped(runTask(std::move(task), 60000)), QStringLiteral("\"slow\""));
    }

    void putFormSendsTheValuesFirstThenTheFiles()
    {
        Fixture fixture;
        fixture.service.on("PUT", "/api/finance/flows/5", FakeService::envelope(Json{{"id", "5"}}));
        Json values = {{"amount_cent", 1250}, {"note", "报销 \"午餐\""}};
        HttpApiClient::FileParts files{
            {QStringLiteral("proofs"),
             {PickedFile{QStringLiteral("发票.png"), QByteArray("\x89PNG\r\n", 6)},
              PickedFile{QStringLiteral("scan.PDF"), QByteArray("%PDF-1.7")}}},
            {QStringLiteral("extra"), {PickedFile{QStringLiteral("notes.qvx9"), QByteArray("\0\1\2", 3)}}}};
        const auto data = runTask(
            fixture.client.putForm("/finance/flows/5", QStringLiteral("payload"), std::move(values), std::move(files)));
        QCOMPARE(dumped(data), QStringLiteral(R"({"id":"5"})"));

        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, QByteArray("PUT"));
        QVERIFY(sent.header("Content-Type").startsWith("multipart/form-data; boundary="));
        const QList<MultipartPart> parts = sent.multipart();
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts[0].name(), QStringLiteral("payload"));
        QVERIFY(!parts[0].fileName());
        QCOMPARE(parts[0].contentType(), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(QString::fromUtf8(parts[0].body), QStringLiteral("{\"amount_cent\":1250,\"note\":\"报销 \\\"午餐\\\"\"}"));
        QCOMPARE(parts[1].name(), QStringLiteral("proofs"));
        QCOMPARE(parts[1].fileName(), std::optional<QString>(QStringLiteral("发票.png")));
        QCOMPARE(parts[1].contentType(), QByteArray("image/png"));
        QCOMPARE(parts[1].body, QByteArray("\x89PNG\r\n", 6));
        QCOMPARE(parts[2].fileName(), std::optional<QString>(QStringLiteral("scan.PDF")));
        QCOMPARE(parts[2].contentType(), QByteArray("application/pdf"));
        QCOMPARE(parts[3].name(), QStringLiteral("extra"));
        QCOMPARE(parts[3].contentType(), QByteArray("application/octet-stream"));
        QCOMPARE(parts[3].body, QByteArray("\0\1\2", 3));
    }

    void uploadPostsOneFilePart()
    {
        Fixture fixture;
        fixture.service.on("POST", "/api/files", FakeService::envelope(Json{{"url", "u"}}));
        runTask(fixture.client.upload("/files", QByteArray("a,b\n1,2\n"), QStringLiteral("file"),
                                      QStringLiteral("flows.csv")));
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.method, QByteArray("POST"));
        const QList<MultipartPart> parts = sent.multipart();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name(), QStringLiteral("file"));
        QCOMPARE(parts[0].fileName(), std::optional<QString>(QStringLiteral("flows.csv")));
        QCOMPARE(parts[0].contentType(), QByteArray("text/csv"));
        QCOMPARE(parts[0].body, QByteArray("a,b\n1,2\n"));
    }

    void putBytesSendsTheArchiveAndReportsProgress()
    {
        Fixture fixture;
        fixture.service.on("PUT", "/api/finance/imports/9/payload", FakeService::envelope());
        QByteArray pattern(251, '\0');
        for (int i = 0; i < pattern.size(); ++i)
            pattern[i] = char(i * 31 % 251);
        const QByteArray archive = pattern.repeated(4000); // about 1 MB
        auto progress = std::make_shared<QList<qint64>>();
        runTask(fixture.client.putBytes("/finance/imports/9/payload", archive,
                                        [progress](qint64 sent) { progress->append(sent); }));
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/zip"));
        QVERIFY(sent.body == archive);
        QVERIFY(!progress->isEmpty());
        QVERIFY(std::is_sorted(progress->begin(), progress->end()));
        QCOMPARE(progress->last(), qint64(archive.size()));
    }

    void baseUrlMustBeAServiceRoot_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("kept"); // empty: refused
        QTest::newRow("https root") << "https://api.example.com" << "https://api.example.com";
        QTest::newRow("trailing slashes dropped") << "https://api.example.com:8443///"
                                                  << "https://api.example.com:8443";
        QTest::newRow("http with port") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080";
        QTest::newRow("path") << "https://api.example.com/api" << "";
        QTest::newRow("query") << "https://api.example.com?env=prod" << "";
        QTest::newRow("empty query") << "https://api.example.com?" << "";
        QTest::newRow("fragment") << "https://api.example.com#top" << "";
        QTest::newRow("user information") << "https://ops:secret@api.example.com" << "";
        QTest::newRow("other scheme") << "ftp://api.example.com" << "";
        QTest::newRow("no authority") << "api.example.com" << "";
        QTest::newRow("empty") << "" << "";
    }

    void baseUrlMustBeAServiceRoot()
    {
        QFETCH(QString, url);
        QFETCH(QString, kept);
        try {
            HttpApiClient client(url);
            QVERIFY2(!kept.isEmpty(), "an address that is not a service root was accepted");
            QCOMPARE(client.baseUrl(), kept);
        } catch (const FormatFailure &failure) {
            QVERIFY2(kept.isEmpty(), "a service root was refused");
            QCOMPARE(failure.message(), QStringLiteral("API_BASE_URL 必须为服务端根地址"));
        }
    }

    void pathsMustStayOnTheService_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no leading slash") << "me/context";
        QTest::newRow("protocol-relative") << "//evil.example.com/api";
        QTest::newRow("scheme inside") << "/proxy/https://evil.example.com";
        QTest::newRow("scheme in an inline query") << "/jump?next=https://evil.example.com";
    }

    void pathsMustStayOnTheService()
    {
        QFETCH(QString, path);
        Fixture fixture;
        auto task = fixture.client.request("GET", path); // refused through the task, not thrown here
        const auto failure = runTaskExpectingFailure<ArgumentFailure>(std::move(task));
        QCOMPARE(failure.message(), QStringLiteral("接口必须是当前后端的相对路径"));
        auto upload = fixture.client.putBytes(path, QByteArray("zip"));
        runTaskExpectingFailure<ArgumentFailure>(std::move(upload));
        QTest::qWait(50);
        QVERIFY(fixture.service.requests().isEmpty());
        QCOMPARE(fixture.client.activeTransferCount(), 0);
    }

    void queryKeysAndValuesAreEncodedAfterBecomingText()
    {
        Fixture fixture;
        fixture.service.on("GET", "/api/search", FakeService::envelope());
        Json query = {{"keyword", "a b+c&d=e#f"},
                      {"page", 2},
                      {"enabled", true},
                      {"deleted", nullptr},
                      {"ids", {"1", "2"}},
                      {"filter", {{"status", "OPEN"}, {"from date", -5}}},
                      {"名称", "值/?"}};
        runTask(fixture.client.request("GET", "/search", std::nullopt, std::move(query)));
        const RecordedRequest sent = fixture.service.takeRequests().value(0);
        QCOMPARE(sent.rawQuery,
                 QByteArray("keyword=a+b%2Bc%26d%3De%23f&page=2&enabled=true&deleted&ids=1&ids=2"
                            "&filter%5Bstatus%5D=OPEN&filter%5Bfrom+date%5D=-5&%E5%90%8D%E7%A7%B0=%E5%80%BC%2F%3F"));
        const QList<QPair<QString, QString>> decoded{
            {"keyword", "a b+c&d=e#f"}, {"page", "2"}, {"enabled", "true"}, {"deleted", ""},
            {"ids", "1"}, {"ids", "2"}, {"filter[status]", "OPEN"}, {"filter[from date]", "-5"},
            {"名称", "值/?"}};
        QCOMPARE(sent.query, decoded);
    }

    void redirectsStayOnTheOriginAndNoCookiesAreKept()
    {
        Fixture fixture;
        FakeService elsewhere;
        elsewhere.on("GET", "/api/target", FakeService::envelope(Json("elsewhere")));
        fixture.client.setToken(QStringLiteral("t1"));
        fixture.service.on("GET", "/api/old",
                           FakeReply::raw(307, "").withHeader("Location", (fixture.service.baseUrl() + "/api/new").toUtf8()));
        fixture.service.on("GET", "/api/new",
                           FakeService::envelope(Json("moved")).withHeader("Set-Cookie", "session=abc; Path=/"));
        fixture.service.on("GET", "/api/away",
                           FakeReply::raw(302, "").withHeader("Location", (elsewhere.baseUrl() + "/api/target").toUtf8()));

        QCOMPARE(dumped(runTask(fixture.client.request("GET", "/old"))), QStringLiteral("\"moved\""));
        const auto refused = runTaskExpectingFailure<ApiFailure>(fixture.client.request("GET", "/away"));
        QCOMPARE(refused.message(), QStringLiteral("请联系管理员"));
        QCOMPARE(refused.status(), std::optional<int>(302));
        QVERIFY(!refused.offline());
        QTest::qWait(50);
        QVERIFY(elsewhere.requests().isEmpty());
        // Qt may write a GET a second time on the same keep-alive connection
        // after a redirect answer, so the hops are counted by path, not by
        // request: each was asked for, in order, always with the token and
        // never with the cookie the service handed out.
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QStringList paths;
        for (const RecordedRequest &request : sent) {
            if (!paths.contains(request.path))
                paths.append(request.path);
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t1"));
            QVERIFY(!request.hasHeader("Cookie"));
        }
        QCOMPARE(paths, QStringList({QStringLiteral("/api/old"), QStringLiteral("/api/new"), QStringLiteral("/api/away")}));
    }

    void closedClientSendsNothing()
    {
        Fixture fixture;
        fixture.service.on("GET", "/api/me/context", FakeService::envelope());
        fixture.client.close();
        const auto failure = runTaskExpectingFailure<ApiFailure>(fixture.client.request("GET", "/me/context"));
        QVERIFY(failure.offline());
        QTest::qWait(50);
        QVERIFY(fixture.service.requests().isEmpty());
    }

    void destroyingTheClientEndsItsRequests()
    {
        FakeService service;
        service.on("PUT", "/api/archive", FakeReply::never());
        auto client = std::make_unique<HttpApiClient>(service.baseUrl(), roomyTimeouts());
        auto upload = client->putBytes("/archive", QByteArray("zip"));
        QVERIFY(service.waitForRequests(1));
        client.reset();
        QCOMPARE(runTaskExpectingFailure<ApiFailure>(std::move(upload)).message(), QStringLiteral("传输已终止"));
    }

    void aRequestMadeWhileTheClientEndsFailsAtOnce()
    {
        // A caller hears of the cancellation while the client is being
        // destroyed and answers it with another request on the same client.
        FakeService service;
        service.on("PUT", "/api/archive", FakeReply::never());
        service.on("GET", "/api/me/context", FakeReply::never());
        auto client = std::make_unique<HttpApiClient>(service.baseUrl(), roomyTimeouts());
        auto reaction = requestAgainAfterFailure(client.get(), client->putBytes("/archive", QByteArray("zip")));
        QVERIFY(service.waitForRequests(1));
        client.reset();
        QCOMPARE(runTask(std::move(reaction), 2000), QStringLiteral("传输已终止"));
        QTest::qWait(50);
        QCOMPARE(service.requests().size(), 1);
    }

    void tlsRoundTripWithAnExplicitlyTrustedCertificate()
    {
        FakeService service(FakeService::Transport::Https);
        service.on("GET", "/api/me/context", FakeService::envelope(Json{{"user_id", "7"}}));

        HttpApiClientOptions trusting = roomyTimeouts();
        trusting.trustedCertificates = {service.certificatePem()};
        HttpApiClient client(service.baseUrl(), trusting);
        client.setToken(QStringLiteral("secret-token"));
        QCOMPARE(dumped(runTask(client.request("GET", "/me/context"))), QStringLiteral(R"({"user_id":"7"})"));
        QCOMPARE(service.takeRequests().value(0).header("Authorization"), QByteArray("Bearer secret-token"));

        HttpApiClient untrusting(service.baseUrl(), roomyTimeouts());
        const auto failure = runTaskExpectingFailure<ApiFailure>(untrusting.request("GET", "/me/context"));
        QVERIFY(failure.offline());
        QVERIFY(service.requests().isEmpty());
    }

    void eventStreamRequestCarriesTheTokenAndFollowsNoRedirect()
    {
        Fixture fixture;
        const std::unique_ptr<HttpSession> session(createHttpSession(nullptr));
        QVERIFY(session);
        QVERIFY(!fixture.client.openEvents(session.get()));
        fixture.client.setToken(QStringLiteral("t9"));
        fixture.service.on("GET", "/api/events",
                           FakeReply::raw(302, "").withHeader("Location", (fixture.service.baseUrl() + "/api/x").toUtf8()));
        std::unique_ptr<HttpReply> reply(fixture.client.openEvents(session.get()));
        QVERIFY(reply);
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        QCOMPARE(reply->status(), std::optional<int>(302));
        const QList<RecordedRequest> sent = fixture.service.takeRequests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].header("Authorization"), QByteArray("Bearer t9"));
        QCOMPARE(sent[0].header("Accept"), QByteArray("text/event-stream, application/json"));
    }
};

QTEST_GUILESS_MAIN(HttpApiClientTest)
#include "tst_http_api_client.moc"
