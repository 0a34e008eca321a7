#pragma once

#include "foundation/components/table/management_table.h"

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

namespace quorvine::testing {

//! A shown window whose layout gives a `ManagementTable` its width and at
//! most the window's height, the way a list page does.
struct TableHost
{
    explicit TableHost(foundation::ManagementTableOptions options, QSize size = QSize(800, 600));

    QWidget window;
    foundation::ManagementTable *table = nullptr;
};

} // namespace quorvine::testing
