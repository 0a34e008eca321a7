/*
 * Builds one page of orders from a reply: the three integers are read first, then the rows of
 * "data" go one by one through UserOrder, and a throw leaves no page.
 */
#include "analytics/data/user_orders_page.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

UserOrdersPage UserOrdersPage::fromJson(const Json &map)
{
    UserOrdersPage page;
    page.total = jsonInt(map, "total");
    page.current = jsonInt(map, "current");
    page.pageSize = jsonInt(map, "page_size");
    page.items = readObjects(checkedList(fieldOf(map, "data")),
                             [](const Json &row) { return UserOrder::fromRecordJson(row); });
    return page;
}

} // namespace quorvine::analytics
