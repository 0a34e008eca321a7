#include "tenancy/data/tenant_entry.h"

#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

namespace {

QStringList moduleNames(const Json &list)
{
    QStringList names;
    names.reserve(qsizetype(list.size()));
    for (const Json &element : list) {
        // A format failure like every other misfit of a reply, so the
        // operator reads "请联系管理员" rather than a type error.
        if (!element.is_string())
            throw FormatFailure(QStringLiteral("接口字段 enabled_modules 必须为字符串"));
        names.append(QString::fromStdString(element.get_ref<const std::string &>()));
    }
    return names;
}

} // namespace

TenantEntry TenantEntry::fromJson(const Json &map)
{
    return TenantEntry{
        .id = requiredId(map, "id"),
        .tenantName = jsonString(map, "tenant_name"),
        .tenantCode = jsonOptionalString(map, "tenant_code").value_or(QString()),
        .tenantType = jsonString(map, "tenant_type"),
        .tenantStatus = jsonString(map, "tenant_status"),
        .enabledModules = moduleNames(optionalList(map, "enabled_modules")),
    };
}

} // namespace quorvine::tenancy
