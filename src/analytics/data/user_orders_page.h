#pragma once

#include "analytics/data/user_order.h"
#include "foundation/json.h"

#include <QList>

namespace quorvine::analytics {

//! One page of a user's payment orders; the page fields are kept because
//! the user detail checks them while it reads every page.
struct UserOrdersPage
{
    qint64 total = 0;
    //! The page number the service answered.
    qint64 current = 0;
    qint64 pageSize = 0;
    QList<UserOrder> items;

    //! Throws FormatFailure.
    static UserOrdersPage fromJson(const foundation::Json &map);

    friend bool operator==(const UserOrdersPage &, const UserOrdersPage &) = default;
};

} // namespace quorvine::analytics
