/*
 * Takes the session through its life after a sign-in: restore and its retries, scheduled and
 * requested access refreshes, server-sent events, expiry, logout, password change and disposal. A
 * fake service answers the requests, while timers wait in a scheduler that moves only when a test
 * calls advance, so delays of up to a day cost no real time. Many tests begin with
 * restoreSignedIn, which leaves a signed-in session with requests and notifications counted from
 * zero. Work set off by a timer or an event hands the test no task to run, so its outcome is
 * polled with the QTRY macros.
 */
#include "session_fixture.h"

#include "foundation/events/sse_event.h"

#include <QTest>

using namespace session_testing;
using quorvine::foundation::DomainId;
using quorvine::foundation::SseEvent;
using quorvine::testing::FakeStream;
using quorvine::testing::runTask;

// Both optionals serve as table columns, which QVariant stores by metatype: the code of an expiry
// and the message after a logout, where absent is a value of its own.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Keeps expected timer lists short and converts to milliseconds on the way: delays({2s}) equals a
// pending list holding 2000 ms, and delays({}) stands for no timer at all.
std::vector<std::chrono::milliseconds> delays(std::initializer_list<std::chrono::milliseconds> values)
{
    return std::vector<std::chrono::milliseconds>(values);
}

// The ids that a default restore ends up with. Updates to the profile or logo have to name both of
// them to reach the snapshot.
const DomainId user7(QStringLiteral("7"));
const DomainId tenant9(QStringLiteral("9"));

} // namespace

// Each test builds its own fixture, so tests and rows share nothing but the constants above and
// can run alone or in a different order.
class SessionViewModelTest : public QObject
{
    Q_OBJECT

private slots:
    // -- restore ---------------------------------------------------------------

