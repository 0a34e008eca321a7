/*
 * Combines the viewer's permissions, copied from the access snapshot at construction, with the
 * state of a target account to decide which user actions to offer.
 */
#include "tenancy/models/user_capabilities.h"

namespace quorvine::tenancy {

UserCapabilities::UserCapabilities(const authorization::AccessSnapshot &access)
    : _viewer(access.userId())
    , _administrator(access.administrator())
    , _super(access.superAdministrator())
    , _userRead(access.allows(userRead))
    , _userWrite(access.allows(userWrite))
    , _organizationRead(access.allows(organizationRead))
    , _organizationWrite(access.allows(organizationWrite))
    , _roleRead(access.allows(roleRead))
{
}

// Accounts that fail this test are left to super administrators in the checks that use it.
bool UserCapabilities::ordinary(const UserEntry &user)
{
    return !user.managementRole && !user.soleAdministrator;
}

bool UserCapabilities::canCreate() const
{
    return _administrator && _userWrite && _roleRead;
}

bool UserCapabilities::canAssignRoles() const
{
    return _administrator && _userWrite && _userRead && _roleRead;
}

bool UserCapabilities::canUpdate(const UserEntry &user) const
{
    return _userWrite && (_super || (_administrator && ordinary(user))) && !user.deleted;
}

// A sole administrator cannot be disabled, even by a super administrator, who may still enable
// one.
bool UserCapabilities::canChangeStatus(const UserEntry &user) const
{
    const bool disabling = user.status == QStringLiteral("ENABLED");
    return _userWrite && (_super || ordinary(user)) && !user.deleted && !(disabling && user.soleAdministrator);
}

bool UserCapabilities::canDelete(const UserEntry &user) const
{
    return _userWrite && (_super || !user.managementRole) && !user.soleAdministrator && !user.deleted;
}

// Viewers are refused for their own account, whatever their rank.
bool UserCapabilities::canResetPassword(const UserEntry &user) const
{
    return _administrator && _userWrite && user.id != _viewer && (_super || ordinary(user)) && !user.deleted;
}

// A super administrator's roles are out of reach even for another one; other management accounts
// need a super administrator as viewer.
bool UserCapabilities::canAssignRolesTo(const UserEntry &user) const
{
    return canAssignRoles() && !user.deleted && !user.superAdministrator() && (_super || !user.managementRole);
}

} // namespace quorvine::tenancy
