#pragma once

// A session view model over the real repositories, the fake service, the fake
// host's keychain, in-memory preferences and fake timers, shared by the
// session tests.

#include "app/session/session_view_model.h"
#include "authentication/remote_auth_repository.h"
#include "authentication/secure_session_store.h"
#include "authorization/access_api_service.h"
#include "authorization/remote_access_repository.h"
#include "foundation/http_api_client.h"
#include "foundation/platform/host_bridge.h"
#include "support/fake_host.h"
#include "support/fake_scheduler.h"
#include "support/fake_service.h"
#include "support/memory_preferences.h"
#include "support/task_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>

namespace session_testing {

using namespace quorvine;
using namespace std::chrono_literals;
using foundation::Json;
using testing::FakeReply;
using testing::FakeService;

inline const QString contextPath = QStringLiteral("/api/me/context");
inline const QString modulesPath = QStringLiteral("/api/me/modules");
inline const QString lookupPath = QStringLiteral("/api/auth/lookup");
inline const QString loginPath = QStringLiteral("/api/auth/login");
inline const QString activatePath = QStringLiteral("/api/auth/activate");
inline const QString logoutPath = QStringLiteral("/api/auth/logout");
inline const QString passwordPath = QStringLiteral("/api/me/password");
inline const QString eventsPath = QStringLiteral("/api/events");

//! The one module every test operator may read, and the permission that makes it readable.
inline const char *const readableModule = "FINANCE_MANAGEMENT-BUSINESS_FLOW";
inline const char *const readPermission = "FINANCE_MANAGEMENT-BUSINESS_FLOW.READ";

inline QString isoText(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

//! A `/me/context` object of user 7 in tenant 9 who may read the module.
inline Json context(const std::string &user = "7", const std::string &tenant = "9")
{
    Json value = Json::object();
    value["user_id"] = user;
    value["tenant_id"] = tenant;
    value["nickname"] = "周小青";
    value["phone"] = "13800000000";
    value["tenant_name"] = "青藤科技";
    value["tenant_logo_url"] = "https://cdn.example.test/logo-1.png";
    value["avatar_url"] = "https://cdn.example.test/avatar-1.png";
    value["administrator"] = false;
    value["permissions"] = Json::array({readPermission});
    return value;
}

inline Json contextChangingAt(const QDateTime &instant)
{
    Json value = context();
    value["next_access_change_at"] = isoText(instant).toStdString();
    return value;
}

inline Json contextWithoutReadableModule()
{
    Json value = context();
    value["permissions"] = Json::array({"FINANCE_MANAGEMENT-BUSINESS_FLOW.WRITE"});
    return value;
}

inline Json modules()
{
    Json module = Json::object();
    module["id"] = "300";
    module["module_code"] = readableModule;
    module["module_name"] = "财务收支:业务流水";
    return Json::array({module});
}

inline Json signInData(const std::string &token = "t-new", const std::string &user = "7",
                       const std::string &tenant = "9")
{
    return Json::object({{"access_token", token}, {"token_type", "Bearer"}, {"user_id", user}, {"tenant_id", tenant}});
}

inline Json lookupData(bool exists, bool passwordSet)
{
    return Json::object({{"exists", exists}, {"password_set", passwordSet}});
}

//! What a listener saw at one notification.
struct Seen
{
    bool authenticated;
    bool busy;
    bool restoring;
    bool refreshingAccess;
    std::optional<QString> message;
};

class SessionFixture
{
public:
    struct Options
    {
        //! Without events the view model gets no client and so no connection,
        //! which keeps the fake timers free of the stream's own waits.
        bool events = false;
        //! Short, so that a request routed to FakeReply::never() fails as
        //! unreachable within a test, yet several times the longest delayed
        //! answer the tests route (300 ms), which must still arrive in time
        //! on a loaded machine.
        std::chrono::milliseconds receiveTimeout = 1500ms;
    };

    SessionFixture()
        : SessionFixture(Options{})
    {
    }

    explicit SessionFixture(Options options)
        : client(service.baseUrl(), clientOptions(options))
        , store(host.sessionKeychain(), preferences, QStringLiteral("prod"), service.baseUrl())
        , auth(client, store)
        , accessApi(client)
        , access(accessApi)
    {
        host.installMemoryKeychain();
        session = new app::SessionViewModel(auth, access, options.events ? &client : nullptr, scheduler, clock);
        QObject::connect(session, &foundation::ChangeNotifier::changed, session, [this] {
            seen.append(Seen{session->authenticated(), session->busy(), session->restoring(),
                             session->refreshingAccess(), session->message()});
        });
    }

    ~SessionFixture()
    {
        if (session) {
            session->dispose();
            delete session;
        }
        // Nothing waits here for running replies or keychain steps: they end
        // after the objects they started from, as they would in the console.
    }

    SessionFixture(const SessionFixture &) = delete;
    SessionFixture &operator=(const SessionFixture &) = delete;

    void routeAccess(const Json &contextValue = context())
    {
        service.on("GET", contextPath, FakeService::envelope(contextValue));
        service.on("GET", modulesPath, FakeService::envelope(modules()));
    }

    void storeSession(const QString &token = QStringLiteral("t-stored"), const QString &user = QStringLiteral("7"),
                      const QString &tenant = QStringLiteral("9"))
    {
        host.keychain().insert(
            store.key(),
            QStringLiteral(R"({"access_token":"%1","user_id":"%2","tenant_id":"%3"})").arg(token, user, tenant));
    }

    bool hasStoredSession() { return host.keychain().contains(store.key()); }
    bool restoreBlocked() const { return preferences.value(store.restoreBlockedKey()) == QVariant(true); }

    //! Signs in through a restore of a stored session.
    void restoreSignedIn(const Json &contextValue = context())
    {
        storeSession();
        routeAccess(contextValue);
        testing::runTask(session->restore());
        QVERIFY(session->authenticated());
        seen.clear();
        service.takeRequests();
    }

    int sent(const QString &path) const
    {
        int count = 0;
        for (const auto &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    //! Moves both fake clocks, firing the timers that fall due.
    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        scheduler.advance(step);
    }

    FakeService service;
    foundation::HttpApiClient client;
    testing::FakeHost host;
    testing::MemoryPreferences preferences;
    authentication::SecureSessionStore store;
    authentication::RemoteAuthRepository auth;
    authorization::AccessApiService accessApi;
    authorization::RemoteAccessRepository access;
    testing::FakeScheduler scheduler;
    testing::FakeClock clock;
    app::SessionViewModel *session = nullptr;
    QList<Seen> seen;

private:
    static foundation::HttpApiClientOptions clientOptions(const Options &options)
    {
        foundation::HttpApiClientOptions result;
        result.receiveTimeout = options.receiveTimeout;
        return result;
    }
};

} // namespace session_testing
