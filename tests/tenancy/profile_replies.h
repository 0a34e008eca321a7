#pragma once

// The operator's own profile as the service sends it, and the starting
// profile a page builds from the signed-in snapshot.

#include "foundation/json.h"
#include "foundation/picked_file.h"
#include "tenancy/data/self_profile.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace quorvine::testing {

inline foundation::Json profileJson(const QString &nickname = QStringLiteral("李四"),
                                    std::optional<QString> phone = QStringLiteral("13900139000"),
                                    std::optional<QString> email = QStringLiteral("li@example.com"),
                                    const char *userId = "7", const char *tenantId = "9")
{
    const auto text = [](const std::optional<QString> &value) {
        return value ? foundation::Json(value->toStdString()) : foundation::Json();
    };
    foundation::Json value = foundation::Json::object();
    value["user_id"] = userId;
    value["tenant_id"] = tenantId;
    value["nickname"] = nickname.toStdString();
    value["avatar_url"] = foundation::Json();
    value["phone"] = text(phone);
    value["email"] = text(email);
    return value;
}

//! What the page knows before the first load: no e-mail.
inline tenancy::SelfProfile startingProfile(const QString &nickname = QStringLiteral("李四"),
                                            std::optional<QString> phone = QStringLiteral("13900139000"))
{
    return tenancy::SelfProfile{foundation::DomainId(QStringLiteral("7")), foundation::DomainId(QStringLiteral("9")),
                                nickname, std::nullopt, std::move(phone), std::nullopt};
}

inline const QString profilePath = QStringLiteral("/me/profile");

//! The avatar picker of a test: whatever `file` holds when it is asked.
inline QCoro::Task<std::optional<foundation::PickedFile>> pickFrom(
    std::shared_ptr<std::optional<foundation::PickedFile>> file)
{
    co_return *file;
}

} // namespace quorvine::testing
