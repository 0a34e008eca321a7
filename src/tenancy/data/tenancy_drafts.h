#pragma once

#include "foundation/domain_id.h"
#include "foundation/json.h"
#include "tenancy/data/ordered_set.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::tenancy {

// What the view models hand to the repositories for a write; the
// repositories turn them into request bodies. Plain values: each holds its own
// copies of the lists it was given.

//! One department (and optionally position) of a user being saved.
struct AssignmentDraft
{
    foundation::DomainId department;
    std::optional<foundation::DomainId> position;

    //! {"department_id": text, "position_id": text or null}; both keys always present.
    foundation::Json toJson() const;

    friend bool operator==(const AssignmentDraft &, const AssignmentDraft &) = default;
};

//! A user being created or edited.
struct UserDraft
{
    QString nickname;
    std::optional<QString> phone;
    std::optional<QString> staffNo;
    std::optional<QString> email;
    //! None leaves the user's assignments alone; a list replaces them.
    std::optional<QList<AssignmentDraft>> assignments;
    //! Sent when a user is created; an update never sends roles.
    OrderedSet<foundation::DomainId> roleIds;

    friend bool operator==(const UserDraft &, const UserDraft &) = default;
};

//! A company being created with its first administrator.
struct TenantDraft
{
    QString name;
    std::optional<QString> code;
    //! Its nickname, phone and staff number are sent.
    UserDraft administrator;

    friend bool operator==(const TenantDraft &, const TenantDraft &) = default;
};

//! A role being created or edited.
struct RoleDraft
{
    QString name;
    std::optional<QString> description;
    //! Sent by an update only.
    std::optional<QString> status;

    friend bool operator==(const RoleDraft &, const RoleDraft &) = default;
};

//! A company's grant of one module.
struct GrantDraft
{
    //! "ENABLED", "SUSPENDED" or "REVOKED"; any other value is sent as it is
    //! and judged by the service.
    QString status;
    //! UTC instants; none for an open start or end.
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> expiresAt;

    friend bool operator==(const GrantDraft &, const GrantDraft &) = default;
};

} // namespace quorvine::tenancy
