#pragma once

#include "foundation/json.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QList>

#include <utility>

namespace quorvine::finance {

//! One page of a paged list, as the service answered it.
template<typename T>
struct FinancePage
{
    QList<T> items;
    //! Records of the whole list.
    qint64 total = 0;
    qint64 pageNo = 0;
    qint64 pageSize = 0;

    //! Throws FormatFailure: the reply must be an object whose "items" are
    //! objects, each read by `readItem` (one bad item fails the page).
    template<typename Reader>
    static FinancePage fromJson(const foundation::Json &reply, Reader &&readItem)
    {
        const foundation::Json &map = foundation::checkedObject(reply);
        FinancePage page;
        const foundation::Json &items = foundation::checkedList(foundation::fieldOf(map, "items"));
        page.items.reserve(qsizetype(items.size()));
        for (const foundation::Json &item : items)
            page.items.append(readItem(foundation::checkedObject(item)));
        page.total = foundation::jsonInt(map, "total");
        page.pageNo = foundation::jsonInt(map, "page_no");
        page.pageSize = foundation::jsonInt(map, "page_size");
        return page;
    }

    friend bool operator==(const FinancePage &, const FinancePage &) = default;
};

} // namespace quorvine::finance
