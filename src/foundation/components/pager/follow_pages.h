#pragma once

#include "foundation/async/task.h"
#include "foundation/components/pager/table_pagination.h"

#include <QPointer>

namespace quorvine::foundation {

//! Lets `pager` move `model` to the page and page size it picks, for as long
//! as the model lives. `pageWhat` and `sizeWhat` name the loads in failures.
template<typename Model>
void followPages(TablePagination *pager, Model *model, const char *pageWhat, const char *sizeWhat)
{
    const QPointer<Model> guarded(model);
    pager->setOnPageChanged([guarded, pageWhat](qint64 page) {
        if (guarded)
            detach(guarded->goToPage(page), pageWhat);
    });
    pager->setOnPageSizeChanged([guarded, sizeWhat](int size) {
        if (guarded)
            detach(guarded->changePageSize(size), sizeWhat);
    });
}

} // namespace quorvine::foundation
