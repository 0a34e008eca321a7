#pragma once

#include "foundation/components/table/management_table_options.h"

#include <functional>
#include <optional>

namespace quorvine::foundation {
class ManagementTable;
}

namespace quorvine::analytics {

//! The frame of the rerun history table, real or placeholder: start and
//! finish time (the sortable columns), models, input, output and cost.
foundation::ManagementTable *aiHistoryTable(foundation::ManagementTableOptions::CellBuilder cells, const QString &key,
                                            int rowCount, std::optional<int> sortColumn = std::nullopt,
                                            bool sortAscending = false,
                                            std::function<void(int, std::optional<bool>)> onSort = {});

} // namespace quorvine::analytics
