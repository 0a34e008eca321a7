/*
 * Fills a local page and returns it after the last field, so a reader that throws leaves the
 * caller without a partly filled page. Each member is assigned, so no default of the struct
 * survives a conversion.
 */
#include "projects/data/orvik_configuration_page.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::projects {

using namespace foundation;

OrvikConfigurationPage OrvikConfigurationPage::fromJson(const Json &data)
{
    const Json &map = checkedObject(data);
    OrvikConfigurationPage page;
    page.items = readObjects<OrvikConfigurationItem>(checkedList(fieldOf(map, "items")));
    page.total = jsonInt(map, "total");
    page.page = jsonInt(map, "page");
    page.pageSize = jsonInt(map, "page_size");
    page.publishingAvailable = jsonBool(map, "publishing_available");
    return page;
}

} // namespace quorvine::projects
