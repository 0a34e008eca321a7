/*
 * Builds tenant, module and grant replies as JSON, and the matching typed objects from that same
 * JSON. The typed helpers pass their arguments to the JSON helper and run the result through the
 * model's own fromJson, so a test's expected object and its service reply come from one
 * description. The defaults describe an ordinary enabled customer and a tenant module that is not
 * built in, leaving a test to name just what matters to it.
 */
#pragma once

// Companies, modules and grants as the service sends them.

#include "foundation/json.h"
#include "tenancy/data/module_option.h"
#include "tenancy/data/tenant_entry.h"

#include <QStringList>

namespace quorvine::testing {

inline foundation::Json tenantJson(const char *tenantId, const char *name, const char *type = "CUSTOMER",
                                   const char *status = "ENABLED", const QStringList &modules = {},
                                   const char *code = "ACME")
{
    foundation::Json value = foundation::Json::object();
    value["id"] = tenantId;
    value["tenant_name"] = name;
    value["tenant_code"] = code;
    value["tenant_type"] = type;
    value["tenant_status"] = status;
    // Starts as an explicit array, so a tenant without modules sends [] rather than null.
    foundation::Json names = foundation::Json::array();
    for (const QString &module : modules)
        names.push_back(module.toStdString());
    value["enabled_modules"] = std::move(names);
    return value;
}

// Takes no code, so tenants made here all carry the default "ACME"; a test that needs distinct
// codes has to start from tenantJson.
inline tenancy::TenantEntry tenantOf(const char *tenantId, const char *name, const char *type = "CUSTOMER",
                                     const char *status = "ENABLED", const QStringList &modules = {})
{
    return tenancy::TenantEntry::fromJson(tenantJson(tenantId, name, type, status, modules));
}

inline foundation::Json moduleJson(const char *moduleId, const QString &name, const QString &code,
                                   bool builtin = false, const char *audience = "TENANT")
{
    foundation::Json value = foundation::Json::object();
    value["id"] = moduleId;
    // toStdString encodes as UTF-8, which keeps Chinese names intact in the JSON.
    value["module_name"] = name.toStdString();
    value["module_code"] = code.toStdString();
    value["builtin"] = builtin;
    value["module_audience"] = audience;
    return value;
}

inline tenancy::ModuleOption moduleOf(const char *moduleId, const QString &name, const QString &code,
                                      bool builtin = false, const char *audience = "TENANT")
{
    return tenancy::ModuleOption::fromJson(moduleJson(moduleId, name, code, builtin, audience));
}

//! A grant; empty bounds are sent as null.
inline foundation::Json grantJson(const char *moduleId, const char *status, const char *startsAt = "",
                                  const char *expiresAt = "")
{
    foundation::Json value = foundation::Json::object();
    value["module_id"] = moduleId;
    value["entitlement_status"] = status;
    // Looks at the first character, so the bounds must be non-null pointers. With startsAt
    // "2024-01-01" and the default expiresAt, the reply holds that text and a null.
    value["starts_at"] = *startsAt ? foundation::Json(startsAt) : foundation::Json();
    value["expires_at"] = *expiresAt ? foundation::Json(expiresAt) : foundation::Json();
    return value;
}

inline tenancy::ModuleGrant grantOf(const char *moduleId, const char *status, const char *startsAt = "",
                                    const char *expiresAt = "")
{
    return tenancy::ModuleGrant::fromJson(grantJson(moduleId, status, startsAt, expiresAt));
}

} // namespace quorvine::testing
