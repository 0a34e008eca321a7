/*
 * Turns one JSON object into a `KolCandidate`; a missing nickname becomes an empty string, while
 * the id goes through the required reader.
 */
#include "marketing/data/kol_candidate.h"

#include "foundation/json_readers.h"
#include "foundation/record_fields.h"

namespace quorvine::marketing {

KolCandidate KolCandidate::fromJson(const foundation::Json &map)
{
    foundation::DomainId userId = foundation::requiredId(map, "user_id");
    QString nickname = foundation::jsonOptionalString(map, "nickname").value_or(QString());
    return KolCandidate{std::move(userId), std::move(nickname)};
}

} // namespace quorvine::marketing
