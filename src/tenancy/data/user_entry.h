#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

//! One department (and optionally position) a user is assigned to.
struct UserAssignment
{
    foundation::DomainId departmentId;
    QString departmentName;
    std::optional<foundation::DomainId> positionId;
    std::optional<QString> positionName;

    //! Throws FormatFailure at the first field that does not fit.
    static UserAssignment fromJson(const foundation::Json &map);

    friend bool operator==(const UserAssignment &, const UserAssignment &) = default;
};

//! A user of the operator's company: users list, role members, created accounts.
struct UserEntry
{
    foundation::DomainId id;
    //! Empty when the service sent none.
    QString username;
    //! Empty when the service sent none.
    QString phone;
    QString nickname;
    std::optional<QString> staffNo;
    //! "ENABLED" or "DISABLED".
    QString status;
    std::optional<QString> managementRole;
    bool soleAdministrator = false;
    std::optional<QString> email;
    QList<UserAssignment> assignments;
    //! The reply carried a non-null `deleted_at`, whatever its value.
    bool deleted = false;

    //! The company's super administrator.
    bool superAdministrator() const { return managementRole == QStringLiteral("SUPER_ADMINISTRATOR"); }

    //! Reads the fields in the order id, username, phone, nickname, staff_no,
    //! status, management_role, sole_administrator, email, assignments,
    //! deleted_at; throws FormatFailure at the first that does not fit.
    static UserEntry fromJson(const foundation::Json &map);

    friend bool operator==(const UserEntry &, const UserEntry &) = default;
};

} // namespace quorvine::tenancy
