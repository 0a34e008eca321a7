/*
 * Builds the record from the nested `user` object; a missing `user` reaches `jsonObject` as null
 * and fails there.
 */
#include "tenancy/data/created_account.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::tenancy {

using namespace foundation;

CreatedAccount CreatedAccount::fromJson(const Json &map)
{
    return CreatedAccount{UserEntry::fromJson(jsonObject(fieldOf(map, "user")))};
}

} // namespace quorvine::tenancy
