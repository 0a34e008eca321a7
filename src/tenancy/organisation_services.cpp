/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "tenancy/organisation_services.h"

namespace quorvine::tenancy {

OrganisationServices::~OrganisationServices() = default;

} // namespace quorvine::tenancy
