#include "app/updates/client_update_controller.h"
#include "app/updates/native_client_update_service.h"

#include "foundation/failure.h"
#include "foundation/platform/host_bridge.h"
#include "support/fake_host.h"
#include "support/fake_scheduler.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>

using namespace quorvine;
using namespace quorvine::testing;
using namespace std::chrono_literals;
using app::ClientUpdateChoice;
using foundation::Json;
using foundation::SseEvent;

Q_DECLARE_METATYPE(std::optional<quorvine::app::ClientUpdateChoice>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

const QString channel = QString::fromLatin1(foundation::HostBridge::clientUpdatesName);
const QString skippedKey = QStringLiteral("quorvine.v2.client.prod.skippedVersion");

class EventSource final : public QObject
{
    Q_OBJECT

public:
    void send(const QString &type, Json data = Json::object()) { emit eventReceived(SseEvent(type, std::move(data))); }

signals:
    void eventReceived(const quorvine::foundation::SseEvent &event);
};

QVariantMap initializeReply(bool configured = true, bool restarted = false)
{
    return {{QStringLiteral("configured"), configured}, {QStringLiteral("restarted"), restarted},
            {QStringLiteral("version"), QStringLiteral("2.9.19+1")}};
}

struct Fixture
{
    explicit Fixture(bool supported = true)
        : service(host.clientUpdates(), preferences, QStringLiteral("prod"), supported)
    {
        host.answer(channel, QStringLiteral("initialize"), initializeReply());
        host.answer(channel, QStringLiteral("checkForUpdates"), QStringLiteral("2.9.20-build.3"));
        host.answer(channel, QStringLiteral("installUpdate"), true);
        host.answer(channel, QStringLiteral("getVersion"), QStringLiteral("2.9.20+3"));
        app::ClientUpdateController::Callbacks callbacks;
        callbacks.prompt = [this](QString version) { return answerPrompt(this, std::move(version)); };
        callbacks.updated = [this] { ++updates; };
        callbacks.error = [this](QString message) { errors.append(message); };
        controller = std::make_unique<app::ClientUpdateController>(&events, service, scheduler, std::move(callbacks));
    }

    static QCoro::Task<std::optional<ClientUpdateChoice>> answerPrompt(Fixture *fixture, QString version)
    {
        fixture->offered.append(version);
        if (fixture->holdPrompt) {
            foundation::AsyncCompletion<std::optional<ClientUpdateChoice>> gate;
            fixture->promptGate = gate;
            co_return co_await gate.wait();
        }
        std::optional<ClientUpdateChoice> choice;
        if (!fixture->choices.empty()) {
            choice = fixture->choices.front();
            fixture->choices.pop_front();
        }
        co_return choice;
    }

    int count(const QString &method) const
    {
        int found = 0;
        for (const FakeHost::Call &call : host.calls(channel))
            found += call.method == method ? 1 : 0;
        return found;
    }

    //! One scheduled check, as the timer runs it.
    void tick()
    {
        scheduler.advance(std::chrono::duration_cast<std::chrono::milliseconds>(
            app::ClientUpdateController::disconnectedInterval));
    }

    FakeHost host;
    MemoryPreferences preferences;
    FakeScheduler scheduler;
    EventSource events;
    app::NativeClientUpdateService service;
    std::unique_ptr<app::ClientUpdateController> controller;
    std::deque<std::optional<ClientUpdateChoice>> choices;
    bool holdPrompt = false;
    foundation::AsyncCompletion<std::optional<ClientUpdateChoice>> promptGate;
    QStringList offered;
    QStringList errors;
    int updates = 0;
};

} // namespace

class ClientUpdateControllerTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutSupportNothingReachesTheChannel()
    {
        Fixture fixture(false);
        runTask(fixture.controller->initialize());
        fixture.events.send(QStringLiteral("ready"));
        fixture.events.send(QStringLiteral("client.update"),
                            Json{{"platform", "macos"}, {"channel", "osx-universal"}});
        fixture.tick();
        runTask(fixture.controller->checkForUpdates());
        QVERIFY(fixture.host.calls().isEmpty());
        QVERIFY(fixture.offered.isEmpty());
        QCOMPARE(runTask(fixture.service.initialize()), app::ClientUpdateInfo{});
    }

    void firstCheckWaitsForInitializeAndFollowsTheConnection()
    {
        Fixture fixture;
        fixture.choices = {ClientUpdateChoice::Skip};
        // Events before the first check only track the connection.
        fixture.events.send(QStringLiteral("ready"));
        fixture.events.send(QStringLiteral("client.update"),
                            Json{{"platform", "macos"}, {"channel", "osx-universal"}});
        QVERIFY(fixture.host.calls().isEmpty());

        runTask(fixture.controller->initialize());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 1);
        QCOMPARE(fixture.offered, QStringList{QStringLiteral("2.9.20-build.3")});
        QCOMPARE(fixture.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{3600s});
        runTask(fixture.controller->initialize());
        QCOMPARE(fixture.count(QStringLiteral("initialize")), 1);
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 1);

        fixture.events.send(QStringLiteral("disconnected"));
        QCOMPARE(fixture.scheduler.pendingDelays(), std::vector<std::chrono::milliseconds>{60s});
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 1);
        fixture.scheduler.advance(60s);
        QTRY_COMPARE(fixture.count(QStringLiteral("checkForUpdates")), 2);
    }

    void eventsThatCheck_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("checks");
        QTest::newRow("ready") << QStringLiteral("ready") << QStringLiteral("{}") << 1;
        QTest::newRow("mac universal client") << QStringLiteral("client.update")
                                              << QStringLiteral("{\"platform\":\"macos\",\"channel\":\"osx-universal\"}")
                                              << 1;
        QTest::newRow("windows client") << QStringLiteral("client.update")
                                        << QStringLiteral("{\"platform\":\"windows\",\"channel\":\"osx-universal\"}") << 0;
        QTest::newRow("other channel") << QStringLiteral("client.update")
                                       << QStringLiteral("{\"platform\":\"macos\",\"channel\":\"osx-arm64\"}") << 0;
        QTest::newRow("platform not a text") << QStringLiteral("client.update")
                                             << QStringLiteral("{\"platform\":1,\"channel\":\"osx-universal\"}") << 0;
        QTest::newRow("disconnected") << QStringLiteral("disconnected") << QStringLiteral("{}") << 0;
        QTest::newRow("other event") << QStringLiteral("notice") << QStringLiteral("{}") << 0;
    }

    void eventsThatCheck()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(int, checks);
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), QVariant());
        runTask(fixture.controller->initialize());
        fixture.host.clearCalls();
        fixture.events.send(type, Json::parse(data.toStdString()));
        // A check starts within the event, so it is running now or never.
        QCOMPARE(fixture.controller->checking(), checks > 0);
        QTRY_VERIFY(!fixture.controller->checking());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), checks);
    }

    void eventsDuringACheckCollapseIntoOneMore()
    {
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), QVariant());
        runTask(fixture.controller->initialize());
        auto gate = fixture.host.holdNext(channel, QStringLiteral("checkForUpdates"));
        auto running = fixture.controller->checkForUpdates();
        QVERIFY(fixture.controller->checking());
        const Json mac{{"platform", "macos"}, {"channel", "osx-universal"}};
        fixture.events.send(QStringLiteral("client.update"), mac);
        fixture.events.send(QStringLiteral("client.update"), mac);
        // Ticks and shell requests during the check are dropped.
        fixture.tick();
        runTask(fixture.controller->checkForUpdates());
        gate.complete();
        runTask(std::move(running));
        QTRY_VERIFY(!fixture.controller->checking());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 3);
    }

    void choices_data()
    {
        QTest::addColumn<std::optional<ClientUpdateChoice>>("choice");
        QTest::addColumn<QVariant>("installReply");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<bool>("offeredAgain");
        const QStringList none;
        const QStringList installFailed{QStringLiteral("更新未完成，请稍后重试")};
        QTest::newRow("later") << std::optional(ClientUpdateChoice::Later) << QVariant(true) << true << QString()
                               << none << false;
        QTest::newRow("unanswered") << std::optional<ClientUpdateChoice>() << QVariant(true) << false << QString()
                                    << none << true;
        QTest::newRow("skip") << std::optional(ClientUpdateChoice::Skip) << QVariant(true) << false
                              << QStringLiteral("2.9.20-build.3") << none << false;
        QTest::newRow("install taken over") << std::optional(ClientUpdateChoice::Install) << QVariant(true) << true
                                            << QString() << none << false;
        QTest::newRow("install refused") << std::optional(ClientUpdateChoice::Install) << QVariant(false) << false
                                         << QString() << installFailed << true;
        QTest::newRow("install answered none") << std::optional(ClientUpdateChoice::Install) << QVariant() << false
                                               << QString() << installFailed << true;
        QTest::newRow("install answered a text") << std::optional(ClientUpdateChoice::Install)
                                                 << QVariant(QStringLiteral("true")) << false << QString()
                                                 << installFailed << true;
    }

    void choices()
    {
        QFETCH(std::optional<ClientUpdateChoice>, choice);
        QFETCH(QVariant, installReply);
        QFETCH(bool, paused);
        QFETCH(QString, stored);
        QFETCH(QStringList, errors);
        QFETCH(bool, offeredAgain);
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("installUpdate"), installReply);
        fixture.choices = {choice};
        fixture.service.handleRunnerCall(QStringLiteral("downloadProgress"), 40);
        runTask(fixture.controller->initialize());

        QCOMPARE(fixture.controller->paused(), paused);
        QCOMPARE(fixture.errors, errors);
        QCOMPARE(fixture.preferences.value(skippedKey).toString(), stored);
        if (!errors.isEmpty())
            QCOMPARE(fixture.service.progress().value(), std::optional<int>());
        else
            QCOMPARE(fixture.service.progress().value(), std::optional<int>(40));
        const int checks = fixture.count(QStringLiteral("checkForUpdates"));

        // The next tick, event and shell request, with the same version on offer.
        fixture.tick();
        fixture.events.send(QStringLiteral("ready"));
        runTask(fixture.controller->checkForUpdates());
        QTRY_VERIFY(!fixture.controller->checking());
        if (paused) {
            QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), checks);
            QCOMPARE(fixture.scheduler.pendingCount(), 0);
        } else {
            QVERIFY(fixture.count(QStringLiteral("checkForUpdates")) > checks);
        }
        QCOMPARE(fixture.offered.size() > 1, offeredAgain);
    }

    void aSkippedVersionIsNotOfferedAgainButANewerOneIs()
    {
        Fixture fixture;
        fixture.preferences.set(skippedKey, QStringLiteral("2.9.20-build.3"));
        runTask(fixture.controller->initialize());
        QVERIFY(fixture.offered.isEmpty());
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), QStringLiteral("2.9.21"));
        fixture.choices = {ClientUpdateChoice::Skip};
        runTask(fixture.controller->checkForUpdates());
        QCOMPARE(fixture.offered, QStringList{QStringLiteral("2.9.21")});
        QCOMPARE(fixture.preferences.value(skippedKey), QVariant(QStringLiteral("2.9.21")));
    }

    void aSkipThatCannotBeStoredIsReportedAndStillHolds()
    {
        Fixture fixture;
        fixture.preferences.failNextWrite(skippedKey);
        fixture.choices = {ClientUpdateChoice::Skip};
        runTask(fixture.controller->initialize());
        QCOMPARE(fixture.errors, QStringList{QStringLiteral("未能保存跳过设置，下次打开时可能再次询问")});
        runTask(fixture.controller->checkForUpdates());
        QCOMPARE(fixture.offered.size(), 1);
        QVERIFY(!fixture.controller->paused());
    }

    void badRepliesEndTheCheckAndTheNextOneAsksAgain_data()
    {
        QTest::addColumn<QVariant>("initializeReply");
        QTest::addColumn<QVariant>("checkReply");
        QTest::addColumn<int>("versionChecks");
        const QVariant good = initializeReply();
        QTest::newRow("initialize not a map") << QVariant(true) << QVariant(QStringLiteral("3.0.0")) << 0;
        QVariantMap badVersion = initializeReply();
        badVersion.insert(QStringLiteral("version"), 3);
        QTest::newRow("version not a text") << QVariant(badVersion) << QVariant(QStringLiteral("3.0.0")) << 0;
        QVariantMap textFlag = initializeReply();
        textFlag.insert(QStringLiteral("configured"), QStringLiteral("true"));
        // Not configured: the runner is not asked for versions at all.
        QTest::newRow("configured not true") << QVariant(textFlag) << QVariant(QStringLiteral("3.0.0")) << 0;
        QTest::newRow("version reply not a text") << good << QVariant(3) << 1;
        QTest::newRow("empty version") << good << QVariant(QString()) << 1;
    }

    void badRepliesEndTheCheckAndTheNextOneAsksAgain()
    {
        QFETCH(QVariant, initializeReply);
        QFETCH(QVariant, checkReply);
        QFETCH(int, versionChecks);
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("initialize"), initializeReply);
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), checkReply);
        runTask(fixture.controller->initialize());
        QVERIFY(fixture.offered.isEmpty());
        QVERIFY(!fixture.controller->checking());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), versionChecks);
        // A failed initialisation is asked for again; a good one is kept.
        const bool failedInitialize = initializeReply.typeId() != QMetaType::QVariantMap
            || initializeReply.toMap().value(QStringLiteral("version")).typeId() != QMetaType::QString;
        fixture.host.answer(channel, QStringLiteral("initialize"), ::initializeReply());
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), QStringLiteral("3.0.0"));
        fixture.choices = {ClientUpdateChoice::Skip};
        runTask(fixture.controller->checkForUpdates());
        QCOMPARE(fixture.count(QStringLiteral("initialize")), failedInitialize ? 2 : 1);
        QCOMPARE(fixture.offered, failedInitialize || versionChecks ? QStringList{QStringLiteral("3.0.0")}
                                                                    : QStringList());
    }

    void aChannelFailureEndsTheCheckSilently()
    {
        Fixture fixture;
        fixture.host.failNext(channel, QStringLiteral("initialize"), QStringLiteral("unavailable"));
        runTask(fixture.controller->initialize());
        QVERIFY(fixture.errors.isEmpty());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 0);
        fixture.host.failNext(channel, QStringLiteral("checkForUpdates"), QStringLiteral("unavailable"));
        fixture.tick();
        QTRY_COMPARE(fixture.count(QStringLiteral("checkForUpdates")), 1);
        QTRY_VERIFY(!fixture.controller->checking());
        QVERIFY(fixture.offered.isEmpty());
        QVERIFY(fixture.errors.isEmpty());
    }

    void anUpdateRestartIsAnnouncedOnce()
    {
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("initialize"), initializeReply(true, true));
        fixture.host.answer(channel, QStringLiteral("checkForUpdates"), QVariant());
        runTask(fixture.controller->initialize());
        runTask(fixture.controller->checkForUpdates());
        QCOMPARE(fixture.updates, 1);
    }

    void disposalDuringAnOfferChangesNothing()
    {
        Fixture fixture;
        fixture.holdPrompt = true;
        auto first = fixture.controller->initialize();
        QTRY_COMPARE(fixture.offered.size(), 1);
        fixture.controller->dispose();
        fixture.promptGate.complete(std::optional(ClientUpdateChoice::Install));
        runTask(std::move(first));
        QCOMPARE(fixture.count(QStringLiteral("installUpdate")), 0);
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        fixture.events.send(QStringLiteral("ready"));
        runTask(fixture.controller->checkForUpdates());
        QCOMPARE(fixture.count(QStringLiteral("checkForUpdates")), 1);
    }

    void runnerReportsProgress_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<std::optional<int>>("progress");
        QTest::newRow("start") << QStringLiteral("downloadProgress") << QVariant(0) << std::optional<int>(0);
        QTest::newRow("done") << QStringLiteral("downloadProgress") << QVariant(100) << std::optional<int>(100);
        QTest::newRow("wide integer") << QStringLiteral("downloadProgress") << QVariant(qlonglong(64))
                                      << std::optional<int>(64);
        QTest::newRow("past the end") << QStringLiteral("downloadProgress") << QVariant(101) << std::optional<int>();
        QTest::newRow("negative") << QStringLiteral("downloadProgress") << QVariant(-1) << std::optional<int>();
        QTest::newRow("real number") << QStringLiteral("downloadProgress") << QVariant(50.0) << std::optional<int>();
        QTest::newRow("text") << QStringLiteral("downloadProgress") << QVariant(QStringLiteral("50"))
                              << std::optional<int>();
        QTest::newRow("other method") << QStringLiteral("installProgress") << QVariant(10) << std::optional<int>(30);
    }

    void runnerReportsProgress()
    {
        QFETCH(QString, method);
        QFETCH(QVariant, argument);
        QFETCH(std::optional<int>, progress);
        Fixture fixture;
        runTask(fixture.service.initialize());
        runTask(fixture.host.sendToConsole(channel, QStringLiteral("downloadProgress"), 30));
        QCOMPARE(fixture.service.progress().value(), std::optional<int>(30));
        QSignalSpy changed(&fixture.service.progress(), &foundation::ObservableValueBase::changed);
        QCOMPARE(runTask(fixture.host.sendToConsole(channel, method, argument)), QVariant());
        QCOMPARE(fixture.service.progress().value(), progress);
        QCOMPARE(changed.size(), progress == std::optional<int>(30) ? 0 : 1);
    }

    void currentVersion_data()
    {
        QTest::addColumn<QVariant>("reply");
        QTest::addColumn<QString>("version");
        QTest::newRow("trimmed") << QVariant(QStringLiteral(" 2.9.20+3\n")) << QStringLiteral("2.9.20+3");
        QTest::newRow("empty") << QVariant(QString()) << QString();
        QTest::newRow("blank") << QVariant(QStringLiteral("  ")) << QString();
        QTest::newRow("none") << QVariant() << QString();
    }

    void currentVersion()
    {
        QFETCH(QVariant, reply);
        QFETCH(QString, version);
        Fixture fixture;
        fixture.host.answer(channel, QStringLiteral("getVersion"), reply);
        if (version.isEmpty()) {
            const auto failure =
                runTaskExpectingFailure<foundation::StateFailure>(fixture.service.readCurrentVersion());
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("Client version unavailable"));
        } else {
            QCOMPARE(runTask(fixture.service.readCurrentVersion()), version);
        }
    }
};

QTEST_GUILESS_MAIN(ClientUpdateControllerTest)
#include "tst_client_update_controller.moc"
