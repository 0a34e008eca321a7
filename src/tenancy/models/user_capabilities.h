#pragma once

#include "authorization/access_snapshot.h"
#include "tenancy/data/user_entry.h"

#include <QString>

namespace quorvine::tenancy {

//! What the operator may do on the users screen, from the access snapshot's
//! codes and flags and the protections of the target user. Pure rules; the
//! service stays the authority and refuses what it must.
//!
//! A super administrator may disable or delete a user with a management role,
//! but never disable an enabled sole administrator nor delete a sole
//! administrator at all. Only the password reset excludes the operator's own
//! account.
class UserCapabilities
{
public:
    static inline const QString userRead = QStringLiteral("SYSTEM_USER_MANAGEMENT.READ");
    static inline const QString userWrite = QStringLiteral("SYSTEM_USER_MANAGEMENT.WRITE");
    static inline const QString organizationRead = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.READ");
    static inline const QString organizationWrite = QStringLiteral("SYSTEM_DEPARTMENT_POSITION.WRITE");
    static inline const QString roleRead = QStringLiteral("SYSTEM_ROLE_PERMISSION.READ");

    explicit UserCapabilities(const authorization::AccessSnapshot &access);

    bool canRead() const { return _userRead; }
    bool canReadOrganization() const { return _organizationRead; }
    bool canWriteOrganization() const { return _organizationWrite; }
    bool canWrite() const { return _userWrite; }
    bool canOpenEditor() const { return _userWrite; }
    bool canCreate() const;
    bool canAssignRoles() const;
    bool superAdministrator() const { return _super; }

    bool canUpdate(const UserEntry &user) const;
    bool canChangeStatus(const UserEntry &user) const;
    bool canDelete(const UserEntry &user) const;
    bool canResetPassword(const UserEntry &user) const;
    bool canAssignRolesTo(const UserEntry &user) const;

private:
    //! A user an administrator who is not super may manage.
    static bool ordinary(const UserEntry &user);

    foundation::DomainId _viewer;
    bool _administrator;
    bool _super;
    bool _userRead;
    bool _userWrite;
    bool _organizationRead;
    bool _organizationWrite;
    bool _roleRead;
};

} // namespace quorvine::tenancy
