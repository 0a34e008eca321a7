#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QString>
#include <QStringList>

namespace quorvine::tenancy {

//! A company of the platform.
struct TenantEntry
{
    foundation::DomainId id;
    QString tenantName;
    //! Empty when the service sent none.
    QString tenantCode;
    //! "CUSTOMER", or "PLATFORM" for the platform's own company.
    QString tenantType;
    //! "ENABLED" or "DISABLED".
    QString tenantStatus;
    //! Names of the granted modules, as colon-separated menu paths.
    QStringList enabledModules;

    //! An ordinary company, which may be renamed, switched and deleted.
    bool isMutable() const { return tenantType == QStringLiteral("CUSTOMER"); }
    bool enabled() const { return tenantStatus == QStringLiteral("ENABLED"); }

    //! Reads id, tenant_name, tenant_code, tenant_type, tenant_status and
    //! enabled_modules (missing or null: none; any element that is not text
    //! fails with "接口字段 enabled_modules 必须为字符串"). Throws FormatFailure.
    static TenantEntry fromJson(const foundation::Json &map);

    friend bool operator==(const TenantEntry &, const TenantEntry &) = default;
};

} // namespace quorvine::tenancy
