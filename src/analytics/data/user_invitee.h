#pragma once

#include "foundation/json.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quorvine::analytics {

//! A user someone invited. Its "id" must be a valid identifier but is not kept.
struct UserInvitee
{
    //! Empty when the service sent none.
    QString nickname;
    std::optional<QString> sourceType;
    std::optional<QDateTime> boundAt;

    static UserInvitee fromJson(const foundation::Json &map);

    friend bool operator==(const UserInvitee &, const UserInvitee &) = default;
};

//! A page of records of one kind ("data"); "current" and "page_size" must
//! be integers but are not kept.
template<typename T>
struct UserRecords
{
    qint64 total = 0;
    QList<T> items;

    static UserRecords fromJson(const foundation::Json &map)
    {
        UserRecords records;
        records.total = foundation::jsonInt(map, "total");
        foundation::jsonInt(map, "current");
        foundation::jsonInt(map, "page_size");
        records.items = foundation::readObjects<T>(foundation::checkedList(foundation::fieldOf(map, "data")));
        return records;
    }

    friend bool operator==(const UserRecords &, const UserRecords &) = default;
};

} // namespace quorvine::analytics
