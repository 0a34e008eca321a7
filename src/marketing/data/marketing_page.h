#pragma once

#include "foundation/json.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QList>

namespace quorvine::marketing {

//! One page of a marketing list, with the numbers the service answered.
template<typename T>
struct MarketingPage
{
    QList<T> items;
    qint64 total = 0;
    qint64 pageNo = 1;
    qint64 pageSize = 0;

    //! An object with `items` (a list of objects, each read by `readItem` in
    //! order), then `total`, `page_no` and `page_size`; the first misfit
    //! fails the whole page with its FormatFailure.
    template<typename Reader>
    static MarketingPage fromJson(const foundation::Json &data, Reader &&readItem)
    {
        const foundation::Json &map = foundation::checkedObject(data);
        MarketingPage page;
        page.items = foundation::readObjects(foundation::checkedList(foundation::fieldOf(map, "items")), readItem);
        page.total = foundation::jsonInt(map, "total");
        page.pageNo = foundation::jsonInt(map, "page_no");
        page.pageSize = foundation::jsonInt(map, "page_size");
        return page;
    }

    static MarketingPage fromJson(const foundation::Json &data)
    {
        return fromJson(data, [](const foundation::Json &item) { return T::fromJson(item); });
    }

    friend bool operator==(const MarketingPage &, const MarketingPage &) = default;
};

} // namespace quorvine::marketing
