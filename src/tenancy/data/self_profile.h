#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! The signed-in operator's own profile.
struct SelfProfile
{
    foundation::DomainId userId;
    foundation::DomainId tenantId;
    QString nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> phone;
    std::optional<QString> email;

    //! Reads user_id, tenant_id, nickname, avatar_url, phone, email. Throws FormatFailure.
    static SelfProfile fromJson(const foundation::Json &map);

    friend bool operator==(const SelfProfile &, const SelfProfile &) = default;
};

} // namespace quorvine::tenancy
