#pragma once

// The users list's test world: the tenancy fixture, a fake clock, an access
// refresh that asks the fake service for "/me/context", and builders of the
// reply data the users screen reads.

#include "foundation/api_failure.h"
#include "support/fake_scheduler.h"
#include "support/task_runner.h"
#include "tenancy/models/user_capabilities.h"
#include "tenancy/models/users_view_model.h"
#include "tenancy/tenancy_fixture.h"
#include "tenancy/tenancy_replies.h"

#include <QStringList>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(quorvine::foundation::Json)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace quorvine::testing {

inline const QString userRead = tenancy::UserCapabilities::userRead;
inline const QString userWrite = tenancy::UserCapabilities::userWrite;
inline const QString orgRead = tenancy::UserCapabilities::organizationRead;
inline const QString orgWrite = tenancy::UserCapabilities::organizationWrite;
inline const QString roleRead = tenancy::UserCapabilities::roleRead;
//! Every code the users screen asks for.
inline const QStringList allUserCodes{userRead, userWrite, orgRead, orgWrite, roleRead};

//! The operator's own user id in `tenancyAccess`.
inline const char *const viewerId = "7";

//! A user object; `role` none for an ordinary user.
inline foundation::Json userJson(const char *userId, const char *status = "ENABLED",
                                 std::optional<const char *> role = std::nullopt, bool sole = false,
                                 bool deleted = false, const char *phone = "13800138000")
{
    foundation::Json value = foundation::Json::object();
    value["id"] = userId;
    value["username"] = std::string("u") + userId;
    value["phone"] = phone;
    value["nickname"] = "张三";
    value["staff_no"] = "S-1";
    value["status"] = status;
    if (role)
        value["management_role"] = *role;
    value["sole_administrator"] = sole;
    if (deleted)
        value["deleted_at"] = "2026-01-01T00:00:00Z";
    return value;
}

inline tenancy::UserEntry userEntry(const foundation::Json &value)
{
    return tenancy::UserEntry::fromJson(value);
}

//! The user read from `value`, or none.
inline std::optional<tenancy::UserEntry> userEntry(const std::optional<foundation::Json> &value)
{
    if (!value)
        return std::nullopt;
    return tenancy::UserEntry::fromJson(*value);
}

inline QStringList userIds(const QList<tenancy::UserEntry> &users)
{
    QStringList ids;
    for (const tenancy::UserEntry &user : users)
        ids.append(user.id.value());
    return ids;
}

//! A department or position; `parent` is a position's department.
inline foundation::Json directoryJson(const char *entryId, const char *name, const char *status = "ENABLED",
                                      const char *parent = nullptr)
{
    foundation::Json value = foundation::Json::object();
    value["id"] = entryId;
    value["name"] = name;
    value["status"] = status;
    value["sort"] = 1;
    if (parent)
        value["department_id"] = parent;
    return value;
}

//! A role option with its binding keys.
inline foundation::Json roleOptionJson(const char *roleId, const char *kind, bool assigned)
{
    foundation::Json value = foundation::Json::object();
    value["id"] = roleId;
    value["role_name"] = std::string("角色") + roleId;
    value["role_kind"] = kind;
    value["role_status"] = "ENABLED";
    value["assigned"] = assigned;
    value["effective"] = assigned;
    value["can_bind"] = true;
    value["can_unbind"] = true;
    return value;
}

//! A page of users `ids` (total `total`, page 1, size 10).
inline foundation::Json usersPage(std::initializer_list<const char *> ids, qint64 total = -1)
{
    foundation::Json items = foundation::Json::array();
    for (const char *userId : ids)
        items.push_back(userJson(userId));
    return pageOf(std::move(items), total < 0 ? qint64(ids.size()) : total, 1, 10);
}

//! Reloads the snapshot the way the session does: one GET of "/me/context".
inline QCoro::Task<> askForContext(foundation::HttpApiClient *client)
{
    auto reply = client->request(QStringLiteral("GET"), QStringLiteral("/me/context"));
    co_await std::move(reply);
}

//! The service, the clock and a users view model over them.
struct UsersWorld
{
    explicit UsersWorld(QStringList codes = allUserCodes, bool administrator = true, bool superAdministrator = false)
    {
        fixture.answer("GET", QStringLiteral("/users"), usersPage({"11", "12", "13"}));
        fixture.answer("GET", QStringLiteral("/departments"),
                       foundation::Json::array({directoryJson("21", "研发部"), directoryJson("22", "销售部")}));
        fixture.answer("GET", QStringLiteral("/positions"),
                       foundation::Json::array({directoryJson("31", "工程师", "ENABLED", "21"),
                                                directoryJson("32", "销售", "ENABLED", "22")}));
        fixture.answer("GET", QStringLiteral("/me/context"), foundation::Json::object());
        model = make(std::move(codes), administrator, superAdministrator);
    }

    ~UsersWorld()
    {
        if (model)
            model->dispose();
    }

    std::unique_ptr<tenancy::UsersViewModel> make(QStringList codes, bool administrator = true,
                                                  bool superAdministrator = false)
    {
        foundation::HttpApiClient *api = &fixture.client;
        tenancy::UsersViewModel::AccessRefresh refresh = [api]() { return askForContext(api); };
        return std::make_unique<tenancy::UsersViewModel>(
            fixture.repositories.users(), tenancyAccess(codes, administrator, superAdministrator),
            fixture.repositories.directory(), std::move(refresh), clock);
    }

    //! The requests since the last call, as "METHOD target".
    QStringList takeTargets()
    {
        QStringList targets;
        for (const RecordedRequest &request : fixture.service.takeRequests())
            targets.append(QString::fromLatin1(request.method + ' ' + request.target));
        return targets;
    }

    //! Initialises the model and drops the requests it made.
    void start()
    {
        runTask(model->initialize());
        fixture.service.takeRequests();
    }

    TenancyFixture fixture;
    FakeClock clock;
    std::unique_ptr<tenancy::UsersViewModel> model;
};

//! A reply the test sends when it chooses: the route streams, and `release`
//! writes the envelope with `data` and ends it.
inline void holdReplies(FakeService &service, const QByteArray &method, const QString &path)
{
    service.on(method, QStringLiteral("/api") + path, FakeReply::stream(200, "application/json"));
}

inline void release(FakeStream *stream, const foundation::Json &data)
{
    foundation::Json body = foundation::Json::object();
    body["code"] = 200;
    body["data"] = data;
    stream->write(QByteArray::fromStdString(body.dump()));
    stream->finish();
}

//! Starts `task` and hands back its outcome, which the test checks while the
//! task still runs and after `QTRY_VERIFY(outcome->done)`.
template<typename T>
std::shared_ptr<detail::TaskOutcome<T>> launch(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::collect(std::move(task), outcome);
    return outcome;
}

//! "GET /api/users?..." of the default first page.
inline const QString firstPage = QStringLiteral("GET /api/users?page=1&page_size=10&include_deleted=false");

} // namespace quorvine::testing
