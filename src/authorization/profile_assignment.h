#pragma once

#include "foundation/json.h"

#include <QString>

#include <optional>

namespace quorvine::authorization {

//! One department (and optionally position) the operator is assigned to.
struct ProfileAssignment
{
    QString departmentName;
    std::optional<QString> positionName;

    //! Reads an element of `assignments`; throws FormatFailure.
    static ProfileAssignment fromJson(const foundation::Json &map);

    friend bool operator==(const ProfileAssignment &, const ProfileAssignment &) = default;
};

} // namespace quorvine::authorization
