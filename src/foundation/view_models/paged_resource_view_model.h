#pragma once

#include "foundation/view_models/resource_view_model.h"

#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <array>

namespace quorvine::foundation {

//! The base of every paged list view model. Pages count from 1; the page size
//! is one of the pager's sizes. After every load the page is corrected to the
//! last page when the list has shrunk below it.
template<typename T>
class PagedResourceViewModel : public ResourceViewModel<T>
{
public:
    static constexpr std::array<int, 5> pageSizes{10, 20, 30, 50, 100};
    //! The highest page a list ever reports (2^31).
    static constexpr qint64 maxPage = qint64(1) << 31;

    explicit PagedResourceViewModel(QObject *parent = nullptr)
        : ResourceViewModel<T>(parent)
    {
    }

    static bool isPageSize(int size) { return std::find(pageSizes.begin(), pageSizes.end(), size) != pageSizes.end(); }

    //! The ceiling of `total` rows over `pageSize`, at least 1 and at most 2^31.
    static qint64 lastPageFor(qint64 total, int pageSize)
    {
        if (total <= 0 || pageSize <= 0)
            return 1;
        const qint64 size = pageSize;
        const qint64 pages = total / size + (total % size != 0 ? 1 : 0);
        return std::clamp<qint64>(pages, 1, maxPage);
    }

    qint64 page() const { return _page; }
    int pageSize() const { return _pageSize; }

    //! Loads the current page; when the list now ends before it, moves to the
    //! last page and loads again, as long as the list keeps shrinking. A newer
    //! paged refresh stops this one's correction.
    QCoro::Task<> refresh() override { return runPagedRefresh(); }

    //! Moves to page `page` when the list may change page now and `page` lies
    //! between 1 and the last page of the loaded list; otherwise does nothing.
    QCoro::Task<> goToPage(qint64 page) { return runGoToPage(page); }
    //! Switches to `size` rows per page, starting again at page 1, when `size`
    //! is one of the pager's sizes and differs from the current one.
    QCoro::Task<> changePageSize(int size) { return runChangePageSize(size); }

protected:
    //! The number of rows of the whole list, as reported with a loaded page.
    virtual qint64 totalOf(const T &page) const = 0;
    //! Called after `page` or `pageSize` changed and before the new load;
    //! subclasses drop their selection here.
    virtual void onPageChanged() {}
    //! Whether the operator may read this list at all.
    virtual bool canRead() const = 0;

    //! For subclasses' constructors that start at another of the pager's sizes;
    //! a size outside them is ignored.
    void setInitialPageSize(int size)
    {
        if (isPageSize(size))
            _pageSize = size;
    }

    //! Back to page 1 without a notification and without `onPageChanged`,
    //! for subclasses that reload at once after a new keyword or filter.
    void setFirstPageQuietly() { _page = 1; }

private:
    bool canChangePage() const
    {
        return !this->disposed() && !this->loading() && !this->saving() && canRead();
    }

    QCoro::Task<> runPagedRefresh()
    {
        const QPointer<PagedResourceViewModel> self(this);
        const quint64 pageGeneration = ++_pageGeneration;
        while (true) {
            auto load = ResourceViewModel<T>::refresh();
            co_await std::move(load);
            if (!self || this->disposed() || pageGeneration != _pageGeneration)
                co_return;
            const std::optional<T> shown = this->data();
            if (!shown || this->error())
                co_return;
            const qint64 last = lastPageFor(totalOf(*shown), _pageSize);
            if (_page <= last)
                co_return;
            _page = last;
            onPageChanged();
            if (!self)
                co_return;
        }
    }

    QCoro::Task<> runGoToPage(qint64 page)
    {
        if (!canChangePage())
            co_return;
        const std::optional<T> shown = this->data();
        if (!shown)
            co_return;
        const qint64 last = lastPageFor(totalOf(*shown), _pageSize);
        if (page < 1 || page > last || page == _page)
            co_return;
        const QPointer<PagedResourceViewModel> self(this);
        _page = page;
        onPageChanged();
        if (!self)
            co_return;
        co_await refresh();
    }

    QCoro::Task<> runChangePageSize(int size)
    {
        if (!canChangePage() || size == _pageSize || !isPageSize(size))
            co_return;
        const QPointer<PagedResourceViewModel> self(this);
        _pageSize = size;
        _page = 1;
        onPageChanged();
        if (!self)
            co_return;
        co_await refresh();
    }

    qint64 _page = 1;
    int _pageSize = 10;
    quint64 _pageGeneration = 0;
};

} // namespace quorvine::foundation
