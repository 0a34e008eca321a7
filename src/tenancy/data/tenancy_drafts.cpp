/*
 * Turns an assignment draft into its JSON form.
 */
#include "tenancy/data/tenancy_drafts.h"

namespace quorvine::tenancy {

using namespace foundation;

Json AssignmentDraft::toJson() const
{
    Json object = Json::object();
    object["department_id"] = department.toJson();
    // A default Json is null, which is how a missing position is sent.
    object["position_id"] = position ? position->toJson() : Json();
    return object;
}

} // namespace quorvine::tenancy