    void restoreWithNothingStoredEndsQuietly()
    {
        SessionFixture fixture;
        runTask(fixture.session->restore());

        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy());
        QVERIFY(!fixture.session->restoring());
        QCOMPARE(fixture.session->message(), std::nullopt);
        QCOMPARE(fixture.session->restoreError(), std::nullopt);
        QVERIFY(!fixture.session->restoreRetryScheduled());
        // An empty store is not a failure, so there is nothing to retry and no error to show.
        // Without a token the service is not asked either.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        QCOMPARE(fixture.service.requests().size(), 0);
        // One notification as the restore starts, one as it ends.
        QCOMPARE(fixture.seen.size(), 2);
        QVERIFY(fixture.seen.at(0).restoring && fixture.seen.at(0).busy);
        QVERIFY(!fixture.seen.at(1).restoring && !fixture.seen.at(1).busy);
    }

    void restoreOfAStoredSessionSignsInInOneNotification()
    {
        SessionFixture fixture;
        fixture.storeSession(QStringLiteral("t-stored"));
        fixture.routeAccess();

        runTask(fixture.session->restore());

        QVERIFY(fixture.session->authenticated());
        QCOMPARE(fixture.session->userId(), std::optional<DomainId>(user7));
        QCOMPARE(fixture.session->tenantId(), std::optional<DomainId>(tenant9));
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("周小青"));
        // The second notification must already show the finished state. One more in between would
        // let the user interface see a session that is signed in but still restoring.
        QCOMPARE(fixture.seen.size(), 2);
        QVERIFY(fixture.seen.at(1).authenticated);
        QVERIFY(!fixture.seen.at(1).busy && !fixture.seen.at(1).restoring);
        const auto sent = fixture.service.requests();
        // A restore takes two requests, and both must carry the stored token. Later tests build on
        // this number when they wait for a third request.
        QCOMPARE(sent.size(), 2);
        for (const auto &request : sent)
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer t-stored"));
    }

    // The retried column separates failures that may pass on their own, a 503 or no answer, from
    // those that a repeat would not change, a 404 or an unreadable context. In all four rows the
    // stored session is kept, and only the unreachable one leaves restoreError empty, as offline
    // says it already.
    void restoreFailureIsKeptForTheLoginScreen_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("restoreError");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("retried");

        QTest::newRow("service unavailable")
            << FakeService::failure(503, 50300, QStringLiteral("服务维护中")) << QStringLiteral("服务维护中") << false
            << true;
        QTest::newRow("not found") << FakeService::failure(404, 40400, QStringLiteral("接口不存在"))
                                   << QStringLiteral("接口不存在") << false << false;
        // The service answered with a context the console cannot read.
        QTest::newRow("unreadable snapshot")
            << FakeService::envelope(Json::object({{"user_id", 7}})) << QStringLiteral("请联系管理员") << false << false;
        QTest::newRow("unreachable") << FakeReply::never() << QString() << true << true;
    }

    void restoreFailureIsKeptForTheLoginScreen()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, restoreError);
        QFETCH(bool, offline);
        QFETCH(bool, retried);
        SessionFixture fixture;
        fixture.storeSession();
        fixture.routeAccess();
        // Follows routeAccess because that routes the context path to a good answer; the route set
        // last is the one that counts.
        fixture.service.on("GET", contextPath, reply);

        runTask(fixture.session->restore());

        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy() && !fixture.session->restoring());
        QCOMPARE(fixture.session->offline(), offline);
        QCOMPARE(fixture.session->restoreError(),
                 restoreError.isNull() ? std::nullopt : std::optional<QString>(restoreError));
        QCOMPARE(fixture.session->restoreRetryable(), retried);
        QCOMPARE(fixture.session->restoreRetryScheduled(), retried);
        // The first wait of a series is 2 s. Rows that are not retried must leave no timer behind.
        QCOMPARE(fixture.scheduler.pendingDelays(), retried ? delays({2s}) : delays({}));
        QCOMPARE(fixture.session->message(), std::nullopt);
        // A failure that may pass keeps the stored session for the next try.
        QVERIFY(fixture.hasStoredSession());
    }

    // These replies mean that the session itself is over, so the stored one is removed and a
    // message gives the reason. loggedOut is true for the two rows where the account has no
    // access: the token was not refused there, so the session ends it at the service. In the other
    // rows no logout is sent.
    void restoreThatEndsTheSession_data()
    {
        QTest::addColumn<FakeReply>("contextReply");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loggedOut");

        // Its ids match the default context, so a row that uses it fails because of the reply and
        // not because of the stored data.
        const QString validStored = QStringLiteral(R"({"access_token":"t-stored","user_id":"7","tenant_id":"9"})");
        QTest::newRow("signed in elsewhere")
            << FakeService::failure(401, 20015, QStringLiteral("已在其他设备登录")) << validStored
            << QStringLiteral("该账号已在别的设备登录") << false;
        QTest::newRow("token revoked") << FakeService::failure(401, 20001, QStringLiteral("令牌失效")) << validStored
                                       << QStringLiteral("登录已失效，请重新登录") << false;
        QTest::newRow("forbidden") << FakeService::failure(403, 30001, QStringLiteral("禁止访问")) << validStored
                                   << QStringLiteral("该账号无访问权限") << true;
        // The user matches but the tenant is 10 instead of the stored 9. Both ids have to agree
        // before a snapshot is accepted.
        QTest::newRow("snapshot of another tenant") << FakeService::envelope(context("7", "10")) << validStored
                                                    << QStringLiteral("登录已失效，请重新登录") << false;
        QTest::newRow("no readable module") << FakeService::envelope(contextWithoutReadableModule()) << validStored
                                            << QStringLiteral("该账号无访问权限") << true;
        // The context reply is good here, so only the stored text can fail: its token contains a
        // space and both ids are absent.
        QTest::newRow("unreadable stored session") << FakeService::envelope(context())
                                                   << QStringLiteral(R"({"access_token":"t 1"})")
                                                   << QStringLiteral("登录已失效，请重新登录") << false;
    }

    void restoreThatEndsTheSession()
    {
        QFETCH(FakeReply, contextReply);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(bool, loggedOut);
        SessionFixture fixture;
        // Written straight into the keychain, so that a row can also supply a text that is not a
        // valid session.
        fixture.host.keychain().insert(fixture.store.key(), stored);
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, contextReply);
        fixture.service.on("POST", logoutPath, FakeService::envelope());

        runTask(fixture.session->restore());
        // The logout may still be on its way when the restore's task ends. It is the third
        // request, after the two of the restore itself.
        if (loggedOut)
            QVERIFY(fixture.service.waitForRequests(3));

        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy() && !fixture.session->restoring());
        QCOMPARE(fixture.session->message(), std::optional<QString>(message));
        QCOMPARE(fixture.session->snapshot().has_value(), false);
        QVERIFY(!fixture.session->restoreRetryScheduled());
        QCOMPARE(fixture.sent(logoutPath), loggedOut ? 1 : 0);
        QTRY_VERIFY(!fixture.hasStoredSession());
        // The start and the end of the session: the restore's own end is the expiry.
        QCOMPARE(fixture.seen.size(), 2);
        QCOMPARE(fixture.seen.last().message, std::optional<QString>(message));
    }

    void restoreRetriesAfterTwoFiveAndTenSeconds()
    {
        SessionFixture fixture;
        fixture.storeSession();
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, FakeService::failure(503, 50300, QStringLiteral("服务维护中")));

        runTask(fixture.session->restore());
        // Checks each wait from both sides. For 2 s the clock first moves 1999 ms and nothing may
        // be sent; the last millisecond then starts the restore and the count rises by one.
        for (const auto delay : {2s, 5s, 10s}) {
            QCOMPARE(fixture.scheduler.pendingDelays(), delays({delay}));
            const int before = fixture.sent(contextPath);
            fixture.advance(delay - 1ms);
            QCOMPARE(fixture.sent(contextPath), before);
            fixture.advance(1ms);
            // The timer fires inside advance, so restoring is up at once. The reply still has to
            // come through the event loop, hence the polling on the next line.
            QVERIFY(fixture.session->restoring());
            QTRY_VERIFY(!fixture.session->busy());
            QCOMPARE(fixture.sent(contextPath), before + 1);
        }
        // The third retry failed too: nothing more, and the error stands.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        QVERIFY(!fixture.session->restoreRetryScheduled());
        QCOMPARE(fixture.session->restoreError(), std::optional<QString>(QStringLiteral("服务维护中")));
        // The first attempt and three retries.
        QCOMPARE(fixture.sent(contextPath), 4);

        // Back in the foreground: a fresh series, which this time succeeds on its first retry.
        runTask(fixture.session->resumeSession());
        QCOMPARE(fixture.sent(contextPath), 5);
        // resumeSession starts the series over at 2 s, although the previous one had used up its
        // three retries.
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({2s}));
        fixture.routeAccess();
        fixture.advance(2s);
        QTRY_VERIFY(fixture.session->authenticated());
        QVERIFY(!fixture.session->restoreRetryScheduled());
        QCOMPARE(fixture.session->restoreError(), std::nullopt);
    }

    // -- access schedule and refresh ------------------------------------------------

    void scheduledAccessChangeRefreshesTheSnapshot_data()
    {
        QTest::addColumn<qint64>("changeInSeconds");
        QTest::addColumn<qint64>("expectedDelayMs");
        // The delay is the time until the change plus 1 s, and it stays between 1 s and one day. A
        // change 10 s ahead gives 11 s, one in the past gives 1 s, and one three days ahead is cut
        // to 86,400 s.
        QTest::newRow("in the past") << qint64(-3600) << qint64(1000);
        QTest::newRow("in ten seconds") << qint64(10) << qint64(11000);
        QTest::newRow("three days ahead") << qint64(3 * 86400) << qint64(86'400'000);
    }

    void scheduledAccessChangeRefreshesTheSnapshot()
    {
        QFETCH(qint64, changeInSeconds);
        QFETCH(qint64, expectedDelayMs);
        SessionFixture fixture;
        fixture.restoreSignedIn(contextChangingAt(fixture.clock.now().addSecs(changeInSeconds)));
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({std::chrono::milliseconds(expectedDelayMs)}));

        // The next snapshot announces a change an hour after the refresh.
        const QDateTime refreshedAt = fixture.clock.now().addMSecs(expectedDelayMs);
        Json next = contextChangingAt(refreshedAt.addSecs(3600));
        next["nickname"] = "周小青（新）";
        fixture.routeAccess(next);
        fixture.advance(std::chrono::milliseconds(expectedDelayMs - 1));
        // One millisecond before the delay is over the context must not have been requested yet.
        QCOMPARE(fixture.sent(contextPath), 0);
        fixture.advance(1ms);
        QVERIFY(fixture.session->refreshingAccess());
        QTRY_VERIFY(!fixture.session->refreshingAccess());

        QCOMPARE(fixture.sent(contextPath), 1);
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("周小青（新）"));
        // The refresh ran at refreshedAt, so 3600 s remain until the next change, and the extra
        // second makes 3601.
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({3601s}));
    }

    void snapshotWithoutAccessChangeSchedulesNothing()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn(context());
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
    }

    // A refresh that fails for a passing reason does not end the session. The old snapshot stays
    // in use, the error is shown, and the refresh is tried again after 30 s.
    void failedRefreshRetriesAfterThirtySeconds()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        fixture.service.on("GET", contextPath, FakeService::failure(500, 50000, QStringLiteral("服务内部错误")));

        runTask(fixture.session->refreshAccess());

        QVERIFY(fixture.session->authenticated());
        QVERIFY(!fixture.session->refreshingAccess());
        QCOMPARE(fixture.session->message(), std::optional<QString>(QStringLiteral("服务内部错误")));
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({30s}));
        QCOMPARE(fixture.seen.size(), 2);

        // The time of the change is fixed before the clock moves. When the retry runs, 30 s of the
        // 3600 are gone, so the new timer waits 3570 s plus the extra second, 3571 s in all.
        fixture.routeAccess(contextChangingAt(fixture.clock.now().addSecs(3600)));
        fixture.advance(30s);
        QTRY_VERIFY(!fixture.session->refreshingAccess());
        QCOMPARE(fixture.sent(contextPath), 2);
        QCOMPARE(fixture.session->message(), std::nullopt);
        // The retry gave way to the schedule of the new snapshot.
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({3600s - 30s + 1s}));
    }

    // The same reasons that end a restore also end a running session. A logout is sent only for
    // the row without a readable module.
    void refreshEndingTheSession_data()
    {
        QTest::addColumn<FakeReply>("contextReply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loggedOut");
        QTest::newRow("signed in elsewhere")
            << FakeService::failure(401, 20015, QStringLiteral("已在其他设备登录"))
            << QStringLiteral("该账号已在别的设备登录") << false;
        QTest::newRow("no readable module left") << FakeService::envelope(contextWithoutReadableModule())
                                                 << QStringLiteral("该账号无访问权限") << true;
        QTest::newRow("another user") << FakeService::envelope(context("8", "9"))
                                      << QStringLiteral("登录已失效，请重新登录") << false;
    }

    void refreshEndingTheSession()
    {
        QFETCH(FakeReply, contextReply);
        QFETCH(QString, message);
        QFETCH(bool, loggedOut);
        SessionFixture fixture;
        fixture.restoreSignedIn();
        fixture.service.on("GET", contextPath, contextReply);
        fixture.service.on("POST", logoutPath, FakeService::envelope());

        runTask(fixture.session->refreshAccess());
        // A refresh takes two requests like a restore, so the logout is the third one to wait for.
        if (loggedOut)
            QVERIFY(fixture.service.waitForRequests(3));

        QVERIFY(!fixture.session->authenticated());
        QCOMPARE(fixture.session->snapshot().has_value(), false);
        QCOMPARE(fixture.session->message(), std::optional<QString>(message));
        QCOMPARE(fixture.sent(logoutPath), loggedOut ? 1 : 0);
        // The kind of ending decides where the login form shows the text. A sign-in elsewhere is a
        // notice, missing access is a request error, and the row with another user is neither.
        QCOMPARE(fixture.session->loginNotice().has_value(), message == QStringLiteral("该账号已在别的设备登录"));
        QCOMPARE(fixture.session->loginRequestError().has_value(), message == QStringLiteral("该账号无访问权限"));
        // The refresh's start, then the end of the session: nothing in between, nothing after.
        QCOMPARE(fixture.seen.size(), 2);
        QVERIFY(!fixture.seen.last().authenticated && !fixture.seen.last().refreshingAccess);
        QTRY_VERIFY(!fixture.hasStoredSession());
        // The end of a session must leave no timer behind, or a refresh would run for a session
        // that is gone.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
    }

    // Two refreshes can overlap when the second is forced. The one started last decides the
    // snapshot, even if the answer of the first arrives after it.
    void forcedRefreshSupersedesTheRunningOne()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        Json older = context();
        older["nickname"] = "旧";
        fixture.service.on("GET", contextPath, FakeService::envelope(older).delayed(250));
        auto first = fixture.session->refreshAccess();
        // Both requests of the first refresh must be out before the context route changes below.
        // Otherwise the first refresh could be given the newer reply and there would be no old
        // answer to discard.
        QVERIFY(fixture.service.waitForRequests(2));

        // Without force a second refresh waits for nobody and sends nothing.
        runTask(fixture.session->refreshAccess());
        QCOMPARE(fixture.service.requests().size(), 2);

        Json newer = context();
        newer["nickname"] = "新";
        fixture.routeAccess(newer);
        // The forced refresh completes while the first one still waits out its 250 ms.
        runTask(fixture.session->refreshAccess(true));
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("新"));
        // Now the older answer comes in. It must neither replace the snapshot nor leave
        // refreshingAccess raised.
        runTask(std::move(first));

        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("新"));
        QVERIFY(!fixture.session->refreshingAccess());
    }

    // What the operator saves during a load is newer than the answer to that load. The refresh is
    // therefore merged: the saved profile and logo stay, and the rest is taken from the service.
    void profileSavedDuringARefreshSurvivesIt()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        Json refreshed = context();
        refreshed["tenant_name"] = "青藤科技（集团）";
        fixture.service.on("GET", contextPath, FakeService::envelope(refreshed).delayed(250));
        auto refresh = fixture.session->refreshAccess();

        fixture.session->updateProfile(user7, tenant9, QStringLiteral("小青"),
                                       QStringLiteral("https://cdn.example.test/avatar-2.png"),
                                       QStringLiteral("13900000000"));
        fixture.session->updateTenantLogo(user7, tenant9, QStringLiteral("https://cdn.example.test/logo-2.png"));
        // Someone else's profile is not the operator's.
        fixture.session->updateProfile(DomainId(QStringLiteral("8")), tenant9, QStringLiteral("别人"), std::nullopt,
                                       QString());
        // One for the start of the refresh, one for the profile and one for the logo. The update
        // for user 8 changes nothing and does not notify.
        QCOMPARE(fixture.seen.size(), 3);
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("小青"));
        runTask(std::move(refresh));

        const auto &snapshot = *fixture.session->snapshot();
        // The tenant name shows that the answer was applied and not thrown away as a whole because
        // of the saves.
        QCOMPARE(snapshot.tenantName(), QStringLiteral("青藤科技（集团）"));
        QCOMPARE(snapshot.nickname(), QStringLiteral("小青"));
        QCOMPARE(snapshot.avatarUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/avatar-2.png")));
        QCOMPARE(snapshot.phone(), QStringLiteral("13900000000"));
        QCOMPARE(snapshot.tenantLogoUrl(), std::optional<QString>(QStringLiteral("https://cdn.example.test/logo-2.png")));

        // Without a save during the load, the service's profile is taken.
        fixture.routeAccess(refreshed);
        runTask(fixture.session->refreshAccess());
        QCOMPARE(fixture.session->snapshot()->nickname(), QStringLiteral("周小青"));
    }

    // -- events ----------------------------------------------------------------------

    void accessChangedAndReconnectionRefresh()
    {
        SessionFixture fixture(SessionFixture::Options{true});
        fixture.service.openStream(eventsPath);
        fixture.restoreSignedIn();
        FakeStream *stream = fixture.service.waitForStream();
        QVERIFY(stream);
        QCOMPARE(stream->request().header("Authorization"), QByteArray("Bearer t-stored"));
        // A spy records signals only from the moment it is created, so it has to exist before the
        // first event is written.
        QSignalSpy republished(fixture.session, &quorvine::app::SessionViewModel::eventReceived);

        stream->writeEvent(QStringLiteral("ready"), Json::object());
        QTRY_VERIFY(fixture.session->eventsConnected());
        // This event also serves as a marker. It is written after ready, so once it has been
        // passed on, ready has been handled and a refresh caused by it would show in the count
        // below.
        stream->writeEvent(QStringLiteral("client.update"), Json::object({{"platform", "macos"}}));
        // Both events are passed on, including ready, which the session also uses itself. That
        // puts client.update at index 1.
        QTRY_COMPARE(republished.size(), 2);
        QCOMPARE(republished.at(1).at(0).value<SseEvent>().type(), QStringLiteral("client.update"));
        // "ready" without an interruption before it is no reason to reload.
        QCOMPARE(fixture.sent(contextPath), 0);

        stream->writeEvent(QStringLiteral("access.changed"), Json::object());
        QTRY_COMPARE(fixture.sent(contextPath), 1);
        QTRY_VERIFY(!fixture.session->refreshingAccess());

        // The stream drops; the connection reports it and reconnects within a second.
        stream->drop();
        QTRY_VERIFY(!fixture.session->eventsConnected());
        fixture.advance(1s);
        FakeStream *again = fixture.service.waitForStream();
        QVERIFY(again);
        again->writeEvent(QStringLiteral("ready"), Json::object());
        // Changes announced while the stream was down never reached the session. The first ready
        // after an interruption therefore loads the access again, which brings the count from 1 to
        // 2.
        QTRY_COMPARE(fixture.sent(contextPath), 2);
        QTRY_VERIFY(!fixture.session->refreshingAccess());
        // A further ready on the same connection follows no interruption and must not reload. The
        // client.update behind it is again the marker that it has been handled.
        again->writeEvent(QStringLiteral("ready"), Json::object());
        again->writeEvent(QStringLiteral("client.update"), Json::object());
        QTRY_COMPARE(republished.last().at(0).value<SseEvent>().type(), QStringLiteral("client.update"));
        QCOMPARE(fixture.sent(contextPath), 2);
    }

    void sessionEndedEvent_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::newRow("replaced") << QStringLiteral("REPLACED") << QStringLiteral("该账号已在别的设备登录");
        QTest::newRow("revoked") << QStringLiteral("REVOKED") << QStringLiteral("登录已失效，请重新登录");
    }

    void sessionEndedEvent()
    {
        QFETCH(QString, reason);
        QFETCH(QString, message);
        SessionFixture fixture(SessionFixture::Options{true});
        fixture.service.openStream(eventsPath);
        fixture.restoreSignedIn();
        FakeStream *stream = fixture.service.waitForStream();
        QVERIFY(stream);
        stream->writeEvent(QStringLiteral("ready"), Json::object());
        QTRY_VERIFY(fixture.session->eventsConnected());
        // Drops the notifications of the connection, so the count below covers only the end of the
        // session.
        fixture.seen.clear();

        stream->writeEvent(QStringLiteral("session.ended"), Json::object({{"reason", reason.toStdString()}}));
        QTRY_VERIFY(!fixture.session->authenticated());

        QCOMPARE(fixture.session->message(), std::optional<QString>(message));
        QCOMPARE(fixture.seen.size(), 1);
        // The session closes the stream from its own side; the fake service has not dropped it.
        QTRY_VERIFY(!stream->clientConnected());
        QTRY_VERIFY(!fixture.hasStoredSession());
    }

    // The stream is a request like others in this respect: a refusal with code 20015 ends the
    // session and appears as the notice of a sign-in elsewhere.
    void eventStreamRefusedAsSignedInElsewhere()
    {
        SessionFixture fixture(SessionFixture::Options{true});
        // Routed before restoreSignedIn, because the stream is requested as soon as the session is
        // signed in.
        fixture.service.on("GET", eventsPath, FakeService::failure(401, 20015, QStringLiteral("已在其他设备登录")));
        fixture.restoreSignedIn();

        QTRY_VERIFY(!fixture.session->authenticated());
        QCOMPARE(fixture.session->loginNotice(), std::optional<QString>(QStringLiteral("该账号已在别的设备登录")));
        QVERIFY(!fixture.session->eventsConnected());
    }

    // -- ending a session --------------------------------------------------------------

    void expireUnauthorizedTellsReplacementFromRevocation_data()
    {
        QTest::addColumn<std::optional<qint64>>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("20015") << std::optional<qint64>(20015) << QStringLiteral("该账号已在别的设备登录");
        QTest::newRow("other code") << std::optional<qint64>(20001) << QStringLiteral("登录已失效，请重新登录");
        QTest::newRow("no code") << std::optional<qint64>() << QStringLiteral("登录已失效，请重新登录");
    }

    // Code 20015 alone stands for a replaced session. Another code, or none when the refusal
    // carried no code, gives the general text.
    void expireUnauthorizedTellsReplacementFromRevocation()
    {
        QFETCH(std::optional<qint64>, code);
        QFETCH(QString, message);
        SessionFixture fixture;
        // A change 60 s ahead leaves a timer pending, so the last check has something to find
        // cancelled.
        fixture.restoreSignedIn(contextChangingAt(fixture.clock.now().addSecs(60)));

        runTask(fixture.session->expireUnauthorized(code));

        QVERIFY(!fixture.session->authenticated());
        QCOMPARE(fixture.session->message(), std::optional<QString>(message));
        QCOMPARE(fixture.session->userId(), std::nullopt);
        QCOMPARE(fixture.seen.size(), 1);
        QVERIFY(!fixture.hasStoredSession());
        QCOMPARE(fixture.client.token(), std::nullopt);
        // The scheduled access change belonged to the ended session.
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
    }

    // The end of the session does not depend on clearing the stored data. The user is signed out
    // first, and the failed clearing is then reported in a second notification whose text replaces
    // the expiry's.
    void expiryWhoseClearingFailsSaysSo()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        // Clearing the stored session includes a write of this key, so failing that one write
        // makes the clearing fail.
        fixture.preferences.failNextWrite(fixture.store.restoreBlockedKey());

        runTask(fixture.session->expire());

        QCOMPARE(fixture.session->message(), std::optional<QString>(QStringLiteral("本地登录信息清除失败，请重试")));
        QCOMPARE(fixture.seen.size(), 2);
        QCOMPARE(fixture.seen.at(0).message, std::optional<QString>(QStringLiteral("登录已失效，请重新登录")));
    }

    void logout_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<std::optional<QString>>("message");
        QTest::newRow("confirmed") << FakeService::envelope() << std::optional<QString>();
        QTest::newRow("unconfirmed") << FakeService::failure(500, 50000, QStringLiteral("服务内部错误"))
                                     << std::optional<QString>(
                                            QStringLiteral("已清除本地登录态，但服务端退出未确认；原令牌仍可能在到期前有效"));
    }

    // The local logout is complete in both rows. If the service does not confirm, only the message
    // differs, and it tells the user that the old token may still work until it expires.
    void logout()
    {
        QFETCH(FakeReply, reply);
        QFETCH(std::optional<QString>, message);
        SessionFixture fixture;
        fixture.restoreSignedIn();
        // The 100 ms keep the first logout open while the second one is called.
        fixture.service.on("POST", logoutPath, reply.delayed(100));

        auto signingOut = fixture.session->logout();
        QVERIFY(fixture.session->busy());
        // A second logout while the first runs does nothing.
        runTask(fixture.session->logout());
        runTask(std::move(signingOut));

        QCOMPARE(fixture.sent(logoutPath), 1);
        // The request still carries the token, so it has to be sent before the client forgets it.
        QCOMPARE(fixture.service.requests().at(0).header("Authorization"), QByteArray("Bearer t-stored"));
        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.session->message(), message);
        QVERIFY(!fixture.hasStoredSession());
        QCOMPARE(fixture.seen.size(), 2);
    }

    // -- password change -----------------------------------------------------------------

    void passwordChangeRefusedLocally_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("error");
        QTest::newRow("no current password") << QString() << QStringLiteral("Abc123") << QStringLiteral("请输入密码");
        QTest::newRow("new password too short")
            << QStringLiteral("Old123") << QStringLiteral("a") << QStringLiteral("密码须为 2～32 位字母或数字");
    }

    void passwordChangeRefusedLocally()
    {
        QFETCH(QString, current);
        QFETCH(QString, replacement);
        QFETCH(QString, error);
        SessionFixture fixture;
        fixture.restoreSignedIn();

        // False means that the password was not changed, and the reason is then in
        // passwordChangeError. A local refusal leaves the session signed in and sends nothing.
        QVERIFY(!runTask(fixture.session->changePassword(current, replacement)));

        QCOMPARE(fixture.session->passwordChangeError(), std::optional<QString>(error));
        QVERIFY(!fixture.session->busy());
        QVERIFY(fixture.session->authenticated());
        QCOMPARE(fixture.service.requests().size(), 0);
        fixture.session->clearPasswordChangeError();
        QCOMPARE(fixture.session->passwordChangeError(), std::nullopt);
    }

    // A changed password ends the session on purpose, and the message asks for a new sign-in. The
    // result true is still delivered to the caller, although the session it belonged to is over.
    void passwordChangeEndsTheSession()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        fixture.service.on("PUT", passwordPath, FakeService::envelope());

        QVERIFY(runTask(fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"))));

        const auto sent = fixture.service.requests();
        // The change is the only request. The session ends locally without a logout after it.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).body, QByteArray(R"({"current_password":"Old123","password":"New456"})"));
        QVERIFY(!fixture.session->authenticated());
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.session->message(), std::optional<QString>(QStringLiteral("密码已修改，请使用新密码重新登录")));
        QVERIFY(!fixture.hasStoredSession());
    }

    void passwordChangeRefusedByTheService()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        fixture.service.on("PUT", passwordPath, FakeService::failure(400, 20014, QStringLiteral("原密码错误")));

        QVERIFY(!runTask(fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"))));

        // A wrong current password concerns the dialog and not the session: the user stays signed
        // in and the stored session is kept.
        QVERIFY(fixture.session->authenticated());
        QVERIFY(!fixture.session->busy());
        QCOMPARE(fixture.session->passwordChangeError(), std::optional<QString>(QStringLiteral("原密码错误")));
        // The service's code is kept beside its text, so a caller can tell the reason without
        // comparing wording.
        QCOMPARE(fixture.session->passwordChangeCode(), std::optional<qint64>(20014));
        QVERIFY(fixture.hasStoredSession());
        // Not signed in any more, the dialog gets false at once.
        runTask(fixture.session->expire());
        QVERIFY(!runTask(fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"))));
    }

    void passwordChangedButStoredSessionNotCleared()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn();
        fixture.service.on("PUT", passwordPath, FakeService::envelope());
        // The repository's clearing after the change fails; the expiry's own clearing then succeeds.
        fixture.preferences.failNextWrite(fixture.store.restoreBlockedKey());

        QVERIFY(runTask(fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"))));

        QVERIFY(!fixture.session->authenticated());
        // The text about failed clearing from expiryWhoseClearingFailsSaysSo does not appear,
        // because only one write was made to fail and the second attempt went through.
        QCOMPARE(fixture.session->message(), std::optional<QString>(QStringLiteral("密码已修改，请使用新密码重新登录")));
    }

    // A refresh that falls due during a password change is put off, not dropped. Running it at
    // once could end the session under the open change, and forgetting it would leave outdated
    // access in use.
    void accessChangeDueDuringAPasswordChangeIsAppliedAfterIt()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn(contextChangingAt(fixture.clock.now().addSecs(60)));
        // 60 s until the change plus the extra second.
        QCOMPARE(fixture.scheduler.pendingDelays(), delays({61s}));
        // The password change stays open until the test answers it.
        fixture.service.on("PUT", passwordPath, FakeReply::stream(400, "application/json; charset=utf-8"));
        fixture.service.on("POST", logoutPath, FakeService::envelope());
        auto changing = fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"));
        FakeStream *answer = fixture.service.waitForStream();
        QVERIFY(answer);

        // The change falls due meanwhile: the read right is gone.
        fixture.routeAccess(contextWithoutReadableModule());
        // The timer fires here while the password request is open, and the next line shows that
        // the context is not requested.
        fixture.advance(61s);
        QCOMPARE(fixture.sent(contextPath), 0);
        QVERIFY(fixture.session->busy());

        // Refuses the change, so the session survives it and the postponed refresh still has a
        // session to work on.
        answer->write(R"({"code":20014,"message":"原密码错误"})");
        answer->finish();
        QVERIFY(!runTask(std::move(changing)));
        QTRY_VERIFY(!fixture.session->authenticated());
        // One request in total: the postponed refresh ran once, and it found no readable module.
        QCOMPARE(fixture.sent(contextPath), 1);
        QCOMPARE(fixture.session->message(), std::optional<QString>(QStringLiteral("该账号无访问权限")));
    }

    // The 500 ms let the event overtake the answer. The outcome of the change then decides what
    // the user reads: after a success the request to use the new password, after a failure the
    // ordinary expiry text, as the revocation still holds.
    void revocationDuringPasswordChangeWaitsForIt_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("message");
        QTest::newRow("change succeeds") << FakeService::envelope().delayed(500) << true
                                         << QStringLiteral("密码已修改，请使用新密码重新登录");
        QTest::newRow("change fails") << FakeService::failure(400, 20014, QStringLiteral("原密码错误")).delayed(500)
                                      << false << QStringLiteral("登录已失效，请重新登录");
    }

    void revocationDuringPasswordChangeWaitsForIt()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, changed);
        QFETCH(QString, message);
        SessionFixture fixture(SessionFixture::Options{true, 3000ms});
        fixture.service.openStream(eventsPath);
        fixture.restoreSignedIn();
        FakeStream *stream = fixture.service.waitForStream();
        QVERIFY(stream);
        fixture.service.on("PUT", passwordPath, reply);

        // Started but not yet run to its end, so the event can arrive between the request and its
        // answer.
        auto changing = fixture.session->changePassword(QStringLiteral("Old123"), QStringLiteral("New456"));
        // The service revokes the old session as it takes the new password.
        stream->writeEvent(QStringLiteral("session.ended"), Json::object({{"reason", "PASSWORD_CHANGED"}}));
        // The closed stream is the sign that the event has been handled. The session is still
        // signed in on the next line, so its end is being held back until the change has finished.
        QTRY_VERIFY(!stream->clientConnected());
        QVERIFY(fixture.session->authenticated());

        // The caller gets the real result of the change, even though the revocation came first.
        QCOMPARE(runTask(std::move(changing)), changed);
        QTRY_VERIFY(!fixture.session->authenticated());
        QCOMPARE(fixture.session->message(), std::optional<QString>(message));
    }

    // -- disposal ----------------------------------------------------------------------------

    void disposedSessionIgnoresLateWork()
    {
        SessionFixture fixture;
        fixture.restoreSignedIn(contextChangingAt(fixture.clock.now().addSecs(60)));
        // This context would end the session and send a logout if it were applied, so a late
        // answer that slipped through would be visible in the checks.
        fixture.service.on("GET", contextPath, FakeService::envelope(contextWithoutReadableModule()).delayed(100));
        auto refresh = fixture.session->refreshAccess();
        fixture.seen.clear();

        // Disposal freezes the state instead of signing out. The late refresh, the expiry and the
        // logo update that follow must cause no notification, no change and no request for logout.
        fixture.session->dispose();
        QCOMPARE(fixture.scheduler.pendingCount(), 0);
        runTask(std::move(refresh));
        runTask(fixture.session->expire());
        fixture.session->updateTenantLogo(user7, tenant9, std::nullopt);

        QVERIFY(fixture.seen.isEmpty());
        QVERIFY(fixture.session->authenticated());
        // The logo is still there, so the update to nullopt had no effect.
        QVERIFY(fixture.session->snapshot()->tenantLogoUrl().has_value());
        QCOMPARE(fixture.sent(logoutPath), 0);
        // The stored session stays for the next start.
        QVERIFY(fixture.hasStoredSession());
        // The client loses the token although the stored session stays, so a disposed session
        // leaves no credential on the shared client.
        QCOMPARE(fixture.client.token(), std::nullopt);
    }

    void disposalCancelsAPendingRestoreRetry()
    {
        SessionFixture fixture;
        fixture.storeSession();
        fixture.routeAccess();
        fixture.service.on("GET", contextPath, FakeService::failure(503, 50300, QStringLiteral("服务维护中")));
        runTask(fixture.session->restore());
        QVERIFY(fixture.session->restoreRetryScheduled());

        fixture.session->dispose();
        // Exactly the wait of the first retry, which would fire now if disposal had left its timer
        // in place.
        fixture.advance(2s);

        // The one request is that of the restore itself.
        QCOMPARE(fixture.sent(contextPath), 1);
        QVERIFY(!fixture.session->restoreRetryScheduled());
    }
};

// No display is needed, as this main creates only a QCoreApplication. The moc file has to be
// included below because the test class is declared in this source file.
QTEST_GUILESS_MAIN(SessionViewModelTest)
#include "tst_session_view_model.moc"
