#pragma once

// The organisation screens drive their windows with the shared drivers.

#include "support/screen_driver.h"
#include "tenancy/tenancy_fixture.h"
