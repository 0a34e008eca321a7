/*
 * Builds the operator's access snapshot from two JSON replies and derives other values from it.
 * Parsing fills a local object that callers receive only after the last field has been read, so a
 * throw along the way discards it. Later changes go through copies, which leave existing snapshots
 * untouched.
 */
#include "authorization/access_snapshot.h"

#include "foundation/app_time.h"
#include "foundation/failure.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::authorization {

using namespace foundation;

AccessSnapshot::AccessSnapshot(DomainId userId, DomainId tenantId)
    : _userId(std::move(userId))
    , _tenantId(std::move(tenantId))
{
}

AccessSnapshot AccessSnapshot::fromJson(const Json &context, const Json &modules)
{
    // Fields are read in a fixed order so that the first misfit is the one
    // reported.
    DomainId userId = DomainId::fromJson(fieldOf(context, "user_id"));
    DomainId tenantId = DomainId::fromJson(fieldOf(context, "tenant_id"));
    // Both ids must have been read by now, because the private constructor takes them; the
    // remaining members start empty or false and are filled below.
    AccessSnapshot snapshot(std::move(userId), std::move(tenantId));

    snapshot._nickname = jsonString(context, "nickname");
    snapshot._avatarUrl = jsonOptionalString(context, "avatar_url");
    snapshot._gender = jsonOptionalString(context, "gender");
    // Phone is a plain string here, so an absent value becomes empty text, whereas avatar, gender
    // and staff number stay optional.
    snapshot._phone = jsonOptionalString(context, "phone").value_or(QString());
    snapshot._staffNo = jsonOptionalString(context, "staff_no");

    for (const Json &element : optionalList(context, "assignments"))
        snapshot._assignments.append(ProfileAssignment::fromJson(jsonObject(element)));
    for (const Json &element : optionalList(context, "sidebar_roles"))
        snapshot._sidebarRoles.append(SidebarRole::fromJson(jsonObject(element)));

    snapshot._tenantName = jsonString(context, "tenant_name");
    snapshot._tenantLogoUrl = jsonOptionalString(context, "tenant_logo_url");
    snapshot._administrator = jsonBool(context, "administrator");
    // Only a real JSON true grants the platform role; "true" or 1 do not.
    const Json &superAdministrator = fieldOf(context, "super_administrator");
    // The type test has to come first, since get<bool> throws on other JSON types;
    // short-circuiting turns those into false.
    snapshot._superAdministrator = superAdministrator.is_boolean() && superAdministrator.get<bool>();

    for (const Json &code : jsonList(fieldOf(context, "permissions"))) {
        // One non-string element rejects the whole snapshot instead of being skipped.
        if (!code.is_string())
            throw FormatFailure(QStringLiteral("权限编码必须为字符串"));
        // A set drops repeated codes, so a permission listed twice counts once.
        snapshot._permissions.insert(QString::fromStdString(code.get_ref<const std::string &>()));
    }

    for (const Json &element : jsonList(modules))
        snapshot._modules.append(ProductModule::fromJson(jsonObject(element)));

    // A null leaves the optional empty, meaning no change is scheduled; other values are read as a
    // string and parsed.
    if (!fieldOf(context, "next_access_change_at").is_null())
        snapshot._nextAccessChangeAt = AppTime::parseInstant(jsonString(context, "next_access_change_at"));

    return snapshot;
}

bool AccessSnapshot::allows(const QString &permissionCode) const
{
    return _permissions.contains(permissionCode);
}

AccessCapabilities AccessSnapshot::capabilities() const
{
    // Only codes survive: modules listed as A, B, A give {A, B}. Renaming or reordering modules
    // therefore leaves the capabilities equal.
    QSet<QString> moduleCodes;
    moduleCodes.reserve(_modules.size());
    for (const ProductModule &module : _modules)
        moduleCodes.insert(module.moduleCode);
    return AccessCapabilities(_userId, _tenantId, _administrator, _superAdministrator, _permissions,
                              std::move(moduleCodes));
}

AccessSnapshot AccessSnapshot::withProfile(QString nickname, std::optional<QString> avatarUrl, QString phone) const
{
    // Permissions, modules and ids carry over unchanged, so capabilities() of the copy equals that
    // of the original.
    AccessSnapshot copy = *this;
    copy._nickname = std::move(nickname);
    copy._avatarUrl = std::move(avatarUrl);
    copy._phone = std::move(phone);
    return copy;
}

AccessSnapshot AccessSnapshot::withTenantLogo(std::optional<QString> tenantLogoUrl) const
{
    AccessSnapshot copy = *this;
    copy._tenantLogoUrl = std::move(tenantLogoUrl);
    return copy;
}

} // namespace quorvine::authorization
