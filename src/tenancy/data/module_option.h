#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! A module that a company may be granted.
struct ModuleOption
{
    foundation::DomainId id;
    //! Colon-separated menu path such as "一级:二级".
    QString moduleName;
    QString moduleCode;
    bool builtin = false;
    //! `module_audience` was exactly the text "PLATFORM".
    bool platformAudience = false;

    //! Reads id, module_name, module_code, builtin, module_audience (any
    //! value but "PLATFORM", missing included, reads false). Throws FormatFailure.
    static ModuleOption fromJson(const foundation::Json &map);

    friend bool operator==(const ModuleOption &, const ModuleOption &) = default;
};

//! A company's grant of one module.
struct ModuleGrant
{
    foundation::DomainId moduleId;
    //! "ENABLED", "SUSPENDED", "REVOKED" or "PENDING".
    QString entitlementStatus;
    //! UTC instants; none when missing or null.
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> expiresAt;

    //! Reads module_id, entitlement_status, starts_at, expires_at. Throws FormatFailure.
    static ModuleGrant fromJson(const foundation::Json &map);

    friend bool operator==(const ModuleGrant &, const ModuleGrant &) = default;
};

} // namespace quorvine::tenancy
