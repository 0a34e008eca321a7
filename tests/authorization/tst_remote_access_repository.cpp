/*
 * Loads access data over real HTTP from a local fake service, through client, API service and
 * repository, down to the finished AccessSnapshot. The repository sends its two GET requests,
 * context and modules, at the same time, then reads the answers in a fixed order with the context
 * first. The tests pin both halves of that: the requests leave without waiting for each other, and
 * when several things are wrong the failure reported does not depend on which answer came first.
 * Routes must be set on the service before load() runs.
 */
#include "authorization/access_api_service.h"
#include "authorization/remote_access_repository.h"
#include "foundation/api_failure.h"
#include "foundation/failure.h"
#include "foundation/http_api_client.h"
#include "support/fake_service.h"
#include "support/task_runner.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace quorvine::authorization;
using namespace quorvine::foundation;
using namespace quorvine::testing;

namespace {

// Used both to set up the routes and to check the requests, so a changed path shows up as a failed
// load.
const QString contextPath = QStringLiteral("/api/me/context");
const QString modulesPath = QStringLiteral("/api/me/modules");

// Leaves out the optional fields. Each call builds a fresh value, so a test may erase or change
// keys in its copy.
Json context()
{
    Json value = Json::object();
    value["user_id"] = "1001";
    value["tenant_id"] = "2002";
    value["nickname"] = "周小青";
    value["tenant_name"] = "青藤科技";
    value["administrator"] = false;
    value["permissions"] = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.READ"});
    value["next_access_change_at"] = "2024-05-01T08:30:00Z";
    return value;
}

Json modules()
{
    Json module = Json::object();
    module["id"] = "300";
    module["module_code"] = "FINANCE_MANAGEMENT-BUSINESS_FLOW";
    module["module_name"] = "财务收支:业务流水";
    // Json::array makes the list explicit. The reply must be a list even for one module, since a
    // bare object is refused.
    return Json::array({module});
}

//! One client, service and repository over a fresh fake service.
struct Fixture
{
    // The order matters: members are built from top to bottom and destroyed from bottom to top.
    // The client needs the service's address, and each later member is built from the one before
    // it.
    FakeService service;
    HttpApiClient client{service.baseUrl()};
    AccessApiService api{client};
    RemoteAccessRepository repository{api};
};

} // namespace

class RemoteAccessRepositoryTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsTheSnapshotFromBothEndpoints()
    {
        Fixture fixture;
        // Set before load(), so that both requests carry it. The client adds the "Bearer " prefix
        // checked below.
        fixture.client.setToken(QStringLiteral("t-access"));
        fixture.service.on("GET", contextPath, FakeService::envelope(context()));
        fixture.service.on("GET", modulesPath, FakeService::envelope(modules()));

        const AccessSnapshot snapshot = runTask(fixture.repository.load());

        QCOMPARE(snapshot.userId(), DomainId(QStringLiteral("1001")));
        QCOMPARE(snapshot.tenantId(), DomainId(QStringLiteral("2002")));
        QCOMPARE(snapshot.nickname(), QStringLiteral("周小青"));
        QVERIFY(snapshot.allows(QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW.READ")));
        QCOMPARE(snapshot.modules().size(), 1);
        QCOMPARE(snapshot.modules().at(0).moduleCode, QStringLiteral("FINANCE_MANAGEMENT-BUSINESS_FLOW"));
        QCOMPARE(snapshot.nextAccessChangeAt(), std::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC)));

        QList<RecordedRequest> sent = fixture.service.takeRequests();
        // Checked before the elements are accessed, so a missing request is reported as a wrong
        // count.
        QCOMPARE(sent.size(), 2);
        // The two requests travel on their own connections, so they may arrive in either order.
        std::sort(sent.begin(), sent.end(),
                  [](const RecordedRequest &left, const RecordedRequest &right) { return left.path < right.path; });
        // After sorting, the context comes first because "c" sorts before "m"; this says nothing
        // about arrival.
        QCOMPARE(sent.at(0).path, contextPath);
        QCOMPARE(sent.at(1).path, modulesPath);
        for (const RecordedRequest &request : sent) {
            QCOMPARE(request.method, QByteArray("GET"));
            // The raw target equals the path, so no query string was added.
            QCOMPARE(request.target, request.path.toUtf8());
            QVERIFY(request.body.isEmpty());
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-access"));
        }
    }

    void sendsBothRequestsBeforeEitherIsAnswered()
    {
        // Both replies are held back; a client that waited for one answer
        // before sending the other request would show a gap of at least that
        // long. The hold is long enough that opening a second connection on a
        // loaded machine never comes near it.
        constexpr int holdMs = 2500;
        Fixture fixture;
        QElapsedTimer clock;
        clock.start();
        // -1 means "never arrived". The values are shared, so the handlers can write them and the
        // test can read them afterwards.
        auto contextArrival = std::make_shared<qint64>(-1);
        auto modulesArrival = std::make_shared<qint64>(-1);
        fixture.service.on("GET", contextPath, [&clock, contextArrival](const RecordedRequest &) {
            *contextArrival = clock.elapsed();
            return FakeService::envelope(context()).delayed(holdMs);
        });
        fixture.service.on("GET", modulesPath, [&clock, modulesArrival](const RecordedRequest &) {
            *modulesArrival = clock.elapsed();
            return FakeService::envelope(modules()).delayed(holdMs);
        });

        const AccessSnapshot snapshot = runTask(fixture.repository.load());

        QCOMPARE(snapshot.modules().size(), 1);
        // Without these two checks, requests that never arrived would pass: -1 and -1 are 0 ms
        // apart.
        QVERIFY(*contextArrival >= 0);
        QVERIFY(*modulesArrival >= 0);
        // If the context arrived at 10 ms and the modules were sent only after its answer, they
        // could not arrive before 2510 ms. The absolute value allows for either one coming first.
        QVERIFY2(std::abs(*contextArrival - *modulesArrival) < holdMs,
                 qPrintable(QStringLiteral("context at %1 ms, modules at %2 ms")
                                .arg(*contextArrival)
                                .arg(*modulesArrival)));
    }

    // Each row pairs two replies with the one failure that must come out. Where both are bad, the
    // context wins.
    void failsWithTheFirstFailureInReadOrder_data()
    {
        QTest::addColumn<FakeReply>("contextReply");
        QTest::addColumn<FakeReply>("modulesReply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status"); // 0: a format failure, not an ApiFailure

        const FakeReply contextOk = FakeService::envelope(context());
        const FakeReply modulesOk = FakeService::envelope(modules());
        // The first number is the HTTP status, which comes back in the status column of the rows
        // below.
        const FakeReply contextDown = FakeService::failure(503, 50301, QStringLiteral("上下文暂不可用"));
        const FakeReply modulesDenied = FakeService::failure(403, 30001, QStringLiteral("模块无权访问"));

        QTest::newRow("context fails") << contextDown << modulesOk << QStringLiteral("上下文暂不可用") << 503;
        QTest::newRow("modules fail") << contextOk << modulesDenied << QStringLiteral("模块无权访问") << 403;
        // The modules failure arrives first in time; the context still comes first in reading.
        QTest::newRow("both fail, modules answered first")
            << contextDown.delayed(150) << modulesDenied << QStringLiteral("上下文暂不可用") << 503;
        // Same outcome as the row above with the delay on the other side, so timing is ruled out
        // in both directions.
        QTest::newRow("both fail, context answered first")
            << contextDown << modulesDenied.delayed(150) << QStringLiteral("上下文暂不可用") << 503;
        // The context request succeeds but has nothing to read, while the modules are denied
        // outright. The format failure still wins, so the context's shape is judged before the
        // modules' failure is raised.
        QTest::newRow("context without data, modules fail")
            << FakeService::envelope() << modulesDenied << QStringLiteral("接口对象格式不正确") << 0;
        QTest::newRow("context is a list")
            << FakeService::envelope(Json::array()) << modulesOk << QStringLiteral("接口对象格式不正确") << 0;
        QTest::newRow("modules are an object")
            << contextOk << FakeService::envelope(Json::object()) << QStringLiteral("接口列表格式不正确") << 0;
        QTest::newRow("modules without data")
            << contextOk << FakeService::envelope() << QStringLiteral("接口列表格式不正确") << 0;

        Json numericId = modules();
        // Changes one field of a valid list, so the request succeeds and the snapshot's own check
        // is what refuses it.
        numericId[0]["id"] = 300;
        QTest::newRow("module id as number")
            << contextOk << FakeService::envelope(numericId) << QStringLiteral("后端 ID 必须字符串化") << 0;
        Json noPermissions = context();
        noPermissions.erase("permissions");
        QTest::newRow("context without permissions")
            << FakeService::envelope(noPermissions) << modulesOk << QStringLiteral("接口列表格式不正确") << 0;
    }

    void failsWithTheFirstFailureInReadOrder()
    {
        QFETCH(FakeReply, contextReply);
        QFETCH(FakeReply, modulesReply);
        QFETCH(QString, message);
        QFETCH(int, status);

        Fixture fixture;
        fixture.service.on("GET", contextPath, contextReply);
        fixture.service.on("GET", modulesPath, modulesReply);

        // The two failure types need separate branches because the expected type is a template
        // argument. A format failure has no status to compare.
        if (status != 0) {
            const ApiFailure failure = runTaskExpectingFailure<ApiFailure>(fixture.repository.load());
            QCOMPARE(failure.message(), message);
            QCOMPARE(failure.status(), std::optional<int>(status));
            // The service did answer, if only with an error, so this must not be reported as being
            // offline.
            QVERIFY(!failure.offline());
        } else {
            const FormatFailure failure = runTaskExpectingFailure<FormatFailure>(fixture.repository.load());
            QCOMPARE(failure.message(), message);
        }
        // Both requests went out, whichever of them failed.
        QCOMPARE(fixture.service.requests().size(), 2);
    }
};

// The QCoreApplication it creates supplies the event loop that the network traffic and delayed
// replies run on.
QTEST_GUILESS_MAIN(RemoteAccessRepositoryTest)
#include "tst_remote_access_repository.moc"
