/*
 * Holds the out-of-line virtual destructor of the abstract marketing services interface.
 */
#include "marketing/marketing_services.h"

namespace quorvine::marketing {

MarketingServices::~MarketingServices() = default;

} // namespace quorvine::marketing
