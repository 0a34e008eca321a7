#pragma once

#include "foundation/json.h"
#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

#include <QList>

namespace quorvine::tenancy {

//! One page of a paged list. The numbers are taken as the service sent them
//! and not checked against each other or the items; keeping the page in
//! range is the paged view model's work.
template<typename T>
class PageResult
{
public:
    PageResult() = default;
    //! Holds its own copy of `items`: later changes of the caller's list do not reach it.
    PageResult(QList<T> items, qint64 total, qint64 page, qint64 pageSize)
        : _items(std::move(items))
        , _total(total)
        , _page(page)
        , _pageSize(pageSize)
    {
    }

    //! Reads `data` as an object with `items` (a list of objects, each read by
    //! T::fromJson in order), then `total`, `page` and `page_size`. Throws
    //! FormatFailure at the first misfit; no partial page is returned.
    static PageResult fromJson(foundation::Json data)
    {
        const foundation::Json map = foundation::jsonObject(std::move(data));
        QList<T> items = foundation::readObjects<T>(foundation::jsonList(foundation::fieldOf(map, "items")));
        const qint64 total = foundation::jsonInt(map, "total");
        const qint64 page = foundation::jsonInt(map, "page");
        const qint64 pageSize = foundation::jsonInt(map, "page_size");
        return PageResult(std::move(items), total, page, pageSize);
    }

    const QList<T> &items() const { return _items; }
    //! Number of items of the whole list.
    qint64 total() const { return _total; }
    //! The 1-based page the service answered.
    qint64 page() const { return _page; }
    qint64 pageSize() const { return _pageSize; }

    friend bool operator==(const PageResult &, const PageResult &) = default;

private:
    QList<T> _items;
    qint64 _total = 0;
    qint64 _page = 1;
    qint64 _pageSize = 0;
};

} // namespace quorvine::tenancy
