/*
 * Builds one page of users: the integers are checked first, then the rows of "data" are converted,
 * so a bad number throws before a user is read.
 */
#include "analytics/data/users_page.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::analytics {

using namespace foundation;

UsersPage UsersPage::fromJson(const Json &map)
{
    UsersPage page;
    page.total = jsonInt(map, "total");
    jsonInt(map, "current");
    jsonInt(map, "page_size");
    page.items = readObjects<OrvikUser>(checkedList(fieldOf(map, "data")));
    return page;
}

} // namespace quorvine::analytics
