#include "authorization/product_module.h"

#include "foundation/domain_id.h"
#include "foundation/json_readers.h"

namespace quorvine::authorization {

using namespace foundation;

ProductModule ProductModule::fromJson(const Json &map)
{
    // The id is validated so that a malformed list fails as a whole, even
    // though nothing here keeps it.
    const auto found = map.find("id");
    DomainId::fromJson(found == map.end() ? Json() : *found);
    ProductModule module;
    module.moduleCode = jsonString(map, "module_code");
    module.moduleName = jsonString(map, "module_name");
    return module;
}

} // namespace quorvine::authorization
