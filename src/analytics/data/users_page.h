#pragma once

#include "analytics/data/orvik_user.h"
#include "foundation/json.h"

#include <QList>

namespace quorvine::analytics {

//! One page of the users list. "current" and "page_size" must be integers
//! but are not kept.
struct UsersPage
{
    qint64 total = 0;
    QList<OrvikUser> items;

    //! Throws FormatFailure.
    static UsersPage fromJson(const foundation::Json &map);

    friend bool operator==(const UsersPage &, const UsersPage &) = default;
};

} // namespace quorvine::analytics
