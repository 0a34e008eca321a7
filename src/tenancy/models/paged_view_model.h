#pragma once

#include "authorization/access_snapshot.h"
#include "foundation/view_models/paged_resource_view_model.h"
#include "tenancy/data/page_result.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>

namespace quorvine::tenancy {

//! The base of the paged organisation lists (users, companies, members of a
//! role): a `PagedResourceViewModel` over `PageResult` pages whose loads
//! are gated by read permissions of the operator's access snapshot.
template<typename Item>
class PagedViewModel : public foundation::PagedResourceViewModel<PageResult<Item>>
{
public:
    using Page = PageResult<Item>;

    explicit PagedViewModel(QObject *parent = nullptr)
        : foundation::PagedResourceViewModel<Page>(parent)
    {
    }

    //! Loads the first page when every read permission is held; otherwise
    //! does nothing at all: no request, no error, the data stays none.
    QCoro::Task<> initialize() { return runInitialize(); }

    //! Back to page 1 and reload, also when the page did not change.
    QCoro::Task<> resetPage()
    {
        this->setFirstPageQuietly();
        return this->refresh();
    }

    qint64 totalOf(const Page &page) const override { return page.total(); }

protected:
    //! The codes that must all be held to read the list.
    virtual QStringList readPermissions() const = 0;
    virtual const authorization::AccessSnapshot &access() const = 0;

    bool canRead() const override
    {
        const authorization::AccessSnapshot &snapshot = access();
        const QStringList codes = readPermissions();
        for (const QString &code : codes) {
            if (!snapshot.allows(code))
                return false;
        }
        return true;
    }

private:
    QCoro::Task<> runInitialize()
    {
        if (!canRead())
            co_return;
        auto load = this->refresh();
        co_await std::move(load);
    }
};

} // namespace quorvine::tenancy
